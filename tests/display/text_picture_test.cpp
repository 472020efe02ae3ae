#include "display/text_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/built_module.h"
#include "pictures/picture_module.h"
#include "schematic/drawing.h"
#include "schematic/layouts.h"
#include "schematic/symbols.h"

namespace av::test {
namespace {

// On 80 x 25 cells the whole picture takes all rows but the last: 8 units
// per column, 20 per row.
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

TEST(TextPicture, ALabelClearsItsCellsAndIsCutAtTheEdge) {
  TextPicture p(80, 25);
  p.set_strokes(std::vector<char32_t>(80 * 24, U'─'));
  // "  330u": the leading blanks are the value's own padding and leave the
  // strokes; the blank inside "A B C D E F" clears its cell.
  label1(p, 600, 234, "A B C D E F");
  label1(p, 0, 234, "  330u");
  EXPECT_EQ(p.at(76, 12), U'A');
  EXPECT_EQ(p.at(77, 12), U' ');
  EXPECT_EQ(p.at(80, 12), U'C');  // "D E F" falls off the edge
  EXPECT_EQ(p.at(2, 12), U'─');
  EXPECT_EQ(p.at(3, 12), U'3');
  EXPECT_EQ(
      p.row_text(12), "──330u" + [] {
        std::string s;
        for (int i = 7; i <= 75; ++i) s += "─";
        return s;
      }() + "A B C");
  EXPECT_EQ(p.at(75, 11), U'─');  // other rows keep their strokes
}

TEST(TextPicture, PromptIsCentredOnTheLastRow) {
  TextPicture p(80, 25);
  p.prompt("Press any key to continue.");
  EXPECT_EQ(p.row_text(25), std::string(27, ' ') + "Press any key to continue.");
  TextPicture wide(132, 43);
  wide.prompt("Press any key to continue.");
  EXPECT_EQ(wide.row_text(43), std::string(53, ' ') + "Press any key to continue.");
}

// The view of the layouts (640 x 384 units) on 132 x 40 cells from row 2,
// column 1: 4.85 units a column, 9.6 a row.
TEST(TextPicture, AnAreaShowsItsViewAndCentredLabelsKeepTheirCentre) {
  TextPicture p(132, 43, CellArea{1, 2, 132, 40}, kLayoutView);
  std::vector<char32_t> strokes(132 * 40, 0);
  strokes[0] = U'┌';               // the area's first cell
  strokes[39 * 132 + 131] = U'┘';  // and its last
  p.set_strokes(strokes);
  EXPECT_EQ(p.at(1, 2), U'┌');
  EXPECT_EQ(p.at(132, 41), U'┘');
  EXPECT_EQ(p.at(1, 1), 0u);
  // Unit 320 is column 67 (66.0 columns in); "Cout" centred there starts
  // two columns to the left: 65.
  label_centred(p, 320, 200, "Cout");  // middle 196: 20.4 rows in, row 22
  EXPECT_EQ(p.row_text(22), std::string(64, ' ') + "Cout");
  // A label above the view is not drawn.
  label1(p, 100, -20, "Hidden");
  for (int r = 1; r <= 43; ++r) EXPECT_EQ(p.row_text(r).find("Hidden"), std::string::npos);
}

std::vector<SchematicRequest> every_layout() {
  std::vector<SchematicRequest> requests;
  SchematicRequest buck;
  buck.layout = SchematicRequest::Layout::Buck;
  buck.chip_name = "VR6610T-ADJ";
  buck.package = 1;
  buck.vinmin = 7, buck.vinmax = 20, buck.cin = 47e-6, buck.r1 = 3010, buck.r2 = 1000;
  buck.l = 270e-6, buck.cout = {330e-6}, buck.vout = {5}, buck.ilmax = {1}, buck.fast_diode = {0};
  requests.push_back(buck);
  SchematicRequest six_oh_five = buck;
  six_oh_five.chip_name = "VR6605M-ADJ";
  six_oh_five.package = 3;
  requests.push_back(six_oh_five);
  SchematicRequest buckboost = buck;
  buckboost.layout = SchematicRequest::Layout::BuckBoost;
  buckboost.vout = {-12};
  requests.push_back(buckboost);
  SchematicRequest boost = buck;
  boost.layout = SchematicRequest::Layout::Boost;
  boost.chip_name = "VR6650N-ADJ";
  boost.package = 2, boost.rc = 2200, boost.cc = 1e-6, boost.vout = {24}, boost.ilmax = {0.25};
  requests.push_back(boost);
  for (int outputs = 1; outputs <= 3; ++outputs) {
    SchematicRequest flyback = boost;
    flyback.layout = SchematicRequest::Layout::Flyback;
    flyback.chip_name = "VR6650M-ADJ";
    flyback.package = 3, flyback.outputs = outputs, flyback.cin2 = 1e-6, flyback.lp = 100e-6;
    flyback.rs = outputs == 3 ? 1000 : 0, flyback.cs = 1e-9;
    flyback.cout = {330e-6, 100e-6, 47e-6}, flyback.vout = {5, -12, 15};
    flyback.ilmax = {1, 0.2, 0.1}, flyback.fast_diode = {0, 0, 1}, flyback.n = {1, 2, 3};
    requests.push_back(flyback);
  }
  return requests;
}

// Every label of every layout, at 80 x 25 and at 132 x 43, stands in the
// symbol picture whole, as it stands on its own: no other label and no
// stroke took any of its cells.
TEST(TextPicture, EveryLabelOfEveryLayoutStaysReadable) {
  for (auto [columns, rows] : {std::pair{80, 25}, std::pair{132, 43}}) {
    const CellArea area = picture_area(columns, rows - 1, 10, 20);
    int index = 0;
    for (const SchematicRequest& r : every_layout()) {
      ++index;
      Drawing d;
      draw_schematic(
          d, [](std::string_view) {}, r);
      TextPicture whole(columns, rows, area, kLayoutView);
      whole.set_strokes(
          built_module().symbol_cells(d, area.columns, area.rows, SymbolSet::Unicode));
      d.replay(whole);
      int labels = 0;
      for (const Drawing::Op& op : d.ops()) {
        const auto* text = std::get_if<Drawing::Text>(&op);
        if (!text) continue;
        TextPicture alone(columns, rows, area, kLayoutView);
        if (text->prompt)
          alone.prompt(d.text(*text).lines.front().text);
        else
          alone.label(d.text(*text));
        int cells = 0;
        for (int row = 1; row <= rows; ++row)
          for (int col = 1; col <= columns; ++col)
            if (const char c = alone.text_at(col, row)) {
              ++cells;
              EXPECT_EQ(whole.at(col, row), static_cast<char32_t>(static_cast<unsigned char>(c)))
                  << columns << "x" << rows << " layout " << index << " \""
                  << d.text(*text).lines.front().text << "\" at " << col << "," << row;
            }
        // Each line is there: none fell off the picture.
        std::size_t chars = 0;
        for (const LabelLine& line : d.text(*text).lines) {
          const std::size_t first = line.text.find_first_not_of(' ');
          if (first != std::string::npos) chars += line.text.find_last_not_of(' ') + 1 - first;
        }
        EXPECT_EQ(cells, static_cast<int>(chars))
            << columns << "x" << rows << " layout " << index << " \""
            << d.text(*text).lines.front().text << "\"";
        ++labels;
      }
      EXPECT_GT(labels, 15) << index;
    }
  }
}

}  // namespace
}  // namespace av::test
