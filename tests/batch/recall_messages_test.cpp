// `ampervale design --recall NAME` says what stands in the way of a design
// file that is not there as one: missing, a directory or a FIFO in its
// place, a file larger than any design file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "e2e/run_program.h"

namespace av::test {
namespace {

TEST(RecallMessages, SayWhatIsThereInsteadOfADesignFile) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"NONE", [](const std::filesystem::path&) {}, "there is no design file NONE.SAV here"},
      {"DIR", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
       "DIR.SAV is not a design file but a directory, a FIFO or a device"},
      {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "FIFO.SAV is not a design file but a directory, a FIFO or a device"},
      {"BIG",
       [](const std::filesystem::path& p) {
         std::ofstream out(p, std::ios::binary);
         out << std::string((16u << 20) + 1, 'x');
       },
       "BIG.SAV is larger than a design file can be (16 MB)"},
  };
  WorkDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(dir.path / (std::string(c.name) + ".SAV"));
    const BatchResult r = run_batch(dir.path, std::string("design --recall ") + c.name);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find(std::string("--recall: ") + c.says), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace av::test
