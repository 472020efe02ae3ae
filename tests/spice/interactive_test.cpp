// The interactive program's netlist and simulation: --spice-out writes the
// finished design's netlist with every part of its part list, --simulate
// shows ngspice's figures beside the program's after the stability result,
// and a missing simulator is said so in that box while the design goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "e2e/broken_modules.h"
#include "e2e/run_program.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;

// The buck worked example: Vin 7 to 20 V, 0 to 50 C, 5 V at 1 A; no
// component edits, no thermal check; saved as KEEP (with its part list).
// `box` is the key that closes the simulation's box, empty without it.
std::string buck_keys(const std::string& box) {
  return "<Space> <Space> 3\n"
         "7<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n"
         "Y N " +
         box +
         " N       # standard inductor, no edits, (the box), no thermal check\n"
         "N Y KEEP<Enter> N # save it; no part list view\n"
         "N N N N\n";
}

// The parts of a part list (.LST): under "Component List" each part's line
// starts with its name ("Cout :  330.00 uF"), its part numbers follow
// indented ("EEU-FC1V331 : Panasonic") among its properties.
struct ListedPart {
  std::string name;
  std::vector<std::string> numbers;
};

std::vector<ListedPart> listed_parts(const std::string& lst) {
  std::vector<ListedPart> parts;
  std::istringstream in(lst.substr(std::min(lst.size(), lst.find("Component List"))));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    const std::size_t colon = line.find(" :");
    if (colon == std::string::npos) continue;
    if (line.ends_with(" : no catalogue part")) continue;  // built from the limits
    std::istringstream words(line.substr(0, colon));
    std::string word;
    if (!(words >> word)) continue;
    if (line[0] != ' ')
      parts.push_back({word, {}});
    else if (!parts.empty() && word != "ESR" && word != "Vmax")
      parts.back().numbers.push_back(word);
  }
  return parts;
}

// The screen that shows the simulation's box, or empty.
std::string simulation_screen(const RunResult& r) {
  for (const std::string& s : r.screens)
    if (s.find("Simulated with ngspice") != std::string::npos ||
        s.find("Simulation: ") != std::string::npos)
      return s;
  return {};
}

// The simulated and the program's figure of a row of the box ("Vout average
// 4.998 V 5 V -0.0%"), by its label; false when the row is missing.
bool box_row(const std::string& screen, const std::string& label, int nth, double& simulated,
             double& program) {
  std::size_t at = 0;
  for (int i = 0; i < nth; ++i) {
    at = screen.find(label, i == 0 ? 0 : at + 1);
    if (at == std::string::npos) return false;
  }
  std::istringstream in(screen.substr(at + label.size()));
  std::string unit;
  return static_cast<bool>(in >> simulated >> unit >> program);
}

TEST(InteractiveSpice, TheNetlistHoldsEveryPartOfThePartList) {
  WorkDir dir;
  const RunResult r = run_program(dir.path, buck_keys(""), "--spice-out buck.cir");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string lst = slurp(dir.path / "KEEP.LST");
  const std::string cir = slurp(dir.path / "buck.cir");
  ASSERT_FALSE(cir.empty()) << "no netlist written";
  EXPECT_EQ(cir.rfind(".end"), cir.size() - 5) << "the netlist does not end with .end";
  const std::vector<ListedPart> parts = listed_parts(lst);
  ASSERT_EQ(parts.size(), 5u) << lst;  // Cout, Cin, L, D1, U1
  int numbers = 0;
  for (const ListedPart& part : parts) {
    const std::size_t at = cir.find("\n* " + part.name + ":");
    ASSERT_NE(at, std::string::npos) << part.name << " is not in the netlist";
    // Its part numbers in its comment line.
    const std::string comment = cir.substr(at + 1, cir.find('\n', at + 1) - at - 1);
    for (const std::string& number : part.numbers) {
      EXPECT_NE(comment.find(number), std::string::npos) << number << " not in: " << comment;
      ++numbers;
    }
  }
  // Cout, L, D1 and U1 have part numbers (the list gives Cin none).
  EXPECT_GE(numbers, 4);
}

TEST(InteractiveSpice, TheSimulationIsShownBesideTheProgramsFigures) {
#if defined(__SANITIZE_ADDRESS__)
  // The program would end with the leak check's report of ngspice's own
  // allocations.
  GTEST_SKIP() << "ngspice's library leaks memory of its own, which the leak check reports";
#endif
  WorkDir dir;
  // A key for the simulation's box, one for the transient responses' box.
  const RunResult r = run_program(dir.path, buck_keys("<Space><Space>"), "--simulate");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string screen = simulation_screen(r);
  ASSERT_FALSE(screen.empty()) << "no simulation box shown";
  if (screen.find("ngspice is not installed") != std::string::npos)
    GTEST_SKIP() << "ngspice is not installed";
  // The transient responses after it, each at both ends of the input.
  std::string responses;
  for (const std::string& s : r.screens)
    if (s.find("Start-up") != std::string::npos && s.find("Load step") != std::string::npos)
      responses = s;
  ASSERT_FALSE(responses.empty()) << "no box of transient responses";
  EXPECT_NE(responses.find("Line step 7.00 V -> 20.00 V -> 7.00 V"), std::string::npos)
      << responses;
  EXPECT_EQ(responses.find("FAILED"), std::string::npos) << responses;
  // Both ends of the input range, each the output within 2 % of 5 V and
  // the program's figure 5 V; the duty cycle beside the program's.
  for (int nth : {1, 2}) {
    double sim = 0, prog = 0;
    ASSERT_TRUE(box_row(screen, "Vout average", nth, sim, prog)) << screen;
    EXPECT_NEAR(sim, 5.0, 0.1) << screen;
    EXPECT_DOUBLE_EQ(prog, 5.0) << screen;
    ASSERT_TRUE(box_row(screen, "Peak switch I", nth, sim, prog)) << screen;
    EXPECT_NEAR(sim, prog, 0.10 * prog) << screen;
  }
  EXPECT_NE(screen.find("At Vin = 7.00 V:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("At Vin = 20.00 V:"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("FAILED"), std::string::npos) << screen;
  // The design went on: saved as usual.
  EXPECT_TRUE(fs::exists(dir.path / "KEEP.SAV"));
}

TEST(InteractiveSpice, AMissingSimulatorIsSaidSoAndTheDesignGoesOn) {
  WorkDir dir;
  const RunResult plain = run_program(dir.path, buck_keys(""));
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  const std::string saved = slurp(dir.path / "KEEP.SAV");
  fs::remove(dir.path / "KEEP.SAV");
  fs::remove(dir.path / "KEEP.LST");

  ::setenv("AMPERVALE_NGSPICE_LIB", "/nonexistent/libngspice.so.0", 1);
  const RunResult r = run_program(dir.path, buck_keys("<Space>"), "--simulate");
  ::unsetenv("AMPERVALE_NGSPICE_LIB");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string screen = simulation_screen(r);
  // The box's width cuts the message's end.
  EXPECT_NE(screen.find("Simulation: ngspice is not installed (/nonexistent/libngspice.so.0"),
            std::string::npos)
      << screen;
  // The same design saved, byte for byte.
  EXPECT_EQ(slurp(dir.path / "KEEP.SAV"), saved);
}

// AMPERVALE_NGSPICE_LIB naming a file that is there but cannot be loaded:
// the box says why, without a crash or a hang, and the design goes on.
TEST(InteractiveSpice, ABrokenSimulatorIsSaidSoAndTheDesignGoesOn) {
  WorkDir plain_dir;
  const RunResult plain = run_program(plain_dir.path, buck_keys(""));
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  const std::string saved = slurp(plain_dir.path / "KEEP.SAV");
  const fs::path real = fs::path(AV_BINARY).parent_path() / "ampervale-map.so";
  for (const BrokenModule& broken : kBrokenModules) {
    SCOPED_TRACE(broken.kind);
    WorkDir dir;
    const fs::path library = dir.path / "libngspice.so.0";
    lay_broken_module(broken, real, library);
    const RunResult r = run_bounded(
        dir.path, "env AMPERVALE_NGSPICE_LIB='" + library.string() + "' '" AV_BINARY "' --simulate",
        buck_keys("<Space>"));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string screen = simulation_screen(r);
    EXPECT_NE(screen.find(std::string("Simulation: ngspice's library cannot be loaded (") +
                          broken.reason + ")"),
              std::string::npos)
        << screen;
    EXPECT_EQ(slurp(dir.path / "KEEP.SAV"), saved);
  }
}

}  // namespace
}  // namespace av::test
