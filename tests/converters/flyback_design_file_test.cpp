// The flyback's design-file body: the keyword and outputs lines, the lines
// it writes after the common part, the transformer block, a design read
// back bit for bit, the loop checked again from what was read, and files
// the flyback refuses. The expected lines come from flyback_expected.py.
#include <string>
#include <vector>

#include "converters/flyback_rig.h"
#include "support/text_files.h"

namespace av::test::flyback_tests {
namespace {

// A design through its parts, a stability check and a thermal check in
// TO-220 without a sink.
std::string saved_design(FlybackRig& rig, const FlybackInputs& in,
                         const std::vector<std::string>& answers = kContinuous) {
  rig.parts(in, answers);
  rig.f.check_stability();
  rig.engineer.answers = {"T", "N"};
  rig.f.thermal_dialog();
  LineWriter out;
  rig.f.save_design(out);
  return out.data();
}

// The lines after the chip-name line (the last line that holds the chip
// name alone: the regulator's entry before it names the chip too).
std::vector<std::string> body_after(const std::vector<std::string>& lines,
                                    const std::string& chip_name) {
  for (std::size_t i = lines.size(); i-- > 0;)
    if (lines[i] == chip_name) return {lines.begin() + static_cast<long>(i) + 1, lines.end()};
  ADD_FAILURE() << "no chip-name line " << chip_name;
  return {};
}

// A design file read as the recall reads it: keyword and outputs lines,
// then the body by the converter made for that many outputs.
struct Recalled {
  explicit Recalled(const std::string& text, int outputs) : rig(outputs), reader("TEST.SAV", text) {
    std::string line;
    reader.next(line);
    EXPECT_EQ(line, "FLYBACK");
    reader.next(line);
    EXPECT_EQ(line, std::to_string(outputs));
    rig.f.load_design(reader);
  }
  FlybackRig rig;
  LineReader reader;
};

struct BodyCase {
  const char* what;
  FlybackInputs in;
  const char* chip_name;
  std::vector<std::string> body;
  double crossover_hz, phase_margin;
};

const BodyCase kBodies[] = {
    {"the example",
     {},
     "VR6650T-ADJ",
     {" 1.0000000000E+01",
      " 2.0000000000E+01",
      " 5.0000000000E+01",
      " 0.0000000000E+00",
      " 5.0000000000E+00",
      " 1.0000000000E+00",
      " 5.0000000000E-02",
      " 0.0000000000E+00",
      "schottky",
      " 5.0000000000E-01",
      " 1.1200000000E+00",
      " 6.9719241122E-04",
      " 2.6584254852E-02",
      " 1.8808125441E+00",
      " 4.7000000000E-05",
      " 1.0000000000E-06",
      " 1.1200000000E+00",
      " 4.9107142857E+00",
      " 0.0000000000E+00",
      " 5.5000000000E+00",
      " 7.0000000000E-01",
      " 1.1200000000E+00",
      " 1.2200000000E-06",
      " 9.9024780445E+02",
      " 3.3690368394E-07",
      " 6.0971659919E+03",
      " 2.0000000000E+03",
      " 0.0000000000E+00",
      " 0.0000000000E+00",
      " 2.3568085431E+00",
      " 0.0000000000E+00",
      " 2.4910714286E+01",
      " 0.0000000000E+00",
      " 6.1000000000E-05",
      " 0.0000000000E+00",
      " 3.4801316123E-01",
      "FALSE",
      "TRUE"},
     1344.98198249,
     68.61042686},
    // The -12 chip: no divider lines. A clamp: Rs, Cs, Vclamp, P_Rs.
    {"two outputs",
     two_outputs(),
     "VR6650T-12",
     {" 1.8000000000E+01",
      " 3.6000000000E+01",
      " 5.0000000000E+01",
      " 0.0000000000E+00",
      " 1.2000000000E+01",
      " 3.0000000000E-01",
      " 1.2000000000E-01",
      " 3.0000000000E-02",
      "schottky",
      " 5.0000000000E-01",
      "-5.0000000000E+00",
      " 1.0000000000E-01",
      " 5.0000000000E-02",
      " 1.0000000000E-02",
      "fast",
      " 8.0000000000E-01",
      " 2.0400000000E+00",
      " 1.1921124424E-04",
      " 1.9903425152E-01",
      " 6.0291130339E-01",
      " 9.4656000000E-01",
      " 9.5368995392E-05",
      " 9.4487094051E-02",
      " 5.2917279870E-01",
      " 4.7000000000E-05",
      " 1.0000000000E-06",
      " 7.0665600000E-01",
      " 6.1274509804E+00",
      " 4.1000000000E-01",
      " 4.3300000000E+00",
      " 7.0000000000E-01",
      " 2.0400000000E+00",
      " 2.0400000000E-06",
      " 7.7088743139E+02",
      " 4.4680963395E-07",
      " 6.9143124368E+03",
      " 6.2718809621E-09",
      " 1.4545514555E+00",
      " 4.9627450980E+01",
      " 4.2127450980E+01",
      " 1.1239762164E-01",
      " 1.0200000000E-04",
      " 0.0000000000E+00",
      " 2.6267126166E-01",
      "FALSE",
      "TRUE"},
     1634.15468077,
     65.19697728},
    {"three outputs",
     three_outputs(),
     "VR6650T-ADJ",
     {" 1.0000000000E+01",
      " 2.0000000000E+01",
      " 5.0000000000E+01",
      " 0.0000000000E+00",
      " 5.0000000000E+00",
      " 5.0000000000E-01",
      " 5.0000000000E-02",
      " 5.0000000000E-02",
      "schottky",
      " 5.0000000000E-01",
      " 1.2000000000E+01",
      " 1.0000000000E-01",
      " 1.2000000000E-01",
      " 1.0000000000E-02",
      "schottky",
      " 5.0000000000E-01",
      "-1.2000000000E+01",
      " 1.0000000000E-01",
      " 1.2000000000E-01",
      " 1.0000000000E-02",
      "schottky",
      " 5.0000000000E-01",
      " 1.1900000000E+00",
      " 5.0212087015E-04",
      " 4.4832320907E-02",
      " 1.1152668206E+00",
      " 2.7045454545E+00",
      " 4.1843405846E-05",
      " 3.6332705463E-01",
      " 3.3028093689E-01",
      " 2.7045454545E+00",
      " 4.1843405846E-05",
      " 3.6332705463E-01",
      " 3.3028093689E-01",
      " 4.7000000000E-05",
      " 1.0000000000E-06",
      " 1.1359090909E+00",
      " 4.6218487395E+00",
      " 4.9000000000E-01",
      " 5.2500000000E+00",
      " 7.0000000000E-01",
      " 1.1900000000E+00",
      " 1.1800000000E-06",
      " 1.3934091502E+03",
      " 2.3789332689E-07",
      " 6.0971659919E+03",
      " 2.0000000000E+03",
      " 0.0000000000E+00",
      " 0.0000000000E+00",
      " 2.3413397956E+00",
      " 0.0000000000E+00",
      " 2.4621848739E+01",
      " 0.0000000000E+00",
      " 5.9000000000E-05",
      " 0.0000000000E+00",
      " 3.3438715953E-01",
      "FALSE",
      "TRUE"},
     1579.38555284,
     71.25587485},
};

TEST(FlybackDesignFile, KeywordOutputsBodyThenTheTransformer) {
  for (const BodyCase& c : kBodies) {
    FlybackRig rig(c.in);
    const std::vector<std::string> lines = crlf_lines(saved_design(rig, c.in));
    ASSERT_GE(lines.size(), 2u) << c.what;
    EXPECT_EQ(lines[0], "FLYBACK") << c.what;
    EXPECT_EQ(lines[1], std::to_string(c.in.outputs.size())) << c.what;
    const std::vector<std::string> after = body_after(lines, c.chip_name);
    ASSERT_GT(after.size(), c.body.size()) << c.what;
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + c.body.size()), c.body)
        << c.what;
    // The transformer block follows: its name, its value block.
    EXPECT_EQ(after[c.body.size()], "T1") << c.what;
  }
}

TEST(FlybackDesignFile, ReadBackAndWrittenAgainBitForBit) {
  for (const BodyCase& c : kBodies) {
    FlybackRig rig(c.in);
    const std::string text = saved_design(rig, c.in);
    Recalled back(text, static_cast<int>(c.in.outputs.size()));
    ASSERT_FALSE(back.reader.failed()) << c.what << ": " << back.reader.error();
    EXPECT_TRUE(back.reader.at_end()) << c.what;
    LineWriter again;
    back.rig.f.save_design(again);
    EXPECT_EQ(again.data(), text) << c.what;
    const FlybackConverter& f = back.rig.f;
    ASSERT_NE(f.transformer, nullptr) << c.what;
    EXPECT_DOUBLE_EQ(property_real(*f.transformer, "Lp"), rig.f.lp) << c.what;
    EXPECT_EQ(f.continuous, rig.f.continuous) << c.what;
    for (int i = 0; i < f.outputs; ++i) {
      EXPECT_EQ(f.fast_diode[i], rig.f.fast_diode[i]) << c.what;
      EXPECT_NEAR(f.n[i], rig.f.n[i], 1e-10) << c.what;
    }
    // The loop is worked out again from the stored duty cycle, turns
    // ratios and the parts.
    back.rig.f.check_stability();
    EXPECT_NEAR(get_real(*f.misc, "Crossover Freq"), c.crossover_hz, 2e-4) << c.what;
    EXPECT_NEAR(get_real(*f.misc, "Phase margin"), c.phase_margin, 1e-4) << c.what;
    // ... and the schematic draws the same values.
    const SchematicRequest drawn = f.schematic_request(), designed = rig.f.schematic_request();
    EXPECT_EQ(drawn.rs, designed.rs) << c.what;
    EXPECT_EQ(drawn.cout, designed.cout) << c.what;
    EXPECT_EQ(drawn.lp, designed.lp) << c.what;
  }
}

TEST(FlybackDesignFile, ADiscontinuousDesignAndTheCataloguePartReadBackAlike) {
  const struct {
    const char* what;
    FlybackInputs in;
    std::vector<std::string> answers;
    const char* mode_flag;
  } cases[] = {
      {"discontinuous", {}, {"Y", "D", "0"}, "FALSE"},
      {"the catalogue transformer", symmetric_pair(), {"N"}, "TRUE"},
  };
  for (const auto& c : cases) {
    FlybackRig rig(c.in);
    const std::string text = saved_design(rig, c.in, c.answers);
    Recalled back(text, static_cast<int>(c.in.outputs.size()));
    ASSERT_FALSE(back.reader.failed()) << c.what << ": " << back.reader.error();
    LineWriter again;
    back.rig.f.save_design(again);
    EXPECT_EQ(again.data(), text) << c.what;
    EXPECT_EQ(identities(*back.rig.f.transformer), identities(*rig.f.transformer)) << c.what;
    // The last body line before the transformer is the mode.
    const std::vector<std::string> lines = crlf_lines(text);
    std::size_t t1 = lines.size();
    while (t1-- > 0 && lines[t1] != "T1") {
    }
    ASSERT_GT(t1, 2u) << c.what;
    EXPECT_EQ(lines[t1 - 1], c.mode_flag) << c.what;
    EXPECT_EQ(lines[t1 - 2], "FALSE") << c.what;  // the reserved flag
  }
}

TEST(FlybackDesignFile, FilesTheModelsCannotUseAreRefused) {
  FlybackRig rig;
  const std::string text = saved_design(rig, {});
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    const std::size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(t.find(from, at + 1), std::string::npos) << from << " is not unique";
    return t.replace(at, from.size(), to);
  };
  const std::string t1 = text.substr(text.rfind("\r\nT1\r\n") + 2);
  const struct {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      // The chosen 1 mF output capacitor.
      {"an output capacitor of 0 F",
       replaced("\r\n 1.0000000000E-03\r\n", "\r\n 0.0000000000E+00\r\n"),
       "Its Rc, Cc and output capacitors must all be > 0."},
      // N1 in the body, after the output lines.
      {"a turns ratio of 0",
       replaced("\r\nschottky\r\n 5.0000000000E-01\r\n 1.1200000000E+00\r\n",
                "\r\nschottky\r\n 5.0000000000E-01\r\n 0.0000000000E+00\r\n"),
       "Its Vinmin, Vinmax, outputs, turns ratios or duty cycle are out of range."},
      {"no transformer", text.substr(0, text.size() - t1.size()), "Part name missing in"},
      {"a body that ends early", text.substr(0, text.size() - t1.size() - 7),
       "TEST.SAV ended early."},
  };
  for (const auto& c : cases) {
    Recalled back(c.text, 1);
    EXPECT_TRUE(back.reader.failed()) << c.what;
    EXPECT_EQ(back.reader.error().substr(0, std::string(c.error).size()), c.error) << c.what;
  }
}

}  // namespace
}  // namespace av::test::flyback_tests
