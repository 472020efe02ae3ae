#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "base/text_io.h"

namespace av {

// The printer channel: a byte sink opened on a target for each print job.
//   a path          - file or device, opened for appending, bytes unchanged;
//                     opened without waiting, so a FIFO without a reader fails
//                     at once, and a device that takes no bytes for
//                     kWriteTimeoutMs fails the job instead of hanging it
//   "|COMMAND"      - the bytes go to the command's standard input; one
//                     command per job, closed when the job ends
//   ""              - "|lp -o raw" when lp is on the PATH, else no printer
class PrinterChannel : public TextSink {
 public:
  static constexpr int kWriteTimeoutMs = 10000;

  explicit PrinterChannel(std::string target, int write_timeout_ms = kWriteTimeoutMs);
  ~PrinterChannel() override;
  PrinterChannel(const PrinterChannel&) = delete;
  PrinterChannel& operator=(const PrinterChannel&) = delete;

  // Opens the target for one job; false when it cannot be opened.
  bool begin_job();
  // Closes the job; false when the command failed or a write failed.
  bool end_job();
  bool write(std::string_view bytes) override;
  bool flush() override;
  bool in_job() const { return file_ != nullptr || fd_ >= 0; }
  const std::string& target() const { return target_; }

 private:
  bool drain();

  std::string target_;
  int write_timeout_ms_;

  std::FILE* file_ = nullptr;  // the print command's pipe
  int fd_ = -1;                // a file or device
  std::string pending_;        // bytes for fd_ not yet written
  bool is_pipe_ = false;
  bool failed_ = false;
};

}  // namespace av
