#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "schematic/drawing.h"

// The picture module: everything that turns a drawing into pixels and needs
// a graphics library (cairo for picture files and images, libchafa for
// terminal graphics and symbol pictures, SDL2 for the window). It is a
// shared library of its own, loaded on first use, so that the program starts
// with the terminal libraries alone. This header is all the program knows of
// it; nothing here reaches a graphics header.
namespace av {

// The part of the 640 x 480 units a terminal picture shows: the layouts
// draw in the upper four fifths and leave the foot to the display's prompt.
struct PictureView {
  int x = 0, y = 0, width = 640, height = 480;
};
inline constexpr PictureView kLayoutView{0, 0, 640, 384};

// The graphics protocols of terminals.
enum class TerminalImage { Kitty, Iterm2, Sixel };

// Where an image goes on the terminal: `columns` x `rows` cells of
// `cell_width` x `cell_height` pixels each.
struct ImageCells {
  int columns = 0, rows = 0;
  int cell_width = 0, cell_height = 0;
};

// The characters a symbol picture may use: Unicode block, box and line
// symbols; only those the Linux console's font holds; or ASCII.
enum class SymbolSet { Unicode, Console, Ascii };

// The keys as a window sees them: whether they come from a real terminal
// (else from a script, where the next key closes the window at once), and
// the console's own key test and key read.
struct WindowKeys {
  bool from_terminal = false;
  std::function<bool()> key_waiting;
  std::function<void()> take_key;
};

// A window of its own on the desktop.
class PictureWindow {
 public:
  virtual ~PictureWindow() = default;
  // Shows the drawing as large as the window allows, with its prompt; a key
  // (or closing the window) ends it.
  virtual void show(const Drawing& drawing, const WindowKeys& keys) = 0;
};

class PictureModule {
 public:
  // Writes a .png (1280 x 960 pixels), .svg or .pdf (640 x 480 points)
  // file of the whole drawing. False, with the reason, when it cannot.
  virtual bool write_file(const std::string& path, const Drawing& drawing,
                          std::string& error) const = 0;
  // nullptr, with the reason, when the desktop refuses.
  virtual std::unique_ptr<PictureWindow> open_window(std::string& reason) const = 0;
  // The view `kLayoutView` of the drawing, black on white, as large as the
  // cells hold it without distortion and centred in them, as the escape
  // sequences of `protocol` that show it at the cursor; empty when it
  // cannot be encoded.
  virtual std::string terminal_image(const Drawing& drawing, TerminalImage protocol,
                                     const ImageCells& cells) const = 0;
  // The strokes (not the labels, not the prompt) of the view `kLayoutView`
  // stretched over `columns` x `rows` text cells as symbols of `set`: one
  // character a cell, row by row, a blank where no stroke passes.
  virtual std::vector<char32_t> symbol_cells(const Drawing& drawing, int columns, int rows,
                                             SymbolSet set) const = 0;
  // The graphics protocols that libchafa's terminal database knows for a
  // terminal of this environment ("NAME=value" entries), best first.
  virtual std::vector<TerminalImage> known_protocols(
      const std::vector<std::string>& environment) const = 0;

 protected:
  ~PictureModule() = default;  // the module's own, for as long as it is loaded
};

// The module's one exported function, by this name: the module for
// `version` of this interface, or nullptr when it was built for another.
inline constexpr int kPictureModuleVersion = 1;
inline constexpr const char* kPictureModuleEntry = "ampervale_picture_module";
using PictureModuleEntry = const PictureModule* (*)(int version);

// The module's file name, and where the program looks for it: next to the
// executable, else in the installed library directory (`relative_libdir`
// from the executable's directory).
inline constexpr const char* kPictureModuleFile = "ampervale-pictures.so";
std::vector<std::string> picture_module_places(const std::string& relative_libdir);

// The module loaded on first use from the first of `places` that exists,
// kept loaded to the end of the program (the graphics libraries it brings do
// not support being unloaded).
class PictureModules {
 public:
  explicit PictureModules(std::vector<std::string> places) : places_(std::move(places)) {}
  // The module, or nullptr with a short reason in `error` (asked again, the
  // same answer).
  const PictureModule* get(std::string& error);

 private:
  std::vector<std::string> places_;
  bool tried_ = false;
  const PictureModule* module_ = nullptr;
  std::string error_;
};

}  // namespace av
