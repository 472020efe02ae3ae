// The buck's schematic through the built program: shown in the text screen
// (its labels in the screen log), written as a picture file, and printed for
// both printers. The chip is the 1 A buck regulator in its TO-220 default
// with the fixed 5 V option, so the feedback is a plain wire (no R1, R2).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace av::test {
namespace {

std::string design_keys(const std::string& display_answer, const std::string& printer) {
  return "<Space> <Space>\n"
         "3\n"
         "7<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n"
         "Y                 # standard inductor\n"
         "N N N N           # no edits, thermal check, changes or saving\n" +
         display_answer +
         "\n"
         "Y " +
         printer +
         "               # print the circuit\n"
         "N N               # no part list, no other circuit\n";
}

std::vector<std::string> rows_of(const std::string& screen) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < screen.size()) {
    std::size_t end = screen.find('\n', start);
    rows.push_back(screen.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

const std::string* screen_after(const RunResult& r, const std::string& message) {
  for (std::size_t i = 0; i + 1 < r.screens.size(); ++i)
    if (r.screens[i].rfind(message, 0) == 0) return &r.screens[i + 1];
  return nullptr;
}

TEST(SchematicProgram, TheTextPictureShowsTheValuesAndThePrinterGetsThePicture) {
  WorkDir dir;
  const RunResult r = run_program(dir.path, design_keys("Y <Space>", "E"),
                                  "--graphics text --printer printed.bin --schematic-out s.pbm");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string* picture = screen_after(r, "Display schematic? (Y/N)");
  ASSERT_NE(picture, nullptr);
  // Each label at its place: values in the format of the schematics (Cout
  // 330 uF as "  330u", Cin 47 uF as " 47.0u", L 270 uH as "  270u").
  for (const char* text :
       {"U1", "VR6610T-5", "L1", "270u", "Vout", "5.00 V", "1.00 A", "Cout", "330u", "Vin",
        "> 7.00", "< 20.0", "Cin", "47.0u", "D1", "Output", "Feedback", "Ground", "ON/OFF"})
    EXPECT_NE(picture->find(text), std::string::npos) << text << "\n" << *picture;
  EXPECT_EQ(picture->find("R1"), std::string::npos);
  const std::vector<std::string> rows = rows_of(*picture);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[24], std::string(27, ' ') + "Press any key to continue.");
  // The chip name stands at column 24 of row 14 (units 184 and 268).
  EXPECT_EQ(rows[13].substr(23, 9), "VR6610T-5");
  // Afterwards the printing question comes, over the three columns again.
  const std::string* printing = screen_after(r, "Print circuit on Epson or HP compatible printer?");
  ASSERT_NE(printing, nullptr);
  EXPECT_EQ(printing->substr(0, printing->find('\n')), "Epson or HP Laser printer?(E/L)");
  EXPECT_NE(r.screens.back().find("Cout =  330.00 uF"), std::string::npos);

  // The picture file is the print bitmap; the printer got the same bitmap
  // as Epson graphics after the empty line that starts every job.
  const std::string pbm = slurp(dir.path / "s.pbm");
  const std::string header = "P4\n640 480\n";
  ASSERT_EQ(pbm.size(), header.size() + 38400);
  ASSERT_EQ(pbm.substr(0, header.size()), header);
  // "U1" at (216, 280): the first row of 'U' is CC in byte 27 of row 280.
  EXPECT_EQ(static_cast<unsigned char>(pbm[header.size() + 280 * 80 + 27]), 0xCC);
  const std::string printed = slurp(dir.path / "printed.bin");
  ASSERT_EQ(printed.size(), 2u + 38903u);
  EXPECT_EQ(printed.substr(0, 2), "\r\n");
  int ink = 0;
  for (int c = 0; c < 80; ++c)
    for (int row = 0; row < 480; ++row) {
      const char byte = pbm[header.size() + row * 80 + c];
      ink += byte != 0;
      ASSERT_EQ(printed[2 + 10 + c * 486 + 4 + (479 - row)], byte) << c << " " << row;
    }
  EXPECT_GT(ink, 500);
}

TEST(SchematicProgram, DecliningOrFailingDisplayStillDrawsAndPrintsForTheLaser) {
  WorkDir dir;
  const RunResult shown = run_program(dir.path, design_keys("Y <Space>", "E"),
                                      "--graphics text --schematic-out shown.pbm");
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  const RunResult declined =
      run_program(dir.path, design_keys("N", "L"), "--printer laser.bin --schematic-out no.pbm");
  ASSERT_EQ(declined.exit_code, 0) << declined.err;
  const RunResult failed = run_program(dir.path, design_keys("Y <Space>", "L"),
                                       "--graphics none --schematic-out none.pbm");
  ASSERT_EQ(failed.exit_code, 0) << failed.err;
  EXPECT_TRUE(failed.any_screen_has(
      "Graphics error: switched off (--graphics none)  Press any key to continue."));

  const std::string pbm = slurp(dir.path / "shown.pbm");
  EXPECT_EQ(slurp(dir.path / "no.pbm"), pbm);
  EXPECT_EQ(slurp(dir.path / "none.pbm"), pbm);

  // The laser stream: the header, 480 rows of the bitmap, end and form feed.
  const std::string laser = slurp(dir.path / "laser.bin");
  ASSERT_EQ(laser.size(), 2u + 31u + 480u * 86u + 7u);
  EXPECT_EQ(laser.substr(2, 31), "\x1b*t100R\x1b*p250X\x1b*p900Y\x1b*r1A\x1b*b0M");
  EXPECT_EQ(laser.substr(laser.size() - 7), "\x1b*rB\f\r\n");
  for (int row = 0; row < 480; ++row) {
    const std::size_t at = 2 + 31 + row * 86;
    ASSERT_EQ(laser.substr(at, 6), "\x1b*b80W") << row;
    ASSERT_EQ(laser.substr(at + 6, 80), pbm.substr(11 + row * 80, 80)) << row;
  }
}

}  // namespace
}  // namespace av::test
