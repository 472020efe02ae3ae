#include "console/terminal_backend.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "console/keys.h"
#include "console/screen_view.h"

namespace av {

namespace {

// What the signal handlers may touch. A handler can only reach program
// state through something static; it is kept to plain, async-signal-safe
// data: the flag the key wait looks at, the pipe that wakes that wait, and
// what an emergency restore needs (the tty settings found at start and the
// terminal's own reset sequence, prepared while curses was running).
struct SignalState {
  volatile std::sig_atomic_t pending = 0;        // SIGINT, SIGQUIT, SIGTERM or SIGHUP received
  volatile std::sig_atomic_t curses_active = 0;  // the screen needs giving back
  int wake[2] = {-1, -1};
  termios found{};
  bool have_found = false;
  char reset[256] = {};
  std::size_t reset_len = 0;
};
SignalState g_signal;

// Ctrl-\ (SIGQUIT) ends the program like Ctrl-C, with the terminal given back.
constexpr std::array<int, 4> kQuitSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Leaves the terminal usable from inside a signal handler: only write(2) and
// tcsetattr(2), both async-signal-safe.
void emergency_restore() {
  if (!g_signal.curses_active) return;
  g_signal.curses_active = 0;
  if (g_signal.reset_len > 0) {
    ssize_t ignored = ::write(STDOUT_FILENO, g_signal.reset, g_signal.reset_len);
    (void)ignored;
  }
  if (g_signal.have_found) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_signal.found);
}

void die_by(int sig) {
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void on_quit_signal(int sig) {
  if (g_signal.pending) {
    // A second request while the first waits for the key loop: the program
    // is stuck elsewhere (a printer command not reading, say), so give the
    // terminal back now and end.
    emergency_restore();
    die_by(sig);
    return;
  }
  g_signal.pending = sig;
  if (g_signal.wake[1] >= 0) {
    ssize_t ignored = ::write(g_signal.wake[1], "s", 1);
    (void)ignored;
  }
}

void on_fatal_signal(int sig) {
  emergency_restore();
  die_by(sig);
}

void install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: the key wait must wake up
  sigaction(sig, &sa, nullptr);
}

// Appends a terminfo string without its padding marks ("$<5>"), which only
// the terminfo output routines understand.
void append_capability(const char* name) {
  char* cap = tigetstr(name);
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
  for (const char* p = cap; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close) {
        p = close;
        continue;
      }
    }
    if (g_signal.reset_len + 1 < sizeof g_signal.reset) g_signal.reset[g_signal.reset_len++] = *p;
  }
}

// Writes a terminfo string outside curses, if the terminal has it.
void put_capability(const char* name) {
  char* cap = tigetstr(name);
  if (cap != nullptr && cap != reinterpret_cast<char*>(-1)) putp(cap);
}

struct Sequence {
  const char* tail;  // after ESC
  int code;
};

// The sequences of xterm and its kin, tmux, screen, rxvt and the Linux
// console for the keys the program uses, in normal and application cursor
// mode.
constexpr std::array<Sequence, 28> kSequences{{
    {"[A", key::Up},    {"OA", key::Up},    {"[B", key::Down},  {"OB", key::Down},
    {"[C", key::Right}, {"OC", key::Right}, {"[D", key::Left},  {"OD", key::Left},
    {"[5~", key::PgUp}, {"[6~", key::PgDn}, {"[1~", key::Home}, {"[7~", key::Home},
    {"[H", key::Home},  {"OH", key::Home},  {"[4~", key::End},  {"[8~", key::End},
    {"[F", key::End},   {"OF", key::End},   {"OP", key::F1},    {"[11~", key::F1},
    {"[[A", key::F1},   {"OQ", key::F2},    {"[12~", key::F2},  {"[[B", key::F2},
    {"OR", key::F3},    {"[13~", key::F3},  {"[[C", key::F3},   {"OM", key::Enter},
}};

// The curses key codes of the program's keys. A key's first entry is the
// code given to the sequences the terminal description lacks; the others are
// names some descriptions use for the same key (the keypad's corners, "find"
// for Home, "select" or "lower left" for End).
struct CursesKey {
  int curses;
  int code;
};
// clang-format off
constexpr std::array<CursesKey, 20> kCursesKeys{{
    {KEY_UP, key::Up},       {KEY_DOWN, key::Down},   {KEY_LEFT, key::Left},
    {KEY_RIGHT, key::Right}, {KEY_PPAGE, key::PgUp},  {KEY_A3, key::PgUp},
    {KEY_NPAGE, key::PgDn},  {KEY_C3, key::PgDn},     {KEY_HOME, key::Home},
    {KEY_A1, key::Home},     {KEY_FIND, key::Home},   {KEY_END, key::End},
    {KEY_C1, key::End},      {KEY_SELECT, key::End},  {KEY_LL, key::End},
    {KEY_F(1), key::F1},     {KEY_F(2), key::F2},     {KEY_ENTER, key::Enter},
    {KEY_BACKSPACE, key::Backspace}, {KEY_F(3), key::F3},
}};
// clang-format on

// The curses key code that stands for one of the program's keys.
int curses_code(int ours) {
  for (const auto& k : kCursesKeys)
    if (k.code == ours) return k.curses;
  return 0;
}

// The program's key for a curses key code, 0 for a key it does not use.
int function_key_code(int ch) {
  for (const auto& k : kCursesKeys)
    if (k.curses == ch) return k.code;
  return 0;
}

// A character key as the program sees it: Backspace and DEL are both 8
// (Ctrl-H), line feed is Enter; nothing outside ASCII is a key here.
int plain_key_code(unsigned ch) {
  if (ch == 127) return key::Backspace;
  if (ch == '\n') return key::Enter;
  if (ch == 0 || ch > 127) return 0;
  return static_cast<int>(ch);
}

// Reads the rest of a key sequence after ESC through `next` (-1 when no
// byte follows). Returns the key, 0 for a sequence the program ignores, or
// key::Esc with `leftover` set to a second ESC that starts the next key.
template <typename Next>
int decode_after_escape(Next next, int& leftover) {
  leftover = -1;
  const int first = next();
  if (first < 0) return key::Esc;
  if (first == 27) {
    leftover = first;  // ESC twice
    return key::Esc;
  }
  if (first == '_' || first == 'P' || first == ']') {
    // A string of the terminal's own (a graphics protocol's reply, a device
    // control or operating system string), up to its terminator ESC \ or
    // BEL: an answer that came late, no key. Alt with one of these keys
    // ends at once, as nothing follows it.
    int before = 0;
    for (int i = 0; i < 4096; ++i) {
      const int c = next();
      if (c < 0 || c == 7 || (before == 27 && c == '\\')) return 0;
      before = c;
    }
    return 0;
  }
  if (first != '[' && first != 'O') {
    // A key hard on the heels of ESC is Alt with that key. It means nothing
    // here, and taken apart it would answer the exit question at once.
    return 0;
  }
  std::string tail(1, static_cast<char>(first));
  if (first == 'O') {
    const int c = next();
    if (c < 0) return 0;
    tail += static_cast<char>(c);
    return escape_sequence_key(tail);
  }
  // CSI: parameter and intermediate bytes, then one final byte; the Linux
  // console's function keys are "[[" and one letter. A terminal's answer
  // (its attributes, its sizes) may be long; it is read to its end and is no
  // key.
  for (int i = 0; i < 64; ++i) {
    const int c = next();
    if (c < 0) return 0;
    tail += static_cast<char>(c);
    if (tail == "[[") continue;
    if (c >= 0x40 && c <= 0x7E) return escape_sequence_key(tail);
  }
  return 0;
}

}  // namespace

int escape_sequence_key(std::string_view tail) {
  for (const auto& s : kSequences)
    if (tail == s.tail) return s.code;
  return 0;
}

bool terminal_size(int& columns, int& rows) {
  winsize ws{};
  if (!::isatty(STDOUT_FILENO) || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return false;
  if (ws.ws_col == 0 || ws.ws_row == 0) return false;
  columns = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

std::unique_ptr<TerminalBackend> TerminalBackend::start(int rows, bool colour_wanted,
                                                        std::string& error) {
  auto backend = std::make_unique<TerminalBackend>(Token{}, rows);
  if (!backend->begin(colour_wanted, error)) return nullptr;
  return backend;
}

bool TerminalBackend::begin(bool colour_wanted, std::string& error) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal (or run with --keys FILE)";
    return false;
  }
  if (::tcgetattr(STDIN_FILENO, &g_signal.found) == 0) g_signal.have_found = true;
  if (g_signal.wake[0] < 0 && ::pipe2(g_signal.wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    g_signal.wake[0] = g_signal.wake[1] = -1;
  }
  // Ours before curses starts: curses puts in its own handlers only where
  // none is set, and ours let the key wait end the program in good order.
  for (int sig : kQuitSignals) install(sig, on_quit_signal);

  const char* term = std::getenv("TERM");
  // The size is the terminal's own: COLUMNS and LINES left in the
  // environment by another window would lay the screen out for a size it
  // does not have (and keep saying it is too small).
  use_tioctl(TRUE);
  term_ = newterm(nullptr, stdout, stdin);
  // A type this machine has no description of (a terminal's own type seen
  // over ssh, such as xterm-kitty) is served by the closest common one,
  // which nearly every terminal understands; the engineer is told which.
  if (term_ == nullptr && term && *term) {
    for (const char* fallback : {"xterm-256color", "xterm", "vt100"}) {
      term_ = newterm(fallback, stdout, stdin);
      if (term_ == nullptr) continue;
      std::fprintf(stderr, "ampervale: unknown terminal type '%s'; using %s\n", term, fallback);
      term = fallback;
      break;
    }
  }
  if (term_ == nullptr) {
    error = term && *term ? std::string("cannot use the terminal type '") + term + "'"
                          : std::string("TERM is not set: the terminal type is not known");
    for (int sig : kQuitSignals) std::signal(sig, SIG_DFL);
    return false;
  }
  set_term(term_);
  // A full screen needs a terminal that can place the cursor.
  char* cup = tigetstr("cup");
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(term_);
    term_ = nullptr;
    error = std::string("the terminal type '") + (term ? term : "") +
            "' cannot place the cursor; a full-screen terminal is needed";
    for (int sig : kQuitSignals) std::signal(sig, SIG_DFL);
    return false;
  }
  g_signal.curses_active = 1;
  for (int sig : kFatalSignals) install(sig, on_fatal_signal);

  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);

  cbreak();  // Ctrl-C still interrupts; it is handled like SIGTERM
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);  // the wait for keys is ours (poll), so signals wake it
  meta(stdscr, TRUE);
  // ESC alone must act at once; the bytes of a key sequence arrive together.
  set_escdelay(25);
  for (const auto& s : kSequences) {
    const std::string seq = std::string("\033") + s.tail;
    if (key_defined(seq.c_str()) == 0) {
      // Only sequences the terminal description does not know yet; the
      // known ones arrive as curses key codes and are mapped there.
      const int code = curses_code(s.code);
      if (code) define_key(seq.c_str(), code);
    }
  }
  if (colour_wanted) setup_colours();

  // What the terminal needs to be itself again, for the signal handlers.
  g_signal.reset_len = 0;
  append_capability("sgr0");
  append_capability("cnorm");
  append_capability("rmkx");
  append_capability("rmcup");

  curs_set(0);
  leaveok(stdscr, FALSE);
  werase(stdscr);
  have_program_tty_ = ::tcgetattr(STDIN_FILENO, &program_tty_) == 0;
  return true;
}

// Code that takes the tty over for a picture may give it back in another
// state than curses left it (line editing on, echo on); keys would then
// wait for a line end. The tty modes curses set are put back before every
// wait for a key.
void TerminalBackend::ensure_program_tty() const {
  termios now{};
  if (!have_program_tty_ || ::tcgetattr(STDIN_FILENO, &now) != 0) return;
  const tcflag_t modes = ICANON | ECHO | ISIG;
  if ((now.c_lflag & modes) != (program_tty_.c_lflag & modes) ||
      now.c_cc[VMIN] != program_tty_.c_cc[VMIN] || now.c_cc[VTIME] != program_tty_.c_cc[VTIME])
    ::tcsetattr(STDIN_FILENO, TCSANOW, &program_tty_);
}

void TerminalBackend::setup_colours() {
  if (!has_colors()) return;
  if (start_color() == ERR) return;
  // CP437 colour order (black, blue, green, cyan, red, magenta, brown, grey)
  // against the curses order (black, red, green, yellow, blue, magenta,
  // cyan, white).
  static constexpr std::array<short, 8> kCurses = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                   COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                   COLOR_YELLOW, COLOR_WHITE};
  // Pair fg * 8 + bg; pair 0 is the terminal's own and is made black on
  // black, which is all the program ever shows in it.
  assume_default_colors(COLOR_BLACK, COLOR_BLACK);
  if (COLORS >= 16 && COLOR_PAIRS >= 128) {
    sixteen_colours_ = true;
    for (int fg = 0; fg < 16; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        if (fg * 8 + bg > 0)
          init_pair(static_cast<short>(fg * 8 + bg),
                    static_cast<short>(kCurses[fg & 7] + (fg >= 8 ? 8 : 0)), kCurses[bg]);
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    for (int fg = 0; fg < 8; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        if (fg * 8 + bg > 0) init_pair(static_cast<short>(fg * 8 + bg), kCurses[fg], kCurses[bg]);
  } else {
    return;
  }
  colour_ = true;
}

TerminalBackend::~TerminalBackend() {
  restore();
  for (int sig : kFatalSignals) std::signal(sig, SIG_DFL);
  for (int sig : kQuitSignals) std::signal(sig, SIG_DFL);
  if (term_) delscreen(term_);
}

// The screen is laid out for the rows the terminal had at the start; a
// terminal made smaller later shows it through the view, down to the 80 x 25
// every screen needs.
bool TerminalBackend::too_small() const { return COLS < 80 || LINES < kMinimumRows; }

void TerminalBackend::draw_cell(int col, int row, std::uint8_t ch, std::uint8_t fg,
                                std::uint8_t bg) {
  attr_t attr = A_NORMAL;
  short pair = 0;
  if (colour_) {
    if (sixteen_colours_) {
      pair = static_cast<short>(fg * 8 + bg);
    } else {
      pair = static_cast<short>((fg & 7) * 8 + bg);
      if (fg >= 8) attr |= A_BOLD;
    }
  } else {
    // Without colours: bright text is bold, and text darker than its
    // background (the press-any-key line, pop-up lists) is reversed.
    if (fg >= 8) attr |= A_BOLD;
    if (bg != 0 && (fg & 7) < bg) attr |= A_REVERSE;
  }
  wchar_t glyph[2] = {0, 0};
  if (utf8_) {
    const char32_t u = cp437_to_unicode(ch);
    glyph[0] = u < 32 ? L' ' : static_cast<wchar_t>(u);
  } else {
    const char a = cp437_to_ascii(ch);
    glyph[0] = (a < 32 || a > 126) ? L' ' : static_cast<wchar_t>(a);
  }
  cchar_t cell;
  setcchar(&cell, glyph, attr, pair, nullptr);
  // The bottom-right cell reports an error (the cursor cannot move past
  // it) but is written all the same.
  mvwadd_wch(stdscr, row - 1, col - 1, &cell);
}

void TerminalBackend::draw_size_notice() {
  // Light grey on black.
  wattr_set(stdscr, A_NORMAL, static_cast<short>(colour_ ? LightGrey * 8 + Black : 0), nullptr);
  werase(stdscr);
  const std::string need =
      "AMPERVALE needs a terminal of 80 columns and " + std::to_string(kMinimumRows) + " rows.";
  const std::string now = "This one has " + std::to_string(COLS) + " x " + std::to_string(LINES) +
                          "; please enlarge it.";
  mvwaddnstr(stdscr, 0, 0, need.c_str(), COLS);
  if (LINES > 1) mvwaddnstr(stdscr, 1, 0, now.c_str(), COLS);
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  curs_set(0);
}

void TerminalBackend::present(const TextScreen& screen) {
  if (suspended_ || ended_) return;
  if (resize_pending_) {
    resize_pending_ = false;
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  if (too_small()) {
    draw_size_notice();
    showed_notice_ = true;
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  if (showed_notice_) {
    showed_notice_ = false;
    werase(stdscr);
  }
  // A terminal made smaller than the rows the screen was laid out for
  // shows it without some of its rows (screen_view.h).
  const int cursor_row = screen.cursor_visible() ? screen.window_y1() + screen.where_y() - 1 : 0;
  const std::vector<int> shown = visible_rows(screen, std::min(LINES, rows_), cursor_row);
  int cursor_line = 0;
  for (int line = 1; line <= static_cast<int>(shown.size()); ++line) {
    const int r = shown[line - 1];
    if (r == cursor_row) cursor_line = line;
    for (int c = 1; c <= screen.columns() && c <= 80; ++c) {
      const Cell& cell = screen.at(c, r);
      draw_cell(c, line, cell.ch, cell.fg, cell.bg);
    }
  }
  if (cursor_line > 0) {
    // The terminal's normal cursor (a block on most): the "very visible"
    // one of some terminal descriptions only blinks and would stay hidden.
    if (curs_set(1) == ERR) curs_set(2);
    const int x = screen.window_x1() + screen.where_x() - 2;
    wmove(stdscr, cursor_line - 1, x < 79 ? x : 79);
  } else {
    curs_set(0);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::wait_for_input(int timeout_ms) const {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_signal.wake[0], POLLIN, 0}};
  if (::poll(fds, g_signal.wake[0] >= 0 ? 2 : 1, timeout_ms) > 0 &&
      (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
    // The terminal is gone, whether or not a SIGHUP came with it: end as a
    // hang-up does, rather than spin on a terminal that answers no more.
    g_signal.pending = SIGHUP;
  }
}

void TerminalBackend::act_on_signal() {
  const int sig = g_signal.pending;
  if (!sig) return;
  restore();
  // Ended as that signal ends a program, so the caller sees exit status
  // 128 + the signal number.
  die_by(sig);
  std::_Exit(128 + sig);
}

int TerminalBackend::curses_escape_key() {
  int leftover = -1;
  const int k = decode_after_escape(
      [] {
        wint_t ch;
        const int r = wget_wch(stdscr, &ch);
        return r == OK ? static_cast<int>(ch) : -1;
      },
      leftover);
  if (leftover == 27) pending_.push_back(key::Esc);
  return k;
}

int TerminalBackend::next_curses_key() {
  wint_t ch;
  const int r = wget_wch(stdscr, &ch);
  if (r == ERR) return -1;
  if (r == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) {
      resize_pending_ = true;
      return 0;
    }
    return function_key_code(static_cast<int>(ch));
  }
  if (ch == 27) return curses_escape_key();
  return plain_key_code(ch);
}

int TerminalBackend::next_raw_key(int timeout_ms) {
  auto byte = [](int wait_ms) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (::poll(&fd, 1, wait_ms) <= 0) return -1;
    unsigned char c;
    return ::read(STDIN_FILENO, &c, 1) == 1 ? static_cast<int>(c) : -1;
  };
  wait_for_input(timeout_ms);
  const int c = byte(0);
  if (c < 0) return -1;
  if (c != 27) return plain_key_code(static_cast<unsigned>(c));
  int leftover = -1;
  const int k = decode_after_escape([&] { return byte(25); }, leftover);
  if (leftover == 27) pending_.push_back(key::Esc);
  return k;
}

int TerminalBackend::read_key(const TextScreen& screen) {
  if (suspended_ || ended_) {
    // A key while a full-terminal picture is up: read straight from the
    // tty, without echo, and draw nothing.
    termios shell{}, quiet{};
    const bool have = ::tcgetattr(STDIN_FILENO, &shell) == 0;
    if (have) {
      quiet = shell;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      quiet.c_cc[VMIN] = 1;
      quiet.c_cc[VTIME] = 0;
      ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    int k = 0;
    while (k <= 0) {
      if (!pending_.empty()) {
        k = pending_.front();
        pending_.pop_front();
        break;
      }
      if (g_signal.pending && have) ::tcsetattr(STDIN_FILENO, TCSANOW, &shell);
      act_on_signal();
      k = next_raw_key(-1);
    }
    if (have) ::tcsetattr(STDIN_FILENO, TCSANOW, &shell);
    return k;
  }

  ensure_program_tty();
  present(screen);
  for (;;) {
    act_on_signal();
    int k = 0;
    if (!pending_.empty()) {
      k = pending_.front();
      pending_.pop_front();
    } else {
      k = next_curses_key();
      if (k < 0) {
        wait_for_input(-1);
        // Drain the wake-up bytes; the flag says what happened.
        char drain[16];
        while (g_signal.wake[0] >= 0 && ::read(g_signal.wake[0], drain, sizeof drain) > 0) {
        }
        continue;
      }
    }
    if (resize_pending_) present(screen);
    // Keys typed while the screen cannot be seen whole are not taken, but
    // for ESC and the Y or N after it: the way out stays open.
    if (k > 0 && !too_small()) return k;
    if (k == key::Esc) {
      esc_while_small_ = true;
      return k;
    }
    const int upper = key::upper(k);
    if (esc_while_small_ && (upper == 'Y' || upper == 'N')) {
      esc_while_small_ = false;
      return k;
    }
  }
}

bool TerminalBackend::key_waiting() {
  act_on_signal();
  if (!pending_.empty()) return true;
  int k;
  if (suspended_ || ended_) {
    k = next_raw_key(0);
  } else {
    while ((k = next_curses_key()) == 0) {
    }
  }
  if (k > 0) {
    pending_.push_back(k);
    return true;
  }
  return false;
}

void TerminalBackend::bell() {
  if (suspended_ || ended_) {
    ssize_t ignored = ::write(STDOUT_FILENO, "\a", 1);
    (void)ignored;
  } else {
    beep();
  }
}

void TerminalBackend::suspend() {
  if (suspended_ || ended_) return;
  def_prog_mode();
  endwin();
  // The picture belongs on the program's own screen, not over what the
  // shell showed before the program started.
  put_capability("smcup");
  put_capability("cnorm");
  std::fflush(stdout);
  suspended_ = true;
}

void TerminalBackend::resume() {
  if (!suspended_ || ended_) return;
  suspended_ = false;
  reset_prog_mode();
  // Everything is drawn again: the picture left nothing curses knows of.
  clearok(curscr, TRUE);
  wrefresh(stdscr);
}

void TerminalBackend::restore() {
  if (ended_) return;
  ended_ = true;
  if (suspended_) {
    // Curses has already let go; only the program's screen is left to close,
    // and the cursor a picture hid to show again.
    put_capability("sgr0");
    put_capability("cnorm");
    put_capability("rmcup");
    std::fflush(stdout);
    if (g_signal.have_found) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_signal.found);
  } else {
    curs_set(1);
    endwin();
  }
  suspended_ = false;
  g_signal.curses_active = 0;
  std::fflush(stdout);
}

}  // namespace av
