// The boost's design-file body: the lines it writes after the common part,
// a design read back bit for bit, the loop checked again from what was
// read, and files the boost refuses. The expected lines come from
// boost_expected.py.
#include <string>
#include <vector>

#include "converters/boost_rig.h"
#include "support/text_files.h"

namespace av::test::boost_tests {
namespace {

// A design through its parts and a thermal check in TO-220 without a sink.
std::string saved_design(BoostRig& rig, const BoostInputs& in, std::vector<std::string> inductor) {
  rig.parts(in, std::move(inductor));
  rig.b.check_stability();
  rig.engineer.answers = {"T", "N"};
  rig.b.thermal_dialog();
  LineWriter out;
  rig.b.save_design(out);
  return out.data();
}

// The lines after the chip-name line (the last line that holds the chip
// name: the regulator's entry before it names the chip too).
std::vector<std::string> body_after(const std::vector<std::string>& lines,
                                    const std::string& chip_name) {
  for (std::size_t i = lines.size(); i-- > 0;)
    if (lines[i] == chip_name) return {lines.begin() + static_cast<long>(i) + 1, lines.end()};
  ADD_FAILURE() << "no chip-name line " << chip_name;
  return {};
}

struct Recalled {
  BoostRig rig;
  LineReader reader;
  explicit Recalled(const std::string& text) : reader("TEST.SAV", text) {
    std::string keyword;
    reader.next(keyword);
    EXPECT_EQ(keyword, "BOOST");
    rig.b.load_design(reader);
  }
};

TEST(BoostDesignFile, WorkedExampleBodyLines) {
  BoostRig rig;
  const std::string text = saved_design(rig, {}, {"Y"});
  const std::vector<std::string> lines = crlf_lines(text);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "BOOST");
  // -12: no divider lines.
  const std::vector<std::string> body = {
      " 5.0000000000E+00", " 6.0000000000E+00",
      "schottky",          " 5.0000000000E+01",
      " 0.0000000000E+00", " 1.2000000000E+01",
      " 5.0000000000E-01", " 0.0000000000E+00",
      " 1.2000000000E-01", " 1.3700000000E-04",
      " 6.2500000000E-05", " 2.1782769231E+03",
      " 3.8956906306E-07", " 1.0971406038E-03",
      " 7.1395881007E-02", " 1.0000000000E-05",
      " 1.6807692308E+00", " 4.5620437956E-01",
      " 1.6896406513E+00", " 3.1000000000E+00",
      " 5.7017543860E-01", "FALSE",
      " 5.0000000000E-01", " 7.9280729034E+01",
  };
  EXPECT_EQ(body_after(lines, "VR6650T-12"), body);
}

TEST(BoostDesignFile, ReadBackAndWrittenAgainBitForBit) {
  const struct {
    const char* what;
    BoostInputs in;
    std::vector<std::string> inductor;
    const char* chip_name;
    std::size_t body_lines;
    double crossover_hz, phase_margin;
  } cases[] = {
      {"-12, standard inductor", {}, {"Y"}, "VR6650T-12", 24, 699.78007212, 65.3463194005},
      // Two lines more: R1 and R2.
      {"adjustable, typed inductor",
       {.vout = 9, .ilmin = 0.2},
       {"N", "L", "100u"},
       "VR6650T-ADJ",
       26,
       744.971301912,
       70.0208673971},
  };
  for (const auto& c : cases) {
    BoostRig rig;
    const std::string text = saved_design(rig, c.in, c.inductor);
    EXPECT_EQ(body_after(crlf_lines(text), c.chip_name).size(), c.body_lines) << c.what;

    Recalled back(text);
    ASSERT_FALSE(back.reader.failed()) << c.what << ": " << back.reader.error();
    EXPECT_TRUE(back.reader.at_end()) << c.what;
    LineWriter again;
    back.rig.b.save_design(again);
    EXPECT_EQ(again.data(), text) << c.what;
    EXPECT_EQ(back.rig.b.custom_inductor, rig.b.custom_inductor) << c.what;
    EXPECT_NEAR(back.rig.b.tj, rig.b.tj, 1e-8) << c.what;  // kept to 11 digits

    // The loop is worked out again from the stored duty cycle and the parts.
    back.rig.b.check_stability();
    EXPECT_NEAR(get_real(*back.rig.b.misc, "Crossover Freq"), c.crossover_hz, 2e-4) << c.what;
    EXPECT_NEAR(get_real(*back.rig.b.misc, "Phase margin"), c.phase_margin, 1e-4) << c.what;
  }
}

TEST(BoostDesignFile, FastDiodeWordAndTheTypedInductorFlag) {
  BoostRig rig;
  const std::string text = saved_design(
      rig, {.vinmin = 8, .vinmax = 10, .vout = 15, .ilmax = 0.3, .ilmin = 0.1, .fast = true},
      {"N", "I", "0.5"});
  const std::vector<std::string> body = body_after(crlf_lines(text), "VR6650T-15");
  ASSERT_EQ(body.size(), 24u);
  EXPECT_EQ(body[2], "fast");
  EXPECT_EQ(body[21], "TRUE");
  EXPECT_EQ(body[22], " 8.0000000000E-01");
  Recalled back(text);
  ASSERT_FALSE(back.reader.failed()) << back.reader.error();
  EXPECT_TRUE(back.rig.b.fast_diode);
  EXPECT_TRUE(back.rig.b.custom_inductor);
  EXPECT_DOUBLE_EQ(back.rig.b.vf, 0.8);
}

TEST(BoostDesignFile, FilesTheModelsCannotUseAreRefused) {
  BoostRig rig;
  const std::string text = saved_design(rig, {}, {"Y"});
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    const std::size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(t.find(from, at + 1), std::string::npos) << from << " is not unique";
    return t.replace(at, from.size(), to);
  };
  const struct {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      // The chosen 150 uH inductor (the limit is 137 uH).
      {"an inductor of 0 H", replaced("\r\n 1.5000000000E-04\r\n", "\r\n 0.0000000000E+00\r\n"),
       "Its L, Cout, Rc and Cc must all be > 0."},
      // Ilmax in the body, after Vout.
      {"no load current",
       replaced("\r\n 1.2000000000E+01\r\n 5.0000000000E-01\r\n 0.0000000000E+00\r\n",
                "\r\n 1.2000000000E+01\r\n 0.0000000000E+00\r\n 0.0000000000E+00\r\n"),
       "Its Vinmin, Vinmax, Vout, Ilmax or duty cycle is out of range."},
      {"a body that ends early", text.substr(0, text.size() - 19), "TEST.SAV ended early."},
  };
  for (const auto& c : cases) {
    Recalled back(c.text);
    EXPECT_TRUE(back.reader.failed()) << c.what;
    EXPECT_EQ(back.reader.error().substr(0, std::string(c.error).size()), c.error) << c.what;
  }
}

}  // namespace
}  // namespace av::test::boost_tests
