// A sweep on more jobs than processors, written to a reader that pauses:
// the rows come whole and in order, as on one job, and the sweep ends
// soon after the reader goes on (the jobs are capped at a few a processor,
// and a slot written wakes only the job whose turn it is).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "batch/batch_run.h"
#include "batch/sweep.h"
#include "e2e/run_program.h"

namespace av::test {
namespace {

TEST(SweepJobs, ManyJobsAndAPausingReaderGiveTheRowsOfOneJob) {
  WorkDir dir;
  const std::string sweep =
      "sweep --topology buck --vinmin 7 --vinmax 12:40:0.05 --ta 0:50 --vout 5 --iout 0.1:3.6:0.1";
  const BatchResult one = run_batch(dir.path, sweep + " --jobs 1");
  ASSERT_EQ(one.exit_code, 0) << one.err;
  // The reader takes nothing for a second, then everything.
  const auto rows = dir.path / "rows.csv";
  const std::string command = "cd '" + dir.path.string() + "' && { '" + std::string(AV_BINARY) +
                              "' " + sweep +
                              " --jobs 4096 </dev/null 2>/dev/null; echo $? >status; } | "
                              "(sleep 1; cat >'" +
                              rows.string() + "')";
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(std::system(command.c_str()), 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(slurp(dir.path / "status"), "0\n");
  const std::string many = slurp(rows);
  EXPECT_EQ(many.size(), one.out.size());
  EXPECT_TRUE(many == one.out) << "the rows differ from one job's";
  EXPECT_LT(seconds, 30) << "the sweep went on long after its reader";
}

// A sweep on --jobs 4096 whose reader pauses holds a few threads a
// processor and the rows of a small ring ahead of the writer: its memory
// stays near the program's own (before, some 4,000 threads designed every
// point ahead and held every row, over 100 MB for 200,000 points).
TEST(SweepJobs, AreCappedAndHoldLittleWhileTheReaderPauses) {
  WorkDir dir;
  const std::string command =
      "cd '" + dir.path.string() + "' && { '" + std::string(AV_BINARY) +
      "' sweep --topology buck --vinmin 7 --vinmax 12:40:0.005 --ta 0:50 --vout 5 "
      "--iout 0.1:3.6:0.1 --jobs 4096 </dev/null 2>/dev/null & echo $! >pid; wait; } | "
      "(sleep 3; cat >/dev/null) &";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const std::string pid = slurp(dir.path / "pid");
  ASSERT_FALSE(pid.empty());
  const std::string status = slurp("/proc/" + pid.substr(0, pid.find('\n')) + "/status");
  auto field = [&status](const char* name) {
    const std::size_t at = status.find(name);
    return at == std::string::npos ? -1L : std::atol(status.c_str() + at + std::strlen(name));
  };
  ASSERT_NE(field("Threads:"), -1L) << "the sweep ended before it was looked at";
  const long most = 4L * std::max(1u, std::thread::hardware_concurrency()) + 1;
  EXPECT_LE(field("Threads:"), most);
#if !defined(__SANITIZE_ADDRESS__)
  // (The address sanitizer's own memory would swamp the figure.)
  EXPECT_LT(field("VmHWM:"), 60000L) << "kB at the most";
#endif
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
}

// The progress bar's line fits the terminal's width, its last column left
// free, whatever the number of points: it never wraps.
TEST(SweepProgressLine, FitsTheTerminal) {
  struct Case {
    batch::SweepProgress p;
    bool final;
    int columns;
    const char* starts;  // the line's beginning
  };
  const Case cases[] = {
      {{50000, 100000, 2.0}, false, 80, " 50% [###############...............] 50000/100000  "},
      {{10000000, 10000000, 61.2}, true, 80, "100% [#"},
      {{4000000, 10000000, 20.5}, false, 80, " 40% [####"},
      {{4000000, 10000000, 20.5}, false, 40, " 40% [####"},
      {{123, 456, 0}, false, 20, " 26% [#"},
  };
  for (const Case& c : cases) {
    const std::string line = batch::progress_line(c.p, c.final, c.columns);
    SCOPED_TRACE(line);
    EXPECT_LE(static_cast<int>(line.size()), c.columns - 1);
    EXPECT_EQ(line.rfind(c.starts, 0), 0u);
    // The counts are never cut while the terminal has room for them.
    if (c.columns >= 40) {
      EXPECT_NE(line.find(std::to_string(c.p.done) + "/" + std::to_string(c.p.total)),
                std::string::npos);
    }
  }
}

}  // namespace
}  // namespace av::test
