#include "display/display.h"
#include "display/text_picture.h"

namespace av {

namespace {

// The text screen carries the labels and the prompt, each at its place, so
// that the screen log holds them; a scripted back end shows no strokes.
class ScreenDisplay final : public Display {
 public:
  explicit ScreenDisplay(Console& con) : con_(con) {}

  void show(const Drawing& drawing) override {
    TextPicture picture(con_.columns, con_.rows);
    drawing.replay(picture);
    con_.screen.full_window();
    con_.use(Role::Help);
    con_.screen.clear_window();
    for (int r = 1; r <= con_.rows; ++r)
      for (int c = 1; c <= con_.columns; ++c)
        if (const char ch = picture.text_at(c, r)) {
          con_.screen.goto_xy(c, r);
          con_.screen.write_char(static_cast<std::uint8_t>(ch));
        }
    con_.get_key();
  }

 private:
  Console& con_;
};

}  // namespace

std::unique_ptr<Display> open_screen_display(Console& con) {
  return std::make_unique<ScreenDisplay>(con);
}

}  // namespace av
