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

namespace {

// The terminal graphics given by name: the protocol and its name in
// messages.
struct NamedImage {
  GraphicsMode mode;
  TerminalImage image;
  const char* name;
};
constexpr NamedImage kNamedImages[] = {{GraphicsMode::Kitty, TerminalImage::Kitty, "kitty"},
                                       {GraphicsMode::Iterm2, TerminalImage::Iterm2, "iTerm2"},
                                       {GraphicsMode::Sixel, TerminalImage::Sixel, "sixel"}};

const NamedImage* named_image(GraphicsMode mode) {
  for (const NamedImage& n : kNamedImages)
    if (n.mode == mode) return &n;
  return nullptr;
}

}  // namespace

struct Schematics::Impl {
  Impl(Console& c, SchematicOptions o)
      : con(c), options(std::move(o)), modules(options.module_places) {}

  // The display the options ask for, or nullptr with the reason.
  std::unique_ptr<Display> open_display(std::string& reason);
  // The picture over the terminal, in `mode` (or the best the terminal
  // shows, for Auto).
  std::unique_ptr<Display> open_terminal(GraphicsMode mode, std::string& reason);

  Console& con;
  SchematicOptions options;
  PictureModules modules;
  // The picture last drawn, kept for printing.
  PrintBitmap bitmap;
  // What the terminal shows, found out once.
  TerminalSetup terminal;
};

std::unique_ptr<Display> Schematics::Impl::open_display(std::string& reason) {
  const bool on_terminal = con.backend.is_terminal();
  switch (options.graphics) {
    case GraphicsMode::None:
      reason = "switched off (--graphics none)";
      return nullptr;
    case GraphicsMode::Window:
      return open_window_display(con, modules, reason);
    case GraphicsMode::Text:
      if (!on_terminal) return open_screen_display(con);
      return open_terminal(GraphicsMode::Text, reason);
    case GraphicsMode::Kitty:
    case GraphicsMode::Iterm2:
    case GraphicsMode::Sixel:
      if (!on_terminal) {
        reason = std::string(named_image(options.graphics)->name) + " graphics need a terminal";
        return nullptr;
      }
      return open_terminal(options.graphics, reason);
    case GraphicsMode::Auto:
      break;
  }
  // The best that works: a window, the terminal's graphics or symbols, the
  // text screen.
  std::string ignored;
  if (auto window = open_window_display(con, modules, ignored)) return window;
  if (!on_terminal) return open_screen_display(con);
  return open_terminal(GraphicsMode::Auto, reason);
}

std::unique_ptr<Display> Schematics::Impl::open_terminal(GraphicsMode mode, std::string& reason) {
  const PictureModule* module = modules.get(reason);
  if (!module) return nullptr;
  if (mode != GraphicsMode::Auto && !terminal.graphics) {
    // A mode given by name is used as given, without asking the terminal;
    // only the way through tmux is found out.
    std::optional<TerminalImage> image;
    if (const NamedImage* named = named_image(mode)) image = named->image;
    terminal.graphics =
        TerminalGraphics{image, find_multiplexer(process_environment(), ask_tmux).passthrough};
  }
  return open_terminal_display(con, *module, terminal);
}

Schematics::Schematics(Console& con, SchematicOptions options)
    : impl_(std::make_unique<Impl>(con, std::move(options))) {}

Schematics::~Schematics() = default;

const PrintBitmap& Schematics::bitmap() const { return impl_->bitmap; }

void Schematics::show(const SchematicRequest& request,
                      const std::function<bool(std::string_view)>& ask) {
  Console& con = impl_->con;
  impl_->bitmap.clear();
  std::unique_ptr<Display> display;
  constexpr std::string_view question = "Display schematic?";
  if (ask ? ask(question) : con.ask_yes_no(question)) {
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
    if (!write_picture_file(file, drawing, impl_->bitmap, impl_->modules, error)) {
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
