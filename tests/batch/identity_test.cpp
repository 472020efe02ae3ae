// The same design made at the keyboard (a key script) and with `ampervale
// design` must leave byte-identical NAME.SAV and NAME.LST files, for every
// topology and for the paths through the dialogue that the options choose:
// the inductor or transformer choice, component and property edits, the
// thermal check in each kind of package, a recalled design changed.
#include <gtest/gtest.h>

#include <string>

#include "batch/batch_run.h"
#include "e2e/run_program.h"

namespace av::test {
namespace {

struct IdentityCase {
  const char* name;
  // Keys after the title screens, up to and including the answer to
  // "Modify this design?"; the save as ID and the questions after it follow.
  const char* keys;
  const char* args;  // the same design on the command line, without --save
};

const IdentityCase kCases[] = {
    {"buck, the worked example with a part and its ESR edited, TO-220",
     "3 7<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n"
     "Y                                # standard inductor\n"
     "Y <Space> 470u<Enter> <Up> <Space> 100m<Enter> <End> <End>\n"
     "Y T N                            # thermal check in TO-220, no heat sink\n"
     "N\n",
     "--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --set Cout=470u --set Cout.ESR=100m "
     "--thermal T"},
    {"buck, adjustable, fast diode, a typed ripple current, copper area in N",
     "3 7<Enter> 20<Enter> 50<Enter> 0<Enter> 3.3<Enter> 0.4<Enter> F <End>\n"
     "N I 1<Enter>                     # ripple current 1 A: discontinuous\n"
     "N Y N 3 3<Enter>                 # thermal check in N, 2 oz copper, 3 square inches\n"
     "N\n",
     "--topology buck --vin 7:20 --ta 0:50 --vout 3.3 --iout 0.4 --diode fast --inductor I=1 "
     "--thermal N:3 --copper-weight 3"},
    {"buck, military range, a typed inductance, TO-3 with a heat sink",
     "3 10<Enter> 30<Enter> 85<Enter> -55<Enter> 5<Enter> 0.8<Enter> <End>\n"
     "<Space> <Space> <Space>          # the military part and the cold ESR box\n"
     "N L 330u<Enter>\n"
     "N Y Y 5<Enter>                   # thermal check: a 5 C/W heat sink\n"
     "N\n",
     "--topology buck --vin 10:30 --ta -55:85 --vout 5 --iout 0.8 --inductor L=330u "
     "--thermal K:5"},
    {"boost, military, a typed inductance and four parts edited",
     "1 5<Enter> 9<Enter> 50<Enter> -41<Enter> 15<Enter> 0.4<Enter> 0.1<Enter> <Down> <End>\n"
     "<Space> <Space> <Space>          # the military part and the cold ESR box\n"
     "N L 47u<Enter>\n"
     "Y <Space> 470u<Enter> 100u<Enter> 1u<Enter> <Down> 2.2k<Enter> <End>\n"
     "Y N                              # thermal check in TO-3, no heat sink\n"
     "N\n",
     "--topology boost --vin 5:9 --ta -41:50 --vout 15 --iout 0.4 --iout-min 0.1 "
     "--inductor L=47u --set Cout=470u --set Cin=100u --set Cc=1u --set Rc=2.2k --thermal K"},
    {"boost, a typed ripple current and output ripple, the burst note taken",
     "1 5<Enter> 6<Enter> 50<Enter> 0<Enter> 12<Enter> 0.5<Enter> <Down> <Down> 0.2<Enter> "
     "<End>\n"
     "N I 0.5<Enter> <Space> N         # the burst note; go on\n"
     "N Y T Y 10<Enter>                # thermal check in TO-220 with a 10 C/W heat sink\n"
     "N\n",
     "--topology boost --vin 5:6 --ta 0:50 --vout 12 --iout 0.5 --vripple 0.2 --inductor I=0.5 "
     "--thermal T:10"},
    {"buck-boost, the standard inductor, TO-220",
     "4 10<Enter> 15<Enter> 50<Enter> 0<Enter> -5<Enter> 0.5<Enter> <End>\n"
     "Y N Y T N\n"
     "N\n",
     "--topology buckboost --vin 10:15 --ta 0:50 --vout -5 --iout 0.5 --thermal T"},
    {"buck-boost, fast diode, a typed inductance, copper area in M",
     "4 12<Enter> 20<Enter> 40<Enter> 0<Enter> -12<Enter> 0.3<Enter> F <End>\n"
     "N 150u<Enter>\n"
     "N Y M 1 4<Enter>                 # thermal check in M, 1/2 oz copper, 4 square inches\n"
     "N\n",
     "--topology buckboost --vin 12:20 --ta 0:40 --vout -12 --iout 0.3 --diode fast "
     "--inductor L=150u --thermal M:4 --copper-weight 1"},
    {"flyback, one output, the automatic continuous transformer, both notes taken",
     "2 1 10<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n"
     "Y C 0<Enter>                     # automatic, continuous, leakage 2 % of Lp\n"
     "<Space> <Space> N                # burst and runaway notes; go on\n"
     "N N\n"
     "N\n",
     "--topology flyback --vin 10:20 --ta 0:50 --vout 5 --iout 1"},
    {"flyback, a symmetric pair on the catalogue transformer, TO-220",
     "2 2 10<Enter> 20<Enter> 50<Enter> 0<Enter> 15<Enter> 0.2<Enter> 0.05<Enter> <Enter> "
     "<Enter> -15<Enter> 0.2<Enter> 0.05<Enter> <End>\n"
     "N <Space> N                      # the standard transformer; the runaway note\n"
     "N Y T N\n"
     "N\n",
     "--topology flyback --vin 10:20 --ta 0:50 --vout 15 --iout 0.2 --vout -15 --iout 0.2 "
     "--iout-min 0.05 --thermal T"},
    {"flyback, two outputs with fast diodes, the automatic discontinuous transformer",
     "2 2 10<Enter> 20<Enter> 50<Enter> 0<Enter> 12<Enter> 0.5<Enter> <Enter> F <Enter> "
     "<Enter> 5<Enter> 0.3<Enter> <Enter> F <End>\n"
     "Y D 5<Enter> <Space> N           # discontinuous, leakage 5 % of Lp; the burst note\n"
     "N N\n"
     "N\n",
     "--topology flyback --vin 10:20 --ta 0:50 --vout 12 --iout 0.5 --vout 5 --iout 0.3 "
     "--diode fast --transformer discontinuous --leakage 5"},
    {"flyback, the engineer's own transformer",
     "2 1 10<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n"
     "N 100u<Enter> 0.5<Enter> 2u<Enter> <Space> N\n"
     "N N\n"
     "N\n",
     "--topology flyback --vin 10:20 --ta 0:50 --vout 5 --iout 1 --transformer Lp=100u,N1=0.5 "
     "--leakage 2u"},
};

void expect_same_files(const std::filesystem::path& keyboard, const std::filesystem::path& batch,
                       const std::string& name) {
  for (const char* ext : {".SAV", ".LST"}) {
    const std::string a = slurp(keyboard / (name + ext));
    const std::string b = slurp(batch / (name + ext));
    ASSERT_FALSE(a.empty()) << name << ext << " was not saved at the keyboard";
    ASSERT_FALSE(b.empty()) << name << ext << " was not saved by the batch run";
    EXPECT_TRUE(a == b) << name << ext << " differs";
  }
}

TEST(DesignCommand, SavesTheFilesTheKeyboardSaves) {
  for (const IdentityCase& c : kCases) {
    SCOPED_TRACE(c.name);
    WorkDir keyboard, batch;
    const RunResult k = run_program(
        keyboard.path, std::string("<Space> <Space> ") + c.keys + "Y ID<Enter> N N N N N\n");
    ASSERT_EQ(k.exit_code, 0) << k.err << "\n" << k.last_screen();
    const BatchResult b = run_batch(batch.path, std::string("design ") + c.args + " --save ID");
    ASSERT_EQ(b.exit_code, 0) << b.err;
    expect_same_files(keyboard.path, batch.path, "ID");
  }
}

// A saved design recalled, a part edited and saved again under a new name.
TEST(DesignCommand, ChangesARecalledDesignAsTheKeyboardDoes) {
  WorkDir keyboard, batch;
  const std::string first = std::string("design ") + kCases[0].args + " --save ID";
  ASSERT_EQ(run_batch(keyboard.path, first).exit_code, 0);
  ASSERT_EQ(run_batch(batch.path, first).exit_code, 0);
  const RunResult k = run_program(keyboard.path,
                                  "<Space> <Space> O <Enter>   # the one design file\n"
                                  "Y N                         # change it, not its inputs\n"
                                  "Y <Space> 1m<Enter> <End>   # Cout 1 mF\n"
                                  "N N Y ID2<Enter> N N N N N\n");
  ASSERT_EQ(k.exit_code, 0) << k.err << "\n" << k.last_screen();
  const BatchResult b = run_batch(batch.path, "design --recall ID --set Cout=1m --save ID2");
  ASSERT_EQ(b.exit_code, 0) << b.err;
  expect_same_files(keyboard.path, batch.path, "ID2");
}

}  // namespace
}  // namespace av::test
