// The outputs written straight into their file (pictures, the netlist, the
// sweep's map) and a FIFO in the file's place: with nothing reading it the
// output fails at once with the reason, instead of the program waiting for
// ever; with a reader the reader gets the output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_run.h"
#include "e2e/run_program.h"

namespace av::test {
namespace {

TEST(FifoOutputs, ANobodyReadsFifoFailsAtOnceAReadOneGetsTheOutput) {
  const std::string design = "design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 ";
  struct Case {
    std::string args, file, says;
  };
  const std::vector<Case> cases = {
      {design + "--schematic-out f.png", "f.png", "the schematic could not be written to f.png"},
      {design + "--schematic-out f.pbm", "f.pbm", "the schematic could not be written to f.pbm"},
      {design + "--spice-out f.cir", "f.cir", "the netlist could not be written to f.cir"},
      {"sweep --topology buck --vinmin 7 --vinmax 12:14:1 --ta 0:50 --vout 5 --iout 1,2 "
       "--map-out f.svg",
       "f.svg", "the map could not be written to f.svg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    WorkDir dir;
    const auto fifo = dir.path / c.file;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Nothing reads: the program ends at once with the reason.
    const std::string run = "cd '" + dir.path.string() + "' && timeout 20 '" +
                            std::string(AV_BINARY) + "' " + c.args +
                            " >/dev/null 2>err.txt </dev/null; echo $? >status";
    ASSERT_EQ(std::system(run.c_str()), 0);
    EXPECT_EQ(slurp(dir.path / "status"), "1\n");
    const std::string err = slurp(dir.path / "err.txt");
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_NE(err.find("FIFO that nothing reads"), std::string::npos) << err;
    // A reader, its end open before the program starts: it gets the output.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::atomic<bool> ended{false};
    std::string got;
    std::thread drain([&] {
      char buf[4096];
      for (;;) {
        pollfd fd{reader, POLLIN, 0};
        ::poll(&fd, 1, 50);
        const ssize_t n = ::read(reader, buf, sizeof buf);
        if (n > 0) {
          got.append(buf, static_cast<std::size_t>(n));
        } else if (ended) {
          return;
        }
      }
    });
    const std::string read = "cd '" + dir.path.string() + "' && timeout 20 '" +
                             std::string(AV_BINARY) + "' " + c.args +
                             " >/dev/null 2>err.txt </dev/null; echo $? >status";
    const int status = std::system(read.c_str());
    ended = true;
    drain.join();
    ::close(reader);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(slurp(dir.path / "status"), "0\n") << slurp(dir.path / "err.txt");
    EXPECT_FALSE(got.empty());
  }
}

}  // namespace
}  // namespace av::test
