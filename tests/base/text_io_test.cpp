#include "base/text_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/data_path.h"

namespace av {
namespace {

std::vector<std::string> all_lines(LineReader& r) {
  std::vector<std::string> out;
  std::string line;
  while (r.next(line)) out.push_back(line);
  return out;
}

TEST(LineReader, SplitsCrLfAndLfLines) {
  struct Case {
    const char* name;
    std::string contents;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"crlf", "BUCK\r\n 1.0000000000E+01\r\n", {"BUCK", " 1.0000000000E+01"}},
      {"lf", "a\nb\n", {"a", "b"}},
      {"mixed", "a\r\nb\nc\r\n", {"a", "b", "c"}},
      {"no final break", "a\r\nlast", {"a", "last"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"lone cr stays", "a\rb\r\n", {"a\rb"}},
      {"empty file", "", {}},
      {"dos end of file", "a\r\nb\r\n\x1a", {"a", "b"}},
  };
  for (const auto& c : cases) {
    LineReader r(c.name, c.contents);
    EXPECT_EQ(all_lines(r), c.lines) << c.name;
    EXPECT_TRUE(r.at_end()) << c.name;
    EXPECT_EQ(r.line_number(), static_cast<int>(c.lines.size())) << c.name;
  }
}

TEST(LineReader, PeekDoesNotConsume) {
  LineReader r("f", "one\r\ntwo\r\n");
  std::string line;
  ASSERT_TRUE(r.peek(line));
  EXPECT_EQ(line, "one");
  EXPECT_EQ(r.line_number(), 0);
  ASSERT_TRUE(r.next(line));
  EXPECT_EQ(line, "one");
  ASSERT_TRUE(r.peek(line));
  EXPECT_EQ(line, "two");
  ASSERT_TRUE(r.next(line));
  EXPECT_EQ(r.line_number(), 2);
  EXPECT_FALSE(r.peek(line));
  EXPECT_FALSE(r.next(line));
  EXPECT_EQ(r.line_number(), 2);
}

TEST(LineReader, ExpectFailsAtTheEndAndKeepsTheFirstFailure) {
  LineReader r("BUCK1.SAV", "only\r\n");
  std::string line;
  EXPECT_TRUE(r.expect(line));
  EXPECT_FALSE(r.failed());
  EXPECT_FALSE(r.expect(line));
  EXPECT_TRUE(r.failed());
  EXPECT_FALSE(r.fatal());
  EXPECT_NE(r.error().find("BUCK1.SAV"), std::string::npos);
  const std::string first = r.error();
  r.fail("Illegal parameter in file: Vx", true);
  EXPECT_EQ(r.error(), first);
  EXPECT_FALSE(r.fatal());

  LineReader f("g", "x\r\n");
  f.fail("Illegal appfunction name passed to name_to_af:af_what", true);
  EXPECT_TRUE(f.failed());
  EXPECT_TRUE(f.fatal());
  // Once failed, nothing more is handed out through expect.
  EXPECT_FALSE(f.expect(line));
  EXPECT_EQ(f.error(), "Illegal appfunction name passed to name_to_af:af_what");
}

TEST(LineReader, OpensWholeFilesAndReportsMissingOnes) {
  const auto path = std::filesystem::temp_directory_path() / "av_text_io_test.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "first\r\nsecond\r\n";
  }
  auto r = LineReader::open(path.string());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->name(), path.string());
  EXPECT_EQ(all_lines(*r), (std::vector<std::string>{"first", "second"}));
  std::filesystem::remove(path);
  EXPECT_EQ(LineReader::open(path.string()), nullptr);
  EXPECT_EQ(LineReader::open(std::filesystem::temp_directory_path().string()), nullptr);
}

// Only a regular file of bounded size is read: a FIFO would wait for a
// writer for ever and /dev/zero would fill the memory.
TEST(ReadRegularFile, RefusesWhatIsNoBoundedRegularFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("av_read_regular_" + std::to_string(getpid()));
  fs::create_directories(dir);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::ofstream(dir / "ten", std::ios::binary) << "0123456789";
  std::ofstream(dir / "empty", std::ios::binary);
  struct Case {
    fs::path path;
    std::size_t limit;
    FileRead expected;
    std::string contents;
  };
  const Case cases[] = {
      {dir / "ten", 10, FileRead::Ok, "0123456789"}, {dir / "ten", 9, FileRead::TooLarge, ""},
      {dir / "empty", 10, FileRead::Ok, ""},         {dir / "missing", 10, FileRead::Missing, ""},
      {dir, 10, FileRead::NotRegular, ""},           {dir / "fifo", 10, FileRead::NotRegular, ""},
      {"/dev/zero", 10, FileRead::NotRegular, ""},
  };
  for (const Case& c : cases) {
    std::string contents = "stale";
    EXPECT_EQ(read_regular_file(c.path.string(), contents, c.limit), c.expected) << c.path;
    EXPECT_EQ(contents, c.contents) << c.path;
  }
  EXPECT_EQ(LineReader::open((dir / "fifo").string()), nullptr);
  fs::remove_all(dir);
}

TEST(DataPath, FirstDirectoryHoldingTheFileWins) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / "av_data_path_test";
  fs::remove_all(root);
  fs::create_directories(root / "here");
  fs::create_directories(root / "installed");
  std::ofstream(root / "installed" / "cap.cmp") << "x";
  std::ofstream(root / "installed" / "readme.doc") << "x";
  std::ofstream(root / "here" / "readme.doc") << "x";
  DataPath data({root / "here", root / "installed"});
  EXPECT_EQ(data.find("readme.doc"), root / "here" / "readme.doc");
  EXPECT_EQ(data.find("cap.cmp"), root / "installed" / "cap.cmp");
  // Found nowhere: the name in the first directory, for the failure message.
  EXPECT_EQ(data.find("res.cmp"), root / "here" / "res.cmp");
  fs::remove_all(root);

  // The current directory comes first and gives the plain name.
  DataPath standard;
  ASSERT_FALSE(standard.dirs().empty());
  EXPECT_EQ(standard.dirs().front(), fs::path("."));
  EXPECT_EQ(standard.find("av-no-such-file.cmp"), fs::path("av-no-such-file.cmp"));
}

// The standard order: the current directory, AMPERVALE_DATA (when set and
// not empty), then the data beside the program: the build's data/ next to
// it and the installed share/ampervale found from its own folder.
TEST(DataPath, StandardOrderTakesTheEnvironmentThenTheProgramsData) {
  namespace fs = std::filesystem;
  const char* before = std::getenv("AMPERVALE_DATA");
  const std::string kept = before ? before : "";
  const fs::path self = fs::read_symlink("/proc/self/exe");
  setenv("AMPERVALE_DATA", "/srv/parts", 1);
  const std::vector<fs::path> with_env = DataPath().dirs();
  setenv("AMPERVALE_DATA", "", 1);
  const std::vector<fs::path> empty_env = DataPath().dirs();
  if (before)
    setenv("AMPERVALE_DATA", kept.c_str(), 1);
  else
    unsetenv("AMPERVALE_DATA");
  ASSERT_GE(with_env.size(), 3u);
  EXPECT_EQ(with_env[0], fs::path("."));
  EXPECT_EQ(with_env[1], fs::path("/srv/parts"));
  EXPECT_EQ(with_env[2], (self.parent_path() / "data").lexically_normal());
  ASSERT_GE(empty_env.size(), 2u);
  EXPECT_EQ(empty_env[1], (self.parent_path() / "data").lexically_normal());

  struct Case {
    const char* program;
    const char* relative;
    std::vector<fs::path> dirs;
  } cases[] = {
      {"/usr/bin/ampervale", "../share/ampervale", {"/usr/bin/data", "/usr/share/ampervale"}},
      {"/opt/av/bin/ampervale",
       "../share/ampervale",
       {"/opt/av/bin/data", "/opt/av/share/ampervale"}},
      // The program's own path unknown: the configured prefix's data.
      {"", "../share/ampervale", {"/usr/local/share/ampervale"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(data_beside_program(c.program, c.relative, "/usr/local/share/ampervale"), c.dirs)
        << c.program;
}

// The marker is the first highvolt.doc on the path, the one to delete.
TEST(DataPath, HighVoltageMarkerIsTheFirstReadableOne) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / "av_marker_test";
  fs::remove_all(root);
  fs::create_directories(root / "here");
  fs::create_directories(root / "shared");
  fs::create_directories(root / "installed");
  std::ofstream(root / "installed" / "highvolt.doc") << "";
  DataPath data({root / "here", root / "shared", root / "installed"});
  EXPECT_EQ(find_high_voltage_marker(data), root / "installed" / "highvolt.doc");
  std::ofstream(root / "shared" / "highvolt.doc") << "";
  EXPECT_EQ(find_high_voltage_marker(data), root / "shared" / "highvolt.doc");
  EXPECT_EQ(find_high_voltage_marker(DataPath({root / "here"})), std::nullopt);
  fs::remove_all(root);
}

TEST(TextSink, LinesEndInCrLf) {
  StringSink sink;
  EXPECT_TRUE(sink.line("C1   100.00 uF"));
  EXPECT_TRUE(sink.line());
  EXPECT_TRUE(sink.write("raw"));
  EXPECT_EQ(sink.data, "C1   100.00 uF\r\n\r\nraw");

  LineWriter w;
  w.line("BUCK");
  w.line("");
  EXPECT_EQ(w.data(), "BUCK\r\n\r\n");
}

// A sink that refuses every write: line() reports the failure.
struct RefusingSink : TextSink {
  bool write(std::string_view) override { return false; }
};

TEST(TextSink, LineReportsAFailedWrite) {
  RefusingSink sink;
  EXPECT_FALSE(sink.line("x"));
}

}  // namespace
}  // namespace av
