// Where the built program finds its data, run as a user runs it: the
// current directory, then AMPERVALE_DATA, then the data beside the program;
// a batch run without a single catalogue, and the high-voltage marker that
// the interactive program and `ampervale design` take alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "batch/batch_run.h"
#include "e2e/run_program.h"
#include "support/program_without_data.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr const char* kBuck = "--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1";

double part_value(const json& doc, const std::string& name) {
  for (const json& c : doc.at("components"))
    if (c.at("name") == name) return c.at("value").get<double>();
  ADD_FAILURE() << "no part " << name;
  return 0;
}

// The shipped data files (catalogues, readme.doc, highvolt.doc) copied into
// `dir`, the parts database among them.
void copy_shipped_data(const fs::path& dir) {
  fs::copy(fs::path(AV_SOURCE_DIR) / "data", dir, fs::copy_options::recursive);
}

TEST(DataPathRun, CataloguesComeFromTheDocumentedPlaces) {
  WorkDir elsewhere(false);
  copy_shipped_data(elsewhere.path);
  const std::string env = "AMPERVALE_DATA='" + elsewhere.path.string() + "' ";
  struct Case {
    const char* what;
    std::string program;
    std::string env;
    int exit_code;
    bool from_catalogue;  // the shipped ind.cmp's 270 uH, not the 240 uH limit
  };
  const Case cases[] = {
      {"the built program: its data beside it", AV_BINARY, "", 0, true},
      {"a program without data, AMPERVALE_DATA", program_without_data(), env, 0, true},
      {"no catalogue anywhere", program_without_data(), "", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir(false);
    const BatchResult r = run_batch(
        dir.path, c.env + "'" + c.program + "' design " + kBuck + " --format json", "env");
    ASSERT_EQ(r.exit_code, c.exit_code) << r.err;
    const json doc = json::parse(r.out);
    EXPECT_EQ(doc.at("designed"), c.from_catalogue);
    if (c.from_catalogue) {
      EXPECT_DOUBLE_EQ(part_value(doc, "L"), 270e-6);
      EXPECT_EQ(r.err, "");
    } else {
      // Said plainly on standard error and in the document.
      EXPECT_NE(r.err.find("ampervale design: no catalogue (*.cmp) found"), std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find("--allow-no-catalogues"), std::string::npos) << r.err;
      EXPECT_NE(doc.at("error").get<std::string>().find("no catalogue"), std::string::npos);
      EXPECT_EQ(doc.at("refused").size(), 1u);
    }
  }

  // A catalogue in the current directory comes before AMPERVALE_DATA's: an
  // empty ind.cmp here builds the inductor from its limit.
  WorkDir dir(false);
  spit(dir.path / "ind.cmp", "");
  const BatchResult own = run_batch(
      dir.path, env + "'" + program_without_data() + "' design " + kBuck + " --format json", "env");
  ASSERT_EQ(own.exit_code, 0) << own.err;
  const json doc = json::parse(own.out);
  EXPECT_DOUBLE_EQ(part_value(doc, "L"), 240e-6);
  EXPECT_DOUBLE_EQ(part_value(doc, "Cout"), 330e-6);  // cap.cmp from AMPERVALE_DATA
}

TEST(DataPathRun, NoCatalogueEndsABatchRunUnlessAllowed) {
  WorkDir dir(false);
  const std::string sweep = std::string("sweep ") + kBuck + ",2 --out rows.csv";
  const BatchResult refused = run_batch(dir.path, sweep, program_without_data());
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("ampervale sweep: no catalogue"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(dir.path / "rows.csv"));

  const BatchResult allowed =
      run_batch(dir.path, sweep + " --allow-no-catalogues", program_without_data());
  EXPECT_EQ(allowed.exit_code, 0) << allowed.err;
  EXPECT_TRUE(fs::exists(dir.path / "rows.csv"));

  const BatchResult design =
      run_batch(dir.path, std::string("design ") + kBuck + " --allow-no-catalogues --format json",
                program_without_data());
  ASSERT_EQ(design.exit_code, 0) << design.err;
  const json doc = json::parse(design.out);
  EXPECT_TRUE(doc.at("designed").get<bool>());
  EXPECT_DOUBLE_EQ(part_value(doc, "L"), 240e-6);  // the limit "L >"
  EXPECT_NE(doc.at("notices").dump().find("Could not open file"), std::string::npos);
}

// Wherever the marker is found on the data path, the high-voltage option is
// off in both; found nowhere, on in both. Without the option a buck's
// Vinmax of 50 V is refused.
TEST(DataPathRun, InteractiveProgramAndDesignTakeTheMarkerAlike) {
  struct Case {
    const char* what;
    bool marker_here;
    bool marker_in_env;
    bool high_voltage;
  };
  const Case cases[] = {
      {"marker in the current directory", true, false, false},
      {"marker only in AMPERVALE_DATA", false, true, false},
      {"no marker anywhere", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir(false);
    WorkDir env_dir(false);
    copy_shipped_data(dir.path);
    fs::remove(dir.path / "highvolt.doc");
    if (c.marker_here) spit(dir.path / "highvolt.doc", "");
    if (c.marker_in_env) spit(env_dir.path / "highvolt.doc", "");
    const std::string env = "AMPERVALE_DATA='" + env_dir.path.string() + "' ";

    const BatchResult design =
        run_batch(dir.path,
                  env + "'" + program_without_data() +
                      "' design --topology buck --vin 7:50 --ta 0:50 --vout 5 --iout 1",
                  "env");
    EXPECT_EQ(design.exit_code, c.high_voltage ? 0 : 1) << design.err;

    // Ctrl-H on the title screen, answered N when it asks, by the program
    // started with the same environment.
    const fs::path start = env_dir.path / "start.sh";
    spit(start, "#!/bin/sh\nAMPERVALE_DATA='" + env_dir.path.string() + "' exec '" +
                    program_without_data() + "' \"$@\"\n");
    fs::permissions(start, fs::perms::owner_all);
    const RunResult screen = run_program(dir.path, "<BS> N\n", "", start.string());
    EXPECT_EQ(screen.any_screen_has("High voltage option already enabled."), c.high_voltage);
    EXPECT_EQ(screen.any_screen_has("Enable high voltage mode?"), !c.high_voltage);
  }
}

}  // namespace
}  // namespace av::test
