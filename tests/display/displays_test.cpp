#include <gtest/gtest.h>
#include <sixel.h>

#include <cstdlib>

#include "display/display.h"
#include "display/schematics.h"
#include "schematic/drawing.h"
#include "schematic/layouts.h"
#include "schematic/symbols.h"
#include "support/fake_backend.h"

// SDL's start-up opens a D-Bus connection whose buffer the D-Bus library
// keeps to the end; it is not the program's to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so"; }

namespace av::test {
namespace {

TEST(SixelDisplay, TheTerminalMustListAttributeFour) {
  struct Case {
    const char* reply;
    bool sixel;
  };
  for (Case c : {Case{"\x1b[?62;4;6;22c", true}, Case{"\x1b[?64;1;2;6;9;15;18;21;22;4c", true},
                 Case{"\x1b[?4c", true}, Case{"\x1b[?1;2c", false}, Case{"\x1b[?62;44c", false},
                 Case{"\x1b[?14;6c", false}, Case{"", false}, Case{"garbage", false}})
    EXPECT_EQ(attributes_include_sixel(c.reply), c.sixel) << c.reply + 1;
}

// The sixel image read back with the library's own decoder.
TEST(SixelDisplay, EncodesTheDrawingInBlackAndWhite) {
  Drawing d;
  d.draw_line(100, 50, 300, 50);
  d.draw_rect(400, 300, 500, 400);
  label1(d, 20, 200, "U1");
  const std::string sixel = sixel_image(d, 640, 480, 1);
  ASSERT_GE(sixel.size(), 4u);
  EXPECT_EQ(sixel.substr(0, 2), "\x1bP");               // a device control string ...
  EXPECT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");  // ... ended by ST

  sixel_allocator_t* allocator = nullptr;
  ASSERT_TRUE(SIXEL_SUCCEEDED(sixel_allocator_new(&allocator, nullptr, nullptr, nullptr, nullptr)));
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  std::string bytes = sixel;
  ASSERT_TRUE(SIXEL_SUCCEEDED(sixel_decode_raw(reinterpret_cast<unsigned char*>(bytes.data()),
                                               static_cast<int>(bytes.size()), &pixels, &width,
                                               &height, &palette, &colours, allocator)));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  ASSERT_GE(colours, 2);
  // Index 0 is ink (black), 1 the white ground.
  EXPECT_EQ(palette[0] + palette[1] + palette[2], 0);
  EXPECT_EQ(palette[3] + palette[4] + palette[5], 3 * 255);
  auto ink = [&](int x, int y) { return pixels[y * width + x] == 0; };
  for (int x = 100; x <= 300; x += 20) EXPECT_TRUE(ink(x, 50)) << x;
  for (int y = 300; y <= 400; y += 20) EXPECT_TRUE(ink(400, y) && ink(500, y)) << y;
  EXPECT_FALSE(ink(200, 100));
  EXPECT_FALSE(ink(450, 350));
  // 'U' starts with CC: ink at columns 20, 21 of its top row (y 196).
  EXPECT_TRUE(ink(20, 196) && ink(21, 196) && !ink(22, 196));
  // The prompt is painted at the foot.
  Drawing with_prompt;
  with_prompt.prompt("Press any key to continue.");
  EXPECT_NE(sixel_image(with_prompt, 640, 480, 1), sixel_image(Drawing(), 640, 480, 1));
  sixel_allocator_free(allocator, pixels);
  sixel_allocator_free(allocator, palette);
  sixel_allocator_unref(allocator);
}

// The window shown through SDL's headless driver: it opens, paints, takes
// the key from a scripted back end and closes without a graphics error.
TEST(WindowDisplay, OpensPaintsAndClosesOnAKey) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  setenv("DISPLAY", ":ampervale-test", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  {
    TestConsole t;
    Schematics schematics(t.con, {GraphicsMode::Window, ""});
    SchematicRequest r;
    r.chip_name = "VR6610T-ADJ";
    t.backend.type("Y ");
    schematics.show(r);
    EXPECT_EQ(t.backend.reads, 2);
    EXPECT_EQ(t.backend.last_screen_text.find("Graphics error"), std::string::npos);
  }
  unsetenv("SDL_VIDEODRIVER");
  if (display)
    setenv("DISPLAY", saved.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

}  // namespace
}  // namespace av::test
