// Files of the installation and the printer replaced by things that are no
// files: the program must neither wait for them nor read them without end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;

TEST(OddFilesProgram, FifosAndDevicesInPlaceOfCataloguesManualAndPrinter) {
  WorkDir dir;
  // Every catalogue and the printer a FIFO nobody writes or reads, and the
  // manual the endless /dev/zero.
  std::vector<std::string> catalogues;
  for (const auto& e : fs::directory_iterator(dir.path))
    if (e.path().extension() == ".cmp") catalogues.push_back(e.path().filename().string());
  ASSERT_EQ(catalogues.size(), 10u);
  for (const std::string& name : catalogues) {
    fs::remove(dir.path / name);
    ASSERT_EQ(mkfifo((dir.path / name).c_str(), 0600), 0);
  }
  fs::remove(dir.path / "readme.doc");
  fs::create_symlink("/dev/zero", dir.path / "readme.doc");
  ASSERT_EQ(mkfifo((dir.path / "lpt1").c_str(), 0600), 0);

  const std::string keys =
      "<Space> <Space>                 # title and description\n"
      "<F1> <Space>                    # the manual: refused\n"
      "3                               # buck\n"
      "7<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n"
      "Y                               # standard inductor\n";
  // Each catalogue notice is acknowledged, whatever their number.
  std::string rest;
  for (int i = 0; i < 12; ++i) rest += "<Space>\n";
  const RunResult r = run_program(
      dir.path,
      keys + rest + "N N N N N N      # no edits, thermal check, modify, save, display, print\n" +
          "Y <Space>                    # print part list: refused\n" + "N\n",
      "--printer lpt1", program_without_data());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> shown = notices(r);
  auto has = [&](const std::string& text) {
    for (const std::string& n : shown)
      if (n.rfind(text, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has("\"readme.doc\" file is not a regular file.")) << testing::PrintToString(shown);
  for (const char* file : {"esrcap.cmp", "capgen.cmp", "ind.cmp"})
    EXPECT_TRUE(has(std::string("Could not open file \"") + file + " (not a regular file)"))
        << file << testing::PrintToString(shown);
  EXPECT_TRUE(has("Unable to access printer.")) << testing::PrintToString(shown);
  // The FIFOs are still FIFOs and nothing was written beside them.
  for (const std::string& name : catalogues) EXPECT_TRUE(fs::is_fifo(dir.path / name)) << name;
  EXPECT_TRUE(fs::is_fifo(dir.path / "lpt1"));
}

}  // namespace
}  // namespace av::test
