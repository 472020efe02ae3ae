#include "console/console_engineer.h"

#include "console/keys.h"
#include "console/list_editor.h"

namespace av {

bool ConsoleEngineer::edit_list(ParamList& list) { return av::edit_list(con_, list); }

void ConsoleEngineer::show_list(const ParamList& list) { av::show_list(con_, list); }

void ConsoleEngineer::text_box(const std::vector<std::string>& lines) {
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? " " : "") + lines[i];
  if (!joined.empty()) shown_.push_back(std::move(joined));
  con_.text_box(lines);
}

void ConsoleEngineer::show_header(std::string_view topology_name) {
  con_.screen.full_window();
  con_.use(Role::Header);
  con_.screen.clear_window();
  con_.draw_box(1, 2, 80, con_.rows - 1);
  con_.screen.goto_xy(2, 3);
  con_.screen.write("     Input Parameters            Limit Values            Component Values");
  // The design's name at column 69 of the status line.
  con_.screen.full_window();
  con_.use(Role::DesignName);
  con_.screen.goto_xy(69, con_.rows);
  con_.screen.write(" " + std::string(topology_name));
  con_.screen.clear_eol();
}

void ConsoleEngineer::show_results(ResultBox box, const ResultLine& top, const ResultLine& bottom) {
  // Columns left..right, rows rows-5..rows-2 in the text-box colours; each
  // label right-aligned in its field from column left+1.
  const bool stability = box == ResultBox::Stability;
  const int left = stability ? 23 : 12;
  const int right = stability ? 57 : 67;
  const int label_width = stability ? 15 : 41;
  con_.use(Role::TextBox);
  con_.draw_box(left, con_.rows - 5, right, con_.rows - 2);
  int row = con_.rows - 4;
  for (const ResultLine* line : {&top, &bottom}) {
    con_.screen.goto_xy(left + 1, row++);
    con_.screen.write_field(line->label, label_width);
    con_.write_eng(line->value);
    con_.screen.write(line->unit);
  }
}

bool ConsoleEngineer::cancel_requested() {
  return con_.key_waiting() && con_.get_key() == key::Esc;
}

ColumnLayout ConsoleEngineer::column_layout() const {
  return {con_.rows, con_.colours[Role::InputList], con_.colours[Role::LimitList],
          con_.colours[Role::ComponentList]};
}

}  // namespace av
