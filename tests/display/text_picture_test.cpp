#include "display/text_picture.h"

#include <gtest/gtest.h>

#include "schematic/symbols.h"

namespace av::test {
namespace {

// On 80 x 25 cells the picture has 160 x 96 dots: 4 units per dot across,
// 5 down; 8 units per column and 20 per row.
TEST(TextPicture, StrokesBecomeBrailleDots) {
  TextPicture p(80, 25);
  p.draw_line(0, 0, 639, 0);         // the top dot row: dots 1 and 4 of every cell
  p.draw_line(0, 0, 0, 479);         // the left dot column: dots 1, 2, 3 and 7
  p.draw_line(320, 100, 323, 100);   // dot x 80, dot y 20: cell 41, row 6, dot 1
  EXPECT_EQ(p.at(1, 1), U'\u284F');  // 0x47 | 0x09
  for (int c = 2; c <= 80; ++c) EXPECT_EQ(p.at(c, 1), U'\u2809') << c;
  for (int r = 2; r <= 24; ++r) EXPECT_EQ(p.at(1, r), U'\u2847') << r;
  EXPECT_EQ(p.at(41, 6), U'\u2801');
  EXPECT_EQ(p.at(2, 2), 0u);
  EXPECT_EQ(p.at(1, 25), 0u);  // the last row is kept for the prompt
  EXPECT_EQ(p.row_text(6, true).substr(40), ".");
}

TEST(TextPicture, LabelsAreTextAtTheirPlace) {
  TextPicture p(80, 25);
  // Left edge 184 is column 24; the middle of the line, 268, is row 14.
  label1(p, 184, 268, "VR6610T-ADJ");
  EXPECT_EQ(p.row_text(14), std::string(23, ' ') + "VR6610T-ADJ");
  // Centred: "Vin" at 160 starts at 148, column 19.
  label_centred(p, 160, 210, "Vin");
  EXPECT_EQ(p.text_at(19, 11), 'V');
  EXPECT_EQ(p.text_at(21, 11), 'n');
}

TEST(TextPicture, TheLinesOfALabelTakeSuccessiveRows) {
  TextPicture p(80, 25);
  // Line middles 168, 176 and 184 all fall in rows 9 and 10.
  label3(p, 0, 176, "Vin", "> 8.00 ", "< 20.0 ");
  EXPECT_EQ(p.row_text(9), "Vin");
  EXPECT_EQ(p.row_text(10), "> 8.00");
  EXPECT_EQ(p.row_text(11), "< 20.0");
  // Near the foot the later lines would reach the prompt's row: dropped.
  label2(p, 0, 476, "Cx", "1.00u");
  EXPECT_EQ(p.row_text(24), "Cx");
  EXPECT_EQ(p.row_text(25), "");
}

TEST(TextPicture, BlanksLetTheDotsShowAndTextIsCutAtTheEdge) {
  TextPicture p(80, 25);
  p.draw_line(0, 230, 639, 230);  // row 12
  label1(p, 600, 234, "A B C D E F");
  EXPECT_EQ(p.at(76, 12), U'A');
  EXPECT_EQ(p.at(77, 12), U'\u2824');  // the blank keeps the dots (dot y 46: third row)
  EXPECT_EQ(p.at(80, 12), U'C');       // "D E F" falls off the edge
  EXPECT_EQ(p.row_text(12).size(), 3u * 75 + 1 + 3 + 1 + 3 + 1);
}

TEST(TextPicture, PromptIsCentredOnTheLastRow) {
  TextPicture p(80, 25);
  p.prompt("Press any key to continue.");
  EXPECT_EQ(p.row_text(25), std::string(27, ' ') + "Press any key to continue.");
  TextPicture wide(132, 43);
  wide.prompt("Press any key to continue.");
  EXPECT_EQ(wide.row_text(43), std::string(53, ' ') + "Press any key to continue.");
}

TEST(TextPicture, ArcsAndJunctionsLeaveDots) {
  TextPicture p(80, 25);
  p.draw_arc(100, 100, 0, 180, 4);
  p.junction(300, 300);
  int cells = 0;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) cells += p.at(c, r) != 0;
  EXPECT_GE(cells, 2);
  EXPECT_NE(p.at(38, 16), 0u);  // dot (75, 60)
  EXPECT_NE(p.at(13, 6), 0u);   // dot (25, 20)
}

}  // namespace
}  // namespace av::test
