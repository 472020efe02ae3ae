// Whole buck designs run through the built program with key scripts: the
// screens it shows and the part list it prints. The expected screen rows and
// part-list lines are written out by hand from the worked example (7..20 V,
// 5 V, 1 A, Schottky: 240 uH, Cout 330 uF, ESR window 65.3..130.6 mOhm) and
// the parts a hand search of the shipped catalogues gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "e2e/run_program.h"

namespace av::test {
namespace {

std::vector<std::string> message_lines(const RunResult& r) {
  std::vector<std::string> out;
  for (const std::string& s : r.screens) out.push_back(s.substr(0, s.find('\n')));
  return out;
}

const std::vector<std::string> kWorkedExampleLimits = {
    "       L >  240.00 uH", "    Mode = Continuous",  " Iswpeak =    1.15 A",
    "    Cout >  330.00 uF", "  ESRmax <    0.13 Ohm", "  ESRmin >   65.31 mOhm",
    "     Cin >   47.00 uF", " Vripple =   69.71 mV",
};

TEST(BuckProgram, InputsTypedWithPrefixesAndArrowsAFailureCorrectedAndTheLimitColumn) {
  WorkDir dir;
  const std::string keys =
      "<Space> <Space>            # title and description\n"
      "3                          # buck\n"
      "6<Enter> 0.02k<Enter>      # Vinmin too low; Vinmax 20 V with a prefix\n"
      "50<Enter> <Down>           # Tamax; Tamin stays 0\n"
      "5000m<Enter> 1000m<Enter>  # Vout 5 V and Ilmax 1 A in milli\n"
      "F S <Up> <Up> <End>        # the diode to fast and back to Schottky\n"
      "<Space> <Space>            # the two refusals\n"
      "7<Enter> <End>             # Vinmin corrected\n"
      "Y                          # standard inductor\n"
      "N N N N N N N N N          # no edits, checks, saving or printing; no other circuit\n";
  const RunResult r = run_program(dir.path, keys);
  ASSERT_EQ(r.exit_code, 0) << r.err;

  // The refusals come one after the other, in the order of the checks.
  const std::vector<std::string> messages = message_lines(r);
  auto first = std::find(messages.begin(), messages.end(),
                         "Vinmin must be >= 7V  Press any key to continue.");
  ASSERT_NE(first, messages.end());
  ASSERT_NE(first + 1, messages.end());
  EXPECT_EQ(*(first + 1), "Vout must be <= Vinmin - 2V  Press any key to continue.");
  // Nothing else was refused.
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string& m) {
                            return m.find("Press any key to continue.") != std::string::npos;
                          }),
            2);

  // Back in the input column the typed values stand, the wrong one included.
  const std::string back = *(r.screens.begin() + (first - messages.begin()) + 2);
  EXPECT_EQ(column_items(back, 2, 27),
            (std::vector<std::string>{"  Vinmin =    6.00 V", "  Vinmax =   20.00 V",
                                      "   Tamax =   50.00 C", "   Tamin =    0.00 C",
                                      "    Vout =    5.00 V", "   Ilmax =    1.00 A",
                                      "   Diode = Schottky"}));
  EXPECT_TRUE(column_items(back, 28, 53).empty());  // no limit values yet

  const std::string review = screen_asking(r, "Change any component values? (Y/N)");
  ASSERT_FALSE(review.empty());
  EXPECT_EQ(column_items(review, 2, 27).front(), "  Vinmin =    7.00 V");
  EXPECT_EQ(column_items(review, 28, 53), kWorkedExampleLimits);
  EXPECT_NE(review.find("Buck"), std::string::npos);
  EXPECT_TRUE(r.any_screen_has("Use standard inductor? (Y/N)"));
}

TEST(BuckProgram, WholeDesignWithComponentEditsThermalCheckAndPrintedPartList) {
  WorkDir dir;
  const std::string keys =
      "<Space> <Space>                 # title and description\n"
      "3                               # buck\n"
      "7<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n"
      "Y                               # standard inductor\n"
      "Y <Space>                       # change component values; the note\n"
      "470u<Enter> <End>               # Cout typed\n"
      "N                               # no thermal check yet\n"
      "Y N                             # modify, inputs unchanged\n"
      "Y <Space>                       # change component values again\n"
      "<Space> 100m<Enter> <End> <End> # the ESR of Cout\n"
      "Y T N                           # thermal check in TO-220, no heat sink\n"
      "N N N N                         # modify, save, display, print schematic\n"
      "Y                               # print part list\n"
      "N                               # no other circuit\n";
  const RunResult r = run_program(dir.path, keys, "--printer printed.txt");
  ASSERT_EQ(r.exit_code, 0) << r.err;

  // The typed 470 uF is looked up again: the first part of at least 470 uF
  // in the ESR window is a 10 V part (the first choice was rated 35 V).
  const std::string second = screen_asking(r, "Change any component values? (Y/N)", 2);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(column_items(second, 54, 79),
            (std::vector<std::string>{"    Cout =  470.00 uF", "     Cin =   47.00 uF",
                                      "       L =  270.00 uH", "      D1 =    2.00 A"}));
  // The ripple is the new part's: 0.08 Ohm * 0.71225 A with the chosen 270 uH.
  EXPECT_EQ(column_items(second, 28, 53).back(), " Vripple =   56.98 mV");

  // The junction temperature in TO-220 without a sink: 96.27 C at 55 C/W.
  EXPECT_TRUE(r.any_screen_has("A heatsink is not required for this design."));
  EXPECT_TRUE(r.any_screen_has("Junction temperature = 96.3."));

  const std::vector<std::string> expected = {
      "",  // every print job starts with an empty line
      "        BUCK CONVERTER",
      "",
      std::string(68, '-'),
      "",
      "Circuit Parameters",
      "------------------",
      "              Vinmin :    7.00 V",
      "              Vinmax :   20.00 V",
      "               Tamax :   50.00 C",
      "               Tamin :    0.00 C",
      "                Vout :    5.00 V",
      "               Ilmax :    1.00 A",
      "               Diode : Schottky",
      "",
      "Misc calculated information",
      "---------------------------",
      "                Mode : Continuous",
      " Peak switch current :    1.15 A",
      "              ESRmax :    0.13 Ohms",
      "              ESRmin :   65.31 mOhms",
      // 0.1 Ohm typed * 0.71225 A
      "             Vripple :   71.23 mV",
      // L 270 uH, Cout 470 uF with 0.1 Ohm: crossover 9164.95 Hz, margin 39.09
      "      Crossover Freq :    9.16 kHz",
      "        Phase margin :   39.09 Deg",
      "       Junction Temp :   96.27 C",
      "",
      "Component List",
      "--------------",
      "Cout :  470.00 uF",
      "                 ESR :    0.10 Ohm",
      "                Vmax :   10.00 V",
      // Its ESR was typed: no longer the catalogue's part.
      "                Part : no catalogue part",
      "Cin :   47.00 uF",
      "                Vmax :   29.00 V",
      "L :  270.00 uH",
      "      MSS1278-274MLB : Coilcraft",
      "D1 :    2.00 A",
      "                Vmax :   30.00 V",
      "                SS23 : Vishay",
      "U1 : ",
      "           VR6610T-5 : Veltrona Semiconductor",
  };
  const std::string printed = slurp(dir.path / "printed.txt");
  ASSERT_FALSE(printed.empty());
  ASSERT_EQ(printed.back(), '\f');
  std::vector<std::string> lines;
  std::size_t start = 0;
  const std::string body = printed.substr(0, printed.size() - 1);
  while (start < body.size()) {
    const std::size_t end = body.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "line without CR LF at byte " << start;
    lines.push_back(body.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
}

TEST(BuckProgram, SavedAdjustableDesignIsRecalledAsItWas) {
  WorkDir dir;
  const RunResult saved =
      run_program(dir.path,
                  "<Space> <Space> 3\n"
                  "7<Enter> 20<Enter> 50<Enter> 0<Enter> 3.3<Enter> 1<Enter> <End>\n"
                  "Y N N N               # standard inductor; no edits, thermal check or changes\n"
                  "Y BUCK1<Enter> N      # saved as BUCK1, part list not viewed\n"
                  "N N N N\n");
  ASSERT_EQ(saved.exit_code, 0) << saved.err;
  const std::string sav = slurp(dir.path / "BUCK1.SAV");
  ASSERT_FALSE(sav.empty());
  const std::vector<std::string> lines = crlf_lines(sav);
  EXPECT_EQ(lines.front(), "BUCK");
  // The buck's own lines close the file: 3.3 V on the adjustable chip, 177 uH,
  // R1 = (3.3 / 1.235 - 1) * 2000, the ESR window 50.4..100.8 mOhm, Vripple
  // from the chosen 80 mOhm capacitor.
  const std::vector<std::string> body = {
      "VR6610T-ADJ",
      " 7.0000000000E+00",
      " 2.0000000000E+01",
      "schottky",
      " 5.0000000000E+01",
      " 0.0000000000E+00",
      " 3.3000000000E+00",
      " 1.0000000000E+00",
      " 5.7366362451E-02",
      " 2.9938070404E-01",
      " 1.1496903520E+00",
      " 1.7700000000E-04",
      " 0.0000000000E+00",
      " 3.3441295547E+03",
      " 2.0000000000E+03",
      " 3.3000000000E-04",
      " 1.0079637682E-01",
      " 5.0398188410E-02",
      " 6.6000000000E+00",
      " 5.1000000000E+01",
      " 0.0000000000E+00",
      " 7.1707953064E-01",
      " 1.3000000000E+00",
      " 1.9587628866E-01",
      "FALSE",
      "TRUE",
      " 5.0000000000E-01",
  };
  ASSERT_GE(lines.size(), body.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(body.size()), lines.end()),
            body);
  const std::string lst = slurp(dir.path / "BUCK1.LST");
  EXPECT_EQ(lst.rfind("        BUCK CONVERTER\r\n\r\n", 0), 0u);
  ASSERT_FALSE(lst.empty());
  EXPECT_EQ(lst.back(), '\f');

  const RunResult recalled = run_program(dir.path, "<Space> <Space> O <Enter> N N N N N\n");
  ASSERT_EQ(recalled.exit_code, 0) << recalled.err;
  // The columns as the design left them, before the review's box covers
  // them.
  const std::string before = screen_asking(saved, "Perform thermal check? (Y/N)");
  const std::string after = screen_asking(recalled, "Change this design? (Y/N)");
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  for (auto [x1, x2] : {std::pair{2, 27}, std::pair{28, 53}, std::pair{54, 79}})
    EXPECT_EQ(column_items(after, x1, x2), column_items(before, x1, x2)) << x1;
  EXPECT_EQ(column_items(after, 54, 79),
            (std::vector<std::string>{"    Cout =  330.00 uF", "     Cin =   47.00 uF",
                                      "       L =  180.00 uH", "      R1 =    3.40 kOhm",
                                      "      R2 =    2.00 kOhm", "      D1 =    2.00 A"}));
}

}  // namespace
}  // namespace av::test
