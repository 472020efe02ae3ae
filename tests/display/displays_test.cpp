#include <gtest/gtest.h>

#include <cstdlib>

#include "display/display.h"
#include "display/schematics.h"
#include "schematic/drawing.h"
#include "schematic/layouts.h"
#include "support/fake_backend.h"

// SDL's start-up opens a D-Bus connection whose buffer the D-Bus library
// keeps to the end; it is not the program's to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so"; }

namespace av::test {
namespace {

// The window shown through SDL's headless driver: it opens, paints, takes
// the key from a scripted back end and closes without a graphics error.
TEST(WindowDisplay, OpensPaintsAndClosesOnAKey) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  setenv("DISPLAY", ":ampervale-test", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  {
    TestConsole t;
    Schematics schematics(t.con, {GraphicsMode::Window, "", {AV_PICTURE_MODULE}});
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
