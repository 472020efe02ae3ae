#include <cstdlib>

#include "display/display.h"

namespace av {

namespace {

// The module's window, with the console's keys.
class WindowDisplay final : public Display {
 public:
  WindowDisplay(Console& con, std::unique_ptr<PictureWindow> window)
      : con_(con), window_(std::move(window)) {}

  void show(const Drawing& drawing) override {
    window_->show(drawing,
                  WindowKeys{con_.backend.is_terminal(), [this] { return con_.key_waiting(); },
                             [this] { con_.get_key(); }});
  }

 private:
  Console& con_;
  std::unique_ptr<PictureWindow> window_;
};

}  // namespace

std::unique_ptr<Display> open_window_display(Console& con, PictureModules& modules,
                                             std::string& reason) {
  // Without a desktop there is nothing to load the module for.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    reason = "no desktop (DISPLAY is not set)";
    return nullptr;
  }
  const PictureModule* module = modules.get(reason);
  if (!module) return nullptr;
  std::unique_ptr<PictureWindow> window = module->open_window(reason);
  if (!window) return nullptr;
  return std::make_unique<WindowDisplay>(con, std::move(window));
}

}  // namespace av
