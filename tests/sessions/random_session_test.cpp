// Random key sessions through the built program: seeded key scripts,
// weighted to the keys the screens take (digits and numbers, the topology
// and yes/no answers, ESC declined, F1, PgUp/PgDn, END, SPACE, the arrows)
// with junk among them, some free and some stretches of whole designs
// knocked off course, in working directories with and without saved
// designs and with damaged catalogues. Whatever the keys, a session ends
// normally (0) or by running out of keys (3), with no sanitizer report, no
// temporary file left behind, its catalogues and manual as they were, and
// every design it saved recalled as it was saved.
//
// A failure names the seed and shows the key script; AV_KEEP_WORKDIR=1
// keeps the working directories in /tmp. AV_SESSION_PREFIX runs each
// session under a command of its own, by hand: AV_SESSION_PREFIX='valgrind
// -q --error-exitcode=97' checks the normal build's sessions for undefined
// values, which the sanitizers do not see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "converters/table_engineer.h"
#include "files/design_file.h"
#include "sessions/design_scripts.h"
#include "sessions/session_run.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(AV_SOURCE_DIR) / "data";

// The keys of a script, one token each ("<Enter>", "7"), comments dropped.
std::vector<std::string> key_tokens(const std::string& script) {
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < script.size();) {
    const char c = script[i];
    if (c == '#') {
      i = script.find('\n', i);
      if (i == std::string::npos) break;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == '<') {
      const std::size_t close = script.find('>', i);
      tokens.push_back(script.substr(i, close + 1 - i));
      i = close + 1;
    } else {
      tokens.emplace_back(1, c);
      ++i;
    }
  }
  return tokens;
}

using Rng = std::mt19937;

int uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
bool chance(Rng& rng, double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
template <class T>
const T& pick(Rng& rng, const std::vector<T>& v) {
  return v[static_cast<std::size_t>(uniform(rng, 0, static_cast<int>(v.size()) - 1))];
}

// A printable key of any kind, written as the key file takes it.
std::string junk_key(Rng& rng) {
  const char c = static_cast<char>(uniform(rng, 33, 126));
  if (c == '<') return "<Lt>";
  if (c == '#') return "<Hash>";
  return std::string(1, c);
}

// A number as an engineer types it, with an engineering prefix now and
// then, as keys (without the Enter that ends it).
std::string number_keys(Rng& rng) {
  static const std::vector<std::string> prefixes = {"", "", "", "u", "m", "k", "n", "M", "uF"};
  std::string n;
  if (chance(rng, 0.15)) n += '-';
  n += std::to_string(uniform(rng, 0, chance(rng, 0.8) ? 60 : 100000));
  if (chance(rng, 0.3)) n += "." + std::to_string(uniform(rng, 0, 99));
  n += pick(rng, prefixes);
  std::string keys;
  for (char c : n) keys += std::string(1, c) + ' ';
  return keys;
}

std::string typed_number(Rng& rng) { return number_keys(rng) + "<Enter>"; }

// One random key (or a short run of keys that belong together).
std::string random_key(Rng& rng) {
  struct KeyClass {
    int weight;
    std::vector<std::string> keys;  // empty: made by a function
  };
  static const std::vector<KeyClass> classes = {
      {24, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {10, {}},  // a typed number
      {16, {"<Enter>"}},
      {10, {"Y", "y"}},
      {10, {"N", "n"}},
      {5, {"<Esc> N"}},  // the exit question, declined
      {3, {"<F1>"}},
      {4, {"<PgUp>", "<PgDn>"}},
      {7, {"<End>"}},
      {8, {"<Space>"}},
      {8, {"<Up>", "<Down>"}},
      {2, {"<Left>", "<Right>", "<Home>", "<Tab>"}},
      // The letters questions take: recall, modes, inductor, diodes,
      // packages, printers; then pieces of numbers and Backspace.
      {8, {"O", "C", "D", "L", "I", "S", "F", "T", "K", "M", "E", "H"}},
      {4, {".", "-", "u", "m", "k", "<BS>"}},
      {4, {}},  // junk
  };
  int total = 0;
  for (const KeyClass& k : classes) total += k.weight;
  int at = uniform(rng, 1, total);
  std::size_t i = 0;
  while (at > classes[i].weight) at -= classes[i++].weight;
  if (!classes[i].keys.empty()) return pick(rng, classes[i].keys);
  return i == 1 ? typed_number(rng) : junk_key(rng);
}

std::string random_keys(Rng& rng, int count) {
  std::string keys;
  for (int k = 0; k < count; ++k) {
    // Now and then the exit question answered Y: a normal end.
    keys += chance(rng, 0.002) ? "<Esc> Y" : random_key(rng);
    keys += k % 16 == 15 ? '\n' : ' ';
  }
  return keys;
}

// The keys of a whole design, made to answer "Create new or recall old
// design?" with N where the directory holds saved designs.
std::vector<std::string> design_tokens(const DesignScript& script, bool saved_designs) {
  std::vector<std::string> tokens = key_tokens(script.keys);
  if (saved_designs) tokens.insert(tokens.begin() + 2, "N");
  return tokens;
}

std::string join(const std::vector<std::string>& tokens, std::size_t from, std::size_t to) {
  std::string keys;
  for (std::size_t i = from; i < to && i < tokens.size(); ++i)
    keys += tokens[i] + ((i - from) % 16 == 15 ? '\n' : ' ');
  return keys;
}

struct Session {
  std::string keys;
  std::string args;
};

Session make_session(std::uint32_t seed, bool saved_designs) {
  Rng rng(seed);
  Session s;
  // The four topologies in turn, so that every batch reaches each of them.
  static const std::vector<std::vector<std::string>> by_topology = {
      {"BoostMilitary"},
      {"FlybackOne", "FlybackTwo", "FlybackThree"},
      {"BuckEdited", "BuckSaved"},
      {"BuckBoost"}};
  const std::string& name = pick(rng, by_topology[seed % by_topology.size()]);
  const DesignScript& script = *std::find_if(design_scripts().begin(), design_scripts().end(),
                                             [&](const DesignScript& d) { return d.name == name; });
  const std::vector<std::string> tokens = design_tokens(script, saved_designs);
  const int mode = uniform(rng, 0, 9);
  if (saved_designs && chance(rng, 0.3)) {
    // A saved design (or a damaged one) picked from the list, then
    // changed, redrawn or saved again at random.
    s.keys = "<Space> <Space> O ";
    for (int k = chance(rng, 0.4) ? 0 : uniform(rng, 1, 12); k > 0; --k)
      s.keys += chance(rng, 0.8) ? "<Down> " : "<PgDn> ";
    s.keys += "<Enter>\n";
    if (chance(rng, 0.5)) s.keys += "Y Y ";  // change the design and its inputs
    s.keys += random_keys(rng, uniform(rng, 10, 200));
  } else if (mode < 4) {
    // A whole design knocked off course here and there.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const double r = std::uniform_real_distribution<double>(0, 1)(rng);
      const bool number_starts = std::isdigit(static_cast<unsigned char>(tokens[i][0])) != 0 &&
                                 (i == 0 || tokens[i - 1].size() > 1);
      if (number_starts && chance(rng, 0.12)) {
        // Another number typed in its place (its Enter stays).
        while (i + 1 < tokens.size() && tokens[i + 1].size() == 1) ++i;
        s.keys += number_keys(rng);
      } else if (r < 0.03) {
        s.keys += random_keys(rng, uniform(rng, 1, 5));
        s.keys += tokens[i] + ' ';
      } else if (r < 0.045) {
        s.keys += random_key(rng) + ' ';  // instead of the script's key
      } else if (r < 0.055) {
        // the key dropped
      } else if (r < 0.07) {
        s.keys += "<Esc> N " + tokens[i] + ' ';
      } else {
        s.keys += tokens[i] + ' ';
      }
    }
    s.keys += "\n" + random_keys(rng, uniform(rng, 0, 40));
  } else if (mode < 8) {
    // A design's start, random keys, and now and then the rest of it.
    const std::size_t cut =
        static_cast<std::size_t>(uniform(rng, 2, static_cast<int>(tokens.size())));
    s.keys = join(tokens, 0, cut) + "\n" + random_keys(rng, uniform(rng, 10, 150));
    if (chance(rng, 0.5)) s.keys += "\n" + join(tokens, cut, tokens.size());
  } else {
    s.keys = "<Space> <Space>\n" + random_keys(rng, uniform(rng, 30, 300));
  }

  // Now and then the high-voltage parts enabled on the title screen first.
  if (chance(rng, 0.1)) s.keys = "<BS> Y " + s.keys.substr(s.keys.find(' ') + 1);
  s.args = "--printer printed.out";
  if (chance(rng, 0.2))
    s.args += " --rows " + std::to_string(pick(rng, std::vector<int>{26, 30, 50}));
  if (const int out = uniform(rng, 0, 19); out < 6)
    s.args += " --schematic-out picture.pbm";
  else if (out == 6)
    s.args += " --schematic-out picture.svg";
  else if (out == 7)
    s.args += " --schematic-out picture.png";
  if (chance(rng, 0.1)) s.args += " --graphics none";
  return s;
}

// ---- working directories -------------------------------------------------

enum class Kind { Fresh, SavedDesigns, DamagedCatalogue, NoDataFiles, SavedAndDamaged };

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::Fresh:
      return "Fresh";
    case Kind::SavedDesigns:
      return "SavedDesigns";
    case Kind::DamagedCatalogue:
      return "DamagedCatalogue";
    case Kind::NoDataFiles:
      return "NoDataFiles";
    case Kind::SavedAndDamaged:
      return "SavedAndDamaged";
  }
  return "?";
}

bool has_saved_designs(Kind k) { return k == Kind::SavedDesigns || k == Kind::SavedAndDamaged; }

// Design files of four topologies, saved by the program itself from whole
// designs, once for the test program: name -> bytes.
const std::map<std::string, std::string>& saved_designs() {
  static const std::map<std::string, std::string> designs = [] {
    std::map<std::string, std::string> found;
    for (const char* name : {"BuckSaved", "BoostMilitary", "BuckBoost", "FlybackThree"}) {
      for (const DesignScript& s : design_scripts()) {
        if (std::string(s.name) != name) continue;
        WorkDir dir;
        const SessionRun run = run_session(dir.path, s.keys, s.args, 120);
        EXPECT_EQ(run.result.exit_code, 0) << s.name << "\n" << run.result.err;
        for (const auto& [file, bytes] : directory_files(dir.path))
          if (file.size() > 4 && file.substr(file.size() - 4) == ".SAV") found[file] = bytes;
      }
    }
    return found;
  }();
  return designs;
}

std::string random_bytes(Rng& rng, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(uniform(rng, 0, 255));
  return s;
}

// One of the saved designs with one to three of its lines changed: numbers
// to extremes, other lines to other lines of the file or to junk.
std::string mutated_design(Rng& rng) {
  static const std::vector<std::string> numbers = {" 0.0000000000E+00",
                                                   " -1.0000000000E+00",
                                                   " 1.0000000000E+300",
                                                   " -1.0000000000E+300",
                                                   " 1.0000000000E-300",
                                                   " inf",
                                                   " nan",
                                                   " -inf",
                                                   " 1.0000000000E+09",
                                                   " 3.0000000000E+00",
                                                   " 1.0000000000E-09",
                                                   " 2.5000000000E+00"};
  std::vector<std::string> designs;
  for (const auto& [name, bytes] : saved_designs()) designs.push_back(bytes);
  const std::vector<std::string> lines = crlf_lines(pick(rng, designs));
  std::vector<std::string> changed = lines;
  for (int k = uniform(rng, 1, 3); k > 0; --k) {
    std::string& line =
        changed[static_cast<std::size_t>(uniform(rng, 1, static_cast<int>(lines.size()) - 1))];
    if (line.size() > 1 && line[0] == ' ')
      line = pick(rng, numbers);
    else if (chance(rng, 0.7))
      line = pick(rng, lines);
    else
      line = pick(rng, std::vector<std::string>{"", "garbage", std::string(3000, 'x')});
  }
  std::string text;
  for (const std::string& line : changed) text += line + "\r\n";
  return text;
}

// Design files the program must refuse without harm, beside the good ones.
void add_damaged_designs(const fs::path& dir, Rng& rng) {
  const auto& good = saved_designs();
  ASSERT_FALSE(good.empty());
  const std::string& first = good.begin()->second;
  const std::string& last = good.rbegin()->second;
  spit(dir / "CUT.SAV", first.substr(0, first.size() / 2 + 3));  // ends inside a line
  spit(dir / "EMPTY.SAV", "");
  spit(dir / "JUNK.SAV", random_bytes(rng, uniform(rng, 1, 600)));
  spit(dir / "TAIL.SAV", last + "1.0\r\n");  // a line after the design
  spit(dir / "NOTPS.SAV", "HELLO\r\n");
  // A good design with its name in lower case.
  spit(dir / "mixed.sav", good.begin()->second);
  // A design with one to three lines changed, first in the list: a
  // recalled design with odd numbers that is then changed, drawn and saved.
  spit(dir / "AMUT.SAV", mutated_design(rng));
  // More files than the pick list shows at once (15).
  for (int k = 1; k <= 6; ++k) spit(dir / ("Z" + std::to_string(k) + ".SAV"), last);
}

// Lines a catalogue should never hold: too few numbers, numbers that are
// not numbers, no identity, a very long line, a bare LF.
const std::vector<std::string>& garbage_lines() {
  static const std::vector<std::string> lines = {
      "garbage\r\n",
      " 1  2\r\n",
      " nan nan nan nan Maker\\NAN\r\n",
      " 1e999 1 1 1 Maker\\HUGE\r\n",
      " -5 -1E-6 -1 -1 Maker\\NEG\r\n",
      " 0 0 0 0 Maker\\ZERO\r\n",
      " 10 \\\r\n",
      "\\\r\n",
      "      \r\n",
      " 1..2 3 4 5 Maker\\DOTS\r\n",
      " +-1 2 3 4 Maker\\SIGN\r\n",
      std::string(10000, 'x') + "\r\n",
      " 1 2 3 4 5 6 7 8 9 10 11 12 Maker\\MANY\r\n",
      " 25 10E-6 0.25 0.3 Maker\\LF-ONLY\n",
      " 25\t10E-6\t0.25\t0.3\tMaker\\\r\n",
  };
  return lines;
}

// Damages one to three catalogues (now and then the manual too); says how.
std::string damage_catalogues(const fs::path& dir, Rng& rng) {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(kData))
    if (e.path().extension() == ".cmp") files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  std::shuffle(files.begin(), files.end(), rng);
  std::string how;
  const int count = uniform(rng, 1, 3);
  for (int i = 0; i < count; ++i) {
    const fs::path file = dir / files[static_cast<std::size_t>(i)];
    std::string text = slurp(file);
    switch (uniform(rng, 0, 5)) {
      case 0:
      case 1: {
        const int n = uniform(rng, 1, 8);
        for (int k = 0; k < n; ++k) {
          // At the start of a line.
          std::size_t at = static_cast<std::size_t>(uniform(rng, 0, static_cast<int>(text.size())));
          at = at == 0 ? 0 : text.find('\n', at - 1);
          at = at == std::string::npos ? text.size() : at + 1;
          text.insert(std::min(at, text.size()), pick(rng, garbage_lines()));
        }
        how += files[static_cast<std::size_t>(i)] + ": " + std::to_string(n) + " garbage lines; ";
        break;
      }
      case 2:
        text.resize(static_cast<std::size_t>(uniform(rng, 1, static_cast<int>(text.size()) - 1)));
        how += files[static_cast<std::size_t>(i)] + ": cut at byte " + std::to_string(text.size()) +
               "; ";
        break;
      case 3:
        text.clear();
        how += files[static_cast<std::size_t>(i)] + ": empty; ";
        break;
      case 4:
        text = random_bytes(rng, uniform(rng, 1, 3000));
        how += files[static_cast<std::size_t>(i)] + ": random bytes; ";
        break;
      case 5:
        fs::remove(file);
        how += files[static_cast<std::size_t>(i)] + ": missing; ";
        continue;
    }
    spit(file, text);
  }
  if (chance(rng, 0.2)) {
    spit(dir / "readme.doc", random_bytes(rng, uniform(rng, 1, 5000)));
    how += "readme.doc: random bytes; ";
  }
  return how;
}

// Fills a new working directory of that kind; says what was damaged.
std::string prepare(const fs::path& dir, Kind kind, Rng& rng) {
  if (kind != Kind::NoDataFiles)
    for (const auto& e : fs::directory_iterator(kData))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
  if (has_saved_designs(kind)) {
    for (const auto& [name, bytes] : saved_designs()) spit(dir / name, bytes);
    add_damaged_designs(dir, rng);
  }
  if (kind == Kind::DamagedCatalogue || kind == Kind::SavedAndDamaged)
    return damage_catalogues(dir, rng);
  return {};
}

// ---- the checks ----------------------------------------------------------

bool is_data_file(const std::string& name) {
  return name == "readme.doc" || (name.size() > 4 && name.substr(name.size() - 4) == ".cmp");
}

bool is_design_file(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.size() > 4 && upper.substr(upper.size() - 4) == ".SAV";
}

// NAME.SAV or NAME.LST with a name as the save question takes it (letters,
// digits, ':' and '\\', at most 40).
bool is_saved_file_name(const std::string& file) {
  if (file.size() < 5 || file.size() > 44) return false;
  const std::string ext = file.substr(file.size() - 4);
  if (ext != ".SAV" && ext != ".LST") return false;
  return std::all_of(file.begin(), file.end() - 4, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '\\';
  });
}

// Empty when `file` is recalled as the program recalls it and, saved again,
// gives its own bytes; otherwise what went wrong.
std::string recall_problem(const fs::path& file) {
  const std::unique_ptr<LineReader> f = LineReader::open(file.string());
  if (!f) return "cannot be opened";
  TableEngineer engineer;
  Catalogue catalogue(DataPath({kData}), engineer);
  RecalledDesign r = read_design(*f, engineer, catalogue);
  if (r.outcome != RecalledDesign::Outcome::Recalled)
    return "is not recalled (outcome " + std::to_string(static_cast<int>(r.outcome)) +
           "): " + r.reason;
  LineWriter again;
  r.design->save_design(again);
  if (again.data() != slurp(file)) return "is recalled, but saved again it is not the same";
  return {};
}

// What the session did wrong, one line each.
std::vector<std::string> session_problems(const SessionRun& run,
                                          const std::map<std::string, std::string>& before,
                                          const fs::path& dir) {
  std::vector<std::string> problems;
  const RunResult& r = run.result;
  if (run.timed_out)
    problems.push_back("hung: killed after its time");
  else if (r.exit_code != 0 && r.exit_code != 3)
    problems.push_back("exit code " + std::to_string(r.exit_code));
  if (has_checker_report(r.err)) problems.push_back("sanitizer report on standard error");

  const std::map<std::string, std::string> after = directory_files(dir);
  for (const auto& [name, bytes] : after) {
    if (before.count(name) || name == "printed.out" || name.rfind("picture.", 0) == 0) continue;
    if (!is_saved_file_name(name)) problems.push_back("left behind: " + name);
  }
  for (const auto& [name, bytes] : before) {
    if (!is_data_file(name)) continue;
    const auto now = after.find(name);
    if (now == after.end())
      problems.push_back(name + " was removed");
    else if (now->second != bytes)
      problems.push_back(name + " was changed");
  }
  for (const auto& [name, bytes] : after) {
    if (!is_design_file(name)) continue;
    const auto was = before.find(name);
    if (was != before.end() && was->second == bytes) continue;
    if (const std::string p = recall_problem(dir / name); !p.empty())
      problems.push_back("saved " + name + " " + p);
  }
  return problems;
}

std::string tail(const std::string& text, std::size_t n) {
  return text.size() <= n ? text : "..." + text.substr(text.size() - n);
}

// How far the sessions of a batch got.
struct Reach {
  std::map<std::string, int> topologies;  // whose parts were reviewed, how often
  int parts = 0, thermal = 0, schematic = 0, saved = 0, recalled = 0, manual = 0;
};

void note_reach(const RunResult& r, bool saved, Reach& reach) {
  const std::string review = screen_asking(r, "Change any component values?");
  if (!review.empty()) {
    ++reach.parts;
    const std::string footer =
        row(review, 25) + row(review, 26) + row(review, 30) + row(review, 50);
    for (const char* t : {"Buck Boost", "Boost", "Flyback", "Buck"})
      if (footer.find(t) != std::string::npos) {
        ++reach.topologies[t];
        break;
      }
  }
  reach.thermal += r.any_screen_has("Junction temperature") ? 1 : 0;
  reach.schematic += r.any_screen_has("Display schematic?") ? 1 : 0;
  reach.recalled += r.any_screen_has("Change this design?") ? 1 : 0;
  reach.manual += r.any_screen_has("<Page Up> and <Page Down>") ? 1 : 0;
  reach.saved += saved ? 1 : 0;
}

struct Batch {
  Kind kind;
  int block;
};

void PrintTo(const Batch& batch, std::ostream* os) {
  *os << kind_name(batch.kind) << " block " << batch.block;
}

class RandomSessions : public ::testing::TestWithParam<Batch> {};

constexpr int kSessionsPerBatch = 100;

TEST_P(RandomSessions, EndCleanlyAndKeepEveryFileSound) {
  const Batch batch = GetParam();
  Reach reach;
  for (int i = 0; i < kSessionsPerBatch; ++i) {
    const std::uint32_t seed =
        static_cast<std::uint32_t>(static_cast<int>(batch.kind) * 100000 + batch.block * 1000 + i);
    const Session session = make_session(seed, has_saved_designs(batch.kind));
    WorkDir dir(false);
    Rng rng(seed ^ 0x5eed5eedu);
    const std::string damage = prepare(dir.path, batch.kind, rng);
    if (::testing::Test::HasFatalFailure()) return;
    const std::map<std::string, std::string> before = directory_files(dir.path);
    const char* prefix = std::getenv("AV_SESSION_PREFIX");
    const SessionRun run =
        run_session(dir.path, session.keys, session.args, prefix ? 600 : 60, prefix ? prefix : "");
    const std::vector<std::string> problems = session_problems(run, before, dir.path);
    bool saved = false;
    for (const auto& [name, bytes] : directory_files(dir.path))
      if (is_design_file(name) && (!before.count(name) || before.at(name) != bytes)) saved = true;
    note_reach(run.result, saved, reach);
    if (problems.empty()) continue;
    std::string list;
    for (const std::string& p : problems) list += "  " + p + "\n";
    ADD_FAILURE() << "session seed " << seed << " in a " << kind_name(batch.kind) << " directory ("
                  << dir.path.string() << ")\n"
                  << list << "damage: " << damage << "\nargs: " << session.args
                  << "\nexit code: " << run.result.exit_code << "\nstandard error:\n"
                  << tail(run.result.err, 6000) << "\nlast screen:\n"
                  << run.result.last_screen() << "\nkeys:\n"
                  << session.keys << "\n";
  }
  std::string topologies;
  for (const auto& [t, n] : reach.topologies) topologies += " " + t + " " + std::to_string(n);
  std::printf(
      "%s block %d: %d sessions; parts reviewed %d (%s), thermal %d, schematic %d, saved %d, "
      "recalled %d, manual %d\n",
      kind_name(batch.kind), batch.block, kSessionsPerBatch, reach.parts, topologies.c_str(),
      reach.thermal, reach.schematic, reach.saved, reach.recalled, reach.manual);
  // The sessions must reach deep into the designs to prove anything.
  EXPECT_EQ(reach.topologies.size(), 4u) << topologies;
  EXPECT_GT(reach.thermal, 0);
  EXPECT_GT(reach.schematic, 0);
  EXPECT_GT(reach.saved, 0);
  if (has_saved_designs(batch.kind)) {
    EXPECT_GT(reach.recalled, 0);
  }
}

// The checks of a session, each shown a directory and a run with one fault
// of its kind: each must name it, and a clean session must pass.
TEST(SessionChecks, NameEveryKindOfFault) {
  const std::string good = saved_designs().begin()->second;
  struct Case {
    const char* fault;  // what the problem line says, or "" for none
    int exit_code;
    const char* err;
    void (*act)(const fs::path& dir, const std::string& good);
  };
  const Case cases[] = {
      {"", 3, "ampervale: the key script has no more keys\n",
       [](const fs::path& d, const std::string& g) {
         spit(d / "NEW1.SAV", g);
         spit(d / "NEW1.LST", "list\f");
         spit(d / "printed.out", "x");
         spit(d / "picture.pbm", "P4");
       }},
      {"exit code 1", 1, "", [](const fs::path&, const std::string&) {}},
      {"hung", 124, "", [](const fs::path&, const std::string&) {}},
      {"sanitizer report", 0, "==7==ERROR: AddressSanitizer: heap-use-after-free\n",
       [](const fs::path&, const std::string&) {}},
      {"sanitizer report", 3, "numbers.cpp:12:3: runtime error: signed integer overflow\n",
       [](const fs::path&, const std::string&) {}},
      {"left behind: NEW1.SAV.new", 0, "",
       [](const fs::path& d, const std::string& g) { spit(d / "NEW1.SAV.new", g); }},
      {"left behind: notes.txt", 0, "",
       [](const fs::path& d, const std::string&) { spit(d / "notes.txt", ""); }},
      {"cap.cmp was changed", 0, "",
       [](const fs::path& d, const std::string&) {
         spit(d / "cap.cmp", slurp(d / "cap.cmp") + " ");
       }},
      {"readme.doc was removed", 0, "",
       [](const fs::path& d, const std::string&) { fs::remove(d / "readme.doc"); }},
      {"saved CUT.SAV is not recalled", 0, "",
       [](const fs::path& d, const std::string& g) {
         spit(d / "CUT.SAV", g.substr(0, g.size() - 7));
       }},
      {"saved OLD.SAV is not recalled", 0, "",
       [](const fs::path& d, const std::string&) { spit(d / "OLD.SAV", "BUCK\r\n"); }},
  };
  for (const Case& c : cases) {
    WorkDir dir;
    spit(dir.path / "OLD.SAV", good);  // there before, so not checked unless changed
    const std::map<std::string, std::string> before = directory_files(dir.path);
    c.act(dir.path, good);
    SessionRun run;
    run.result.exit_code = c.exit_code;
    run.timed_out = c.exit_code == 124;
    run.result.err = c.err;
    const std::vector<std::string> problems = session_problems(run, before, dir.path);
    if (*c.fault == '\0') {
      EXPECT_TRUE(problems.empty()) << problems.front();
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << c.fault;
    EXPECT_EQ(problems[0].rfind(c.fault, 0), 0u) << problems[0];
  }
}

std::vector<Batch> batches() {
  std::vector<Batch> all;
  for (Kind k : {Kind::Fresh, Kind::SavedDesigns, Kind::DamagedCatalogue, Kind::NoDataFiles,
                 Kind::SavedAndDamaged})
    for (int block = 0; block < 3; ++block) all.push_back({k, block});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Seeded, RandomSessions, ::testing::ValuesIn(batches()),
                         [](const ::testing::TestParamInfo<Batch>& batch_info) {
                           return std::string(kind_name(batch_info.param.kind)) + "_" +
                                  std::to_string(batch_info.param.block);
                         });

}  // namespace
}  // namespace av::test
