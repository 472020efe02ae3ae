/*
 * Runs PrinterChannel against real targets: a plain file, a FIFO, a shell command written after
 * '|', and, for an empty target, a program called lp found through PATH. A job goes through
 * begin_job, write or line, and end_job, after which the tests read back what arrived. Failures
 * come as false results, and some of them show only at end_job, so its result matters as much as
 * that of write.
 */
#include "console/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace av {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// comparison.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// All 256 values, among them 0, CR and LF, so that any translation or any stop at a zero byte on
// the way would show.
std::string all_bytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

// Each test gets its own directory; PATH is put back afterwards.
class Printer : public testing::Test {
 protected:
  // The process id and the test name in the path keep tests that run at the same time out of each
  // other's files.
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("av_printer_test_" + std::to_string(::getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    if (const char* p = std::getenv("PATH")) path_ = p;
  }
  void TearDown() override {
    setenv("PATH", path_.c_str(), 1);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(Printer, FileTargetAppendsEveryByteUnchanged) {
  const fs::path out = dir_ / "lpt1";
  // The temporary stream closes at the end of this statement, so OLD is on disk before the job
  // opens the file.
  std::ofstream(out, std::ios::binary) << "OLD";
  PrinterChannel printer(out.string());
  EXPECT_FALSE(printer.in_job());
  EXPECT_FALSE(printer.write("x"));  // no job yet
  ASSERT_TRUE(printer.begin_job());
  EXPECT_TRUE(printer.in_job());
  EXPECT_TRUE(printer.write(all_bytes()));
  EXPECT_TRUE(printer.line("end"));
  EXPECT_TRUE(printer.end_job());
  EXPECT_FALSE(printer.in_job());
  // line adds CR LF, write adds nothing, and the old content stays in front.
  EXPECT_EQ(slurp(out), "OLD" + all_bytes() + "end\r\n");

  ASSERT_TRUE(printer.begin_job());
  EXPECT_TRUE(printer.write("second"));
  EXPECT_TRUE(printer.end_job());
  EXPECT_EQ(slurp(out), "OLD" + all_bytes() + "end\r\nsecond");
  EXPECT_FALSE(printer.end_job());  // no job to end
}

TEST_F(Printer, FileTargetThatCannotBeOpened) {
  PrinterChannel printer((dir_ / "missing" / "lpt1").string());
  EXPECT_FALSE(printer.begin_job());
  EXPECT_FALSE(printer.in_job());
  EXPECT_FALSE(printer.write("x"));
}

// A FIFO as the printer: nobody reading fails at once; a reader that takes
// nothing fails the job after the timeout; a reader that takes all gets it.
TEST_F(Printer, FifoTargetNeverHangsTheProgram) {
  const fs::path fifo = dir_ / "lpt1";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  PrinterChannel no_reader(fifo.string());
  EXPECT_FALSE(no_reader.begin_job());
  EXPECT_FALSE(no_reader.in_job());

  // Opened without blocking, since a plain open for reading would wait for a writer that this same
  // thread starts only afterwards.
  const int idle = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(idle, 0);
  PrinterChannel stuck(fifo.string(), 200);
  ASSERT_TRUE(stuck.begin_job());
  const std::string block(64 * 1024, 'x');
  bool all_written = true;
  // write stands first in the condition so that each block is attempted even after one has failed.
  // Nothing drains the FIFO, and 4 x 64 KiB is more than it holds by default on Linux.
  for (int i = 0; i < 4; ++i) all_written = stuck.write(block) && all_written;
  const auto start = std::chrono::steady_clock::now();
  const bool ended = stuck.end_job();
  // The failure may appear in a write or only at end_job, so the test asks just that not both
  // succeed.
  EXPECT_FALSE(all_written && ended);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(stuck.in_job());
  ::close(idle);

  std::string received;
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  PrinterChannel served(fifo.string());
  bool opened = false;
  // Opening fails until the thread has the FIFO open for reading, so it is retried up to 200 times
  // at 10 ms, about two seconds.
  for (int i = 0; i < 200 && !opened; ++i) {  // until the reader is there
    opened = served.begin_job();
    if (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(opened);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(served.write(block + all_bytes()));
  EXPECT_TRUE(served.end_job());
  // The reader finishes at end of file, which comes once the job has closed its end. Only after
  // the join may received be read from this thread.
  reader.join();
  EXPECT_EQ(received.size(), 4 * (block.size() + 256));
}

TEST_F(Printer, AnOpenJobIsFinishedWhenTheChannelGoes) {
  const fs::path out = dir_ / "prn";
  {
    PrinterChannel printer(out.string());
    ASSERT_TRUE(printer.begin_job());
    printer.write("pending");
  }
  EXPECT_EQ(slurp(out), "pending");
}

TEST_F(Printer, CommandTargetReceivesEveryByte) {
  const fs::path out = dir_ / "job.bin";
  PrinterChannel printer("|cat > '" + out.string() + "'");
  for (int job = 0; job < 2; ++job) {
    ASSERT_TRUE(printer.begin_job());
    EXPECT_TRUE(printer.write(all_bytes()));
    // end_job has to wait for the command to exit, otherwise the file could be read before cat had
    // written it all.
    EXPECT_TRUE(printer.end_job());
    // One command per job: the file is written anew each time.
    EXPECT_EQ(slurp(out), all_bytes());
  }
}

TEST_F(Printer, FailingCommandIsReportedAtTheEndOfTheJob) {
  // cat takes all the data first, so the write succeeds and only the exit status can fail the job.
  PrinterChannel printer("|cat >/dev/null; exit 3");
  ASSERT_TRUE(printer.begin_job());
  EXPECT_TRUE(printer.write("data"));
  EXPECT_FALSE(printer.end_job());

  PrinterChannel missing("|av-no-such-print-command 2>/dev/null");
  // The shell itself starts, so begin_job succeeds although the command does not exist. The result
  // of the write is not checked, as the shell may already have gone by then.
  ASSERT_TRUE(missing.begin_job());
  missing.write("data");
  EXPECT_FALSE(missing.end_job());
}

TEST_F(Printer, CommandThatStopsReadingDoesNotEndTheProgram) {
  PrinterChannel printer("|true");
  ASSERT_TRUE(printer.begin_job());
  const std::string block(64 * 1024, 'x');
  // Far more than a pipe holds: the writes meet the closed pipe.
  bool all_written = true;
  for (int i = 0; i < 64; ++i) all_written = printer.write(block) && all_written;
  EXPECT_FALSE(all_written);
  // Still running: the broken pipe became a failed job.
  EXPECT_FALSE(printer.end_job());
  // SIGPIPE has its normal disposition again.
  struct sigaction now {};
  // With a null new action, sigaction only reports the present one.
  sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(Printer, NoTargetAndNoSpoolerMeansNoPrinter) {
  setenv("PATH", dir_.string().c_str(), 1);
  PrinterChannel printer("");
  EXPECT_FALSE(printer.begin_job());
  EXPECT_FALSE(printer.in_job());
}

TEST_F(Printer, NoTargetUsesTheSpoolerInRawMode) {
  // A stand-in spooler that records its arguments and what it was sent.
  const fs::path lp = dir_ / "lp";
  std::ofstream(lp) << "#!/bin/sh\necho \"$@\" > '" << (dir_ / "args").string() << "'\ncat > '"
                    << (dir_ / "job").string() << "'\n";
  fs::permissions(lp, fs::perms::owner_all);
  // The test's directory comes first so that its lp is the one found; the system directories are
  // needed because the script calls cat.
  setenv("PATH", (dir_.string() + ":/usr/bin:/bin").c_str(), 1);
  PrinterChannel printer("");
  ASSERT_TRUE(printer.begin_job());
  EXPECT_TRUE(printer.write(all_bytes()));
  EXPECT_TRUE(printer.end_job());
  EXPECT_EQ(slurp(dir_ / "job"), all_bytes());
  EXPECT_EQ(slurp(dir_ / "args"), "-o raw\n");
}

TEST_F(Printer, ASpoolerThatIsNotExecutableDoesNotCount) {
  std::ofstream(dir_ / "lp") << "#!/bin/sh\n";
  fs::permissions(dir_ / "lp", fs::perms::owner_read | fs::perms::owner_write);
  // Directories normally carry the execute bit, so looking at that permission alone would take
  // this one for a spooler.
  fs::create_directories(dir_ / "sub" / "lp");  // a directory of that name neither
  setenv("PATH", (dir_.string() + ":" + (dir_ / "sub").string()).c_str(), 1);
  PrinterChannel printer("");
  EXPECT_FALSE(printer.begin_job());
}

}  // namespace
}  // namespace av
