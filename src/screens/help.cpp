#include "screens/screens.h"

namespace av {

// The four topologies in a few words, shown before every new/old question;
// the caller's question follows on the message line, so nothing waits here.
void topology_help(Console& con) {
  TextScreen& s = con.screen;
  s.full_window();
  con.use(Role::Help);
  s.clear_window();

  static constexpr const char* kLines[] = {
      "       This program supports four types of power supplies.",
      "",
      "Boost:",
      "       Used to step up the input voltage, e.g. Vin = 5V, Vout = 12V",
      "",
      "Flyback:",
      "       Used for multiple output voltages, positive or negative, with",
      "       the possibility of isolation.  Both step up and step down are",
      "       possible.  High output voltages may be achieved.  A",
      "       transformer is required instead of an inductor.",
      "       E.g. Vin = 5V, Vout1 = 15V, Vout2 = -15V, or",
      "            Vin = 5V, Vout1 = 15V, Vout2 = 12V, or",
      "            Vin = 20V, Vout = 100V",
      "",
      "Buck:",
      "       Used for stepping down a voltage, e.g. Vin = 10V, Vout = 5V",
      "",
      "Buck-Boost:",
      "       Used for generating a negative voltage from a positive one",
      "       without isolation, e.g. Vin = 5V, Vout = -5V",
  };
  int row = 3;
  for (const char* line : kLines) {
    s.goto_xy(1, row++);
    s.write(line);
  }

  s.goto_xy(1, con.rows - 1);
  s.write("               For HELP, press <F1> now.");
  s.goto_xy(1, con.rows);
  s.write("               To exit the program at any time, press <ESC>");
}

}  // namespace av
