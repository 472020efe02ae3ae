#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "screens/logo.h"
#include "screens/screens.h"

namespace av {

namespace {

// The right half of the title screen centres its texts about column 61.
void write_centred(TextScreen& s, int row, std::string_view text) {
  s.goto_xy(61 - (static_cast<int>(text.size()) - 1) / 2, row);
  s.write(text);
}

// Ctrl-H on the title screen: the high-voltage versions of the VR4410 and
// VR6605 are switched on for good by deleting the marker file "highvolt.doc"
// where start-up found it on the data path.
void high_voltage_dialogue(Console& con) {
  if (con.high_voltage_enabled) {
    con.press_any_key("High voltage option already enabled.");
    return;
  }
  con.text_box({
      "<Ctrl>-H is used to enable the high voltage versions",
      "of the VR4410 and VR6605. If this is your intention,",
      "type Y. Otherwise type N, and this program will continue",
      "as before. Pressing Y will enable the use of the high",
      "voltage devices permanently, and you will not see",
      "this screen again using this copy of the software.",
  });
  if (!con.ask_yes_no("Enable high voltage mode?")) return;

  // A marker that is already gone leaves nothing to delete: the option is on
  // all the same. Any other failure keeps the option off and says why; the
  // program goes on.
  const std::string marker =
      con.high_voltage_marker ? con.high_voltage_marker->string() : "highvolt.doc";
  if (::unlink(marker.c_str()) != 0 && errno != ENOENT) {
    const int error = errno;
    con.press_any_key("Could not delete " + marker + ": " + std::strerror(error));
    return;
  }
  con.high_voltage_marker.reset();
  con.high_voltage_enabled = true;
}

void description_screen(Console& con) {
  TextScreen& s = con.screen;
  s.full_window();
  s.set_colours({White, Black});
  s.clear_window();

  static constexpr const char* kLines[] = {
      "  AMPERVALE is an expert system for the automated design of DC to DC",
      "  converters built around the Kestrel family of switching regulators.",
      "",
      "  It is meant to aid the design-in of the VR6605, VR6610, VR6630 and",
      "  VR6650 switching regulators and of their military temperature range",
      "  versions, the VR4410 and VR4430.  From the input voltage range, the",
      "  ambient temperature range and the outputs you need, it chooses the",
      "  regulator, designs the inductor or transformer, works out the limit",
      "  values of every external part, picks parts from its catalogues and",
      "  checks the stability of the control loop and the junction",
      "  temperature of the regulator.",
      "",
      "  The program runs in a terminal of at least 80 columns and 25 rows.",
      "  Press <F1> at the design questions to read the user's manual.",
      "",
      "  This software is provided as is, without warranty of any kind.",
      "  Veltrona Semiconductor accepts no liability for inaccuracies in the",
      "  designs, calculations or part choices it produces.  Build and test",
      "  every design before you rely on it.",
  };
  int row = 2;
  for (const char* line : kLines) {
    s.goto_xy(1, row++);
    s.write(line);
  }

  s.goto_xy(27, con.rows);
  s.write("PRESS ANY KEY TO CONTINUE");
  con.get_key();
}

}  // namespace

void title_screen(Console& con) {
  TextScreen& s = con.screen;
  s.full_window();
  s.set_colours({Black, Black});
  s.clear_window();

  con.use(Role::TitleLogo);
  const LogoBitmap& logo = title_logo();
  for (int r = 0; r < static_cast<int>(logo.size()); ++r) {
    s.goto_xy(1, r + 1);
    s.write(logo_row_text(logo[r]));
  }

  s.set_colours({White, Black});
  write_centred(s, 3, "VELTRONA   SEMICONDUCTOR");
  write_centred(s, 5, "Power Conversion Products Division");
  write_centred(s, 7, "AMPERVALE");
  write_centred(s, 9, "Version 3.01");
  write_centred(s, 11, "An expert system for the automated");
  write_centred(s, 12, "design of Kestrel");
  write_centred(s, 13, "based DC/DC converters");
  s.goto_xy(27, con.rows - 4);
  s.write("PRESS ANY KEY TO CONTINUE");

  if (con.get_key() == key::Backspace) high_voltage_dialogue(con);
  description_screen(con);
}

}  // namespace av
