// ngspice loaded at run time through its shared-library interface, the
// runs of one design and their measurements.
#include "spice/sim/simulator.h"

#include <dlfcn.h>
#include <ngspice/sharedspice.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "base/module_loader.h"
#include "converters/family.h"
#include "converters/registry.h"
#include "efficiency/efficiency.h"

namespace av::spice {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPeriod = 1 / kSwitchingFrequency;
constexpr int kWindowPeriods = 20;  // the periods the figures are measured over
constexpr int kWavePeriods = 4;     // the periods of the picture

using InitFn = int (*)(SendChar*, SendStat*, ControlledExit*, SendData*, SendInitData*,
                       BGThreadRunning*, void*);
using CircFn = int (*)(char**);
using CommandFn = int (*)(char*);
using VecFn = pvector_info (*)(char*);

// The library is one simulator for the whole process (it keeps its circuits
// in globals of its own): loaded once, never unloaded, one run at a time.
struct Library {
  std::mutex lock;
  bool loaded = false;
  bool exited = false;  // the library asked to end: it cannot be used again
  std::string path;
  std::string error;
  InitFn init = nullptr;
  CircFn circ = nullptr;
  CommandFn command = nullptr;
  VecFn vec = nullptr;
  std::string log;  // what the library printed during the current run
};

Library& library_state() {
  static Library lib;
  return lib;
}

int on_output(char* text, int, void* user) {
  auto* lib = static_cast<Library*>(user);
  if (text) {
    lib->log += text;
    lib->log += '\n';
  }
  return 0;
}
int on_status(char*, int, void*) { return 0; }
int on_exit(int, bool, bool, int, void* user) {
  static_cast<Library*>(user)->exited = true;
  return 0;
}
int on_bg(bool, int, void*) { return 0; }

bool load(Library& lib, const std::string& path) {
  // Once loaded the library stays the process's simulator; a library that
  // was not found may be found under another name later.
  if (lib.loaded) return true;
  lib.path = path;
  lib.error.clear();
  // A bare name is the dynamic loader's to look for along its search path;
  // a file named by its path is checked before it is loaded, and one that
  // is there but cannot be loaded is said so, with the reason.
  void* h = nullptr;
  std::error_code ec;
  if (path.find('/') == std::string::npos) {
    h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  } else if (std::filesystem::exists(path, ec)) {
    std::string why;
    h = open_module(path, why);
    if (!h) {
      lib.error = "ngspice's library cannot be loaded (" + without_path(path, why) + "): " + path;
      return false;
    }
  }
  if (!h) {
    lib.error = "ngspice is not installed (" + path + " not found)";
    return false;
  }
  lib.init = reinterpret_cast<InitFn>(dlsym(h, "ngSpice_Init"));
  lib.circ = reinterpret_cast<CircFn>(dlsym(h, "ngSpice_Circ"));
  lib.command = reinterpret_cast<CommandFn>(dlsym(h, "ngSpice_Command"));
  lib.vec = reinterpret_cast<VecFn>(dlsym(h, "ngGet_Vec_Info"));
  if (!lib.init || !lib.circ || !lib.command || !lib.vec) {
    lib.error = "ngspice's library " + path + " lacks its shared-library interface";
    return false;
  }
  if (lib.init(on_output, on_status, on_exit, nullptr, nullptr, on_bg, &lib) != 0) {
    lib.error = "ngspice's library " + path + " did not start";
    return false;
  }
  lib.loaded = true;
  return true;
}

int command(Library& lib, const char* c) {
  std::string s = c;
  return lib.command(s.data());
}

std::vector<double> vector_of(Library& lib, const std::string& name) {
  std::string n = name;
  pvector_info v = lib.vec(n.data());
  std::vector<double> out;
  if (!v || v->v_length <= 0) return out;
  out.resize(static_cast<std::size_t>(v->v_length));
  for (int i = 0; i < v->v_length; ++i)
    out[static_cast<std::size_t>(i)] = v->v_realdata ? v->v_realdata[i] : v->v_compdata[i].cx_real;
  return out;
}

// The first line of the library's log that reports an error, if any.
std::string error_line(const std::string& log) {
  std::size_t pos = 0;
  while (pos < log.size()) {
    const std::size_t end = log.find('\n', pos);
    const std::string l = log.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (l.find("rror") != std::string::npos || l.find("aborted") != std::string::npos ||
        l.find("too small") != std::string::npos) {
      std::string s = l.rfind("stderr ", 0) == 0 ? l.substr(7) : l;
      while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
      return s;
    }
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return "";
}

struct Run {
  bool ok = false;
  std::string error;
  std::vector<double> time, out, sw, isw, il, fb, fbx, gnd;
  std::vector<double> scope;              // the output through the netlist's ripple filter
  std::vector<double> iin;                // the input source's current (into its + node)
  std::vector<std::vector<double>> outs;  // every output's voltage, out1 first
};

Run run_netlist(Library& lib, const std::string& text, double tstop, const Probes& p) {
  Run r;
  if (lib.exited) {
    r.error = "ngspice ended itself in an earlier run";
    return r;
  }
  lib.log.clear();
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    lines.push_back(text.substr(pos, end - pos));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  std::vector<char*> ptrs;
  for (std::string& l : lines) ptrs.push_back(l.data());
  ptrs.push_back(nullptr);
  const bool loaded = lib.circ(ptrs.data()) == 0;
  std::string err = error_line(lib.log);
  if (!loaded || !err.empty() || lib.exited) {
    r.error = "ngspice did not read the netlist" + (err.empty() ? std::string() : ": " + err);
    command(lib, "remcirc");
    return r;
  }
  const int rc = command(lib, "run");
  err = error_line(lib.log);
  r.time = vector_of(lib, "time");
  r.out = vector_of(lib, p.out);
  r.sw = vector_of(lib, p.sw);
  r.isw = vector_of(lib, p.switch_current + "#branch");
  r.il = vector_of(lib, p.inductor_current + "#branch");
  r.fb = vector_of(lib, p.fb);
  r.fbx = vector_of(lib, p.fbx);
  if (p.ground != "0") r.gnd = vector_of(lib, p.ground);
  r.iin = vector_of(lib, "v_in#branch");
  r.scope = vector_of(lib, p.scope);
  for (std::size_t k = 1; k <= p.outputs; ++k)
    r.outs.push_back(vector_of(lib, "out" + std::to_string(k)));
  command(lib, "destroy all");
  command(lib, "remcirc");
  const std::size_t n = r.time.size();
  // The netlist gives the stop time to six significant digits: the run
  // ends within 5e-6 of `tstop`, either side.
  if (rc != 0 || lib.exited || n < 10 || r.time.back() < tstop * (1 - 1e-5)) {
    // What stopped it: the library's own message, else how far it came.
    char b[120];
    if (lib.exited)
      std::snprintf(b, sizeof b, "ngspice ended itself");
    else if (n == 0)
      std::snprintf(b, sizeof b, "no time points (run returned %d)", rc);
    else
      std::snprintf(b, sizeof b, "stopped at t = %.4g ms of %.4g ms (%zu points, run returned %d)",
                    r.time.back() * 1e3, tstop * 1e3, n, rc);
    r.error = "the simulation did not complete: " + (err.empty() ? std::string(b) : err);
    return r;
  }
  if (r.out.size() != n || r.sw.size() != n || r.isw.size() != n || r.il.size() != n) {
    r.error = "the simulation gave no waveforms to measure";
    return r;
  }
  for (double v : r.out) {
    if (!std::isfinite(v)) {
      r.error = "the simulation did not converge (the output is no number)";
      return r;
    }
  }
  r.ok = true;
  return r;
}

// --- several runs at once ---
// The library keeps one circuit at a time in globals of its own, so runs
// at once go to child processes: each forked with the library loaded,
// runs its netlist and sends its run back through a pipe.

struct Job {
  std::string text;
  double tstop = 0;
};

void put_vector(std::string& b, const std::vector<double>& v) {
  const std::uint64_t n = v.size();
  b.append(reinterpret_cast<const char*>(&n), sizeof n);
  if (n) b.append(reinterpret_cast<const char*>(v.data()), n * sizeof(double));
}

bool get_vector(const std::string& b, std::size_t& at, std::vector<double>& v) {
  std::uint64_t n = 0;
  if (at + sizeof n > b.size()) return false;
  std::memcpy(&n, b.data() + at, sizeof n);
  at += sizeof n;
  if (n > (b.size() - at) / sizeof(double)) return false;
  v.resize(n);
  if (n) std::memcpy(v.data(), b.data() + at, n * sizeof(double));
  at += n * sizeof(double);
  return true;
}

std::string run_bytes(const Run& r) {
  std::string b;
  b += r.ok ? '1' : '0';
  const std::uint64_t e = r.error.size();
  b.append(reinterpret_cast<const char*>(&e), sizeof e);
  b += r.error;
  for (const std::vector<double>* v :
       {&r.time, &r.out, &r.sw, &r.isw, &r.il, &r.fb, &r.fbx, &r.gnd, &r.iin, &r.scope})
    put_vector(b, *v);
  const std::uint64_t outs = r.outs.size();
  b.append(reinterpret_cast<const char*>(&outs), sizeof outs);
  for (const std::vector<double>& v : r.outs) put_vector(b, v);
  return b;
}

bool run_from_bytes(const std::string& b, Run& r) {
  if (b.size() < 1 + sizeof(std::uint64_t)) return false;
  r.ok = b[0] == '1';
  std::uint64_t e = 0;
  std::memcpy(&e, b.data() + 1, sizeof e);
  std::size_t at = 1 + sizeof e;
  if (e > b.size() - at) return false;
  r.error = b.substr(at, e);
  at += e;
  for (std::vector<double>* v :
       {&r.time, &r.out, &r.sw, &r.isw, &r.il, &r.fb, &r.fbx, &r.gnd, &r.iin, &r.scope})
    if (!get_vector(b, at, *v)) return false;
  std::uint64_t outs = 0;
  if (at + sizeof outs > b.size()) return false;
  std::memcpy(&outs, b.data() + at, sizeof outs);
  at += sizeof outs;
  if (outs > 16) return false;
  r.outs.resize(outs);
  for (std::vector<double>& v : r.outs)
    if (!get_vector(b, at, v)) return false;
  return at == b.size();
}

struct Child {
  pid_t pid = -1;
  int fd = -1;
};

// Starts `job` in a child process; pid -1 when it could not be started.
Child start_run(Library& lib, const Job& job, const Probes& p) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return {};
  }
  if (pid == 0) {
    close(fds[0]);
    const std::string b = run_bytes(run_netlist(lib, job.text, job.tstop, p));
    std::size_t done = 0;
    while (done < b.size()) {
      const ssize_t n = write(fds[1], b.data() + done, b.size() - done);
      if (n <= 0) _exit(1);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  return {pid, fds[0]};
}

Run finish_run(Child c) {
  std::string b;
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(c.fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    b.append(chunk, static_cast<std::size_t>(n));
  }
  close(c.fd);
  int status = 0;
  while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
  }
  Run r;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !run_from_bytes(b, r)) {
    r = Run{};
    r.error = "the simulation's process ended without its result";
  }
  return r;
}

// The mean of y over [t0, t1] by the trapezoid rule.
double mean(const std::vector<double>& t, const std::vector<double>& y, double t0, double t1) {
  double area = 0;
  for (std::size_t i = 1; i < t.size(); ++i) {
    const double a = std::max(t[i - 1], t0), b = std::min(t[i], t1);
    if (b <= a) continue;
    const double dt = t[i] - t[i - 1];
    auto at = [&](double x) {
      return dt > 0 ? y[i - 1] + (y[i] - y[i - 1]) * (x - t[i - 1]) / dt : y[i];
    };
    area += (at(a) + at(b)) / 2 * (b - a);
  }
  return t1 > t0 ? area / (t1 - t0) : 0;
}

// The waveforms of `r` from `from` (s) on, every `stride`th sample, their
// time from `from`.
Waveforms waves_from(const Run& r, double from, std::size_t stride) {
  Waveforms w;
  for (std::size_t i = 0; i < r.time.size(); i += stride) {
    if (r.time[i] < from) continue;
    w.time.push_back(r.time[i] - from);
    w.v_sw.push_back(r.sw[i]);
    w.i_l.push_back(r.il[i]);
    w.v_out.push_back(r.out[i]);
  }
  return w;
}

TransientResult measure(const Run& r, const CircuitModel& m, double vin, double tstop) {
  TransientResult res;
  res.vin = vin;
  const double t1 = tstop, t0 = tstop - kWindowPeriods * kPeriod;
  res.vout_avg = mean(r.time, r.out, t0, t1);
  const double first = mean(r.time, r.out, t0, (t0 + t1) / 2);
  const double second = mean(r.time, r.out, (t0 + t1) / 2, t1);
  res.settled = std::fabs(first - second) <= 0.002 * std::fabs(res.vout_avg);
  // The switch's largest current and voltage, and its on-time.
  const PowerStage on = topology_entry(m.topology).netlist_stage(m, vin);
  double on_time = 0;
  for (std::size_t i = 0; i < r.time.size(); ++i) {
    const double t = r.time[i];
    if (t < t0) continue;
    res.switch_peak_v = std::max(res.switch_peak_v, on.on_above ? vin - r.sw[i] : r.sw[i]);
    if (i > 0 && r.time[i - 1] >= t0) {
      const double mid = (r.sw[i] + r.sw[i - 1]) / 2;
      const bool is_on = on.on_above ? mid > on.on_threshold : mid < on.on_threshold;
      if (is_on) on_time += t - r.time[i - 1];
      // The switch's current while it is on is the inductor's (the
      // primary's); the nanosecond spikes of charging the rectifier's
      // capacitance through the ideal switch are left out.
      if (is_on && on.on_above == (r.sw[i] > on.on_threshold) &&
          on.on_above == (r.sw[i - 1] > on.on_threshold))
        res.ipeak = std::max(res.ipeak, r.il[i]);
    }
  }
  // The ripple at the netlist's scope node (the output through its two RC
  // poles, which leave out the nanosecond spikes of the ideal switch
  // charging the rectifier's capacitance): each period's peak to peak,
  // as the netlist's own .meas lines take it.
  double pp_sum = 0;
  std::vector<double> lo(kWindowPeriods, 1e300), hi(kWindowPeriods, -1e300);
  if (r.scope.size() == r.time.size()) {
    for (std::size_t i = 0; i < r.time.size(); ++i) {
      if (r.time[i] < t0) continue;
      const auto k = static_cast<std::size_t>(
          std::min(kWindowPeriods - 1, static_cast<int>((r.time[i] - t0) / kPeriod)));
      lo[k] = std::min(lo[k], r.scope[i]);
      hi[k] = std::max(hi[k], r.scope[i]);
    }
  }
  for (int k = 0; k < kWindowPeriods; ++k)
    if (hi[static_cast<std::size_t>(k)] >= lo[static_cast<std::size_t>(k)])
      pp_sum += hi[static_cast<std::size_t>(k)] - lo[static_cast<std::size_t>(k)];
  res.ripple_pp = pp_sum / kWindowPeriods;
  res.duty = on_time / (t1 - t0);
  // The power: the input source's current flows out of its + node, each
  // load is its R_LOAD from the output to ground.
  if (r.iin.size() == r.time.size()) {
    std::vector<double> p_in(r.time.size());
    for (std::size_t i = 0; i < r.time.size(); ++i) p_in[i] = -vin * r.iin[i];
    res.input_w = mean(r.time, p_in, t0, t1);
  }
  for (std::size_t k = 0; k < r.outs.size() && k < m.outputs.size(); ++k) {
    const OutputModel& o = m.outputs[k];
    if (r.outs[k].size() != r.time.size() || !(o.ilmax > 0)) continue;
    const double load_r = std::fabs(o.vout) / o.ilmax;
    std::vector<double> p_out(r.time.size());
    for (std::size_t i = 0; i < r.time.size(); ++i) p_out[i] = r.outs[k][i] * r.outs[k][i] / load_r;
    res.output_w += mean(r.time, p_out, t0, t1);
    // What the converter gave also charged the output capacitor, whose
    // voltage still creeps: a large capacitor's tenth of a percent over
    // the window is a good part of a light load's power. Its voltage is
    // taken as the mean of the window's first and of its last period, the
    // ripple and the ESR's steps at the switching edges averaged out.
    const double v0 = mean(r.time, r.outs[k], t0, t0 + kPeriod);
    const double v1 = mean(r.time, r.outs[k], t1 - kPeriod, t1);
    res.output_w += 0.5 * o.cout * (v1 * v1 - v0 * v0) / (t1 - t0 - kPeriod);
  }
  res.efficiency = res.input_w > 0 ? res.output_w / res.input_w : 0;
  res.waves = waves_from(r, tstop - kWavePeriods * kPeriod, 1);
  res.ok = true;
  return res;
}

// The loop measurement: tones at multiples of a base frequency f0 that
// divides the switching frequency, so one window of 1/f0 holds whole
// periods of every tone and of the switching ripple.
struct LoopPlan {
  NetlistOptions opt;
  double window = 0;  // s, the measurement's window at the end of the run
};

// The loop's run with its tones at `scale` times the measurement's
// amplitude. The current limit is left out of the circuit: a small-signal
// measurement on a circuit held at its limit would measure the limit.
LoopPlan loop_plan(const CircuitModel& m, double scale) {
  LoopPlan plan;
  const double vin = m.loop_vin > 0 ? m.loop_vin : m.vinmin;
  const double fc = m.crossover_hz > 0 ? m.crossover_hz : 2000;
  const int n0 = std::max(8, static_cast<int>(std::ceil(kSwitchingFrequency * 4 / fc)));
  const double f0 = kSwitchingFrequency / n0;
  std::vector<double> tones;
  for (double r : {0.35, 0.5, 0.7, 1.0, 1.4, 2.0, 2.8}) {
    const double mult = std::max(1.0, std::round(fc * r / f0));
    const double f = mult * f0;
    if (f > kSwitchingFrequency / 3) continue;
    if (tones.empty() || f > tones.back() * 1.05) tones.push_back(f);
  }
  plan.opt = transient_options(m, vin);
  plan.window = 2.0 / f0;
  plan.opt.tstop += plan.window;
  plan.opt.injection.tones_hz = tones;
  // Small against the modulator's range, so the loop is measured at small
  // signal: the tones together move a voltage-mode Comp pin by about 1 %
  // of the ramp, a current-mode one's command by a few per cent of the
  // switch current. Half of either gives the same margin within a degree
  // or two; much smaller tones drown in the time step's jitter of the
  // switching edges, much larger ones (several times these) move the
  // margin by their own nonlinearity.
  plan.opt.injection.amplitude =
      scale * (m.current_mode ? 0.004 / (m.gm * m.rc) : 0.009 * m.ramp / std::max(1.0, m.ea_gain));
  return plan;
}

LoopResult measure_loop(const Run& r, const LoopPlan& plan) {
  LoopResult lr;
  lr.vin = plan.opt.vin;
  lr.amplitude_v = plan.opt.injection.amplitude;
  const NetlistOptions& opt = plan.opt;
  const std::vector<double>& tones = opt.injection.tones_hz;
  const double window = plan.window;
  if (!r.ok) {
    lr.error = r.error;
    return lr;
  }
  if (r.fb.size() != r.time.size() || r.fbx.size() != r.time.size()) {
    lr.error = "the simulation gave no feedback signals to measure";
    return lr;
  }
  const double t1 = opt.tstop, t0 = t1 - window;
  for (double f : tones) {
    const double w = 2 * kPi * f;
    double xr = 0, xi = 0, yr = 0, yi = 0;
    for (std::size_t i = 1; i < r.time.size(); ++i) {
      if (r.time[i - 1] < t0) continue;
      const double dt = r.time[i] - r.time[i - 1];
      const double tm = (r.time[i] + r.time[i - 1]) / 2;
      const double g0 = r.gnd.empty() ? 0 : (r.gnd[i] + r.gnd[i - 1]) / 2;
      const double a = (r.fb[i] + r.fb[i - 1]) / 2 - g0;
      const double b = (r.fbx[i] + r.fbx[i - 1]) / 2 - g0;
      xr += a * std::cos(w * tm) * dt;
      xi -= a * std::sin(w * tm) * dt;
      yr += b * std::cos(w * tm) * dt;
      yi -= b * std::sin(w * tm) * dt;
    }
    // T = -X / Y
    const double den = yr * yr + yi * yi;
    const double tr = -(xr * yr + xi * yi) / den;
    const double ti = -(xi * yr - xr * yi) / den;
    double phase = std::atan2(ti, tr) * 180 / kPi;
    if (phase > 0) phase -= 360;
    lr.points.push_back({f, 20 * std::log10(std::hypot(tr, ti)), phase});
  }
  for (std::size_t i = 1; i < lr.points.size(); ++i) {
    const auto& a = lr.points[i - 1];
    const auto& b = lr.points[i];
    if (a.gain_db >= 0 && b.gain_db < 0) {
      const double s = a.gain_db / (a.gain_db - b.gain_db);
      lr.crossover_hz = std::exp(std::log(a.f) + s * (std::log(b.f) - std::log(a.f)));
      lr.phase_margin_deg = 180 + a.phase_deg + s * (b.phase_deg - a.phase_deg);
      lr.measured = true;
      return lr;
    }
  }
  char b[120];
  std::snprintf(b, sizeof b, "no crossover between %.0f Hz and %.0f Hz", tones.front(),
                tones.back());
  lr.error = b;
  return lr;
}

}  // namespace

bool Simulation::complete() const {
  if (!available || transients.empty()) return false;
  for (const TransientResult& t : transients)
    if (!t.ok) return false;
  return true;
}

std::string ngspice_library() {
  const char* e = std::getenv("AMPERVALE_NGSPICE_LIB");
  return e && *e ? e : "libngspice.so.0";
}

double percent_difference(double simulated, double program) {
  return program != 0 ? 100 * (simulated - program) / std::fabs(program) : 0;
}

namespace {

// A waveform (the regulated output's magnitude unless told otherwise)
// averaged over the switching period that ends at each time: its ripple
// left out.
class PeriodAverage {
 public:
  PeriodAverage(const Run& r, bool negative) : PeriodAverage(r.time, r.out, negative ? -1 : 1) {}
  PeriodAverage(const std::vector<double>& time, const std::vector<double>& y, double sign)
      : time_(time), y_(y), area_(time.size(), 0), sign_(sign) {
    for (std::size_t i = 1; i < time.size(); ++i)
      area_[i] = area_[i - 1] + (y[i] + y[i - 1]) / 2 * (time[i] - time[i - 1]);
  }
  double operator()(double t) const {
    return sign_ * (integral(t) - integral(t - kPeriod)) / kPeriod;
  }

 private:
  double integral(double t) const {
    const auto it = std::upper_bound(time_.begin(), time_.end(), t);
    if (it == time_.begin()) return 0.0;
    const auto i = static_cast<std::size_t>(it - time_.begin() - 1);
    return area_[i] + y_[i] * (t - time_[i]);
  }
  const std::vector<double>& time_;
  const std::vector<double>& y_;
  std::vector<double> area_;
  double sign_;
};

// Over [from, to]: the largest departure of the averaged output from
// `before` (signed), and the time from `from` until it stays within `band`
// of its level at `to`.
struct Departure {
  double largest = 0, settle_s = 0;
};
Departure departure(const PeriodAverage& averaged, double from, double to, double before,
                    double band) {
  Departure d;
  const double level = averaged(to);
  double last_out = from;
  for (double t = from; t <= to; t += kPeriod / 10) {
    const double v = averaged(t);
    if (std::fabs(v - before) > std::fabs(d.largest)) d.largest = v - before;
    if (std::fabs(v - level) > band) last_out = t;
  }
  d.settle_s = last_out - from;
  return d;
}

LoadStepResult measure_load_step(const Run& r, const CircuitModel& m, double vin,
                                 const LoadStep& step, double tstop) {
  LoadStepResult res;
  res.vin = vin;
  res.from = step.from;
  res.to = step.to;
  const std::size_t n = r.time.size();
  const PeriodAverage averaged(r, m.outputs.front().vout < 0);
  const double dt = kPeriod / 10;
  res.vout = averaged(step.at);
  const double up_level = averaged(step.back);
  res.vout_loaded = up_level;
  res.watch_s = step.back - step.at;
  const double down_level = averaged(tstop);
  const double band = 0.01 * std::fabs(m.outputs.front().vout);
  double lowest = res.vout, highest = res.vout, t_low = step.at;
  double last_out_up = step.at, last_out_down = step.back;
  for (double t = step.at; t <= step.back; t += dt) {
    const double v = averaged(t);
    if (v < lowest) {
      lowest = v;
      t_low = t;
    }
    if (std::fabs(v - up_level) > band) last_out_up = t;
  }
  double ring = up_level;
  for (double t = t_low; t <= step.back; t += dt) ring = std::max(ring, averaged(t));
  for (double t = step.back; t <= tstop; t += dt) {
    const double v = averaged(t);
    highest = std::max(highest, v);
    if (std::fabs(v - down_level) > band) last_out_down = t;
  }
  res.dip_v = res.vout - lowest;
  res.rise_v = highest - up_level;
  res.ring_back_v = ring - up_level;
  res.settle_up_s = last_out_up - step.at;
  res.settle_down_s = last_out_down - step.back;
  for (std::size_t i = 0; i < n; ++i)
    if (r.time[i] >= step.at && r.time[i] <= step.back)
      res.ipeak_a = std::max(res.ipeak_a, r.il[i]);
  res.waves = waves_from(r, step.at - kStepLeadPeriods * kPeriod, 4);
  res.ok = true;
  return res;
}

}  // namespace

namespace {

LineStepResult measure_line_step(const Run& r, const CircuitModel& m, const LineStep& step,
                                 double tstop) {
  LineStepResult res;
  res.vin_low = m.vinmin;
  res.vin_high = m.vinmax;
  const PeriodAverage averaged(r, m.outputs.front().vout < 0);
  const double band = 0.01 * std::fabs(m.outputs.front().vout);
  res.vout = averaged(step.at);
  const Departure up = departure(averaged, step.at, step.back, res.vout, band);
  const Departure down = departure(averaged, step.back, tstop, averaged(step.back), band);
  res.up_v = up.largest;
  res.down_v = down.largest;
  res.settle_up_s = up.settle_s;
  res.settle_down_s = down.settle_s;
  res.watch_s = step.back - step.at;
  res.waves = waves_from(r, step.at - kStepLeadPeriods * kPeriod, 4);
  res.ok = true;
  return res;
}

// The start from rest over a run of `tstop`: the output's level at the
// end, its overshoot and when it stays within 1 % of that level; the
// input current averaged over a period (the spikes of the ideal switch
// charging the rectifier's capacitance left out), the inductor's current.
StartUpResult measure_start_up(const Run& r, const CircuitModel& m, double vin,
                               const StartUp& start, double tstop) {
  StartUpResult res;
  res.vin = vin;
  res.rise_s = start.rise;
  res.watch_s = tstop;
  res.current_limit_a = m.current_limit;
  const PeriodAverage averaged(r, m.outputs.front().vout < 0);
  res.vout = averaged(tstop);
  const Departure d =
      departure(averaged, kPeriod, tstop, res.vout, 0.01 * std::fabs(m.outputs.front().vout));
  res.regulation_s = d.settle_s + kPeriod;
  res.regulated = res.regulation_s < 0.9 * tstop;
  double highest = 0;
  for (double t = kPeriod; t <= tstop; t += kPeriod / 10) highest = std::max(highest, averaged(t));
  res.overshoot_v = std::max(0.0, highest - res.vout);
  if (r.iin.size() == r.time.size()) {
    const PeriodAverage input(r.time, r.iin, -1);  // the source's current flows out of its + node
    for (double t = kPeriod; t <= tstop; t += kPeriod / 10)
      res.inrush_a = std::max(res.inrush_a, input(t));
  }
  // The switch's current while it conducts is the inductor's (the
  // primary's): its peak there, the spikes through the ideal switch left
  // out. (A boost's inductor also carries the inrush that charges the
  // output through the rectifier, past the switch.)
  double switch_peak = 0;
  for (std::size_t i = 0; i < r.il.size(); ++i) {
    res.ipeak_a = std::max(res.ipeak_a, r.il[i]);
    if (i > 0 && i < r.isw.size() && r.isw[i] > 1e-3 && r.isw[i - 1] > 1e-3)
      switch_peak = std::max(switch_peak, r.il[i]);
  }
  res.reaches_limit = m.current_limit > 0 && switch_peak >= 0.99 * m.current_limit;
  res.waves = waves_from(r, 0, 8);
  res.ok = true;
  return res;
}

// Each output's mean over the last periods of a steady run.
CrossRegulationResult measure_cross(const Run& r, const CircuitModel& loaded, const CircuitModel& m,
                                    double vin, double tstop) {
  CrossRegulationResult res;
  res.vin = vin;
  const double t0 = tstop - kWindowPeriods * kPeriod;
  for (std::size_t k = 0; k < loaded.outputs.size(); ++k) {
    res.load_a.push_back(loaded.outputs[k].ilmax);
    res.nominal.push_back(m.outputs[k].vout);
    res.vout_v.push_back(k < r.outs.size() && r.outs[k].size() == r.time.size()
                             ? mean(r.time, r.outs[k], t0, tstop)
                             : 0);
  }
  res.ok = true;
  return res;
}

}  // namespace

namespace {

// How many times longer the light-load runs go on than the full-load ones.
constexpr double kLightSettling = 4;

// What one run of a simulation is for.
enum class Kind { Full, Light, LoadStep, LineStep, StartUp, Cross, Loop, LoopHalf, SmallStep };

struct Pending {
  CircuitModel model;  // the circuit of this run (its loads, its limit)
  double vin = 0;
  Kind kind = Kind::Full;
  NetlistOptions opt;
  LoopPlan loop;
  Child child;
};

// The load of a light output: its minimum load, else kLightStep of Ilmax.
double light_fraction(const OutputModel& o) {
  return o.ilmin > 0 && o.ilmax > 0 ? std::min(1.0, o.ilmin / o.ilmax) : kLightStep;
}

// The second-order estimate from a small step's ring-back r (its overshoot
// over the new level against its dip): a closed loop of damping
// zeta = -ln r / sqrt(pi^2 + ln^2 r) overshoots by r, and the loop of a
// second-order closed loop with that damping has the phase margin
// atan(2 zeta / sqrt(sqrt(1 + 4 zeta^4) - 2 zeta^2)).
StepEstimate step_margin_estimate(const LoadStepResult& l) {
  StepEstimate e;
  e.vin = l.vin;
  e.dip_v = l.dip_v;
  e.ring_back_v = l.ring_back_v;
  if (!(l.dip_v > 0) || !(l.ring_back_v > 0)) {
    e.error = "the step did not ring back";
    return e;
  }
  const double r = std::min(l.ring_back_v / l.dip_v, 0.999);
  const double ln = std::log(r);
  const double zeta = -ln / std::sqrt(kPi * kPi + ln * ln);
  e.zeta = zeta;
  e.phase_margin_deg =
      std::atan(2 * zeta /
                std::sqrt(std::sqrt(1 + 4 * zeta * zeta * zeta * zeta) - 2 * zeta * zeta)) *
      180 / kPi;
  e.measured = true;
  return e;
}

// How long each step of a load or line step is watched: ten periods of the
// loop's crossover, 1 to 6 ms.
double step_watch(const CircuitModel& m) {
  return std::clamp(m.crossover_hz > 0 ? 10 / m.crossover_hz : 2e-3, 1e-3, 6e-3);
}

// A load step of the regulated output from `from` of Ilmax to all of it
// and back, from the steady state reached after `settle` times the steady
// run's length, each step watched for step_watch.
NetlistOptions load_step_options(const CircuitModel& m, double vin, double from,
                                 double settle = 1) {
  NetlistOptions opt = transient_options(m, vin);
  opt.tstop *= settle;
  LoadStep step;
  step.from = from;
  step.at = opt.tstop;
  step.back = step.at + step_watch(m);
  opt.tstop = step.back + step_watch(m);
  opt.tmax = kPeriod / 100;
  opt.load_step = step;
  return opt;
}

// Every run of the simulation of `m`.
std::vector<Pending> plan_runs(const CircuitModel& m, bool with_loop, const TransientChoice& c) {
  std::vector<Pending> runs;
  std::vector<double> vins{m.vinmin};
  if (m.vinmax != m.vinmin) vins.push_back(m.vinmax);
  auto add = [&](const CircuitModel& model, double vin, Kind kind, NetlistOptions opt) {
    Pending p;
    p.model = model;
    p.vin = vin;
    p.kind = kind;
    p.opt = std::move(opt);
    runs.push_back(std::move(p));
  };
  // The same circuit at light load: each load resistor kLightLoad of Ilmax.
  CircuitModel light = m;
  for (OutputModel& o : light.outputs) o.ilmax *= kLightLoad;
  for (double vin : vins) add(m, vin, Kind::Full, transient_options(m, vin));
  for (double vin : vins) {
    // The loop crosses over lower at light load: it settles more slowly.
    NetlistOptions opt = transient_options(light, vin);
    opt.tstop *= kLightSettling;
    add(light, vin, Kind::Light, opt);
  }
  if (c.load) {
    // From the steady state, each step watched for ten periods of the
    // loop's crossover; from light load the steady state takes longer.
    for (const double from : {0.5, light_fraction(m.outputs.front())})
      for (double vin : vins)
        add(m, vin, Kind::LoadStep,
            load_step_options(m, vin, from, from < 0.5 ? kLightSettling : 1));
    // Several outputs: each one at full load and the others light, and
    // each one light and the others at full load (the same two patterns
    // for two outputs), at Vinmin, where the outputs part furthest.
    if (m.outputs.size() > 1) {
      std::vector<std::vector<bool>> patterns;
      for (std::size_t k = 0; k < m.outputs.size(); ++k)
        for (const bool full : {true, false}) {
          std::vector<bool> p(m.outputs.size(), !full);
          p[k] = full;
          if (std::find(patterns.begin(), patterns.end(), p) == patterns.end())
            patterns.push_back(p);
        }
      for (const std::vector<bool>& p : patterns) {
        CircuitModel loaded = m;
        for (std::size_t k = 0; k < loaded.outputs.size(); ++k)
          if (!p[k]) loaded.outputs[k].ilmax *= light_fraction(m.outputs[k]);
        NetlistOptions opt = transient_options(loaded, m.vinmin);
        opt.tstop *= kLightSettling;
        add(loaded, m.vinmin, Kind::Cross, opt);
      }
    }
  }
  if (c.line && m.vinmax != m.vinmin) {
    // From the steady state at Vinmin to Vinmax and back, each edge
    // watched as a load step is.
    NetlistOptions opt = transient_options(m, m.vinmin);
    LineStep step;
    step.to = m.vinmax;
    step.at = opt.tstop;
    step.back = step.at + step_watch(m);
    opt.tstop = step.back + (step.back - step.at);
    opt.tmax = kPeriod / 100;
    opt.line_step = step;
    add(m, m.vinmin, Kind::LineStep, opt);
  }
  if (c.start_up) {
    // From rest: the input ramped over 1 ms, then watched for three times
    // the time the full load's current takes to charge the output
    // capacitors (2 to 20 ms).
    double charge = 0, load = 0;
    for (const OutputModel& o : m.outputs) {
      charge += o.cout * std::fabs(o.vout);
      load += o.ilmax;
    }
    for (double vin : vins) {
      NetlistOptions opt = transient_options(m, vin);
      opt.start_up = StartUp{};
      opt.tstop = opt.start_up->rise + std::clamp(load > 0 ? 3 * charge / load : 0, 2e-3, 20e-3);
      opt.tmax = kPeriod / 50;
      add(m, vin, Kind::StartUp, opt);
    }
  }
  if (with_loop) {
    // The small-signal runs, the current limit out of the circuit. A small
    // load step (90 to 100 % of Ilmax) at the loop's input: its ring-back
    // against its dip gives the second-order estimate of the phase margin.
    CircuitModel small = m;
    small.current_limit = 0;
    const double vin = m.loop_vin > 0 ? m.loop_vin : m.vinmin;
    add(small, vin, Kind::SmallStep, load_step_options(small, vin, kSmallStepFrom));
    // The loop, and again with half the tones' amplitude.
    for (const auto& [kind, scale] : {std::pair{Kind::Loop, 1.0}, std::pair{Kind::LoopHalf, 0.5}}) {
      Pending p;
      p.model = small;
      p.kind = kind;
      p.loop = loop_plan(small, scale);
      p.opt = p.loop.opt;
      p.vin = p.opt.vin;
      runs.push_back(std::move(p));
    }
  }
  return runs;
}

}  // namespace

bool parse_transients(const std::string& text, TransientChoice& choice, std::string& error) {
  TransientChoice c{false, false, false};
  if (text != "none") {
    std::size_t pos = 0;
    for (;;) {
      const std::size_t comma = text.find(',', pos);
      const std::string name = text.substr(pos, comma == std::string::npos ? comma : comma - pos);
      if (name == "load")
        c.load = true;
      else if (name == "line")
        c.line = true;
      else if (name == "startup")
        c.start_up = true;
      else {
        error = "unknown transient '" + name + "' (load, line, startup or none)";
        return false;
      }
      if (comma == std::string::npos) break;
      pos = comma + 1;
    }
  }
  choice = c;
  return true;
}

Simulation simulate(const CircuitModel& m, const power_supply& design, bool with_loop,
                    const std::string& library, const TransientChoice& choice) {
  Simulation s;
  s.program_crossover_hz = m.crossover_hz;
  s.program_phase_margin_deg = m.phase_margin_deg;
  s.title = m.title + " converter, " + m.chip_name;
  s.primary_current = topology_entry(m.topology).transformer;
  Library& lib = library_state();
  std::lock_guard<std::mutex> guard(lib.lock);
  const std::string path = library.empty() ? ngspice_library() : library;
  if (!load(lib, path)) {
    s.error = lib.error.empty() ? "ngspice is not installed (" + path + " not found)" : lib.error;
    return s;
  }
  s.available = true;
  const Probes p = probes(m);
  // Every run at once, each in a process of its own; one that cannot be
  // started runs here after the others.
  std::vector<Pending> pending = plan_runs(m, with_loop, choice);
  for (Pending& job : pending)
    job.child = start_run(lib, {netlist(job.model, job.opt), job.opt.tstop}, p);
  LoopResult half;  // the loop at half the tones' amplitude
  for (Pending& job : pending) {
    Run r = job.child.pid > 0 ? finish_run(job.child)
                              : run_netlist(lib, netlist(job.model, job.opt), job.opt.tstop, p);
    // A run the simulator gave up on at a switching edge ("Timestep too
    // small") goes once more with the trapezoidal rule, which gets past
    // the edges where gear's rule stalls.
    if (!r.ok && r.error.find("too small") != std::string::npos) {
      job.opt.trapezoidal = true;
      r = run_netlist(lib, netlist(job.model, job.opt), job.opt.tstop, p);
    }
    switch (job.kind) {
      case Kind::Loop:
        s.loop = measure_loop(r, job.loop);
        break;
      case Kind::LoopHalf:
        half = measure_loop(r, job.loop);
        break;
      case Kind::SmallStep: {
        if (r.ok) {
          const LoadStepResult l =
              measure_load_step(r, job.model, job.vin, *job.opt.load_step, job.opt.tstop);
          s.step_estimate = step_margin_estimate(l);
        } else {
          s.step_estimate.error = r.error;
        }
        s.step_estimate.vin = job.vin;
        break;
      }
      case Kind::LineStep: {
        LineStepResult l;
        if (r.ok) {
          l = measure_line_step(r, m, *job.opt.line_step, job.opt.tstop);
        } else {
          l.vin_low = m.vinmin;
          l.vin_high = m.vinmax;
          l.error = r.error;
        }
        s.line_step = l;
        break;
      }
      case Kind::LoadStep: {
        LoadStepResult l;
        if (r.ok) {
          l = measure_load_step(r, m, job.vin, *job.opt.load_step, job.opt.tstop);
        } else {
          l.vin = job.vin;
          l.from = job.opt.load_step->from;
          l.to = job.opt.load_step->to;
          l.error = r.error;
        }
        s.load_steps.push_back(std::move(l));
        break;
      }
      case Kind::StartUp: {
        StartUpResult u;
        if (r.ok) {
          u = measure_start_up(r, m, job.vin, *job.opt.start_up, job.opt.tstop);
        } else {
          u.vin = job.vin;
          u.error = r.error;
        }
        s.start_ups.push_back(std::move(u));
        break;
      }
      case Kind::Cross: {
        CrossRegulationResult c;
        if (r.ok) {
          c = measure_cross(r, job.model, m, job.vin, job.opt.tstop);
        } else {
          c.vin = job.vin;
          for (std::size_t k = 0; k < job.model.outputs.size(); ++k) {
            c.load_a.push_back(job.model.outputs[k].ilmax);
            c.nominal.push_back(m.outputs[k].vout);
          }
          c.error = r.error;
        }
        s.cross_regulation.push_back(std::move(c));
        break;
      }
      case Kind::Full:
      case Kind::Light: {
        TransientResult t;
        if (r.ok) {
          t = measure(r, job.model, job.vin, job.opt.tstop);
        } else {
          t.vin = job.vin;
          t.error = r.error;
        }
        t.program_efficiency = circuit_efficiency(design, job.model, job.vin, 1);
        if (job.kind == Kind::Light) {
          t.load = kLightLoad;
          s.light.push_back(std::move(t));
        } else {
          t.program = program_figures(design, m, job.vin);
          s.transients.push_back(std::move(t));
        }
        break;
      }
    }
  }
  s.loop.half_measured = half.measured;
  s.loop.half_amplitude_margin_deg = half.phase_margin_deg;
  return s;
}

Simulation simulate_design(const power_supply& design, const std::string& library,
                           const TransientChoice& choice) {
  CircuitModel model;
  std::string why;
  if (!circuit_model(design, model, why)) {
    Simulation s;
    s.available = false;
    s.error = "the design cannot be simulated: " + why;
    return s;
  }
  return simulate(model, design, true, library, choice);
}

SimulatedReview simulated_review(const Simulation& s) {
  SimulatedReview r;
  for (const TransientResult& t : s.transients)
    if (t.ok) r.points.push_back({t.vin, t.switch_peak_v});
  if (s.loop.measured) {
    r.phase_margin_deg = s.loop.phase_margin_deg;
    r.loop_vin = s.loop.vin;
  }
  return r;
}

std::vector<std::string> transient_lines(const Simulation& s) {
  std::vector<std::string> out;
  if (!s.available) return out;
  char b[160];
  auto failed = [&](const std::string& what, const std::string& error) {
    out.push_back(("  " + what + " FAILED: " + error).substr(0, 64));
  };
  if (!s.load_steps.empty()) {
    out.push_back("Load step     from   to      dip     rise   settles  peak I");
    for (const LoadStepResult& l : s.load_steps) {
      std::snprintf(b, sizeof b, "%6.2f V", l.vin);
      if (!l.ok) {
        failed(b, l.error);
        continue;
      }
      std::snprintf(b, sizeof b, "  %6.2f V  %3.0f %% %3.0f %% %6.3g mV %6.3g mV %5.2f ms %5.3g A",
                    l.vin, 100 * l.from, 100 * l.to, 1e3 * l.dip_v, 1e3 * l.rise_v,
                    1e3 * std::max(l.settle_up_s, l.settle_down_s), l.ipeak_a);
      out.push_back(b);
    }
  }
  if (s.line_step) {
    const LineStepResult& l = *s.line_step;
    std::snprintf(b, sizeof b, "Line step %.2f V -> %.2f V -> %.2f V at full load", l.vin_low,
                  l.vin_high, l.vin_low);
    out.push_back(b);
    if (!l.ok) {
      failed("", l.error);
    } else {
      std::snprintf(b, sizeof b, "  output %+.3g mV, then %+.3g mV; settles %.2f ms, %.2f ms",
                    1e3 * l.up_v, 1e3 * l.down_v, 1e3 * l.settle_up_s, 1e3 * l.settle_down_s);
      out.push_back(b);
    }
  }
  if (!s.start_ups.empty()) {
    out.push_back("Start-up    overshoot  regulated     inrush   peak I");
    for (const StartUpResult& u : s.start_ups) {
      std::snprintf(b, sizeof b, "%6.2f V", u.vin);
      if (!u.ok) {
        failed(b, u.error);
        continue;
      }
      char regulated[32];
      if (u.regulated)
        std::snprintf(regulated, sizeof regulated, "%6.2f ms", 1e3 * u.regulation_s);
      else
        std::snprintf(regulated, sizeof regulated, "not in %.0f ms", 1e3 * u.watch_s);
      std::snprintf(b, sizeof b, "  %6.2f V  %6.1f mV  %-12s %5.3g A  %5.3g A%s", u.vin,
                    1e3 * u.overshoot_v, regulated, u.inrush_a, u.ipeak_a,
                    u.reaches_limit ? " at limit" : "");
      out.push_back(b);
    }
  }
  if (s.step_estimate.measured) {
    const StepEstimate& e = s.step_estimate;
    std::snprintf(b, sizeof b, "Step %.0f -> 100 %% at %.2f V: ring-back %.3g of the dip",
                  100 * kSmallStepFrom, e.vin, e.ring_back_v / e.dip_v);
    out.push_back(b);
    std::snprintf(b, sizeof b, "  as a second-order loop's margin %.3g deg (loop %.3g deg)",
                  e.phase_margin_deg, s.loop.measured ? s.loop.phase_margin_deg : 0.0);
    out.push_back(b);
  }
  if (!s.cross_regulation.empty()) {
    out.push_back("Cross-regulation  loads, then each output's voltage");
    for (const CrossRegulationResult& c : s.cross_regulation) {
      std::string loads, volts;
      for (std::size_t k = 0; k < c.load_a.size(); ++k) {
        std::snprintf(b, sizeof b, "%s%.3g", k ? "/" : "", c.load_a[k]);
        loads += b;
      }
      if (!c.ok) {
        std::snprintf(b, sizeof b, "%6.2f V", c.vin);
        failed(b, c.error);
        continue;
      }
      for (std::size_t k = 0; k < c.vout_v.size(); ++k) {
        std::snprintf(b, sizeof b, " %+.3f", c.vout_v[k]);
        volts += b;
      }
      std::snprintf(b, sizeof b, "  %6.2f V  %s A:%s V", c.vin, loads.c_str(), volts.c_str());
      out.push_back(std::string(b).substr(0, 64));
    }
  }
  return out;
}

std::vector<std::string> simulation_lines(const Simulation& s) {
  std::vector<std::string> out;
  if (!s.available) {
    out.push_back("Simulation: " + s.error);
    return out;
  }
  char b[160];
  out.push_back("Simulated with ngspice    simulated  program   diff");
  for (const TransientResult& t : s.transients) {
    std::snprintf(b, sizeof b, "At Vin = %.2f V:", t.vin);
    out.push_back(b);
    if (!t.ok) {
      out.push_back("  FAILED: " + t.error.substr(0, 54));
      continue;
    }
    auto row = [&](const char* name, double sim, double prog, const char* unit) {
      std::snprintf(b, sizeof b, "  %-15s %9.4g %-2s %7.4g %-2s %+6.1f%%", name, sim, unit, prog,
                    unit, percent_difference(sim, prog));
      out.push_back(b);
    };
    row("Vout average", t.vout_avg, t.program.vout, "V");
    row("Vout ripple p-p", t.ripple_pp, t.program.ripple, "V");
    row("Peak switch I", t.ipeak, t.program.ipeak, "A");
    row("Duty cycle", t.duty, t.program.duty, "");
    row("Efficiency", 100 * t.efficiency, 100 * t.program_efficiency, "%");
    if (!t.settled) out.push_back("  (the output was still moving at the end of the run)");
  }
  for (const TransientResult& t : s.light) {
    std::snprintf(b, sizeof b, "At Vin = %.2f V, %.0f %% load:", t.vin, 100 * t.load);
    out.push_back(b);
    if (!t.ok) {
      out.push_back("  FAILED: " + t.error.substr(0, 54));
      continue;
    }
    std::snprintf(b, sizeof b, "  %-15s %9.4g %-2s %7.4g %-2s %+6.1f%%", "Efficiency",
                  100 * t.efficiency, "%", 100 * t.program_efficiency, "%",
                  percent_difference(t.efficiency, t.program_efficiency));
    out.push_back(b);
  }
  std::snprintf(b, sizeof b, "Loop at Vin = %.2f V:", s.loop.vin);
  out.push_back(b);
  if (s.loop.measured) {
    std::snprintf(b, sizeof b, "  %-15s %9.4g Hz %6.4g Hz %+6.1f%%", "Crossover",
                  s.loop.crossover_hz, s.program_crossover_hz,
                  percent_difference(s.loop.crossover_hz, s.program_crossover_hz));
    out.push_back(b);
    std::snprintf(b, sizeof b, "  %-15s %9.4g deg %5.4g deg", "Phase margin",
                  s.loop.phase_margin_deg, s.program_phase_margin_deg);
    std::string row = b;
    // Measured again with half the tones: a small-signal margin stays.
    if (s.loop.half_measured) {
      std::snprintf(b, sizeof b, " (half tone %.4g)", s.loop.half_amplitude_margin_deg);
      row += b;
    }
    out.push_back(row);
  } else {
    out.push_back("  not measured: " + s.loop.error.substr(0, 48));
  }
  return out;
}

}  // namespace av::spice
