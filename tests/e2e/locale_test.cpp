// The environment's locale picks the terminal's character set and nothing
// else: under a locale that writes numbers with a decimal comma the program
// still shows, saves, recalls and writes its netlist with a decimal point.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/run_program.h"

namespace av::test {
namespace {

// Sets the environment's locale variables for the programs a test runs, and
// puts them back.
class LocaleEnvironment {
 public:
  LocaleEnvironment(const std::string& locpath, const char* locale) {
    save("LOCPATH");
    save("LC_ALL");
    setenv("LOCPATH", locpath.c_str(), 1);
    setenv("LC_ALL", locale, 1);
  }
  ~LocaleEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value.second)
        setenv(name.c_str(), value.first.c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  void save(const char* name) {
    const char* v = std::getenv(name);
    saved_.emplace_back(name, std::make_pair(v ? std::string(v) : std::string(), v != nullptr));
  }
  std::vector<std::pair<std::string, std::pair<std::string, bool>>> saved_;
};

TEST(Locale, ADecimalCommaLocaleChangesNoNumber) {
  // German, whose decimal separator is a comma, compiled into a folder of
  // the test's own; the test process checks that it does write commas.
  WorkDir locales;
  const std::string made = "localedef -i de_DE -f UTF-8 '" +
                           (locales.path / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(made.c_str()) != 0) GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 here";
  {
    LocaleEnvironment german(locales.path.string(), "de_DE.UTF-8");
    const std::string was = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, ""), nullptr);
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    std::setlocale(LC_NUMERIC, was.c_str());
    ASSERT_STREQ(text, "1,5") << "the locale was not loaded";
  }

  // A buck design saved, its part list and netlist written, then recalled.
  const std::string design =
      "<Space> <Space> 3\n"
      "7<Enter> 20<Enter> 50<Enter> 0<Enter> 3.3<Enter> 1<Enter> <End>\n"
      "Y N N N\n"
      "Y BUCK1<Enter> N\n"
      "N N N N\n";
  const std::string recall = "<Space> <Space> O <Enter> N N N N N\n";
  WorkDir c_dir, de_dir;
  RunResult c_design, c_recall, de_design, de_recall;
  {
    LocaleEnvironment c_utf8(locales.path.string(), "C.UTF-8");
    c_design = run_program(c_dir.path, design, "--spice-out n.cir");
    c_recall = run_program(c_dir.path, recall);
  }
  {
    LocaleEnvironment german(locales.path.string(), "de_DE.UTF-8");
    de_design = run_program(de_dir.path, design, "--spice-out n.cir");
    de_recall = run_program(de_dir.path, recall);
  }
  ASSERT_EQ(c_design.exit_code, 0) << c_design.err;
  ASSERT_EQ(de_design.exit_code, 0) << de_design.err;
  ASSERT_EQ(de_recall.exit_code, 0) << de_recall.err;

  const std::string sav = slurp(de_dir.path / "BUCK1.SAV");
  ASSERT_FALSE(sav.empty());
  EXPECT_NE(sav.find(" 7.0000000000E+00"), std::string::npos);
  EXPECT_EQ(sav, slurp(c_dir.path / "BUCK1.SAV"));
  EXPECT_EQ(slurp(de_dir.path / "BUCK1.LST"), slurp(c_dir.path / "BUCK1.LST"));
  const std::string netlist = slurp(de_dir.path / "n.cir");
  ASSERT_FALSE(netlist.empty());
  EXPECT_EQ(netlist, slurp(c_dir.path / "n.cir"));
  // Every screen, the recalled design's among them.
  EXPECT_EQ(de_design.log, c_design.log);
  EXPECT_EQ(de_recall.log, c_recall.log);
  EXPECT_TRUE(de_recall.any_screen_has("Vinmin =    7.00 V"));
}

}  // namespace
}  // namespace av::test
