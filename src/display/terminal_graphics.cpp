#include "display/terminal_graphics.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace av {

namespace {

// The numbers of a control sequence ESC [ <lead> a ; b ... <final> that
// starts at `at`, or nothing when none starts there.
// A cell of a terminal is at most this many pixels high or wide.
constexpr int kMaxCellPixels = 200;

std::optional<std::vector<int>> csi_numbers(std::string_view s, std::size_t at,
                                            std::string_view lead, char final) {
  std::string_view rest = s.substr(at);
  if (rest.substr(0, 2 + lead.size()) != std::string("\x1b[") + std::string(lead)) return {};
  rest.remove_prefix(2 + lead.size());
  std::vector<int> numbers;
  int n = 0;
  bool digits = false;
  for (char c : rest) {
    if (c >= '0' && c <= '9') {
      // No answer of a terminal holds a number of more than five digits;
      // a longer one is no answer (and would run past an int).
      if (n > 99999) return {};
      n = n * 10 + (c - '0');
      digits = true;
    } else if (c == ';' || c == final) {
      numbers.push_back(digits ? n : 0);
      n = 0;
      digits = false;
      if (c == final) return numbers;
    } else {
      return {};
    }
  }
  return {};
}

bool has(const std::vector<TerminalImage>& list, TerminalImage p) {
  return std::find(list.begin(), list.end(), p) != list.end();
}

std::string value_of(const std::vector<std::string>& environment, std::string_view name) {
  for (const std::string& entry : environment)
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
        entry[name.size()] == '=')
      return entry.substr(name.size() + 1);
  return {};
}

}  // namespace

bool answers_complete(std::string_view replies) {
  for (std::size_t at = replies.find("\x1b[?"); at != std::string_view::npos;
       at = replies.find("\x1b[?", at + 1))
    if (csi_numbers(replies, at, "?", 'c')) return true;
  return false;
}

TerminalAnswers parse_answers(std::string_view replies, int columns, int rows) {
  TerminalAnswers a;
  int area_width = 0, area_height = 0;
  for (std::size_t at = replies.find('\x1b'); at != std::string_view::npos;
       at = replies.find('\x1b', at + 1)) {
    if (auto attributes = csi_numbers(replies, at, "?", 'c')) {
      a.answered = true;
      // The first number is the terminal's class, the rest its attributes.
      a.sixel = std::find(attributes->begin() + 1, attributes->end(), 4) != attributes->end();
    } else if (auto size = csi_numbers(replies, at, "", 't'); size && size->size() == 3) {
      // Sizes no screen has are taken as none told: a picture made for them
      // would take gigabytes.
      const int h = (*size)[1], w = (*size)[2];
      if ((*size)[0] == 6 && h <= kMaxCellPixels && w <= kMaxCellPixels)
        a.cell_height = h, a.cell_width = w;
      if ((*size)[0] == 4) area_height = h, area_width = w;
    } else if (replies.substr(at, 3) == "\x1b_G") {
      // ESC _ G i=31 ; OK ESC \  (an error names itself instead of OK).
      const std::size_t end = replies.find("\x1b\\", at);
      const std::string_view body = replies.substr(at + 3, end - at - 3);
      if (end != std::string_view::npos && body.find("i=31") != std::string_view::npos &&
          body.substr(body.find(';') + 1) == "OK")
        a.kitty = true;
    }
  }
  if ((a.cell_width <= 0 || a.cell_height <= 0) && area_width > 0 && area_height > 0 &&
      columns > 0 && rows > 0) {
    a.cell_width = area_width / columns;
    a.cell_height = area_height / rows;
    if (a.cell_width > kMaxCellPixels || a.cell_height > kMaxCellPixels)
      a.cell_width = a.cell_height = 0;
  }
  return a;
}

Multiplexer find_multiplexer(const std::vector<std::string>& environment,
                             const std::function<std::string(const std::string&)>& ask_tmux) {
  Multiplexer m;
  const std::string term = value_of(environment, "TERM");
  if (!value_of(environment, "TMUX").empty() || value_of(environment, "TERM_PROGRAM") == "tmux" ||
      term.rfind("tmux", 0) == 0) {
    m.kind = Multiplexer::Kind::Tmux;
    // "on" answers 1, tmux 3.4's "all" answers itself.
    const std::string allowed = ask_tmux("#{allow-passthrough}");
    m.passthrough = !allowed.empty() && allowed != "0" && allowed != "off";
    if (m.passthrough) {
      for (const std::string& entry : environment)
        if (entry.rfind("TERM=", 0) != 0 && entry.rfind("TERM_PROGRAM=", 0) != 0 &&
            entry.rfind("TERM_PROGRAM_VERSION=", 0) != 0 && entry.rfind("TMUX=", 0) != 0)
          m.outside.push_back(entry);
      const std::string client = ask_tmux("#{client_termname}");
      if (!client.empty()) m.outside.push_back("TERM=" + client);
    }
  } else if (!value_of(environment, "STY").empty() || term.rfind("screen", 0) == 0) {
    m.kind = Multiplexer::Kind::Screen;
  }
  return m;
}

TerminalGraphics choose_terminal_graphics(const std::vector<TerminalImage>& known,
                                          const TerminalAnswers& answers,
                                          const Multiplexer& multiplexer,
                                          const std::vector<TerminalImage>& known_outside) {
  const bool inside = multiplexer.kind != Multiplexer::Kind::None;
  auto direct = [&](TerminalImage p) {
    if (p == TerminalImage::Kitty && answers.kitty) return true;
    if (p == TerminalImage::Sixel && answers.sixel) return true;
    return !inside && has(known, p);
  };
  constexpr TerminalImage kBestFirst[] = {TerminalImage::Kitty, TerminalImage::Iterm2,
                                          TerminalImage::Sixel};
  for (TerminalImage p : kBestFirst)
    if (direct(p)) return {p, false};
  if (multiplexer.passthrough)
    for (TerminalImage p : kBestFirst)
      if (has(known_outside, p)) return {p, true};
  return {};
}

std::string tmux_passthrough(std::string_view s) {
  std::string out;
  std::size_t start = 0;
  while (start < s.size()) {
    // A sequence runs to the next ESC that is not the ESC of its own
    // string terminator (ESC \).
    std::size_t end = start + 1;
    while (end < s.size() && !(s[end] == '\x1b' && (end + 1 >= s.size() || s[end + 1] != '\\')))
      end += s[end] == '\x1b' ? 2 : 1;
    out += "\x1bPtmux;";
    for (char c : s.substr(start, end - start)) {
      if (c == '\x1b') out += '\x1b';
      out += c;
    }
    out += "\x1b\\";
    start = end;
  }
  return out;
}

CellArea picture_area(int columns, int rows, int cell_width, int cell_height,
                      const PictureView& view) {
  CellArea a;
  if (columns <= 0 || rows <= 0 || cell_width <= 0 || cell_height <= 0) return a;
  // Width and height of the whole area in pixels against the view's.
  const double across = static_cast<double>(columns) * cell_width;
  const double down = static_cast<double>(rows) * cell_height;
  if (across * view.height <= down * view.width) {
    a.columns = columns;
    a.rows = std::clamp(
        static_cast<int>(std::lround(across * view.height / view.width / cell_height)), 1, rows);
  } else {
    a.rows = rows;
    a.columns = std::clamp(
        static_cast<int>(std::lround(down * view.width / view.height / cell_width)), 1, columns);
  }
  a.left = 1 + (columns - a.columns) / 2;
  a.top = 1 + (rows - a.rows) / 2;
  return a;
}

std::string ask_tmux(const std::string& format) {
  const std::string command = "tmux display-message -p '" + format + "' 2>/dev/null";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    std::array<char, 256> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) out.append(buffer.data(), n);
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::vector<std::string> process_environment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  return env;
}

}  // namespace av
