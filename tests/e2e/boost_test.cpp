// Whole boost designs run through the built program with key scripts: the
// screens, the saved design and part list, the printed part list and the
// schematic picture. The expected rows and lines were worked out by
// tests/converters/boost_expected.py from the design rules and a search of
// the shipped catalogues, independently of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "e2e/run_program.h"

namespace av::test {
namespace {

std::string picture_fixture() {
  return slurp(std::filesystem::path(AV_SOURCE_DIR) / "tests/schematic/fixtures/boost_k.pbm");
}

// 5..9 V in, 15 V out at 0.4 A (at least 0.1 A), Schottky, Tamin -41 C: the
// military chip in its TO-3 can. A typed 47 uH; then Cout typed as the
// 470 uF it is, Cin 100 uF, Cc 1 uF and Rc 2.2 kOhm, which are the values
// the layout fixture boost_k.pbm is drawn with.
const char* const kMilitaryDesign =
    "<Space> <Space>                       # title and description\n"
    "1                                     # boost\n"
    "5<Enter> 9<Enter> 50<Enter> -41<Enter> 15<Enter> 0.4<Enter> 0.1<Enter>\n"
    "<Down> <End>                          # Schottky, Vripple left open\n"
    "<Space> <Space>                       # the military part; the cold ESR box\n"
    "N L 47u<Enter>                        # a typed inductance\n"
    "Y <Space>                             # change component values; the note\n"
    "470u<Enter> 100u<Enter> 1u<Enter> <Down> 2.2k<Enter> <End>\n"
    "Y N                                   # thermal check, no heat sink\n"
    "N                                     # no modification\n"
    "Y BOOST1<Enter> N                     # saved, part list not viewed\n"
    "N N                                   # no schematic on screen, no printing\n"
    "Y                                     # print the part list\n"
    "N                                     # no other circuit\n";

TEST(BoostProgram, MilitaryDesignWithEditsThermalCheckSavedPrintedAndDrawn) {
  WorkDir dir;
  const RunResult r =
      run_program(dir.path, kMilitaryDesign, "--printer printed.txt --schematic-out picture.pbm");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(notices(r), (std::vector<std::string>{
                            "Note that the military temp range part is required.  Press any key "
                            "to continue.",
                            "  Press any key to continue.", "  Press any key to continue."}));

  // The parts as selected: Cout 470 uF (at least 361.7 uF, 19 V, 2.22 A, at
  // most 67.5 mOhm), Cin 10 uF, Cc 220 nF, the 47 uH part for 2.27 A, Rc at
  // most 2.4 kOhm, a 20 V 1 A Schottky diode.
  const std::string review = screen_asking(r, "Change any component values? (Y/N)");
  ASSERT_FALSE(review.empty());
  EXPECT_EQ(column_items(review, 2, 27),
            (std::vector<std::string>{
                "  Vinmin =    5.00 V", "  Vinmax =    9.00 V", "   Tamax =   50.00 C",
                "   Tamin =  -41.00 C", "    Vout =   15.00 V", "   Ilmax =    0.40 A",
                "   Ilmin =    0.10 A", "   Diode = Schottky", " Vripple =    0.15 V"}));
  EXPECT_EQ(column_items(review, 28, 53),
            (std::vector<std::string>{
                "       L =   47.00 uH", " Iswpeak =    2.27 A", "    Cout >  361.68 uF",
                " Icap pk =    2.22 A", "  ESRmax <   67.48 mOhm", "      Rc <    2.40 kOhm",
                "      Cc >  220.00 nF", "     Cin >   10.00 uF", " Vripple =   48.90 mV"}));
  EXPECT_EQ(column_items(review, 54, 79),
            (std::vector<std::string>{"    Cout =  470.00 uF", "     Cin =   10.00 uF",
                                      "      Cc =  220.00 nF", "       L =   47.00 uH",
                                      "      Rc =    2.40 kOhm", "      D1 =    1.00 A"}));
  EXPECT_NE(row(review, 25).find("Boost"), std::string::npos);

  // The edited parts and the loop they give: 2.25 kHz, 79.66 degrees.
  const std::string checked = screen_asking(r, "Perform thermal check? (Y/N)");
  ASSERT_FALSE(checked.empty());
  EXPECT_EQ(column_items(checked, 54, 79),
            (std::vector<std::string>{"    Cout =  470.00 uF", "     Cin =  100.00 uF",
                                      "      Cc =    1.00 uF", "       L =   47.00 uH",
                                      "      Rc =    2.20 kOhm", "      D1 =    1.00 A"}));
  EXPECT_NE(checked.find("Crossover   2.25 kHz"), std::string::npos) << checked;
  EXPECT_NE(checked.find("Phase margin  79.66 Deg"), std::string::npos) << checked;
  // TO-3 without a sink: 71.11 C at 35 C/W.
  EXPECT_TRUE(r.any_screen_has("Junction temperature = 71.1."));

  // The design file ends with the boost's own lines (no divider with -15).
  const std::vector<std::string> sav = crlf_lines(slurp(dir.path / "BOOST1.SAV"));
  ASSERT_FALSE(sav.empty());
  EXPECT_EQ(sav.front(), "BOOST");
  const std::vector<std::string> body = {
      "VR4430K-15",
      " 5.0000000000E+00",
      " 9.0000000000E+00",
      "schottky",
      " 5.0000000000E+01",
      "-4.1000000000E+01",
      " 1.5000000000E+01",
      " 4.0000000000E-01",
      " 1.0000000000E-01",
      " 1.5000000000E-01",
      " 4.7000000000E-05",
      " 0.0000000000E+00",
      " 2.4006211129E+03",
      " 2.2000000000E-07",
      " 3.6168077770E-04",
      " 6.7482535719E-02",
      " 1.0000000000E-05",
      " 2.2227973268E+00",
      " 1.5957446809E+00",
      " 2.2747954173E+00",
      " 3.1000000000E+00",
      " 4.5138888889E-01",
      "TRUE",
      " 5.0000000000E-01",
      " 7.1112774326E+01",
  };
  ASSERT_GE(sav.size(), body.size());
  EXPECT_EQ(std::vector<std::string>(sav.end() - static_cast<long>(body.size()), sav.end()), body);

  // The part list, saved and printed alike (a print job starts with an
  // empty line).
  const std::vector<std::string> part_list = {
      "        BOOST CONVERTER",
      "",
      std::string(68, '-'),
      "",
      "Circuit Parameters",
      "------------------",
      "              Vinmin :    5.00 V",
      "              Vinmax :    9.00 V",
      "               Tamax :   50.00 C",
      "               Tamin :  -41.00 C",
      "                Vout :   15.00 V",
      "               Ilmax :    0.40 A",
      "               Ilmin :    0.10 A",
      "               Diode : Schottky",
      "             Vripple :    0.15 V",
      "",
      "Misc calculated information",
      "---------------------------",
      " Peak switch current :    2.27 A",
      "              ESRmax :   67.48 mOhms",
      "      Actual Vripple :   48.90 mV",
      "      Crossover Freq :    2.25 kHz",
      "        Phase margin :   79.66 Deg",
      "       Junction Temp :   71.11 C",
      "",
      "Component List",
      "--------------",
      "Cout :  470.00 uF",
      "                 ESR :   22.00 mOhm",
      "                Vmax :  100.00 V",
      "         EEU-FC2A471 : Panasonic",
      "Cin :  100.00 uF",
      "                Vmax :   13.00 V",
      "Cc :    1.00 uF",
      "L :   47.00 uH",
      "        SRR1260-470M : Bourns",
      "Rc :    2.20 kOhm",
      "           Tolerance :    5.00 %",
      // The edited Rc is no longer the catalogue's part.
      "                Part : no catalogue part",
      "D1 :    1.00 A",
      "                Vmax :   20.00 V",
      "                SS12 : Vishay",
      "              1N5817 : ON Semiconductor",
      "U1 : ",
      "          VR4430K-15 : Veltrona Semiconductor",
  };
  const std::string lst = slurp(dir.path / "BOOST1.LST");
  ASSERT_FALSE(lst.empty());
  EXPECT_EQ(lst.back(), '\f');
  EXPECT_EQ(crlf_lines(lst.substr(0, lst.size() - 1)), part_list);
  const std::string printed = slurp(dir.path / "printed.txt");
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), '\f');
  EXPECT_EQ(printed.substr(0, printed.size() - 1), "\r\n" + lst.substr(0, lst.size() - 1));

  // The picture is the layout's own drawing of these values.
  EXPECT_EQ(slurp(dir.path / "picture.pbm"), picture_fixture());
}

TEST(BoostProgram, SavedDesignIsRecalledAsItWasAndDrawnAlike) {
  WorkDir dir;
  const RunResult saved = run_program(dir.path, kMilitaryDesign, "--printer printed.txt");
  ASSERT_EQ(saved.exit_code, 0) << saved.err;
  const RunResult recalled = run_program(
      dir.path,
      "<Space> <Space> O <Enter>   # the one design file\n"
      "N N N N N                   # unchanged; no schematic, printing or other circuit\n",
      "--schematic-out recalled.pbm");
  ASSERT_EQ(recalled.exit_code, 0) << recalled.err;
  // The columns as the design left them, before the review's box covers
  // them.
  const std::string before = screen_asking(saved, "Perform thermal check? (Y/N)");
  const std::string after = screen_asking(recalled, "Change this design? (Y/N)");
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  for (auto [x1, x2] : {std::pair{2, 27}, std::pair{28, 53}, std::pair{54, 79}})
    EXPECT_EQ(column_items(after, x1, x2), column_items(before, x1, x2)) << x1;
  EXPECT_EQ(column_items(after, 54, 79).size(), 6u);
  EXPECT_NE(row(after, 25).find("Boost"), std::string::npos);
  EXPECT_EQ(slurp(dir.path / "recalled.pbm"), picture_fixture());
}

TEST(BoostProgram, RefusalsAndTheBurstNoteReturnToTheInputs) {
  WorkDir dir;
  const std::string keys =
      "<Space> <Space> 1\n"
      "5<Enter> 6<Enter> 50<Enter> 0<Enter> 5<Enter> 0.5<Enter> <End>  # Vout below Vinmax\n"
      "<Space>                                    # the refusal\n"
      "<Down> <Down> <Down> <Down> 12<Enter> <End> # Vout corrected\n"
      "Y <Space> Y                                # standard inductor; burst note; modify\n"
      "<Down> <Down> <Down> <Down> <Down> <Down> 0.4<Enter> <End>  # Ilmin 0.4 A\n"
      "Y                                          # standard inductor\n"
      "N N N N N N N N N                          # nothing more\n";
  const RunResult r = run_program(dir.path, keys);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(notices(r), (std::vector<std::string>{
                            "Vout must be >= Vinmax  Press any key to continue.",
                            "Note: Converter may operate in burst mode.  Press any key to "
                            "continue."}));
  // Sent back by the note: the inputs as typed, no limit values.
  const std::string* next = nullptr;
  for (std::size_t i = 0; i + 1 < r.screens.size(); ++i)
    if (r.screens[i].rfind("Modify the input parameters? (Y/N)", 0) == 0) next = &r.screens[i + 1];
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(column_items(*next, 28, 53).empty());
  EXPECT_EQ(column_items(*next, 2, 27)[4], "    Vout =   12.00 V");
  EXPECT_EQ(column_items(*next, 2, 27)[8], " Vripple =    0.12 V");  // 1 % of Vout

  // The worked example's limit values with the shipped parts.
  const std::string review = screen_asking(r, "Change any component values? (Y/N)");
  ASSERT_FALSE(review.empty());
  EXPECT_EQ(column_items(review, 28, 53),
            (std::vector<std::string>{"       L >  137.00 uH", "     E*T =   62.50 uV*S",
                                      " Iswpeak =    1.69 A", "    Cout >    1.10 mF",
                                      " Icap pk =    1.68 A", "  ESRmax <   71.40 mOhm",
                                      "      Rc <    2.18 kOhm", "      Cc >  389.57 nF",
                                      "     Cin >   10.00 uF", " Vripple =   43.70 mV"}));
  EXPECT_EQ(column_items(review, 54, 79),
            (std::vector<std::string>{"    Cout =    1.50 mF", "     Cin =   10.00 uF",
                                      "      Cc =  470.00 nF", "       L =  150.00 uH",
                                      "      Rc =    2.00 kOhm", "      D1 =    1.00 A"}));
  EXPECT_EQ(std::count_if(r.screens.begin(), r.screens.end(),
                          [](const std::string& s) {
                            return s.rfind("Modify the input parameters?", 0) == 0;
                          }),
            1);
}

}  // namespace
}  // namespace av::test
