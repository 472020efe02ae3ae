// `ampervale sweep`: the grid it walks, the rows it writes in the same order
// whatever the number of jobs, the chips it chooses where the buck's rules
// put the switch-current limits, and the map file.
#include "batch/sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/command_line.h"
#include "e2e/run_program.h"

namespace av::test {
namespace {

using batch::SweepCommand;

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::string f;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      out.push_back(f);
      f.clear();
    } else {
      f += c;
    }
  }
  out.push_back(f);
  return out;
}

SweepCommand parsed(const std::vector<std::string>& args) {
  SweepCommand c;
  std::string error;
  EXPECT_TRUE(batch::parse_sweep_command(args, c, error)) << error;
  return c;
}

TEST(SweepCommandLine, RangesListsAndTheOrderOfThePoints) {
  const SweepCommand c = parsed({"--topology", "buck", "--vin", "7:20", "--ta", "0:50", "--vout",
                                 "3.3,5", "--iout", "100m:300m:100m"});
  ASSERT_EQ(c.axes.size(), 2u);
  EXPECT_EQ(c.axes[0].name, "vout");
  EXPECT_EQ(c.axes[0].values, (std::vector<std::string>{"3.3", "5"}));
  EXPECT_EQ(c.axes[1].name, "iout");
  EXPECT_EQ(c.axes[1].values, (std::vector<std::string>{"0.1", "0.2", "0.3"}));
  EXPECT_EQ(batch::sweep_size(c), 6u);
  // The last swept input changes fastest.
  const batch::DesignRequest p4 = batch::sweep_point(c, 4);
  EXPECT_EQ(p4.outputs[0].vout, "5");
  EXPECT_EQ(p4.outputs[0].iout, "0.2");
  EXPECT_EQ(p4.vinmin, "7");
}

TEST(SweepCommandLine, OneValueForEveryFlybackOutput) {
  const SweepCommand c =
      parsed({"--topology", "flyback", "--vin", "10:20", "--ta", "0:50", "--vout", "15", "--iout",
              "0.2", "--vout", "-15", "--iout", "0.2", "--iout-min", "0,0.05"});
  ASSERT_EQ(c.axes.size(), 1u);
  const batch::DesignRequest p = batch::sweep_point(c, 1);
  ASSERT_EQ(p.outputs.size(), 2u);
  EXPECT_EQ(p.outputs[0].iout_min, "0.05");
  EXPECT_EQ(p.outputs[1].iout_min, "0.05");
}

TEST(SweepCommandLine, Refusals) {
  const std::vector<std::vector<std::string>> cases = {
      {"--topology", "buck", "--vin", "7:12:1", "--ta", "0:50", "--vout", "5", "--iout", "1"},
      {"--topology", "buck", "--vin", "7:20", "--ta", "0:50", "--vout", "5", "--iout", "2:1:0.1"},
      {"--topology", "buck", "--vin", "7:20", "--ta", "0:50", "--vout", "5", "--iout", "1:2:0"},
      {"--topology", "buck", "--vin", "7:20", "--ta", "0:50", "--vout", "5", "--iout", "1:2:x"},
      {"--topology", "buck", "--vin", "7:20", "--ta", "0:50", "--vout", "5", "--iout", "1",
       "--map-out", "m.png"},
      {"--topology", "buck", "--vin", "7:20", "--ta", "0:50", "--vout", "5", "--iout", "1",
       "--save", "X"},
      // One part set twice: the second list would take the first one's place.
      {"--topology", "buck", "--vin", "7:20", "--ta", "0:50", "--vout", "5", "--iout", "1", "--set",
       "Cout=100u,220u", "--set", "Cout=330u,470u"},
  };
  for (const auto& args : cases) {
    SweepCommand c;
    std::string error;
    EXPECT_FALSE(batch::parse_sweep_command(args, c, error)) << args[9];
    EXPECT_FALSE(error.empty());
  }
}

TEST(SweepCsv, FieldsWithCommasAndQuotesAreQuoted) {
  EXPECT_EQ(batch::csv_line({"a", "b,c", "say \"x\""}), "a,\"b,c\",\"say \"\"x\"\"\"\n");
}

// The buck's chip by its peak switch current (7..20 V, 5 V, the standard
// inductor): below 0.65 A the VR6605, up to 1.3 A the VR6610, above it the
// VR6630 (0.4 A, 1 A and 1.2 A are the edge cases of the buck's rules), and
// Vinmax 45 V refused without the high-voltage parts.
TEST(SweepProgram, RowsInOrderWhateverTheJobsAndChipsByCurrent) {
  WorkDir dir;
  const std::string args =
      "sweep --topology buck --vinmin 7 --vinmax 20,45 --ta 0:50 --vout 5 --iout 0.4,1,1.2";
  const BatchResult one = run_batch(dir.path, args + " --jobs 1");
  const BatchResult many = run_batch(dir.path, args + " --jobs 4");
  ASSERT_EQ(one.exit_code, 0) << one.err;
  ASSERT_EQ(many.exit_code, 0) << many.err;
  EXPECT_EQ(one.out, many.out);

  const std::vector<std::string> lines = split_lines(one.out);
  ASSERT_EQ(lines.size(), 7u);
  const std::vector<std::string> head = fields(lines[0]);
  auto column = [&head](const std::string& name) {
    for (std::size_t i = 0; i < head.size(); ++i)
      if (head[i] == name) return i;
    ADD_FAILURE() << "no column " << name;
    return std::size_t{0};
  };
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"designed", "VR6605N-5"}, {"designed", "VR6610T-5"}, {"designed", "VR6630T-5"},
      {"refused", ""},           {"refused", ""},           {"refused", ""}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::vector<std::string> f = fields(lines[i + 1]);
    ASSERT_EQ(f.size(), head.size());
    EXPECT_EQ(f[column("status")], expected[i].first) << lines[i + 1];
    EXPECT_EQ(f[column("chip")], expected[i].second) << lines[i + 1];
  }
  EXPECT_EQ(fields(lines[4])[column("reason")], "Vinmax must be <= 40V");
  EXPECT_EQ(fields(lines[2])[column("vinmax")], "20");
  EXPECT_EQ(fields(lines[2])[column("iout")], "1");
  EXPECT_NEAR(std::stod(fields(lines[2])[column("L_design")]), 240e-6, 1e-12);
}

// Every input column of a row holds the input the design took, for every
// topology and number of outputs: the given values as given, the rest as
// the input column started them (a one-output flyback's row once had its
// output columns empty).
TEST(SweepProgram, EveryInputColumnIsFilled) {
  struct Case {
    const char* what;
    const char* args;
    std::vector<std::pair<const char*, const char*>> given;
  };
  const std::vector<Case> cases = {
      {"buck",
       "--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 0.5,1",
       {{"vinmin", "7"}, {"vinmax", "20"}, {"vout", "5"}, {"diode", "schottky"}}},
      {"boost",
       "--topology boost --vin 5:9 --ta 0:50 --vout 15 --iout 0.2,0.4",
       {{"vinmax", "9"}, {"vout", "15"}}},
      {"buck-boost",
       "--topology buckboost --vin 8:15 --ta 0:50 --vout -5 --iout 0.25,0.5",
       {{"tamax", "50"}, {"vout", "-5"}}},
      {"flyback, one output",
       "--topology flyback --vin 10:20 --ta 0:50 --vout 5 --iout 0.5,1",
       {{"vout", "5"}, {"vinmin", "10"}}},
      {"flyback, two outputs",
       "--topology flyback --vin 18:36 --ta 0:50 --vout 12 --iout 0.2,0.4 --vout -12 --iout 0.2",
       {{"vout1", "12"}, {"vout2", "-12"}, {"iout2", "0.2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    const BatchResult r = run_batch(dir.path, std::string("sweep ") + c.args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> lines = split_lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    const std::vector<std::string> head = fields(lines[0]);
    const auto status = std::find(head.begin(), head.end(), "status") - head.begin();
    for (std::size_t row = 1; row < lines.size(); ++row) {
      const std::vector<std::string> f = fields(lines[row]);
      ASSERT_EQ(f.size(), head.size());
      EXPECT_EQ(f[static_cast<std::size_t>(status)], "designed") << lines[row];
      // The inputs are the columns before "status".
      for (std::ptrdiff_t i = 0; i < status; ++i)
        EXPECT_FALSE(f[static_cast<std::size_t>(i)].empty()) << head[static_cast<std::size_t>(i)];
      for (const auto& [column, value] : c.given) {
        const auto at = std::find(head.begin(), head.end(), column);
        ASSERT_NE(at, head.end()) << column;
        EXPECT_EQ(f[static_cast<std::size_t>(at - head.begin())], value) << column;
      }
    }
  }
}

// A refused point's row holds the inputs the sweep gave it, also when its
// design stopped before taking them (a Vinmin the input column refuses).
TEST(SweepProgram, ARefusedRowHoldsTheInputsGiven) {
  WorkDir dir;
  const BatchResult r = run_batch(
      dir.path, "sweep --topology buck --vinmin 7,0 --vinmax 20 --ta 0:50 --vout 5 --iout 1");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = split_lines(r.out);
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> want = {"0", "20", "0", "50", "5", "1", "schottky", "refused"};
  const std::vector<std::string> row = fields(lines[2]);
  ASSERT_GE(row.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 8), want) << lines[2];
}

// The map is a PNG picture of its set size.
TEST(SweepProgram, FeasibilityMapPicture) {
  WorkDir dir;
  const BatchResult r = run_batch(dir.path,
                                  "sweep --topology buck --vinmin 7 --vinmax 12:44:4 --ta 0:50 "
                                  "--vout 5 --iout 0.2:3.6:0.2 --out rows.csv --map-out map.png");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(split_lines(slurp(dir.path / "rows.csv")).size(), 1u + 9 * 18);
  const std::string png = slurp(dir.path / "map.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  auto be32 = [&png](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 1100u);
  EXPECT_EQ(be32(20), 760u);
}

}  // namespace
}  // namespace av::test
