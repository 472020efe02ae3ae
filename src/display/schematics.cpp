#include "display/schematics.h"

#include <optional>

#include "console/keys.h"
#include "display/display.h"
#include "pictures/picture_file.h"
#include "schematic/drawing.h"
#include "schematic/layouts.h"
#include "schematic/print_bitmap.h"
#include "schematic/printer_streams.h"

namespace av {

struct Schematics::Impl {
  Impl(Console& c, SchematicOptions o) : con(c), options(std::move(o)) {}

  // The display the options ask for, or nullptr with the reason.
  std::unique_ptr<Display> open_display(std::string& reason);
  bool sixel_available() {
    if (!sixel) sixel = terminal_shows_sixel(con);
    return *sixel;
  }

  Console& con;
  SchematicOptions options;
  // The picture last drawn, kept for printing.
  PrintBitmap bitmap;
  // The terminal's answer about sixel graphics, asked once.
  std::optional<bool> sixel;
};

std::unique_ptr<Display> Schematics::Impl::open_display(std::string& reason) {
  switch (options.graphics) {
    case GraphicsMode::None:
      reason = "switched off (--graphics none)";
      return nullptr;
    case GraphicsMode::Window:
      return open_window_display(con, reason);
    case GraphicsMode::Sixel:
      if (!con.backend.is_terminal()) {
        reason = "sixel graphics need a terminal";
        return nullptr;
      }
      if (!sixel_available()) {
        reason = "terminal shows no sixel graphics";
        return nullptr;
      }
      return open_sixel_display(con);
    case GraphicsMode::Text:
      return open_text_display(con);
    case GraphicsMode::Auto:
      break;
  }
  // The best that works: a window, sixel graphics, the text screen.
  std::string ignored;
  if (auto window = open_window_display(con, ignored)) return window;
  if (con.backend.is_terminal() && sixel_available()) return open_sixel_display(con);
  return open_text_display(con);
}

Schematics::Schematics(Console& con, SchematicOptions options)
    : impl_(std::make_unique<Impl>(con, std::move(options))) {}

Schematics::~Schematics() = default;

const PrintBitmap& Schematics::bitmap() const { return impl_->bitmap; }

void Schematics::show(const SchematicRequest& request) {
  Console& con = impl_->con;
  impl_->bitmap.clear();
  std::unique_ptr<Display> display;
  if (con.ask_yes_no("Display schematic?")) {
    std::string reason;
    display = impl_->open_display(reason);
    if (!display) {
      // The message and "  Press any key to continue." share the one line.
      con.clear_screen();
      con.press_any_key(("Graphics error: " + reason).substr(0, 52));
    }
  }

  // The layout draws once; the print bitmap, the picture file and the
  // display each get the same drawing.
  Drawing drawing;
  draw_schematic(
      drawing, [&](std::string_view text) { con.press_any_key(text); }, request);
  drawing.replay(impl_->bitmap);

  const std::string& file = impl_->options.out_file;
  if (!file.empty()) {
    std::string error;
    if (!write_picture_file(file, drawing, impl_->bitmap, error)) {
      // A path may be long: the notice gets a box of its own.
      con.text_box(
          {"The schematic could not be written to", file.substr(0, 76), error.substr(0, 76)});
      con.press_any_key("");
    }
  }

  if (display) display->show(drawing);
}

bool Schematics::print(TextSink& printer) {
  Console& con = impl_->con;
  con.show_message("Printing schematic.  Press ESC to cancel...");
  const char printer_type = con.ask_choice("Epson or HP Laser printer?", "EL");
  con.show_message("Printing schematic...");
  bool ok;
  if (printer_type == 'E') {
    // A key waiting between print lines is taken from the back end itself,
    // so ESC stops the job without the exit question; any other key is
    // used up and printing goes on.
    ok = send_epson(printer, impl_->bitmap, [&con] {
      return con.key_waiting() && con.backend.read_key(con.screen) == key::Esc;
    });
  } else {
    ok = send_hp(printer, impl_->bitmap);
  }
  if (ok) ok = printer.flush();
  if (!ok) con.press_any_key("Unable to access printer.");
  con.show_message("");
  return ok;
}

}  // namespace av
