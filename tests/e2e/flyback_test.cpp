// Whole flyback designs with one, two and three outputs run through the
// built program with key scripts: the outputs question, the transformer
// questions, the screens, a component edit with the clamp warning, the
// thermal check, the saved design and part list, the printed part list,
// the schematic picture and the recall. The expected rows and lines were
// worked out by tests/converters/flyback_expected.py from the design rules
// and a search of the shipped catalogues, independently of the program.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/run_program.h"

namespace av::test {
namespace {

const std::string kContinue = "  Press any key to continue.";

// The lines of a saved design file after its chip-name line (the last
// line that holds the chip name alone).
std::vector<std::string> body_after(const std::vector<std::string>& lines,
                                    const std::string& chip_name) {
  for (std::size_t i = lines.size(); i-- > 0;)
    if (lines[i] == chip_name) return {lines.begin() + static_cast<long>(i) + 1, lines.end()};
  ADD_FAILURE() << "no chip-name line " << chip_name;
  return {};
}

// A PBM picture of the 640 x 480 drawing surface.
void expect_picture(const std::string& pbm) {
  ASSERT_GT(pbm.size(), 80u * 480u);
  EXPECT_EQ(pbm.rfind("P4", 0), 0u);
  EXPECT_NE(pbm.find("640 480"), std::string::npos);
}

// 5 V at 1 A from 10 to 20 V, Schottky: the automatic continuous design
// with a 2 % leakage; the thermal check in TO-220 without a sink.
const char* const kOneOutput =
    "<Space> <Space>                       # title and description\n"
    "2 1                                   # flyback, one output\n"
    "10<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> 0<Enter> <Down> <End>\n"
    "Y C 2<Enter>                          # automatic, continuous, 2 % leakage\n"
    "<Space> <Space> N                     # the two notes; the inputs stay\n"
    "N                                     # no component changes\n"
    "Y T N                                 # thermal check in TO-220, no heat sink\n"
    "N                                     # no modification\n"
    "Y FLY1<Enter> N                       # saved, part list not viewed\n"
    "N N                                   # no schematic on screen, no printing\n"
    "Y                                     # print the part list\n"
    "N                                     # no other circuit\n";

TEST(FlybackProgram, OneOutputDesignedCheckedSavedAndPrinted) {
  WorkDir dir;
  const RunResult r =
      run_program(dir.path, kOneOutput, "--printer printed.txt --schematic-out fly1.pbm");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(r.any_screen_has("not available in this version"));
  EXPECT_TRUE(r.any_screen_has("How many outputs will the power supply have (1 to 3)?"));
  EXPECT_TRUE(
      r.any_screen_has("Input leakage inductance in percent of Lp (default = 2% of Lp): 2"));
  EXPECT_EQ(notices(r),
            (std::vector<std::string>{"Note: Converter may operate in burst mode." + kContinue,
                                      "Note: possible short circuit runaway." + kContinue}));

  const std::string review = screen_asking(r, "Change any component values? (Y/N)");
  ASSERT_FALSE(review.empty());
  EXPECT_EQ(column_items(review, 2, 27),
            (std::vector<std::string>{
                "  Vinmin =   10.00 V", "  Vinmax =   20.00 V", "   Tamax =   50.00 C",
                "   Tamin =    0.00 C", "   Vout1 =    5.00 V", "  Ilmax1 =    1.00 A",
                "  Ilmin1 =    0.00 A", "  Diode1 = Schottky", "Vripple1 =   50.00 mV"}));
  EXPECT_EQ(column_items(review, 28, 53),
            (std::vector<std::string>{"      Rc <  990.25 Ohm", "      Cc >  336.90 nF",
                                      "   Cout1 >  697.19 uF", " ESRmax1 <   26.58 mOhm",
                                      "      Lp >   61.00 uH", "    Mode = Continuous",
                                      "      N1 =    1.12", "Lp leakage =    1.22 uH",
                                      " Iswpeak =    2.36 A", "Vripple1 =   35.74 mV"}));
  EXPECT_EQ(column_items(review, 54, 79),
            (std::vector<std::string>{"   Cout1 =    1.00 mF", "  Diode1 =    2.00 A",
                                      "     Cin =   47.00 uF", "    Cin2 =    1.00 uF",
                                      "      Cc =  470.00 nF", "      R1 =    6.19 kOhm",
                                      "      R2 =    2.00 kOhm", "      Rc =  910.00 Ohm"}));
  EXPECT_NE(row(review, 25).find("Flyback"), std::string::npos);

  const std::string checked = screen_asking(r, "Perform thermal check? (Y/N)");
  EXPECT_NE(checked.find("Crossover   1.34 kHz"), std::string::npos) << checked;
  EXPECT_NE(checked.find("Phase margin  68.61 Deg"), std::string::npos) << checked;
  // TO-220 without a sink: 78.37 C at 55 C/W.
  EXPECT_TRUE(r.any_screen_has("Junction temperature = 78.4."));

  // The design file: keyword, outputs, ..., the flyback's own lines, then
  // the transformer block.
  const std::vector<std::string> sav = crlf_lines(slurp(dir.path / "FLY1.SAV"));
  ASSERT_GE(sav.size(), 2u);
  EXPECT_EQ(sav[0], "FLYBACK");
  EXPECT_EQ(sav[1], "1");
  const std::vector<std::string> tail = {
      " 1.0000000000E+01",
      " 2.0000000000E+01",
      " 5.0000000000E+01",
      " 0.0000000000E+00",
      " 5.0000000000E+00",
      " 1.0000000000E+00",
      " 5.0000000000E-02",
      " 0.0000000000E+00",
      "schottky",
      " 5.0000000000E-01",
      " 1.1200000000E+00",
      " 6.9719241122E-04",
      " 2.6584254852E-02",
      " 1.8808125441E+00",
      " 4.7000000000E-05",
      " 1.0000000000E-06",
      " 1.1200000000E+00",
      " 4.9107142857E+00",
      " 0.0000000000E+00",
      " 5.5000000000E+00",
      " 7.0000000000E-01",
      " 1.1200000000E+00",
      " 1.2200000000E-06",
      " 9.9024780445E+02",
      " 3.3690368394E-07",
      " 6.0971659919E+03",
      " 2.0000000000E+03",
      " 0.0000000000E+00",
      " 0.0000000000E+00",
      " 2.3568085431E+00",
      " 0.0000000000E+00",
      " 2.4910714286E+01",
      " 0.0000000000E+00",
      " 6.1000000000E-05",
      " 0.0000000000E+00",
      " 3.4801316123E-01",
      "FALSE",
      "TRUE",
      "T1",
      "Real",
      " 1.0000000000E+00",
      "Outputs",
      "af_false",
      "=",
      "Primary-to-regulated output turns ratio",
      "Lp",
      "Real",
      " 6.1000000000E-05",
      "H",
      "af_pos",
      "Rated minimum inductance of this transformer",
      "N1",
      "Real",
      " 1.1200000000E+00",
      "",
      "af_pos",
      "Turns ratio in the form 1:N from primary to this winding",
      "Ipeak_primary",
      "Real",
      " 2.8281702517E+00",
      "A",
      "af_pos",
      "Rated minimum inductance of this transformer",
      "",
      "",
  };
  EXPECT_EQ(body_after(sav, "VR6650T-ADJ"), tail);

  // The part list, saved and printed alike (a print job starts with an
  // empty line): the transformer follows the regulator.
  const std::string lst = slurp(dir.path / "FLY1.LST");
  ASSERT_FALSE(lst.empty());
  EXPECT_EQ(lst.back(), '\f');
  const std::vector<std::string> lines = crlf_lines(lst.substr(0, lst.size() - 1));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "        1 OUTPUT FLYBACK CONVERTER");
  EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()),
            (std::vector<std::string>{"U1 : ", "         VR6650T-ADJ : Veltrona Semiconductor",
                                      "T1 :    1.00 Outputs", "                  Lp :   61.00 uH",
                                      "                  N1 :    1.12 ",
                                      "       Ipeak_primary :    2.83 A"}));
  const std::string printed = slurp(dir.path / "printed.txt");
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.substr(0, printed.size() - 1), "\r\n" + lst.substr(0, lst.size() - 1));
  expect_picture(slurp(dir.path / "fly1.pbm"));
}

// 12 V at 0.3 A and -5 V at 0.1 A with a fast diode, from 18 to 36 V: the
// -12 chip, and a clamp since the switch stands off 42 V. Rs typed larger
// than its limit draws the warning.
const char* const kTwoOutputs =
    "<Space> <Space> 2 2                   # flyback, two outputs\n"
    "18<Enter> 36<Enter> 50<Enter> 0<Enter>\n"
    "12<Enter> 0.3<Enter> 0.03<Enter> <Down> <Down>\n"
    "-5<Enter> 0.1<Enter> 0.01<Enter> F <End>\n"
    "Y C <Enter>                           # automatic, continuous, the default leakage\n"
    "<Space> N                             # the short-circuit note\n"
    "Y <Space>                             # change component values; the note\n"
    "<Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> 10k<Enter> <End>\n"
    "<Space>                               # the clamp warning\n"
    "Y T N                                 # thermal check in TO-220, no heat sink\n"
    "N                                     # no modification\n"
    "Y FLY2<Enter> N                       # saved, part list not viewed\n"
    "N N N N                               # no schematic, no printing, no other circuit\n";

TEST(FlybackProgram, TwoOutputsWithTheClampAndItsWarning) {
  WorkDir dir;
  const RunResult r = run_program(dir.path, kTwoOutputs, "--schematic-out fly2.pbm");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string review = screen_asking(r, "Change any component values? (Y/N)");
  ASSERT_FALSE(review.empty());
  EXPECT_EQ(column_items(review, 2, 27),
            (std::vector<std::string>{
                "  Vinmin =   18.00 V", "  Vinmax =   36.00 V", "   Tamax =   50.00 C",
                "   Tamin =    0.00 C", "   Vout1 =   12.00 V", "  Ilmax1 =    0.30 A",
                "  Ilmin1 =   30.00 mA", "  Diode1 = Schottky", "Vripple1 =    0.12 V",
                "   Vout2 =   -5.00 V", "  Ilmax2 =    0.10 A", "  Ilmin2 =   10.00 mA",
                "  Diode2 = Fast", "Vripple2 =   50.00 mV"}));
  EXPECT_EQ(column_items(review, 28, 53),
            (std::vector<std::string>{
                "      Rc <  770.89 Ohm", "      Cc >  446.81 nF", "   Cout1 >  119.21 uF",
                "   Cout2 >   95.37 uF", " ESRmax1 <    0.20 Ohm", " ESRmax2 <   94.49 mOhm",
                "      Lp >  102.00 uH", "    Mode = Continuous", "      N1 =    2.04",
                "      N2 =    0.95", "Lp leakage =    2.04 uH", "      Rs <    6.91 kOhm",
                "      Cs >    6.27 nF", " Iswpeak =    1.45 A", "Vripple1 =   48.23 mV",
                "Vripple2 =   21.17 mV"}));
  EXPECT_EQ(column_items(review, 54, 79),
            (std::vector<std::string>{
                "   Cout1 =  150.00 uF", "  Diode1 =    1.00 A", "   Cout2 =  100.00 uF",
                "  Diode2 =    1.00 A", "     Cin =   47.00 uF", "    Cin2 =    1.00 uF",
                "      Cc =  470.00 nF", "      Rc =  750.00 Ohm", "      Ds =  100.00 V",
                "      Rs =    6.80 kOhm", "      Cs =    6.80 nF"}));
  EXPECT_NE(row(review, 25).find("Flyback"), std::string::npos);

  EXPECT_TRUE(r.any_screen_has("Making the snubber resistor larger can yield"));
  const std::string checked = screen_asking(r, "Perform thermal check? (Y/N)");
  ASSERT_FALSE(checked.empty());
  EXPECT_EQ(column_items(checked, 54, 79)[9], "      Rs =   10.00 kOhm");
  EXPECT_NE(checked.find("Crossover   1.63 kHz"), std::string::npos) << checked;
  EXPECT_NE(checked.find("Phase margin  65.20 Deg"), std::string::npos) << checked;
  EXPECT_TRUE(r.any_screen_has("Junction temperature = 69.4."));

  const std::vector<std::string> sav = crlf_lines(slurp(dir.path / "FLY2.SAV"));
  ASSERT_GE(sav.size(), 2u);
  EXPECT_EQ(sav[0], "FLYBACK");
  EXPECT_EQ(sav[1], "2");
  const std::vector<std::string> body = body_after(sav, "VR6650T-12");
  ASSERT_GE(body.size(), 47u);
  // The second output's diode word, and the clamp's Rs and Cs limits.
  EXPECT_EQ(body[14], "fast");
  EXPECT_EQ(body[35], " 6.9143124368E+03");
  EXPECT_EQ(body[36], " 6.2718809621E-09");
  EXPECT_EQ(body[46], "T1");
  expect_picture(slurp(dir.path / "fly2.pbm"));
}

// 5 V at 0.5 A, 12 V and -12 V at 0.1 A from 10 to 20 V, then recalled.
const char* const kThreeOutputs =
    "<Space> <Space> 2 3                   # flyback, three outputs\n"
    "10<Enter> 20<Enter> 50<Enter> 0<Enter>\n"
    "5<Enter> 0.5<Enter> 0.05<Enter> <Down> <Down>\n"
    "12<Enter> 0.1<Enter> 0.01<Enter> <Down> <Down>\n"
    "-12<Enter> 0.1<Enter> 0.01<Enter> <End>\n"
    "Y C 0<Enter>                          # automatic, continuous, the default leakage\n"
    "<Space> N                             # the short-circuit note\n"
    "N                                     # no component changes\n"
    "N                                     # no thermal check\n"
    "N                                     # no modification\n"
    "Y FLY3<Enter> N                       # saved, part list not viewed\n"
    "N N N N                               # no schematic, no printing, no other circuit\n";

TEST(FlybackProgram, ThreeOutputsSavedRecalledAsTheyWereAndDrawnAlike) {
  WorkDir dir;
  const RunResult saved = run_program(dir.path, kThreeOutputs, "--schematic-out saved.pbm");
  ASSERT_EQ(saved.exit_code, 0) << saved.err;
  // Before the stability result box covers the foot of the limit column.
  const std::string before = screen_asking(saved, "Change any component values? (Y/N)");
  ASSERT_FALSE(before.empty());
  // The inputs fill the column down to the frame.
  const std::vector<std::string> inputs = column_items(before, 2, 27);
  ASSERT_EQ(inputs.size(), 20u);
  EXPECT_EQ(std::vector<std::string>(inputs.begin(), inputs.end() - 1),
            (std::vector<std::string>{
                "  Vinmin =   10.00 V", "  Vinmax =   20.00 V", "   Tamax =   50.00 C",
                "   Tamin =    0.00 C", "   Vout1 =    5.00 V", "  Ilmax1 =    0.50 A",
                "  Ilmin1 =   50.00 mA", "  Diode1 = Schottky", "Vripple1 =   50.00 mV",
                "   Vout2 =   12.00 V", "  Ilmax2 =    0.10 A", "  Ilmin2 =   10.00 mA",
                "  Diode2 = Schottky", "Vripple2 =    0.12 V", "   Vout3 =  -12.00 V",
                "  Ilmax3 =    0.10 A", "  Ilmin3 =   10.00 mA", "  Diode3 = Schottky",
                "Vripple3 =    0.12 V"}));
  EXPECT_EQ(column_items(before, 28, 53),
            (std::vector<std::string>{
                "      Rc <    1.39 kOhm", "      Cc >  237.89 nF", "   Cout1 >  502.12 uF",
                "   Cout2 >   41.84 uF", "   Cout3 >   41.84 uF", " ESRmax1 <   44.83 mOhm",
                " ESRmax2 <    0.36 Ohm", " ESRmax3 <    0.36 Ohm", "      Lp >   59.00 uH",
                "    Mode = Continuous", "      N1 =    1.19", "      N2 =    2.70",
                "      N3 =    2.70", "Lp leakage =    1.18 uH", " Iswpeak =    2.34 A",
                "Vripple1 =   37.92 mV", "Vripple2 =   39.63 mV", "Vripple3 =   39.63 mV"}));
  EXPECT_EQ(column_items(before, 54, 79),
            (std::vector<std::string>{
                "   Cout1 =  680.00 uF", "  Diode1 =    1.00 A", "   Cout2 =   47.00 uF",
                "  Diode2 =    1.00 A", "   Cout3 =   47.00 uF", "  Diode3 =    1.00 A",
                "     Cin =   47.00 uF", "    Cin2 =    1.00 uF", "      Cc =  330.00 nF",
                "      R1 =    6.19 kOhm", "      R2 =    2.00 kOhm", "      Rc =    1.30 kOhm"}));
  const std::string checked = screen_asking(saved, "Perform thermal check? (Y/N)");
  EXPECT_NE(checked.find("Crossover   1.58 kHz"), std::string::npos) << checked;
  EXPECT_NE(checked.find("Phase margin  71.26 Deg"), std::string::npos) << checked;
  EXPECT_EQ(crlf_lines(slurp(dir.path / "FLY3.SAV"))[1], "3");

  const RunResult recalled = run_program(
      dir.path,
      "<Space> <Space> O <Enter>   # the one design file\n"
      "N N N N N                   # unchanged; no schematic, printing or other circuit\n",
      "--schematic-out recalled.pbm");
  ASSERT_EQ(recalled.exit_code, 0) << recalled.err;
  EXPECT_FALSE(recalled.any_screen_has("cannot recall"));
  const std::string after = screen_asking(recalled, "Change this design? (Y/N)");
  ASSERT_FALSE(after.empty());
  for (auto [x1, x2] : {std::pair{2, 27}, std::pair{28, 53}, std::pair{54, 79}})
    EXPECT_EQ(column_items(after, x1, x2), column_items(before, x1, x2)) << x1;
  EXPECT_NE(row(after, 25).find("Flyback"), std::string::npos);
  const std::string picture = slurp(dir.path / "saved.pbm");
  expect_picture(picture);
  EXPECT_EQ(slurp(dir.path / "recalled.pbm"), picture);
}

}  // namespace
}  // namespace av::test
