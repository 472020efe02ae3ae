#pragma once
// An output file's path made safe to open: a FIFO with nothing reading it
// would block the program for ever in open, so it is refused at once. A FIFO
// that is read gets its writer now, held until the output is written, so
// that its reader does not see the end of the data between this check and
// the writing.
#include <string>

namespace av {

class OutputPath {
 public:
  OutputPath() = default;
  ~OutputPath();
  OutputPath(const OutputPath&) = delete;
  OutputPath& operator=(const OutputPath&) = delete;

  // False, with the reason, when `path` is a FIFO nothing reads.
  bool ready(const std::string& path, std::string& error);

 private:
  int fifo_ = -1;
};

}  // namespace av
