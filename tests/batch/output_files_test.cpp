// The files the batch commands write, against what may stand at their names:
// a device or a FIFO behind the report's or the design's name, links
// planted under NAME.new, an older CSV while a sweep runs or is stopped by a
// signal, and two sweeps writing one CSV at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_run.h"
#include "files/special_files.h"
#include "support/scratch_dir.h"
#include "support/text_files.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDesign = "design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1";

// A batch command that must end by itself: one that waits for ever is
// stopped after a minute (exit code 124).
BatchResult run_bounded(const fs::path& dir, const std::string& args) {
  const std::string cmd = "cd '" + dir.string() + "' && timeout 60 '" + std::string(AV_BINARY) +
                          "' " + args + " >.out 2>.err </dev/null";
  const int status = std::system(cmd.c_str());
  BatchResult r;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = slurp(dir / ".out");
  r.err = slurp(dir / ".err");
  fs::remove(dir / ".out");
  fs::remove(dir / ".err");
  return r;
}

// A device or a FIFO behind the report's or the design's name: the device
// gets the bytes and stays a device, a FIFO nobody reads is refused at once
// and stays a FIFO.
TEST(OutputFiles, ADeviceOrAFifoInTheFilesPlaceIsWrittenIntoNotReplaced) {
  struct Case {
    const char* name;
    std::string options;
    const char* path;  // the name the option writes
    bool fifo;         // a FIFO there, else a link to the null device
    int exit_code;
    std::string message;  // the start of standard error
  };
  const std::vector<Case> cases = {
      {"report to the null device", "--report-out r.pdf", "r.pdf", false, 0, ""},
      {"design to the null device", "--save X", "X.SAV", false, 0, ""},
      {"report to a FIFO nobody reads", "--report-out r.pdf", "r.pdf", true, 1,
       "ampervale design: the report could not be written to r.pdf: No such device or address"},
      {"design to a FIFO nobody reads", "--save X", "X.SAV", true, 1,
       "ampervale design: cannot write X.SAV: No such device or address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir dir;
    fs::path thing = dir.path / c.path;
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(thing.c_str(), 0644), 0);
    } else {
      const std::optional<fs::path> null = memory_device(dir.path, "null", 3);
      if (!null) {
        std::printf("skipped: %s (no null device of our own)\n", c.name);
        continue;
      }
      fs::create_symlink(*null, thing);
      thing = *null;
    }
    const BatchResult r = run_bounded(dir.path, std::string(kDesign) + " " + c.options);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_TRUE(c.fifo ? fifo_at(thing) : char_device_at(thing));
    if (!c.fifo) {
      EXPECT_TRUE(fs::is_symlink(dir.path / c.path));
    }
  }
}

// A link planted under the name a fixed temporary file would have is not
// followed: the file it points to keeps its bytes and the output is a file
// of its own.
TEST(OutputFiles, ALinkPlantedBesideTheOutputIsNotFollowed) {
  struct Case {
    const char* option;
    const char* planted;
    const char* output;
    const char* starts;  // the output's first bytes
  };
  const std::vector<Case> cases = {
      {"--report-out r.pdf", "r.pdf.new", "r.pdf", "%PDF"},
      {"--save X", "X.SAV.new", "X.SAV", "BUCK\r\n"},
      {"--save X", "X.LST.new", "X.LST", "        BUCK CONVERTER\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planted);
    const ScratchDir dir;
    spit(dir.path / "victim", "not yours\n");
    fs::create_symlink(dir.path / "victim", dir.path / c.planted);
    std::set<std::string> expected = names_in(dir.path);
    const BatchResult r = run_batch(dir.path, std::string(kDesign) + " " + c.option);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(slurp(dir.path / "victim") == "not yours\n") << "the planted link was followed";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path / c.output)));
    EXPECT_EQ(slurp(dir.path / c.output).rfind(c.starts, 0), 0u);
    EXPECT_TRUE(fs::is_symlink(dir.path / c.planted));
    expected.insert(c.output);
    if (std::string(c.option) == "--save X") expected.insert({"X.SAV", "X.LST"});
    EXPECT_EQ(names_in(dir.path), expected);
  }
}

// A sweep long enough to be stopped while it runs.
const std::vector<std::string> kLongSweep = {
    "sweep",        "--topology", "buck", "--vinmin", "7",       "--vinmax",
    "12:40:0.01",   "--ta",       "0:50", "--vout",   "5",       "--iout",
    "0.1:3.5:0.01", "--jobs",     "1",    "--out",    "rows.csv"};

// Starts the program in `dir` with `args`, its standard streams on
// /dev/null and the signals that end it at their defaults.
pid_t start_program(const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> words = {AV_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string cwd = dir.string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// True once `seen` holds, polled for up to a minute.
bool wait_for(const std::function<bool()>& seen) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    if (seen()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Rows have been written somewhere in `dir`: into rows.csv itself, or into
// a non-empty file that was not there before.
bool rows_started(const fs::path& dir, const std::string& old) {
  if (slurp(dir / "rows.csv") != old) return true;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code fec;
    if (it->path() != dir / "rows.csv" && it->is_regular_file(fec) && it->file_size(fec) > 0 &&
        !fec)
      return true;
  }
  return false;
}

// A sweep stopped by SIGTERM or SIGINT ends by that signal, and leaves the
// older rows.csv as it was (also while it ran) and no partial file.
TEST(SweepOutput, AStoppedSweepLeavesTheOlderFileAndNothingElse) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    const ScratchDir dir;
    const std::string old = "an older sweep's rows\n";
    spit(dir.path / "rows.csv", old);
    const std::set<std::string> before = names_in(dir.path);
    const pid_t pid = start_program(dir.path, kLongSweep);
    ASSERT_GT(pid, 0);
    const bool started = wait_for([&] { return rows_started(dir.path, old); });
    EXPECT_TRUE(started) << "no rows were written";
    EXPECT_TRUE(slurp(dir.path / "rows.csv") == old)
        << "the older file changed while the sweep ran";
    ::kill(pid, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_TRUE(slurp(dir.path / "rows.csv") == old) << "the older file is gone";
    EXPECT_EQ(names_in(dir.path), before);
  }
}

// Two sweeps of other rows writing one file at once, the one started first
// writing more: both succeed, and the file holds the rows of one of them
// whole.
TEST(SweepOutput, TwoSweepsAtOnceLeaveTheRowsOfOneWhole) {
  const ScratchDir dir;
  struct Sweep {
    const char* vout;
    const char* iout;
  };
  const Sweep sweeps[2] = {{"5", "0.1:3.5:0.05"}, {"3.3", "0.1:1.7:0.05"}};
  auto args = [](const Sweep& s, const char* out) {
    return std::vector<std::string>{"sweep",    "--topology", "buck", "--vinmin", "7",
                                    "--vinmax", "12:40:0.02", "--ta", "0:50",     "--vout",
                                    s.vout,     "--iout",     s.iout, "--jobs",   "1",
                                    "--out",    out};
  };
  // Each sweep's rows alone, for the comparison.
  std::string alone[2];
  for (int i = 0; i < 2; ++i) {
    const pid_t pid = start_program(dir.path, args(sweeps[i], "alone.csv"));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    alone[i] = slurp(dir.path / "alone.csv");
    fs::remove(dir.path / "alone.csv");
  }
  ASSERT_GT(alone[0].size(), alone[1].size());
  const pid_t first = start_program(dir.path, args(sweeps[0], "rows.csv"));
  const pid_t second = start_program(dir.path, args(sweeps[1], "rows.csv"));
  for (const pid_t pid : {first, second}) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const std::string rows = slurp(dir.path / "rows.csv");
  EXPECT_TRUE(rows == alone[0] || rows == alone[1])
      << rows.size() << " bytes, the sweeps' " << alone[0].size() << " and " << alone[1].size();
  EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"rows.csv"}));
}

// The rows into a device behind a link, and into a FIFO nobody reads: the
// device gets them and stays a device, the FIFO is refused at once.
TEST(SweepOutput, ADeviceGetsTheRowsAndAFifoNobodyReadsIsRefused) {
  const std::string sweep =
      "sweep --topology buck --vinmin 7 --vinmax 12:14:1 --ta 0:50 --vout 5 --iout 1 --out "
      "rows.csv";
  {
    const ScratchDir dir;
    const std::optional<fs::path> null = memory_device(dir.path, "null", 3);
    if (null) {
      fs::create_symlink(*null, dir.path / "rows.csv");
      const BatchResult r = run_bounded(dir.path, sweep);
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_TRUE(char_device_at(*null));
      EXPECT_TRUE(fs::is_symlink(dir.path / "rows.csv"));
    }
  }
  const ScratchDir dir;
  ASSERT_EQ(::mkfifo((dir.path / "rows.csv").c_str(), 0644), 0);
  const BatchResult r = run_bounded(dir.path, sweep);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "ampervale sweep: cannot write rows.csv\n");
  EXPECT_TRUE(fifo_at(dir.path / "rows.csv"));
  EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"rows.csv"}));
}

}  // namespace
}  // namespace av::test
