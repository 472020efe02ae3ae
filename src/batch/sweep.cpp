#include "batch/sweep.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "batch/efficiency_report.h"
#include "batch/results.h"
#include "batch/review_report.h"
#include "catalogue/part_data.h"

namespace av::batch {

namespace {

// The shortest text that reads back as the same real. A sweep's rows repeat
// most of their numbers (the inputs that are not swept, the parts that do
// not change from point to point), so each thread keeps the texts of the
// numbers it wrote last, by their bits.
std::string number_text(double x) {
  struct Seen {
    std::uint64_t bits = 0;
    bool used = false;
    std::string text;
  };
  thread_local std::array<Seen, 256> seen;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  Seen& slot = seen[(bits ^ (bits >> 29) ^ (bits >> 47)) & 255];
  if (slot.used && slot.bits == bits) return slot.text;
  char buf[40];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  slot = {bits, true, ec == std::errc() ? std::string(buf, end) : std::string()};
  return slot.text;
}

// The number of an input column ("iout2" -> 2; "iout" -> 1) and its base.
int column_output(std::string_view column, std::string_view& base) {
  std::size_t end = column.size();
  while (end > 0 && column[end - 1] >= '0' && column[end - 1] <= '9') --end;
  base = column.substr(0, end);
  const std::string_view n = column.substr(end);
  return n.empty() || n.size() > 2 ? 1 : std::stoi(std::string(n));
}

// The value of an input column among the requirements `r` (as a design took
// them, or as a sweep point gives them), or nothing for a column that is not
// a requirement.
std::optional<std::string> requirement_text(const Requirements& r, const std::string& column) {
  std::string_view base;
  const int output = column_output(column, base);
  auto number = [](const std::optional<double>& x) { return x ? number_text(*x) : std::string(); };
  if (base == "vinmin") return number(r.vinmin);
  if (base == "vinmax") return number(r.vinmax);
  if (base == "tamin") return number(r.tamin);
  if (base == "tamax") return number(r.tamax);
  const bool per_output = base == "vout" || base == "iout" || base == "iout_min" ||
                          base == "vripple" || base == "diode";
  if (!per_output) return std::nullopt;
  if (output < 1 || output > static_cast<int>(r.outputs.size())) return std::string();
  const OutputRequirement& o = r.outputs[static_cast<std::size_t>(output - 1)];
  if (base == "vout") return number(o.vout);
  if (base == "iout") return number(o.iout);
  if (base == "iout_min") return number(o.iout_min);
  if (base == "vripple") return number(o.vripple);
  if (!o.fast_diode) return std::string();
  return std::string(*o.fast_diode ? "fast" : "schottky");
}

}  // namespace

std::vector<std::string> SweepColumns::header() const {
  std::vector<std::string> h = inputs;
  for (const char* c : {"status", "reason", "chip", "package", "L_design"}) h.emplace_back(c);
  for (const std::string& p : parts) {
    h.push_back(p);
    h.push_back(p + "_part");
  }
  for (const char* c : {"other_parts", "crossover_hz", "phase_margin_deg", "tj_c"})
    h.emplace_back(c);
  for (const char* c :
       {"review_worst", "review_worst_check", "review_worst_margin_pct", "lowest_phase_margin_deg"})
    h.emplace_back(c);
  for (const char* c :
       {"eff_full_vinmin", "eff_full_vinmax", "eff_half_vinmin", "eff_half_vinmax",
        "eff_tenth_vinmin", "eff_tenth_vinmax", "loss_full_vinmin_w", "loss_full_vinmax_w"})
    h.emplace_back(c);
  return h;
}

SweepColumns sweep_columns(const SweepCommand& command) {
  SweepColumns c;
  const Topology t = command.base.topology.value_or(Topology::Buck);
  const int outputs = static_cast<int>(command.base.outputs.size());
  c.inputs = {"vinmin", "vinmax", "tamin", "tamax"};
  for (int i = 1; i <= outputs; ++i) {
    const std::string n = outputs > 1 ? std::to_string(i) : "";
    c.inputs.push_back("vout" + n);
    c.inputs.push_back("iout" + n);
    if (topology_entry(t).own_ripple_inputs) {
      c.inputs.push_back("iout_min" + n);
      c.inputs.push_back("vripple" + n);
    }
    c.inputs.push_back("diode" + n);
  }
  for (const Axis& a : command.axes) {
    bool known = false;
    for (const std::string& name : c.inputs) known = known || name == a.name;
    if (!known) c.inputs.push_back(a.name);
  }
  c.parts = topology_entry(t).sweep_parts(outputs);
  return c;
}

std::size_t sweep_size(const SweepCommand& command) {
  std::size_t n = 1;
  for (const Axis& a : command.axes) n *= a.values.size();
  return n;
}

DesignRequest sweep_point(const SweepCommand& command, std::size_t index,
                          std::vector<std::size_t>* axis_index) {
  DesignRequest r = command.base;
  if (axis_index) axis_index->assign(command.axes.size(), 0);
  for (std::size_t k = command.axes.size(); k-- > 0;) {
    const Axis& a = command.axes[k];
    const std::size_t i = index % a.values.size();
    index /= a.values.size();
    a.apply(r, a.values[i]);
    if (axis_index) (*axis_index)[k] = i;
  }
  return r;
}

std::string csv_line(const std::vector<std::string>& fields) {
  std::string line;
  std::size_t size = fields.size() + 1;
  for (const std::string& f : fields) size += f.size();
  line.reserve(size + 16);  // and a few quotes
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    const std::string& f = fields[i];
    const bool plain = std::none_of(f.begin(), f.end(), [](char ch) {
      return ch == ',' || ch == '"' || ch == '\r' || ch == '\n';
    });
    if (plain) {
      line += f;
      continue;
    }
    line += '"';
    for (char ch : f) {
      if (ch == '"') line += '"';
      line += ch;
    }
    line += '"';
  }
  line += '\n';
  return line;
}

std::vector<std::string> sweep_row(const SweepColumns& columns, const DesignRequest& point,
                                   const DesignRun& run, const Review* review,
                                   const Efficiency* efficiency) {
  std::vector<std::string> f;
  f.reserve(columns.inputs.size() + 2 * columns.parts.size() + 21);
  const Design* d = run.value ? &*run.value : nullptr;
  // A refused point's own requirements, as the sweep gave them.
  const std::optional<Requirements> asked =
      run.outcome == DesignRun::Outcome::Designed
          ? std::nullopt
          : std::optional<Requirements>(requirements_of(point, run.topology));
  for (const std::string& column : columns.inputs) {
    // A designed point's inputs as its design took them; a refused one's as
    // the sweep gave them (its design may have stopped before taking them),
    // the others as the design had them.
    std::optional<std::string> given =
        asked ? requirement_text(*asked, column) : std::optional<std::string>();
    if (!given || given->empty())
      given = d ? requirement_text(d->requirements, column) : std::nullopt;
    if (given && !given->empty()) {
      f.push_back(*given);
    } else {
      // A swept input that is not a requirement of the design: its value
      // as the sweep gave it.
      std::string value;
      if (column == "inductance" || column == "ripple") value = point.inductor_value;
      if (column == "lp") value = point.lp;
      if (column == "n1") value = point.n1;
      if (column == "leakage") value = point.leakage;
      if ((column == "heat_sink" || column == "copper_area") && point.thermal)
        value = point.thermal->figure;
      if (column.rfind("set:", 0) == 0)
        for (const auto& [part, v] : point.sets)
          if ("set:" + part == column) value = v;
      f.push_back(value.empty() ? "" : number_text(number_value(value)));
    }
  }
  const bool designed = run.outcome == DesignRun::Outcome::Designed;
  f.push_back(designed ? "designed" : "refused");
  std::string reason;
  if (!designed)
    for (const std::string& r : run.reasons) reason += (reason.empty() ? "" : "; ") + r;
  f.push_back(reason);
  f.push_back(designed ? d->chip_name : "");
  f.push_back(designed ? std::string(1, d->package) : "");
  f.push_back(designed && d->inductance_limit ? number_text(*d->inductance_limit) : "");
  for (const std::string& name : columns.parts) {
    const DesignedPart* part = designed ? d->part(name) : nullptr;
    if (!part) {
      f.push_back("");
      f.push_back("");
      continue;
    }
    f.push_back(part->value ? number_text(*part->value) : "");
    std::string numbers;
    for (const PartIdentity& id : part->identities)
      numbers += (numbers.empty() ? "" : ";") + id.part_number;
    f.push_back(numbers);
  }
  std::string others;
  if (designed)
    for (const DesignedPart& p : d->parts) {
      if (!p.in_component_column) continue;
      bool listed = false;
      for (const std::string& name : columns.parts) listed = listed || name == p.name;
      if (listed) continue;
      others += (others.empty() ? "" : ";") + p.name + "=" + (p.value ? number_text(*p.value) : "");
    }
  f.push_back(others);
  const bool found = designed && d->loop.outcome == CrossoverResult::Found;
  f.push_back(found ? number_text(d->loop.crossover_hz) : "");
  f.push_back(found ? number_text(d->loop.phase_margin_deg) : "");
  f.push_back(designed && d->thermal && d->thermal->feasible ? number_text(d->thermal->junction_c)
                                                             : "");
  const Review* r = designed ? review : nullptr;
  const Finding* worst = r ? r->worst_finding() : nullptr;
  f.push_back(r ? severity_name(r->worst()) : "");
  f.push_back(worst ? worst->check : "");
  f.push_back(worst ? number_text(worst->margin_pct) : "");
  f.push_back(r && r->lowest_phase_margin_deg ? number_text(*r->lowest_phase_margin_deg) : "");
  // The efficiency at Vinmin and Vinmax (the first and last curves), at
  // full, half and a tenth of full load; empty where a curve does not reach
  // the load (a minimum load above it).
  const Efficiency* e = designed && efficiency && efficiency->modelled ? efficiency : nullptr;
  const std::size_t last = e && !e->curves.empty() ? e->curves.size() - 1 : 0;
  for (const double load : {1.0, 0.5, 0.1})
    for (const std::size_t curve : {std::size_t{0}, last}) {
      const LossPoint* p = e ? point_at(*e, curve, load) : nullptr;
      f.push_back(p ? number_text(p->efficiency) : "");
    }
  for (const std::size_t curve : {std::size_t{0}, last}) {
    const LossPoint* p = e ? point_at(*e, curve, 1.0) : nullptr;
    f.push_back(p ? number_text(p->loss_w) : "");
  }
  return f;
}

void run_sweep(const SweepCommand& command, int jobs,
               const std::function<void(std::size_t, const std::string&, const PointOutcome&)>& row,
               const std::function<void(const SweepProgress&)>& progress) {
  const std::size_t total = sweep_size(command);
  const SweepColumns columns = sweep_columns(command);
  const DataPath data;
  CatalogueFiles files{data};
  // Read once and shared by every thread, which only read it.
  const std::optional<PartData> part_data = find_part_data(data);
  const PartData* parts = part_data ? &*part_data : nullptr;
  // More threads than a few a processor only wait for their turn (and each
  // holds rows ahead of the writer).
  const int most = 4 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  jobs = std::clamp(jobs, 1, most);

  // Points are designed in chunks; a ring of chunk slots keeps the rows of
  // chunks finished ahead of the one being written, so memory stays small
  // however long the sweep.
  const std::size_t chunk = 64;
  const std::size_t chunks = (total + chunk - 1) / chunk;
  const std::size_t ring = std::max<std::size_t>(256, static_cast<std::size_t>(jobs) * 16);
  struct Slot {
    std::vector<std::string> lines;
    std::vector<PointOutcome> outcomes;
    bool ready = false;
  };
  std::vector<Slot> slots(ring);
  std::mutex mutex;
  // The writer waits for the next chunk; a worker for its chunk's slot to be
  // written out, on that slot's own condition, so that a slot written wakes
  // the one worker whose turn it is rather than all of them.
  std::condition_variable slot_ready;
  std::vector<std::condition_variable> slot_free(ring);
  std::size_t written = 0;  // chunks handed on
  std::atomic<std::size_t> next{0};

  auto worker = [&] {
    CatalogueFiles view(files);
    for (;;) {
      const std::size_t c = next.fetch_add(1);
      if (c >= chunks) return;
      {
        std::unique_lock<std::mutex> lock(mutex);
        slot_free[c % ring].wait(lock, [&] { return c < written + ring; });
      }
      Slot s;
      const std::size_t end = std::min(total, (c + 1) * chunk);
      for (std::size_t i = c * chunk; i < end; ++i) {
        const DesignRequest point = sweep_point(command, i);
        const DesignRun run = run_design(point, &view);
        const std::optional<Review> review = review_run(run, parts, command.review);
        const std::optional<Efficiency> efficiency = efficiency_run(run, parts, kSweepLoads);
        s.lines.push_back(csv_line(sweep_row(columns, point, run, review ? &*review : nullptr,
                                             efficiency ? &*efficiency : nullptr)));
        PointOutcome o;
        o.designed = run.outcome == DesignRun::Outcome::Designed;
        if (o.designed) {
          o.chip_family = run.value->chip_family;
          if (run.value->thermal && run.value->thermal->feasible)
            o.junction_c = run.value->thermal->junction_c;
        }
        if (review) {
          o.review_worst = review->worst();
          o.lowest_phase_margin_deg = review->lowest_phase_margin_deg;
        }
        if (efficiency && efficiency->modelled && !efficiency->curves.empty()) {
          const LossPoint* low = point_at(*efficiency, 0, 1.0);
          const LossPoint* high = point_at(*efficiency, efficiency->curves.size() - 1, 1.0);
          if (low && high) o.full_load_efficiency = std::min(low->efficiency, high->efficiency);
        }
        s.outcomes.push_back(std::move(o));
      }
      s.ready = true;
      {
        std::lock_guard<std::mutex> lock(mutex);
        slots[c % ring] = std::move(s);
      }
      slot_ready.notify_one();
    }
  };

  const auto start = std::chrono::steady_clock::now();
  auto seconds = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<std::thread> threads;
  for (int j = 0; j < jobs; ++j) threads.emplace_back(worker);
  std::size_t done = 0;
  auto last_report = std::chrono::steady_clock::now();
  if (progress) progress({0, total, 0});
  while (written < chunks) {
    Slot s;
    std::size_t freed = 0;
    {
      std::unique_lock<std::mutex> lock(mutex);
      slot_ready.wait_for(lock, std::chrono::milliseconds(100),
                          [&] { return slots[written % ring].ready; });
      if (slots[written % ring].ready) {
        freed = written % ring;
        s = std::move(slots[freed]);
        slots[freed] = Slot{};
        ++written;
      }
    }
    if (s.ready) {
      slot_free[freed].notify_all();
      for (std::size_t k = 0; k < s.lines.size(); ++k) row(done + k, s.lines[k], s.outcomes[k]);
      done += s.lines.size();
    }
    const auto now = std::chrono::steady_clock::now();
    if (progress && now - last_report > std::chrono::milliseconds(100)) {
      last_report = now;
      progress({done, total, seconds()});
    }
  }
  for (std::thread& t : threads) t.join();
  if (progress) progress({done, total, seconds()});
}

namespace {

// The new file of a sweep's rows while they are written, for the handler of
// the signals that end a sweep: it removes the file and its folder, puts the
// signal's previous action back and raises the signal again, which ends the
// program (or reaches the previous handler) once the handler returns.
constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

struct UnfinishedRows {
  char file[PATH_MAX];
  char folder[PATH_MAX];
  struct sigaction previous[kEndingSignals.size()];
  bool handled[kEndingSignals.size()];
};
UnfinishedRows g_unfinished;
volatile std::sig_atomic_t g_rows_unfinished = 0;

void remove_unfinished_rows(int sig) {
  if (g_rows_unfinished) {
    ::unlink(g_unfinished.file);
    ::rmdir(g_unfinished.folder);
  }
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (kEndingSignals[i] == sig) ::sigaction(sig, &g_unfinished.previous[i], nullptr);
  ::raise(sig);
}

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  return set;
}

bool copy_path(const std::string& path, char (&to)[PATH_MAX]) {
  if (path.size() >= sizeof to) return false;
  std::memcpy(to, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

SweepOutput::~SweepOutput() {
  file_.discard();
  unguard();
}

bool SweepOutput::open(const std::string& path) {
  if (path.empty()) {
    stream_ = stdout;
    return true;
  }
  to_file_ = true;
  // The signals wait while the file is made and its names handed to the
  // handler, so that none of them can come between the two.
  const sigset_t ending = ending_signals();
  sigset_t previous_mask;
  pthread_sigmask(SIG_BLOCK, &ending, &previous_mask);
  int error = 0;
  bool ok = file_.begin(path, error) && (stream_ = file_.stream()) != nullptr;
  if (ok && !file_.new_file().empty()) {
    ok = copy_path(file_.new_file(), g_unfinished.file) &&
         copy_path(file_.new_folder(), g_unfinished.folder);
    if (ok) {
      g_rows_unfinished = 1;
      guarded_ = true;
      for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        struct sigaction now {};
        now.sa_handler = remove_unfinished_rows;
        now.sa_mask = ending;
        now.sa_flags = SA_RESTART;
        // A signal the program was started to ignore stays ignored.
        g_unfinished.handled[i] =
            ::sigaction(kEndingSignals[i], nullptr, &g_unfinished.previous[i]) == 0 &&
            g_unfinished.previous[i].sa_handler != SIG_IGN &&
            ::sigaction(kEndingSignals[i], &now, nullptr) == 0;
      }
    }
  }
  if (!ok) {
    file_.discard();
    stream_ = nullptr;
  }
  pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
  return ok;
}

bool SweepOutput::finish() {
  bool ok;
  if (!to_file_) {
    // Any write that failed left the stream's error set.
    ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
  } else {
    int error = 0;
    ok = file_.commit(error);
  }
  stream_ = nullptr;
  unguard();
  return ok;
}

void SweepOutput::unguard() {
  if (!guarded_) return;
  const sigset_t ending = ending_signals();
  sigset_t previous_mask;
  pthread_sigmask(SIG_BLOCK, &ending, &previous_mask);
  g_rows_unfinished = 0;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (g_unfinished.handled[i]) ::sigaction(kEndingSignals[i], &g_unfinished.previous[i], nullptr);
  guarded_ = false;
  pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
}

std::string progress_line(const SweepProgress& p, bool final, int columns) {
  const double share = p.total ? static_cast<double>(p.done) / static_cast<double>(p.total) : 1;
  const double rate = p.seconds > 0 ? static_cast<double>(p.done) / p.seconds : 0;
  char text[96];
  std::string tail;
  if (final) {
    std::snprintf(text, sizeof text, "%.1f s, %.0f designs/s", p.seconds, rate);
    tail = text;
  } else if (rate > 0) {
    std::snprintf(text, sizeof text, "%.0f designs/s, %.0f s left", rate,
                  static_cast<double>(p.total - p.done) / rate);
    tail = text;
  }
  std::snprintf(text, sizeof text, "%3d%% [", static_cast<int>(share * 100));
  const std::string head = text;
  std::snprintf(text, sizeof text, "] %zu/%zu", p.done, p.total);
  const std::string counts = text;
  // The line stays within the terminal's width (the last column left free,
  // so that it never wraps): the bar narrows from 30 to 10, then the tail
  // goes, then the bar.
  const int room = std::max(columns - 1, 0);
  auto length = [&](int bar, bool with_tail) {
    return static_cast<int>(head.size() + counts.size()) + bar +
           (with_tail && !tail.empty() ? 2 + static_cast<int>(tail.size()) : 0);
  };
  bool with_tail = true;
  int bar = std::clamp(room - length(0, true), 10, 30);
  if (length(bar, true) > room) {
    with_tail = false;
    bar = std::clamp(room - length(0, false), 0, 30);
  }
  const int filled = static_cast<int>(share * bar);
  std::string line = head + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(bar - filled), '.') + counts;
  if (with_tail && !tail.empty()) line += "  " + tail;
  if (static_cast<int>(line.size()) > room) line.resize(static_cast<std::size_t>(room));
  return line;
}

}  // namespace av::batch
