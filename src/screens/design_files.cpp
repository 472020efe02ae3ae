#include "screens/design_files.h"

#include <algorithm>
#include <filesystem>

#include "files/design_file.h"
#include "files/file_names.h"

namespace av {

namespace {

// Design files, part lists and the marker file live in the current directory.
const std::filesystem::path kHere = ".";

// A pick-list name is at most 13 characters on screen (the box is 19 wide).
constexpr std::size_t kShownName = 13;

std::string base_name(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  return name.substr(0, name.size() - 4);
}

void draw_pick_window(Console& con, const std::vector<std::string>& names, int top, int h,
                      int current) {
  for (int k = top; k < top + h; ++k) {
    int row = k - top + 7;
    ColourPair p = con.colours[Role::FilePick];
    if (k == current) std::swap(p.fg, p.bg);
    con.screen.set_fg(p.fg);
    con.screen.set_bg(p.bg);
    con.blank_field(32, row, 17);
    con.screen.goto_xy(36, row);
    con.screen.write(names[k - 1].substr(0, kShownName));
  }
}

// A damaged design file: what is wrong with which file, in a box (the reason
// can be longer than the message line holds).
void refuse_damaged(Console& con, const std::string& file, const std::string& reason) {
  con.text_box({"The design file " + file + " is damaged and cannot be recalled:", reason});
  con.press_any_key("");
}

}  // namespace

bool any_saved_designs() { return !saved_design_files(kHere).empty(); }

std::string pick_design_name(Console& con) {
  std::vector<std::string> names;
  for (auto& f : saved_design_files(kHere)) names.push_back(base_name(f));
  if (names.empty()) {
    con.press_any_key("No .sav files were found in the current directory.");
    return {};
  }
  con.show_message("Select a file from the list.  Press enter to select a file, end to escape.");
  const int count = static_cast<int>(names.size());
  const int h = imin(15, count);
  con.use(Role::FilePick);
  con.draw_box(31, 6, 49, h + 7);
  int top = 1, current = 1;
  for (;;) {
    draw_pick_window(con, names, top, h, current);
    int key = con.get_key();
    if (key == key::Enter) return names[current - 1];
    if (key == key::End) return {};
    if ((key == key::Up || key == key::PgUp) && current > 1) {
      --current;
      if (current < top) top = current;
    } else if ((key == key::Down || key == key::PgDn) && current < count) {
      ++current;
      if (current > top + h - 1) ++top;
    }
  }
}

bool recall_design(Console& con, Engineer& engineer, Catalogue& catalogue,
                   std::unique_ptr<power_supply>& current) {
  std::string name = pick_design_name(con);
  if (name.empty()) return false;
  auto path = find_named_file(kHere, name, ".SAV");
  std::unique_ptr<LineReader> f = path ? LineReader::open(path->string()) : nullptr;
  if (!f) {
    con.press_any_key("Named file can not be opened.");
    return false;
  }
  const std::string shown = path->filename().string();
  RecalledDesign r = read_design(*f, engineer, catalogue);
  using Outcome = RecalledDesign::Outcome;
  switch (r.outcome) {
    case Outcome::Recalled:
      current = std::move(r.design);
      return true;
    case Outcome::NotAPowerSupply:
      con.press_any_key("Input file does not represent a power supply!");
      return false;
    case Outcome::Fatal:
      // Shown on the screen and, once the terminal is given back, left on
      // standard error so the reason stays in view.
      con.press_any_key(r.reason);
      con.quit(0, "ampervale: " + shown + ": " + r.reason);
    case Outcome::Damaged:
      break;
  }
  refuse_damaged(con, shown, r.reason);
  return false;
}

namespace {

// A notice naming the file `name` between `before` and `after`; a name too
// long for the message line beside the key prompt is shortened, so that
// what follows it (the error number) stays in view.
void notice_naming(Console& con, const std::string& before, const std::string& name,
                   const std::string& after) {
  constexpr std::size_t kRoom = 80 - std::string_view("  Press any key to continue.").size();
  const std::size_t fixed = before.size() + after.size();
  std::string shown = name;
  if (fixed + shown.size() > kRoom && kRoom > fixed + 3)
    shown = shown.substr(0, kRoom - fixed - 3) + "...";
  con.press_any_key(before + shown + after);
}

}  // namespace

bool save_design_file(Console& con, power_supply& design,
                      const std::function<void(const std::string& path)>& view) {
  std::string name = con.read_text("Please enter the file name to save: ", kMaxDesignName);
  if (name.empty()) return true;
  if (find_named_file(kHere, name, ".SAV")) {
    if (!con.ask_yes_no("File \"" + name + ".sav\" exists.  Overwrite?")) return false;
  }
  int error = 0;
  if (!write_design(design, name, error)) {
    notice_naming(con, "Error opening file \"", name, "\" error#: " + std::to_string(error));
    return false;
  }

  design.show_lists();
  std::filesystem::path list_file;
  if (!write_part_list(design, name, list_file, error)) {
    notice_naming(con, "Could not open part list file: ", name, ".LST");
    return true;
  }
  con.text_box({"The part list has been saved in a file",
                "named " + name + ".lst.  This file can be",
                "viewed now by pressing Y, or press N to", "continue."});
  if (con.ask_yes_no("View part list?")) {
    view(list_file.string());
    // The viewer leaves its last page behind; the questions that follow
    // belong over the design.
    design.show_header();
    design.show_lists();
  }
  return true;
}

}  // namespace av
