// The report's spelling of units: the screen's values and the sentences
// other parts of the program wrote, as the report writes them.
#include "report/report_units.h"

#include <gtest/gtest.h>

#include <string>

namespace av::test::report {
namespace {

using av::report::report_value;
using av::report::spelled;

TEST(ReportUnits, ScreenValuesTakeTheReportsSigns) {
  struct Case {
    const char *eng, *unit, *want;
  };
  for (const Case& c :
       {Case{" 330.00 u", "F", "330.00 \u00b5F"}, Case{"  65.31 m", "Ohm", "65.31 m\u03a9"},
        Case{"   6.80 k", "Ohms", "6.80 k\u03a9"}, Case{"  20.16 ", "Deg", "20.16\u00b0"},
        Case{"  50.00 ", "C", "50.00 \u00b0C"}, Case{"  55.00 ", "C/W", "55.00 \u00b0C/W"},
        Case{"   1.15 ", "A", "1.15 A"}, Case{"   2.04 ", "", "2.04"},
        Case{"   7.95 k", "Hz", "7.95 kHz"}})
    EXPECT_EQ(report_value(c.eng, c.unit), c.want) << c.eng << c.unit;
}

TEST(ReportUnits, SentencesKeepTheirWordsAndRespellTheirUnits) {
  struct Case {
    const char *text, *want;
  };
  for (const Case& c : {
           Case{"Cout ESR at 0.0 C, x4 at -40 C", "Cout ESR at 0.0 \u00b0C, x4 at -40 \u00b0C"},
           Case{"VF at 2A 25C", "VF at 2A 25 \u00b0C"},
           Case{"(serious below 30.0 deg)", "(serious below 30.0\u00b0)"},
           Case{"ESR 120 mOhm at 100kHz", "ESR 120 m\u03a9 at 100kHz"},
           Case{"a 47 uF part behind 55 C/W", "a 47 \u00b5F part behind 55 \u00b0C/W"},
           // At the end of the text, and units run into words.
           Case{"ESR 3 mOhms", "ESR 3 m\u03a9"},
           Case{"ends at 25", "ends at 25"},
           Case{"at 25 Celsius, 4 uniform, 2 Ohmic", "at 25 Celsius, 4 uniform, 2 Ohmic"},
           // No number before them: names and words stay.
           Case{"Cout: C rating, Ohm's law, deg", "Cout: C rating, Ohm's law, deg"},
           Case{"EEU-FR1C331 and GRM32ER71C226", "EEU-FR1C331 and GRM32ER71C226"},
       })
    EXPECT_EQ(spelled(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace av::test::report
