// The picture module's one entry point and the interface behind it.
#include "modules/pictures/chafa_pictures.h"
#include "modules/pictures/picture_files.h"
#include "modules/pictures/window.h"
#include "pictures/picture_module.h"

namespace av {

namespace {

class Module final : public PictureModule {
 public:
  bool write_file(const std::string& path, const Drawing& drawing,
                  std::string& error) const override {
    return write_cairo_file(path, drawing, error);
  }
  std::unique_ptr<PictureWindow> open_window(std::string& reason) const override {
    return open_sdl_window(reason);
  }
  std::string terminal_image(const Drawing& drawing, TerminalImage protocol,
                             const ImageCells& cells) const override {
    return chafa_terminal_image(drawing, protocol, cells);
  }
  std::vector<char32_t> symbol_cells(const Drawing& drawing, int columns, int rows,
                                     SymbolSet set) const override {
    return chafa_symbol_cells(drawing, columns, rows, set);
  }
  std::vector<TerminalImage> known_protocols(
      const std::vector<std::string>& environment) const override {
    return chafa_known_protocols(environment);
  }
};

// Holds no state: every call works on its arguments alone.
const Module kModule{};

}  // namespace

}  // namespace av

extern "C" __attribute__((visibility("default"))) const av::PictureModule* ampervale_picture_module(
    int version) {
  return version == av::kPictureModuleVersion ? &av::kModule : nullptr;
}
