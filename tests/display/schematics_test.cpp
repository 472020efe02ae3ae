#include "display/schematics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pictures/picture_file.h"
#include "schematic/layouts.h"
#include "schematic/printer_streams.h"
#include "support/fake_backend.h"
#include "support/scratch_dir.h"
#include "support/text_files.h"

namespace av::test {
namespace {

// The options with the picture module of the build, as the program finds
// its own.
SchematicOptions with_module(GraphicsMode mode = GraphicsMode::Auto, std::string file = "") {
  return {mode, std::move(file), {AV_PICTURE_MODULE}};
}

struct Rig {
  explicit Rig(SchematicOptions options = with_module())
      : printer(""), con(backend, ColourTable::colour(), printer), schematics(con, options) {}
  FakeBackend backend;
  PrinterChannel printer;
  Console con;
  Schematics schematics;
};

std::string row(const std::string& screen, int n) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) start = screen.find('\n', start) + 1;
  return screen.substr(start, screen.find('\n', start) - start);
}

SchematicRequest buck() {
  SchematicRequest r;
  r.layout = SchematicRequest::Layout::Buck;
  r.chip_name = "VR6610T-ADJ";
  r.package = 1;
  r.vinmin = 8, r.vinmax = 20, r.cin = 220e-6, r.r1 = 3010, r.r2 = 1000, r.l = 68e-6;
  r.cout = {330e-6}, r.vout = {5}, r.ilmax = {1.5}, r.fast_diode = {false};
  return r;
}

SchematicRequest boost() {
  SchematicRequest r;
  r.layout = SchematicRequest::Layout::Boost;
  r.chip_name = "VR6650T-12";
  r.package = 1;
  r.vinmin = 5, r.vinmax = 9, r.cin = 100e-6, r.rc = 2200, r.cc = 1e-6, r.l = 47e-6;
  r.cout = {470e-6}, r.vout = {12}, r.ilmax = {0.4};
  return r;
}

PrintBitmap drawn(const SchematicRequest& r) {
  PrintBitmap b;
  draw_schematic(
      b, [](std::string_view) {}, r);
  return b;
}

// DISPLAY and WAYLAND_DISPLAY out of the way for one test.
class NoDesktop {
 public:
  NoDesktop() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      if (const char* v = std::getenv(name)) saved_.push_back({name, v});
      unsetenv(name);
    }
  }
  ~NoDesktop() {
    for (auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST(ShowSchematic, DecliningTheDisplayStillDrawsThePrintBitmap) {
  Rig rig;
  rig.backend.type("xN");  // any other key is ignored at the question
  rig.schematics.show(buck());
  EXPECT_TRUE(rig.schematics.bitmap() == drawn(buck()));
  EXPECT_EQ(rig.backend.reads, 2);
  EXPECT_EQ(row(rig.backend.screens[0], 1), "Display schematic? (Y/N)");
  // The next schematic starts from a clean bitmap.
  rig.backend.type("n");
  rig.schematics.show(boost());
  EXPECT_TRUE(rig.schematics.bitmap() == drawn(boost()));
}

TEST(ShowSchematic, TextDisplayShowsTheLabelsAndWaitsForAKey) {
  NoDesktop no_desktop;
  for (GraphicsMode mode : {GraphicsMode::Text, GraphicsMode::Auto}) {
    Rig rig(with_module(mode));
    rig.backend.type("y ");
    rig.schematics.show(buck());
    ASSERT_EQ(rig.backend.reads, 2);
    const std::string& picture = rig.backend.screens[1];
    for (const char* text : {"U1", "VR6610T-ADJ", "68.0u", "220u", "330u", "3.01k", "1.00k", "5.00",
                             "1.50", "Vout", "Cin", "Feedback", "ON/OFF"})
      EXPECT_NE(picture.find(text), std::string::npos) << text << "\n" << picture;
    EXPECT_EQ(row(picture, 25), std::string(27, ' ') + "Press any key to continue.");
    // Row 14 holds the chip name at column 24, where its label stands.
    EXPECT_EQ(row(picture, 14).substr(23, 11), "VR6610T-ADJ");
    EXPECT_TRUE(rig.schematics.bitmap() == drawn(buck()));
  }
}

TEST(ShowSchematic, GraphicsErrorsLeaveThePictureInTheBitmap) {
  NoDesktop no_desktop;
  struct Case {
    GraphicsMode mode;
    const char* message;
  };
  for (Case c : {Case{GraphicsMode::None, "Graphics error: switched off (--graphics none)"},
                 Case{GraphicsMode::Window, "Graphics error: no desktop (DISPLAY is not set)"},
                 Case{GraphicsMode::Kitty, "Graphics error: kitty graphics need a terminal"},
                 Case{GraphicsMode::Iterm2, "Graphics error: iTerm2 graphics need a terminal"},
                 Case{GraphicsMode::Sixel, "Graphics error: sixel graphics need a terminal"}}) {
    Rig rig(with_module(c.mode));
    rig.backend.type("Yk");
    rig.schematics.show(boost());
    ASSERT_EQ(rig.backend.reads, 2);
    EXPECT_EQ(row(rig.backend.screens[1], 1),
              std::string(c.message) + "  Press any key to continue.");
    EXPECT_TRUE(rig.schematics.bitmap() == drawn(boost()));
  }
}

// A picture module that is not there, is no shared library, or is one
// without the entry point: the display and the picture files say so and
// the drawing goes on; the .pbm file needs no module.
TEST(ShowSchematic, AMissingOrBrokenModuleIsAGraphicsError) {
  ScratchDir dir;
  const std::string missing = (dir.path / "none" / "ampervale-pictures.so").string();
  const std::string garbage = (dir.path / "ampervale-pictures.so").string();
  spit(garbage, "not a shared library\n");
  struct Case {
    std::vector<std::string> places;
    const char* reason;
  };
  const Case cases[] = {
      {{}, "picture module not found"},
      {{missing}, "picture module not found"},
      // The first that exists is taken, even when a good one follows.
      {{missing, garbage, AV_PICTURE_MODULE}, "picture module: "},
      // A shared library, but not the module: the C library itself.
      {{"/lib/x86_64-linux-gnu/libc.so.6"}, "picture module: no entry point"},
  };
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  setenv("DISPLAY", ":ampervale-test", 1);
  for (const Case& c : cases) {
    if (!c.places.empty() && !std::filesystem::exists(c.places.back())) continue;
    {
      Rig rig({GraphicsMode::Window, "", c.places});
      rig.backend.type("Yk");
      rig.schematics.show(buck());
      ASSERT_EQ(rig.backend.reads, 2) << c.reason;
      EXPECT_EQ(row(rig.backend.screens[1], 1).rfind(std::string("Graphics error: ") + c.reason, 0),
                0u)
          << row(rig.backend.screens[1], 1);
      EXPECT_TRUE(rig.schematics.bitmap() == drawn(buck()));
    }
    for (const char* name : {"s.png", "s.pbm"}) {
      const auto file = dir.path / name;
      Rig rig({GraphicsMode::None, file.string(), c.places});
      rig.backend.type("nk");
      rig.schematics.show(buck());
      const bool pbm = std::string(name) == "s.pbm";
      EXPECT_EQ(rig.backend.reads, pbm ? 1 : 2) << name << " " << c.reason;
      EXPECT_EQ(std::filesystem::exists(file), pbm) << name;
      if (!pbm) {
        EXPECT_NE(rig.backend.screens[1].find(c.reason), std::string::npos);
      }
    }
  }
  if (display)
    setenv("DISPLAY", saved.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

TEST(ShowSchematic, ImpossiblePackageIsReportedAndTheDrawingGoesOn) {
  Rig rig;
  auto r = boost();
  r.package = 9;
  rig.backend.type("n12345");
  rig.schematics.show(r);
  ASSERT_EQ(rig.backend.reads, 6);
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(row(rig.backend.screens[i], 1),
              "Illegal package type in draw_base_BF  Press any key to continue.");
  auto k = r;
  k.package = 0;
  EXPECT_TRUE(rig.schematics.bitmap() == drawn(k));
}

TEST(PictureFile, EveryFormatIsWrittenAndOverwritten) {
  ScratchDir dir;
  // The P4 file is the print bitmap exactly: the buck's fixture of the
  // schematic tests.
  {
    const auto file = dir.path / "buck.pbm";
    Rig rig(with_module(GraphicsMode::None, file.string()));
    rig.backend.type("n");
    rig.schematics.show(buck());
    EXPECT_EQ(slurp(file), slurp(std::filesystem::path(AV_SOURCE_DIR) /
                                 "tests/schematic/fixtures/buck_adj.pbm"));
    rig.backend.type("n");
    rig.schematics.show(boost());
    EXPECT_EQ(slurp(file), pbm_image(drawn(boost())));
  }
  struct Case {
    const char* name;
    std::string start;
  };
  for (const Case& c : {Case{"s.png", "\x89PNG\r\n\x1a\n"}, Case{"s.PNG", "\x89PNG\r\n\x1a\n"},
                        Case{"s.svg", "<?xml"}, Case{"s.pdf", "%PDF-"}}) {
    const auto file = dir.path / c.name;
    Rig rig(with_module(GraphicsMode::None, file.string()));
    rig.backend.type("n");
    rig.schematics.show(buck());
    const std::string first = slurp(file);
    EXPECT_EQ(first.compare(0, c.start.size(), c.start), 0) << c.name;
    EXPECT_EQ(rig.backend.reads, 1) << c.name;  // no complaint
    rig.backend.type("n");
    rig.schematics.show(boost());
    EXPECT_NE(slurp(file), first) << c.name;
  }
  // The PNG picture is 1280 x 960 pixels (IHDR width and height).
  const std::string png = slurp(dir.path / "s.png");
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x05\0\0\0\x03\xc0", 8));
  // The SVG holds the strokes as paths.
  EXPECT_NE(slurp(dir.path / "s.svg").find("<path"), std::string::npos);
}

TEST(PictureFile, AFailureIsReportedAndTheProgramGoesOn) {
  ScratchDir dir;
  struct Case {
    std::string file;
    std::string reason;
  };
  for (const Case& c :
       {Case{(dir.path / "x.gif").string(), "unknown picture type (use .png, .svg, .pdf or .pbm)"},
        Case{"/nonexistent-dir/x.pbm", "No such file or directory"},
        Case{"/nonexistent-dir/x.png", ""}, Case{"/nonexistent-dir/x.svg", ""},
        Case{"/nonexistent-dir/x.pdf", ""}}) {
    Rig rig(with_module(GraphicsMode::None, c.file));
    rig.backend.type("nk");
    rig.schematics.show(buck());
    ASSERT_EQ(rig.backend.reads, 2) << c.file;
    const std::string& screen = rig.backend.screens[1];
    EXPECT_EQ(row(screen, 1), "  Press any key to continue.");
    EXPECT_NE(screen.find("The schematic could not be written to"), std::string::npos);
    EXPECT_NE(screen.find(c.file), std::string::npos) << screen;
    EXPECT_NE(screen.find(c.reason), std::string::npos) << screen;
    EXPECT_FALSE(std::filesystem::exists(c.file));
    EXPECT_TRUE(rig.schematics.bitmap() == drawn(buck()));
  }
}

std::string epson_of(const PrintBitmap& b, int lines_before_cancel = -1) {
  StringSink s;
  int n = 0;
  send_epson(s, b, [&] { return ++n == lines_before_cancel; });
  return s.data;
}

TEST(PrintSchematic, AsksForThePrinterAndSendsItsStream) {
  struct Case {
    const char* keys;
    bool epson;
  };
  for (Case c : {Case{"xe", true}, Case{"E", true}, Case{"l", false}, Case{"L", false}}) {
    Rig rig;
    rig.backend.type("n");
    rig.schematics.show(buck());
    rig.backend.type(c.keys);
    StringSink out;
    EXPECT_TRUE(rig.schematics.print(out));
    EXPECT_EQ(row(rig.backend.screens.back(), 1), "Epson or HP Laser printer?(E/L)");
    StringSink hp;
    send_hp(hp, drawn(buck()));
    EXPECT_EQ(out.data, c.epson ? epson_of(drawn(buck())) : hp.data) << c.keys;
    EXPECT_EQ(rig.con.last_message, "");
  }
}

TEST(PrintSchematic, EscapeWaitingCancelsTheEpsonJobWithoutTheExitQuestion) {
  Rig rig;
  rig.backend.type("n");
  rig.schematics.show(buck());
  rig.backend.typeahead = true;
  rig.backend.press({'e', key::Esc});
  StringSink out;
  rig.schematics.print(out);
  EXPECT_EQ(out.data, epson_of(drawn(buck()), 1));
  EXPECT_TRUE(rig.backend.keys.empty());
  for (const auto& s : rig.backend.screens)
    EXPECT_EQ(s.find("Are you sure you want to exit?"), std::string::npos);
  EXPECT_EQ(rig.con.last_message, "");
}

TEST(PrintSchematic, OtherWaitingKeysAreUsedUpAndHpIgnoresThem) {
  {
    Rig rig;
    rig.backend.type("n");
    rig.schematics.show(buck());
    rig.backend.typeahead = true;
    rig.backend.type("ex");
    StringSink out;
    rig.schematics.print(out);
    EXPECT_EQ(out.data, epson_of(drawn(buck())));
    EXPECT_TRUE(rig.backend.keys.empty());
  }
  {
    Rig rig;
    rig.backend.type("n");
    rig.schematics.show(buck());
    rig.backend.typeahead = true;
    rig.backend.press({'l', key::Esc});
    StringSink out;
    rig.schematics.print(out);
    StringSink hp;
    send_hp(hp, drawn(buck()));
    EXPECT_EQ(out.data, hp.data);
    EXPECT_EQ(rig.backend.keys.size(), 1u);  // the ESC is still waiting
  }
}

class BrokenSink : public TextSink {
 public:
  bool write(std::string_view) override { return false; }
};

TEST(PrintSchematic, AFailingPrinterIsReported) {
  Rig rig;
  rig.backend.type("n");
  rig.schematics.show(buck());
  rig.backend.type("lk");
  BrokenSink out;
  EXPECT_FALSE(rig.schematics.print(out));  // so the caller does not say it again
  EXPECT_EQ(row(rig.backend.screens.back(), 1),
            "Unable to access printer.  Press any key to continue.");
  EXPECT_EQ(rig.con.last_message, "");
}

}  // namespace
}  // namespace av::test
