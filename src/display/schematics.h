#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_io.h"
#include "console/console.h"
#include "converters/schematic_request.h"

namespace av {

enum class GraphicsMode { Auto, Window, Kitty, Iterm2, Sixel, Text, None };

struct SchematicOptions {
  GraphicsMode graphics = GraphicsMode::Auto;
  std::string out_file;  // --schematic-out: .png .svg .pdf or .pbm, empty for none
  // Where the picture module is looked for, in order.
  std::vector<std::string> module_places;
};

class PrintBitmap;

// Every schematic the program draws: into the print bitmap, on the best
// display available when the engineer agrees to "Display schematic?", and
// into the picture file when one is set.
class Schematics {
 public:
  Schematics(Console& con, SchematicOptions options);
  ~Schematics();

  // The layout of `request`, drawn as described above. `ask` asks "Display
  // schematic?" when given (a caller that takes more keys at its
  // questions), else the console does.
  void show(const SchematicRequest& request, const std::function<bool(std::string_view)>& ask = {});
  // The printing dialogue and the Epson or HP raster stream of the last
  // schematic, to `printer`. False when the printer failed (and the engineer
  // has been told so).
  bool print(TextSink& printer);
  const PrintBitmap& bitmap() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace av
