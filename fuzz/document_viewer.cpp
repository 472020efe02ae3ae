// The document viewer over any bytes: paged with any keys on a screen of
// any height the program runs on, drawn onto a back end with no terminal.
// The input is a screen height, a count of keys, the keys, then the
// document.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "fuzz_support.h"
#include "screens/screens.h"

namespace {

// The document lives in a file in memory, reached by its /proc name, so
// that the viewer opens and reads it as it opens readme.doc.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("readme.doc", MFD_CLOEXEC)) {
    if (fd_ < 0) av::fuzz::fail("memfd_create failed");
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  void fill(std::string_view bytes) {
    if (ftruncate(fd_, 0) != 0) av::fuzz::fail("ftruncate failed");
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n =
          pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) av::fuzz::fail("pwrite failed");
      done += static_cast<std::size_t>(n);
    }
  }
  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile document;
  av::fuzz::Input in(data, size);
  const int rows = 25 + static_cast<int>(in.below(40));
  const std::size_t key_count = in.below(16);
  std::vector<int> keys;
  for (std::size_t i = 0; i < key_count && !in.empty(); ++i) {
    // Mostly the keys the viewer answers to.
    static constexpr int kViewerKeys[] = {av::key::PgDn, av::key::PgUp, av::key::Down,
                                          av::key::Up,   av::key::Home, 'x'};
    const std::uint8_t b = in.byte();
    keys.push_back(b < 0xC0 ? kViewerKeys[b % 6] : av::fuzz::key_of_byte(b));
  }
  keys.push_back(av::key::End);
  document.fill(in.rest());

  av::fuzz::KeyBackend backend(std::move(keys), rows);
  av::PrinterChannel printer("");
  av::Console con(backend, av::ColourTable::colour(), printer);
  try {
    av::view_document(con, document.path(), "readme.doc");
  } catch (const av::QuitProgram&) {
    // ESC answered Y, or the keys ran out at a question.
  }
  return 0;
}
