// Safe replacement of a file against what may stand at its name or beside
// it: a device or a FIFO in the target's place (directly or behind a link),
// files planted where a fixed temporary name would be, and two writers of
// one target at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/file_names.h"
#include "files/special_files.h"
#include "support/scratch_dir.h"
#include "support/text_files.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;

// What stands at the target's name: made in the scratch directory, with the
// path the target resolves to.
struct NotAFile {
  const char* name;
  // Makes it; returns the thing the target resolves to, or nothing when the
  // system cannot give it (the case is skipped).
  std::function<std::optional<fs::path>(const fs::path& dir)> make;
  bool written;                   // replace_file succeeds
  int error;                      // else the error number
  bool (*kind)(const fs::path&);  // what it still is afterwards
};

std::optional<fs::path> fifo(const fs::path& dir, const char* name) {
  const fs::path p = dir / name;
  if (::mkfifo(p.c_str(), 0644) != 0) return std::nullopt;
  return p;
}

std::optional<fs::path> linked(const fs::path& dir, std::optional<fs::path> to) {
  if (to) fs::create_symlink(*to, dir / "r.pdf");
  return to;
}

// A null device of our own named r.pdf; none where we cannot make one.
std::optional<fs::path> null_named_r_pdf(const fs::path& dir) {
  std::optional<fs::path> node = memory_device(dir, "r.pdf", 3);
  if (node && node->parent_path() != dir) return std::nullopt;
  return node;
}

bool folder_at(const fs::path& p) { return fs::is_directory(p); }

// A target that is a device, a FIFO or a folder, behind a link or not, is
// never renamed over: a device or a FIFO with a reader gets the bytes, a
// FIFO nobody reads is refused at once (ENXIO) rather than waited on, and a
// folder is refused (EISDIR). The link stays a link.
TEST(ReplaceFile, WritesIntoADeviceOrAFifoAndNeverRenamesOverIt) {
  const std::vector<NotAFile> cases = {
      {"the null device behind a link",
       [](const fs::path& d) { return linked(d, memory_device(d, "null", 3)); }, true, 0,
       char_device_at},
      {"the null device itself", null_named_r_pdf, true, 0, char_device_at},
      {"a full device behind a link",
       [](const fs::path& d) { return linked(d, memory_device(d, "full", 7)); }, false, ENOSPC,
       char_device_at},
      {"a FIFO nobody reads", [](const fs::path& d) { return fifo(d, "r.pdf"); }, false, ENXIO,
       fifo_at},
      {"a FIFO nobody reads behind a link",
       [](const fs::path& d) { return linked(d, fifo(d, "pipe")); }, false, ENXIO, fifo_at},
      {"a folder behind a link",
       [](const fs::path& d) {
         fs::create_directory(d / "folder");
         return linked(d, d / "folder");
       },
       false, EISDIR, folder_at},
  };
  for (const NotAFile& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir dir;
    const std::optional<fs::path> thing = c.make(dir.path);
    if (!thing) {
      std::printf("skipped: %s (cannot be made here)\n", c.name);
      continue;
    }
    const std::set<std::string> before = names_in(dir.path);
    const bool was_link = fs::is_symlink(dir.path / "r.pdf");
    int error = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(replace_file(dir.path / "r.pdf", "%PDF-1.5\n", error), c.written);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    if (!c.written) {
      EXPECT_EQ(error, c.error);
    }
    EXPECT_TRUE(c.kind(*thing));
    EXPECT_EQ(fs::is_symlink(dir.path / "r.pdf"), was_link);
    EXPECT_EQ(names_in(dir.path), before);
  }
}

TEST(ReplaceFile, AFifoWithAReaderGetsTheBytes) {
  const ScratchDir dir;
  const fs::path pipe = dir.path / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  fs::create_symlink(pipe, dir.path / "L.SAV");
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  int error = 0;
  EXPECT_TRUE(replace_file(dir.path / "L.SAV", "BUCK\r\n", error)) << error;
  char got[64] = {};
  const ssize_t n = ::read(reader, got, sizeof got);
  ::close(reader);
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "BUCK\r\n");
  EXPECT_TRUE(fifo_at(pipe));
  EXPECT_TRUE(fs::is_symlink(dir.path / "L.SAV"));
  EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"L.SAV", "pipe"}));
}

// Files planted beside the target (or beside the file a link points to)
// under the name TARGET.new: none of them is written through, the target
// gets the new text as a file of its own, and what was planted stays as it
// was.
TEST(ReplaceFile, NothingPlantedBesideTheTargetIsWrittenThrough) {
  struct Planted {
    const char* name;
    const char* target;  // what is saved, relative to the scratch directory
    const char* real;    // the file that gets the text
    std::function<void(const fs::path&)> plant;
  };
  const std::vector<Planted> cases = {
      {"a link to another file", "r.pdf", "r.pdf",
       [](const fs::path& d) { fs::create_symlink(d / "victim", d / "r.pdf.new"); }},
      {"a link to another file, no target yet", "X.SAV", "X.SAV",
       [](const fs::path& d) { fs::create_symlink(d / "victim", d / "X.SAV.new"); }},
      {"a link to a file that is not there", "X.SAV", "X.SAV",
       [](const fs::path& d) { fs::create_symlink(d / "made", d / "X.SAV.new"); }},
      {"a hard link to another file", "X.SAV", "X.SAV",
       [](const fs::path& d) { fs::create_hard_link(d / "victim", d / "X.SAV.new"); }},
      {"beside the file a link points to", "L.SAV", "store/REAL.SAV",
       [](const fs::path& d) {
         fs::create_directory(d / "store");
         spit(d / "store" / "REAL.SAV", "old design\r\n");
         fs::create_symlink("store/REAL.SAV", d / "L.SAV");
         fs::create_symlink(d / "victim", d / "store" / "REAL.SAV.new");
       }},
  };
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir dir;
    spit(dir.path / "victim", "not yours\n");
    if (std::string(c.target) == "r.pdf") spit(dir.path / "r.pdf", "old report\n");
    c.plant(dir.path);
    const std::set<std::string> before = names_in(dir.path);
    int error = 0;
    ASSERT_TRUE(replace_file(dir.path / c.target, "new text\r\n", error)) << error;
    EXPECT_EQ(slurp(dir.path / "victim"), "not yours\n");
    EXPECT_FALSE(fs::exists(dir.path / "made"));
    EXPECT_EQ(slurp(dir.path / c.real), "new text\r\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path / c.real)));
    std::set<std::string> after = before;
    after.insert(c.target);
    EXPECT_EQ(names_in(dir.path), after);
    if (fs::exists(dir.path / "store")) {
      EXPECT_EQ(names_in(dir.path / "store"), (std::set<std::string>{"REAL.SAV", "REAL.SAV.new"}));
    }
  }
}

// Two writers replacing one file at once: every replacement succeeds, the
// file is always one text whole, and no temporary file stays behind.
TEST(ReplaceFile, TwoWritersAtOnceEachReplaceTheFileWhole) {
  const ScratchDir dir;
  const fs::path target = dir.path / "A.SAV";
  const std::string texts[2] = {std::string(200000, 'a'), std::string(150000, 'b')};
  int failures[2] = {0, 0};
  auto writer = [&](int w) {
    for (int i = 0; i < 40; ++i) {
      int error = 0;
      if (!replace_file(target, texts[w], error)) ++failures[w];
    }
  };
  std::thread first(writer, 0), second(writer, 1);
  first.join();
  second.join();
  EXPECT_EQ(failures[0] + failures[1], 0);
  const std::string left = slurp(target);
  EXPECT_TRUE(left == texts[0] || left == texts[1]) << left.size() << " bytes";
  EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"A.SAV"}));
}

// A name as long as a file name may be leaves no room for a folder named
// after it: the new file is made all the same, and nothing stays behind.
TEST(ReplaceFile, ANameAsLongAsTheFilesystemAllowsIsReplacedToo) {
  for (const std::size_t length : {200u, 250u, 255u}) {
    SCOPED_TRACE(length);
    const ScratchDir dir;
    const std::string name(length, 'N');
    spit(dir.path / name, "old");
    int error = 0;
    EXPECT_TRUE(replace_file(dir.path / name, "new", error)) << error;
    EXPECT_EQ(slurp(dir.path / name), "new");
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{name}));
  }
}

}  // namespace
}  // namespace av::test
