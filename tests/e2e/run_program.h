#pragma once
// Runs the built program in a fresh working directory with a key script and
// collects what it did: exit code, standard output and error, the screen-log
// snapshots and the files it left behind.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_without_data.h"
#include "support/text_files.h"
#include "support/worked_catalogues.h"

namespace av::test {

// Row `n` (1-based) of a screen given as lines (a snapshot, a captured
// pane); empty past its last row.
inline std::string row(const std::string& screen, int n) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) {
    start = screen.find('\n', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  const std::size_t end = screen.find('\n', start);
  return screen.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Columns x1..x2 (1-based) of a UTF-8 screen row, trailing blanks removed.
inline std::string columns(const std::string& line, int x1, int x2) {
  std::string out;
  int column = 0;
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    ++column;
    if (column >= x1 && column <= x2) out += line.substr(i, len);
    i += len;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// One column of the three-column screen (x1..x2) from row 5 down, up to its
// first empty row; the last row of the screen is the status line, which no
// column reaches.
inline std::vector<std::string> column_items(const std::string& screen, int x1, int x2) {
  std::vector<std::string> items;
  const int rows = static_cast<int>(std::count(screen.begin(), screen.end(), '\n'));
  for (int r = 5; rows == 0 || r < rows; ++r) {
    const std::string text = columns(row(screen, r), x1, x2);
    if (text.empty()) break;
    items.push_back(text);
  }
  return items;
}

// A scratch working directory laid out like a fresh installation: the data/
// files of the source tree copied in (highvolt.doc among them) unless
// `with_data` is false.
class WorkDir {
 public:
  explicit WorkDir(bool with_data = true) {
    char tmpl[] = "/tmp/ampervale-e2e-XXXXXX";
    path = mkdtemp(tmpl);
    if (with_data) {
      for (auto& e :
           std::filesystem::directory_iterator(std::filesystem::path(AV_SOURCE_DIR) / "data"))
        if (e.is_regular_file()) std::filesystem::copy_file(e.path(), path / e.path().filename());
      // The catalogues the programs' expected screens were worked out with.
      for (auto& e : std::filesystem::directory_iterator(test::worked_catalogue_dir()))
        std::filesystem::copy_file(e.path(), path / e.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
  }
  ~WorkDir() {
    std::error_code ec;
    if (!std::getenv("AV_KEEP_WORKDIR")) std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

struct RunResult {
  int exit_code = -1;
  std::string out, err, log;
  // Snapshots of the screen log, in order: each the rows of one screen.
  std::vector<std::string> screens;
  const std::string& last_screen() const {
    static const std::string none;
    return screens.empty() ? none : screens.back();
  }
  // True when some snapshot contains `text`.
  bool any_screen_has(const std::string& text) const {
    for (auto& s : screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
};

inline std::vector<std::string> split_screen_log(const std::string& log) {
  std::vector<std::string> screens;
  std::istringstream in(log);
  std::string line, cur;
  bool open = false;
  while (std::getline(in, line)) {
    if (line.rfind("--- screen ", 0) == 0) {
      if (open) screens.push_back(cur);
      cur.clear();
      open = true;
    } else if (open) {
      cur += line;
      cur += '\n';
    }
  }
  if (open) screens.push_back(cur);
  return screens;
}

// The `nth` snapshot whose message line starts with `message`; empty if none.
inline std::string screen_asking(const RunResult& r, const std::string& message, int nth = 1) {
  for (const std::string& screen : r.screens)
    if (screen.rfind(message, 0) == 0 && --nth == 0) return screen;
  return {};
}

// The notices shown, in order: message lines that wait for a key (one
// notice may stand in several snapshots in a row).
inline std::vector<std::string> notices(const RunResult& r) {
  std::vector<std::string> out;
  std::string previous;
  for (const std::string& s : r.screens) {
    const std::string line = row(s, 1);
    if (line.find("Press any key to continue.") != std::string::npos && line != previous)
      out.push_back(line);
    previous = line;
  }
  return out;
}

// Runs `ampervale --keys <script> --screen-log <log> [extra]` in `dir`.
inline RunResult run_program(const std::filesystem::path& dir, const std::string& keys,
                             const std::string& extra_args = "",
                             const std::string& program = AV_BINARY) {
  auto keyfile = dir / ".keys.txt";
  auto logfile = dir / ".screen.log";
  auto outfile = dir / ".stdout";
  auto errfile = dir / ".stderr";
  spit(keyfile, keys);
  std::filesystem::remove(logfile);
  std::string cmd = "cd '" + dir.string() + "' && '" + program + "' --keys '" + keyfile.string() +
                    "' --screen-log '" + logfile.string() + "' " + extra_args + " >'" +
                    outfile.string() + "' 2>'" + errfile.string() + "' </dev/null";
  int status = std::system(cmd.c_str());
  RunResult r;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = slurp(outfile);
  r.err = slurp(errfile);
  r.log = slurp(logfile);
  r.screens = split_screen_log(r.log);
  return r;
}

}  // namespace av::test
