// `ampervale design` as a script sees it: the JSON document read back with a
// parser, the refusals with their exit code, the command lines it does not
// take. Expected values are the worked buck example's (7..20 V, 5 V, 1 A,
// Schottky: L = (20 - 5) * 5 / (0.3 * 52000 * 20) = 240 uH rounded, the peak
// 1 + 0.3005 / 2 = 1.150 A keeps the VR6610, the 5 V option) and the input
// checks' own messages.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "e2e/run_program.h"

namespace av::test {
namespace {

using json = nlohmann::json;

const json* row(const json& list, const std::string& name) {
  for (const json& r : list)
    if (r.at("name") == name) return &r;
  return nullptr;
}

TEST(DesignCommand, JsonDocumentOfTheWorkedExample) {
  WorkDir dir;
  const BatchResult r = run_batch(
      dir.path, "design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --format json");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const json doc = json::parse(r.out);
  EXPECT_EQ(doc.at("topology"), "buck");
  EXPECT_TRUE(doc.at("designed").get<bool>());
  EXPECT_TRUE(doc.at("refused").empty());
  EXPECT_EQ(doc.at("chip"), "VR6610T-5");
  EXPECT_EQ(doc.at("chip_family"), "VR6610");
  EXPECT_EQ(doc.at("package"), "T");

  const json* l = row(doc.at("limits"), "L");
  ASSERT_NE(l, nullptr);
  EXPECT_NEAR(l->at("value").get<double>(), 240e-6, 1e-12);
  EXPECT_EQ(l->at("unit"), "H");
  EXPECT_EQ(l->at("relation"), ">");
  const json* peak = row(doc.at("limits"), "Iswpeak");
  ASSERT_NE(peak, nullptr);
  EXPECT_NEAR(peak->at("value").get<double>(), 1 + (20 - 5) * 5 / (240e-6 * 52000 * 20) / 2, 1e-9);
  const json* mode = row(doc.at("limits"), "Mode");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->at("value"), "Continuous");
  EXPECT_EQ(mode->at("letter"), "C");
  const json* vin = row(doc.at("inputs"), "Vinmin");
  ASSERT_NE(vin, nullptr);
  EXPECT_EQ(vin->at("value").get<double>(), 7);

  // Every part meets its limit; catalogue parts carry their maker and part
  // number, and the regulator its chip name.
  const json* cout_limit = row(doc.at("limits"), "Cout");
  const json* cout = row(doc.at("components"), "Cout");
  ASSERT_NE(cout_limit, nullptr);
  ASSERT_NE(cout, nullptr);
  EXPECT_GE(cout->at("value").get<double>() * 1.001, cout_limit->at("value").get<double>());
  ASSERT_FALSE(cout->at("parts").empty());
  EXPECT_FALSE(cout->at("parts")[0].at("part_number").get<std::string>().empty());
  EXPECT_FALSE(cout->at("parts")[0].at("maker").get<std::string>().empty());
  ASSERT_FALSE(cout->at("properties").empty());
  EXPECT_EQ(cout->at("properties")[0].at("name"), "ESR");
  const json& u1 = doc.at("regulator");
  EXPECT_EQ(u1.at("parts")[0].at("part_number"), "VR6610T-5");
  EXPECT_EQ(u1.at("parts")[0].at("maker"), "Veltrona Semiconductor");

  // The loop was checked; no thermal check was asked for.
  const json& s = doc.at("stability");
  ASSERT_TRUE(s.is_object());
  EXPECT_GT(s.at("crossover_hz").get<double>(), 0);
  EXPECT_LT(s.at("crossover_hz").get<double>(), 17000);
  EXPECT_EQ(s.at("stable").get<bool>(), s.at("phase_margin_deg").get<double>() > 0);
  EXPECT_TRUE(doc.at("thermal").is_null());
  EXPECT_TRUE(doc.at("transformer").is_null());
}

// A heat sink of 20 C/W on a TO-220: theta_ja = 2 + (20 + 1) = 23 C/W.
TEST(DesignCommand, JsonThermalResult) {
  WorkDir dir;
  const BatchResult r = run_batch(dir.path,
                                  "design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 "
                                  "--thermal T:20 --format json");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const json t = json::parse(r.out).at("thermal");
  EXPECT_TRUE(t.at("feasible").get<bool>());
  EXPECT_EQ(t.at("package"), "T");
  EXPECT_DOUBLE_EQ(t.at("heat_sink_c_per_w").get<double>(), 20);
  EXPECT_DOUBLE_EQ(t.at("theta_ja_c_per_w").get<double>(), 23);
  EXPECT_GT(t.at("junction_temp_c").get<double>(), 50);
  EXPECT_TRUE(t.at("copper_area_sq_in").is_null());
}

TEST(DesignCommand, RefusedInputsGiveTheReasonsAndExitCodeOne) {
  WorkDir dir;
  // Vinmin 6 V is below the buck's 7 V, and 5 V is above Vinmin - 2 V.
  const BatchResult r = run_batch(
      dir.path, "design --topology buck --vin 6:20 --ta 0:50 --vout 5 --iout 1 --format json");
  EXPECT_EQ(r.exit_code, 1);
  const json doc = json::parse(r.out);
  EXPECT_FALSE(doc.at("designed").get<bool>());
  EXPECT_EQ(doc.at("refused"),
            json::array({"Vinmin must be >= 7V", "Vout must be <= Vinmin - 2V"}));
  EXPECT_NE(r.err.find("Vinmin must be >= 7V"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "X.SAV"));

  // A refused answer that the program would ask for again: a heat sink
  // above the one the design needs is not taken.
  const BatchResult sink = run_batch(
      dir.path, "design --topology buck --vin 10:20 --ta 0:70 --vout 5 --iout 2 --thermal T:500");
  EXPECT_EQ(sink.exit_code, 1);
  EXPECT_NE(sink.err.find("must be entered"), std::string::npos) << sink.err;
}

struct BadLine {
  const char* args;
  const char* option;  // the option the message names
};

TEST(DesignCommand, CommandLinesThatAreNotUnderstoodStartNoDesign) {
  const BadLine cases[] = {
      {"--topology buck --vin 20:7 --ta 0:50 --vout 5 --iout 1", "--vin"},
      {"--topology buck --vin 7:20 --ta 0:50 --vout abc --iout 1", "--vout"},
      {"--topology sepic --vin 7:20 --ta 0:50 --vout 5 --iout 1", "--topology"},
      {"--topology buck --ta 0:50 --vout 5 --iout 1", "--vin"},
      {"--topology buck --vin 7:20 --ta 0:50 --vout 5", "--iout"},
      {"--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --vripple 0.1", "--vripple"},
      {"--topology buckboost --vin 7:20 --ta 0:50 --vout -5 --iout 1 --inductor I=1", "--inductor"},
      {"--topology buck --vin 7:20 --ta 0:50 --vout 5 --vout 3 --iout 1 --iout 1", "--vout"},
      {"--topology buck --vin 7:20 --ta 0:50 --vout 5:6:0.5 --iout 1", "--vout"},
      {"--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --thermal X", "--thermal"},
      {"--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --save a.b", "--save"},
      // 41 characters: one more than a name may have.
      {"--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --save "
       "A2345678901234567890123456789012345678901",
       "at most 40"},
      {"--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --frobnicate", "--frobnicate"},
      // The report's options.
      {"--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --report-out r.txt", "--report-out"},
      {"--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --paper a3", "--paper"},
      {"--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --samples 10", "--samples"},
      {"--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --seed -1", "--seed"},
      {"--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --tol-cout 100", "--tol-cout"},
      {"--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --esr-cold 0", "--esr-cold"},
      // Values the input column refuses: a current of 0 and below.
      {"--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout -1", "--iout"},
  };
  WorkDir dir;
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.args);
    const BatchResult r = run_batch(dir.path, std::string("design ") + c.args + " --save X");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find(c.option), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "X.SAV"));
  }
}

TEST(DesignCommand, TextSummaryShowsTheColumnsAsOnScreen) {
  WorkDir dir;
  const BatchResult r =
      run_batch(dir.path, "design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Row 5 of the screen: the first row of each column, at columns 2, 28, 54.
  const std::string first = "   Vinmin =    7.00 V             L >  240.00 uH";
  EXPECT_NE(r.out.find(first), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("VR6610T-5"), std::string::npos);
  EXPECT_NE(r.out.find("Stability"), std::string::npos);
}

TEST(DesignCommand, HelpForEachCommand) {
  WorkDir dir;
  for (const char* command : {"design", "sweep"}) {
    const BatchResult r = run_batch(dir.path, std::string(command) + " --help");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find(std::string("Usage: ampervale ") + command), std::string::npos);
  }
}

}  // namespace
}  // namespace av::test
