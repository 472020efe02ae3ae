// The built program while the disk fails under it. A preloaded shim
// (io_fault_shim.c) makes one chosen write, fsync, close or rename of the
// files of one name fail, as a full disk (ENOSPC) or a failing one (EIO)
// would. Every time, the program must say so, go on to the end of the
// session, leave no half-written file of its own behind, and keep the
// design and part list that were there before byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace av::test {
namespace {

// One injected fault: the `nth` call of the kind `call` on a file whose name
// matches `file` fails with `error`, and the `times` - 1 calls after it too
// (every one after it for 0: a disk that stays full).
struct Fault {
  std::string call;  // write, fsync, close or rename
  std::string file;  // a file-name pattern
  std::string error = "ENOSPC";
  int nth = 1;
  int times = 1;
};

// The environment of the runs made while it lives: the shim preloaded and
// told its fault, the previous values put back afterwards.
class FaultEnvironment {
 public:
  FaultEnvironment(const Fault& fault, const std::filesystem::path& log) {
    set("LD_PRELOAD", AV_FAULT_SHIM);
    set("AV_FAULT_CALL", fault.call);
    set("AV_FAULT_FILE", fault.file);
    set("AV_FAULT_ERRNO", fault.error);
    set("AV_FAULT_NTH", std::to_string(fault.nth));
    set("AV_FAULT_TIMES", std::to_string(fault.times));
    set("AV_FAULT_LOG", log.string());
    // In the sanitizer build the runtime refuses to start behind a preloaded
    // library; the shim passes every call on to the next definition, which
    // there is the runtime's own, so nothing escapes it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    set("ASAN_OPTIONS",
        (asan && *asan ? std::string(asan) + ":" : std::string()) + "verify_asan_link_order=0");
  }
  ~FaultEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
    }
  }
  FaultEnvironment(const FaultEnvironment&) = delete;
  FaultEnvironment& operator=(const FaultEnvironment&) = delete;

 private:
  struct Saved {
    std::string name, value;
    bool had;
  };
  void set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved_.push_back({name, old ? old : "", old != nullptr});
    setenv(name.c_str(), value.c_str(), 1);
  }
  std::vector<Saved> saved_;
};

// The names in a directory that the program made: the runner's own files
// (.keys.txt, .screen.log, .stdout, .stderr) and the shim's log start with a
// dot and are left out.
std::set<std::string> program_files(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name[0] != '.') names.insert(name);
  }
  return names;
}

// The files that came since `before`, apart from those `allowed`.
std::set<std::string> stray_files(const std::filesystem::path& dir,
                                  const std::set<std::string>& before,
                                  const std::set<std::string>& allowed) {
  std::set<std::string> stray;
  for (const std::string& name : program_files(dir))
    if (!before.count(name) && !allowed.count(name)) stray.insert(name);
  return stray;
}

std::string description(const std::string& name, const Fault& f) {
  return name + ": " + f.call + " #" + std::to_string(f.nth) +
         (f.times == 0  ? " on"
          : f.times > 1 ? " x" + std::to_string(f.times)
                        : "") +
         " of " + f.file + " (" + f.error + ")";
}

std::string joined(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += n + " ";
  return text;
}

// The shell command of one `ampervale` run in `dir`, its output to files.
RunResult run_batch(const std::filesystem::path& dir, const std::string& args) {
  const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(AV_BINARY) + "' " + args +
                          " >.stdout 2>.stderr </dev/null";
  const int status = std::system(cmd.c_str());
  RunResult r;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = slurp(dir / ".stdout");
  r.err = slurp(dir / ".stderr");
  return r;
}

// The design that was saved as OLD before each run: another buck than the
// one the runs design, so a file replaced by the new design shows.
constexpr const char* kOldDesign =
    "design --topology buck --vin 9:24 --ta 0:50 --vout 3.3 --iout 0.5 --save OLD";
// The design of every run, at the keyboard and on the command line.
constexpr const char* kNewDesignKeys =
    "<Space> <Space> N 3     # past the titles; a new buck\n"
    "7<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n"
    "Y N N N                 # standard inductor; no edits, thermal check or changes\n";
constexpr const char* kNewDesignArgs =
    "design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1";

// The old design and part list, and the design file a fault-free save of
// the new design writes; made once by the program itself.
struct Designs {
  std::string old_sav, old_lst, new_sav;
};

const Designs& designs() {
  static const Designs made = [] {
    Designs d;
    WorkDir clean;
    if (run_batch(clean.path, kOldDesign).exit_code == 0) {
      d.old_sav = slurp(clean.path / "OLD.SAV");
      d.old_lst = slurp(clean.path / "OLD.LST");
    }
    if (run_batch(clean.path, std::string(kNewDesignArgs) + " --save OLD").exit_code == 0)
      d.new_sav = slurp(clean.path / "OLD.SAV");
    return d;
  }();
  return made;
}

// A fresh working directory holding OLD.SAV and OLD.LST, for one run.
class Scene {
 public:
  Scene() {
    spit(dir_.path / "OLD.SAV", designs().old_sav);
    spit(dir_.path / "OLD.LST", designs().old_lst);
    before_ = program_files(dir_.path);
  }

  const std::filesystem::path& path() const { return dir_.path; }
  std::filesystem::path fault_log() const { return dir_.path / ".faults"; }

  // Checks what holds after every fault: it was met, no file of the
  // program's own came beside `allowed`, and the old part list is whole.
  // The old design is whole unless the part list alone failed, when it is
  // the new design exactly.
  void expect_files_safe(const Fault& fault, const std::set<std::string>& allowed,
                         bool design_saved) const {
    EXPECT_FALSE(slurp(fault_log()).empty()) << description("the fault", fault) << " was never met";
    EXPECT_EQ(joined(stray_files(dir_.path, before_, allowed)), "");
    EXPECT_TRUE(slurp(dir_.path / "OLD.SAV") ==
                (design_saved ? designs().new_sav : designs().old_sav))
        << "OLD.SAV is not " << (design_saved ? "the new design" : "the old design");
    EXPECT_TRUE(slurp(dir_.path / "OLD.LST") == designs().old_lst)
        << "OLD.LST is not the old part list";
  }

 private:
  WorkDir dir_;
  std::set<std::string> before_;
};

// Both designs made, and different: without that, "the old file is intact"
// could not tell a kept file from one written again.
bool designs_made() {
  const Designs& d = designs();
  return !d.old_sav.empty() && !d.old_lst.empty() && !d.new_sav.empty() && d.new_sav != d.old_sav;
}

// ---------------------------------------------------------------------------
// The interactive program, through key scripts.

struct SessionCase {
  const char* name;
  Fault fault;
  std::string options;            // beside --keys and --screen-log
  std::string keys;               // after the design, to the last "Do another circuit?"
  std::string notice;             // the message that reports the fault
  std::set<std::string> allowed;  // new files the run may leave
  bool design_saved = false;      // OLD.SAV holds the new design afterwards
};

// Saving as NEW beside OLD: refused, asked again, not saved.
const std::string kSaveNew = "Y NEW<Enter> <Space> N   N N N N\n";
// Saving over OLD: the question, refused, asked again, not saved.
const std::string kSaveOver = "Y OLD<Enter> Y <Space> N   N N N N\n";
// Saving over OLD when the part list fails: the design is saved, no viewer.
const std::string kListFails = "Y OLD<Enter> Y <Space>   N N N N\n";
// Not saved, no schematic shown; the picture file's box.
const std::string kPicture = "N   N <Space> N N N\n";
// Not saved, no schematic shown, print the circuit: refused at once, or
// after the printer question.
const std::string kPrintRefused = "N   N Y <Space> N N\n";
const std::string kPrintEpson = "N   N Y E <Space> N N\n";
// Not saved, no schematic, no circuit printed; the part list printed.
const std::string kPrintList = "N   N N Y <Space> N\n";

const std::string kSaveError = "Error opening file \"";

std::vector<SessionCase> session_cases() {
  std::vector<SessionCase> cases;
  const std::vector<std::string> calls = {"write", "fsync", "close", "rename"};
  for (const std::string& call : calls) {
    cases.push_back(
        {"save_new", {call, "NEW.SAV*"}, "", kSaveNew, kSaveError + "NEW\" error#: 28", {}});
    cases.push_back({"save_over",
                     {call, "OLD.SAV*", "EIO"},
                     "",
                     kSaveOver,
                     kSaveError + "OLD\" error#: 5",
                     {}});
    cases.push_back({"part_list",
                     {call, "OLD.LST*"},
                     "",
                     kListFails,
                     "Could not open part list file: OLD.LST",
                     {},
                     true});
  }
  // A picture is written in place: the file may stay behind, nothing else.
  for (const std::string ending : {"pbm", "png", "svg", "pdf"}) {
    for (const std::string call : {"write", "close"})
      cases.push_back({"picture",
                       {call, "pic." + ending},
                       "--schematic-out pic." + ending,
                       kPicture,
                       "The schematic could not be written to",
                       {"pic." + ending}});
  }
  const std::string printer = "--printer out.prn";
  const std::string refused = "Unable to access printer.";
  cases.push_back(
      {"print_schematic", {"write", "out.prn"}, printer, kPrintRefused, refused, {"out.prn"}});
  cases.push_back({"print_schematic",
                   {"write", "out.prn", "EIO", 2},
                   printer,
                   kPrintEpson,
                   refused,
                   {"out.prn"}});
  cases.push_back({"print_schematic",
                   {"write", "out.prn", "ENOSPC", 2, 0},
                   printer,
                   kPrintEpson,
                   refused,
                   {"out.prn"}});
  cases.push_back(
      {"print_schematic", {"close", "out.prn"}, printer, kPrintEpson, refused, {"out.prn"}});
  cases.push_back(
      {"print_part_list", {"write", "out.prn"}, printer, kPrintList, refused, {"out.prn"}});
  cases.push_back({"print_part_list",
                   {"write", "out.prn", "EIO", 2},
                   printer,
                   kPrintList,
                   refused,
                   {"out.prn"}});
  cases.push_back(
      {"print_part_list", {"close", "out.prn"}, printer, kPrintList, refused, {"out.prn"}});
  return cases;
}

TEST(SessionFaults, EveryFailedWriteIsReportedAndTheSessionGoesOn) {
  ASSERT_TRUE(designs_made());
  for (const SessionCase& c : session_cases()) {
    SCOPED_TRACE(description(c.name, c.fault));
    const Scene scene;
    RunResult r;
    {
      FaultEnvironment faults(c.fault, scene.fault_log());
      r = run_program(scene.path(), kNewDesignKeys + c.keys, c.options);
    }
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.any_screen_has(c.notice));
    // Went on to the end: the last key answered the last question.
    EXPECT_EQ(row(r.last_screen(), 1), "Do another circuit? (Y/N)");
    scene.expect_files_safe(c.fault, c.allowed, c.design_saved);
  }
}

// The same sessions without a fault write the files, so the checks above
// can tell a kept file from a written one.
TEST(SessionFaults, WithoutAFaultTheSameSessionWritesItsFiles) {
  ASSERT_TRUE(designs_made());
  const Scene scene;
  const std::set<std::string> before = program_files(scene.path());
  // Saved over OLD, the part list not viewed; no schematic shown, the
  // circuit printed for Epson and the part list printed.
  const RunResult r =
      run_program(scene.path(), kNewDesignKeys + std::string("Y OLD<Enter> Y N") + "   N Y E Y N\n",
                  "--printer out.prn --schematic-out pic.pbm");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(row(r.last_screen(), 1), "Do another circuit? (Y/N)");
  EXPECT_EQ(slurp(scene.path() / "OLD.SAV"), designs().new_sav);
  EXPECT_NE(slurp(scene.path() / "OLD.LST"), designs().old_lst);
  EXPECT_EQ(std::filesystem::file_size(scene.path() / "pic.pbm"), 11u + 38400u);
  EXPECT_GT(std::filesystem::file_size(scene.path() / "out.prn"), 38400u);
  EXPECT_EQ(joined(stray_files(scene.path(), before, {"pic.pbm", "out.prn"})), "");
  EXPECT_TRUE(notices(r).empty()) << notices(r).front();
}

// ---------------------------------------------------------------------------
// The commands without the terminal: a failed file is an exit code of 1 and
// its reason on standard error.

struct BatchCase {
  const char* name;
  Fault fault;
  std::string args;
  std::string message;  // on standard error
  std::set<std::string> allowed;
  bool design_saved = false;
};

std::vector<BatchCase> batch_cases() {
  const std::string design = kNewDesignArgs;
  std::vector<BatchCase> cases;
  for (const std::string call : {"write", "fsync", "close", "rename"}) {
    cases.push_back({"save_new",
                     {call, "NEW.SAV*"},
                     design + " --save NEW",
                     "ampervale design: cannot write NEW.SAV: No space left on device",
                     {}});
    cases.push_back({"save_over",
                     {call, "OLD.SAV*", "EIO"},
                     design + " --save OLD",
                     "ampervale design: cannot write OLD.SAV: Input/output error",
                     {}});
    // The design was replaced; the part list that failed is the old one.
    cases.push_back({"part_list",
                     {call, "OLD.LST*"},
                     design + " --save OLD",
                     "ampervale design: cannot write OLD.LST: No space left on device",
                     {},
                     true});
  }
  for (const std::string ending : {"pbm", "png", "svg", "pdf"}) {
    for (const std::string call : {"write", "close"})
      cases.push_back({"picture",
                       {call, "pic." + ending},
                       design + " --schematic-out pic." + ending,
                       "ampervale design: the schematic could not be written to pic." + ending,
                       {"pic." + ending}});
  }
  const std::string print = design + " --printer out.prn --print-schematic epson";
  const std::string refused = "ampervale design: Unable to access printer.";
  cases.push_back({"print", {"write", "out.prn"}, print, refused, {"out.prn"}});
  cases.push_back({"print", {"write", "out.prn", "EIO", 2}, print, refused, {"out.prn"}});
  cases.push_back({"print", {"close", "out.prn"}, print, refused, {"out.prn"}});
  // The rows of a sweep: the header, a row, the file's close.
  const std::string sweep =
      "sweep --topology buck --vinmin 7 --vinmax 12:14:1 --ta 0:50 --vout 5 --iout 1 --out "
      "rows.csv";
  const std::string rows = "ampervale sweep: the rows could not all be written";
  for (int nth : {1, 2})
    cases.push_back({"sweep", {"write", "rows.csv", "ENOSPC", nth}, sweep, rows, {"rows.csv"}});
  cases.push_back({"sweep", {"write", "rows.csv", "ENOSPC", 2, 0}, sweep, rows, {"rows.csv"}});
  cases.push_back({"sweep", {"close", "rows.csv"}, sweep, rows, {"rows.csv"}});
  // The sweep's map as an SVG file: its writes and its close.
  const std::string mapped =
      "sweep --topology buck --vinmin 7 --vinmax 12:14:1 --ta 0:50 --vout 5 --iout 1,2 "
      "--map-out map.svg";
  for (const std::string call : {"write", "close"})
    cases.push_back({"map",
                     {call, "map.svg", "EIO"},
                     mapped,
                     "ampervale sweep: the map could not be written to map.svg",
                     {"map.svg"}});
  return cases;
}

TEST(BatchFaults, EveryFailedFileEndsTheCommandWithItsReason) {
  ASSERT_TRUE(designs_made());
  for (const BatchCase& c : batch_cases()) {
    SCOPED_TRACE(description(c.name, c.fault));
    const Scene scene;
    RunResult r;
    {
      FaultEnvironment faults(c.fault, scene.fault_log());
      r = run_batch(scene.path(), c.args);
    }
    EXPECT_EQ(r.exit_code, 1) << r.err;
    // The reason, and nothing else (no sanitizer's report, which ends a
    // run with 1 too).
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    scene.expect_files_safe(c.fault, c.allowed, c.design_saved);
  }
}

}  // namespace
}  // namespace av::test
