#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "screens/screens.h"

namespace av {

namespace {

// The whole text of a document is kept, however long, so nothing is cut off
// (up to the size no document of ours comes near). A Ctrl-Z ends the text, as
// it does in documents written on DOS machines.
FileRead read_document(const std::string& path, std::string& text) {
  const FileRead r = read_regular_file(path, text);
  if (auto eof = text.find('\x1a'); eof != std::string::npos) text.resize(eof);
  return r;
}

// The document and the position of the first character shown. Lines end in a
// line feed (LF or CR LF files alike); `top` always stands at the start of a
// line, and never on the end of the text, so a page never comes up empty.
class Document {
 public:
  explicit Document(std::string text) : text_(std::move(text)) {}

  std::string_view page() const { return std::string_view(text_).substr(top_); }

  void forward(int lines) {
    for (int i = 0; i < lines; ++i) {
      const std::size_t lf = text_.find('\n', top_);
      if (lf == std::string::npos || lf + 1 >= text_.size()) return;
      top_ = lf + 1;
    }
  }

  void back(int lines) {
    for (int i = 0; i < lines && top_ > 0; ++i) top_ = line_start(top_ - 1);
  }

 private:
  // The first character of the line that holds the character at `pos`.
  std::size_t line_start(std::size_t pos) const {
    if (pos == 0) return 0;
    const std::size_t lf = text_.rfind('\n', pos - 1);
    return lf == std::string::npos ? 0 : lf + 1;
  }

  std::string text_;
  std::size_t top_ = 0;
};

void show_key_line(Console& con) {
  con.show_message("        Use the <Page Up> and <Page Down> keys to move.  <END> to exit");
}

// One page from row 2 down to the last row. A line longer than the screen
// continues on the next row; a tab moves to the next multiple of eight
// columns. Rows the text does not reach are left blank.
void draw_page(Console& con, std::string_view text) {
  show_key_line(con);
  TextScreen& s = con.screen;
  con.use(Role::Help);
  const int last_row = con.rows;
  int row = 2;
  s.goto_xy(1, row);
  s.clear_eol();

  auto next_row = [&]() {
    if (row == last_row) return false;
    s.goto_xy(1, ++row);
    s.clear_eol();
    return true;
  };
  auto put = [&](std::uint8_t ch) {
    if (s.where_x() > s.columns() && !next_row()) return false;
    s.write_char(ch);
    return true;
  };

  for (char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    bool more = true;
    if (ch == '\n') {
      more = next_row();
    } else if (ch == '\r') {
      s.write_char(ch);
    } else if (ch == '\t') {
      const int blanks = 8 - (s.where_x() - 1) % 8;
      for (int i = 0; i < blanks && more; ++i) more = put(' ');
    } else {
      more = put(ch);
    }
    if (!more) break;
  }
  for (int r = row + 1; r <= last_row; ++r) {
    s.goto_xy(1, r);
    s.clear_eol();
  }
}

}  // namespace

void view_document(Console& con, const std::string& path, const std::string& shown_name) {
  std::string text;
  switch (read_document(path, text)) {
    case FileRead::Ok:
      break;
    case FileRead::NotRegular:
      con.press_any_key("\"" + shown_name + "\" file is not a regular file.");
      return;
    case FileRead::TooLarge:
      con.press_any_key("\"" + shown_name + "\" file is too large to show (over " +
                        std::to_string(kMaxTextFileBytes >> 20) + " MB).");
      return;
    case FileRead::Missing:
    case FileRead::Unreadable:
      con.press_any_key("\"" + shown_name + "\" file does not exist.");
      return;
  }
  view_text(con, std::move(text));
}

void view_text(Console& con, std::string text) {
  Document doc(std::move(text));

  con.screen.full_window();
  con.use(Role::Help);
  con.screen.clear_window();
  show_key_line(con);

  const int page_lines = con.rows - 3;
  for (;;) {
    draw_page(con, doc.page());
    switch (con.get_key()) {
      case key::PgUp:
        doc.back(page_lines);
        break;
      case key::Up:
        doc.back(1);
        break;
      case key::PgDn:
      case key::Space:  // as in the pagers engineers know
        doc.forward(page_lines);
        break;
      case key::Down:
        doc.forward(1);
        break;
      case key::End:
      case 'q':
      case 'Q':
      case key::NoInput:  // no key can come any more
        return;
      default:
        break;
    }
  }
}

void show_readme(Console& con) {
  view_document(con, con.data.find("readme.doc").string(), "readme.doc");
}

}  // namespace av
