// What the topologies' stress facets share.
#include "converters/stress.h"

#include <algorithm>
#include <cmath>

#include "converters/family.h"

namespace av {

double pulsed_rms(double mean, double swing, double d) {
  return std::sqrt(d * (mean * mean + swing * swing / 12));
}

TransferWaveform transfer_waveform(double a, double b, double l, double io) {
  const double f = kSwitchingFrequency;
  TransferWaveform w;
  // Volt-seconds balance: a d = b (1 - d) while the current never stops.
  w.d = b / (a + b);
  w.centre = io / (1 - w.d);
  w.swing = a * w.d / (l * f);
  w.continuous = w.centre > w.swing / 2;
  if (w.continuous) {
    w.d2 = 1 - w.d;
    w.peak = w.centre + w.swing / 2;
    w.switch_rms = pulsed_rms(w.centre, w.swing, w.d);
    w.switch_average = w.centre * w.d;
    w.rectifier_rms = pulsed_rms(w.centre, w.swing, w.d2);
    w.inductor_rms = pulsed_rms(w.centre, w.swing, 1);
    w.inductor_average = w.centre;
  } else {
    // Triangles: io = peak d2 / 2 with peak = a d / (l f) and d2 = a d / b.
    w.d = std::sqrt(2 * l * f * b * io) / a;
    w.peak = a * w.d / (l * f);
    w.d2 = a * w.d / b;
    w.centre = w.swing = 0;
    w.switch_rms = w.peak * std::sqrt(w.d / 3);
    w.switch_average = w.peak * w.d / 2;
    w.rectifier_rms = w.peak * std::sqrt(w.d2 / 3);
    w.inductor_rms = w.peak * std::sqrt((w.d + w.d2) / 3);
    w.inductor_average = w.peak * (w.d + w.d2) / 2;
  }
  return w;
}

OperatingStress transfer_stress(const TransferWaveform& w, double vin, double load,
                                bool cin_from_switch) {
  OperatingStress s;
  s.vin = vin;
  s.load = load;
  s.continuous = w.continuous;
  s.duty = w.d;
  s.switch_peak_a = s.inductor_peak_a = w.peak;
  s.switch_rms_a = w.switch_rms;
  s.switch_average_a = w.switch_average;
  s.switch_on_a = w.continuous ? w.centre - w.swing / 2 : 0;
  s.inductor_rms_a = w.inductor_rms;
  // The capacitor carries the AC part of the current it supplies.
  const double rms = cin_from_switch ? w.switch_rms : w.inductor_rms;
  const double mean = cin_from_switch ? w.switch_average : w.inductor_average;
  s.cin_rms_a = std::sqrt(std::max(0.0, rms * rms - mean * mean));
  return s;
}

std::vector<CurrentRamp> rectifier_ramps(const TransferWaveform& w, double scale) {
  const double top = scale * (w.continuous ? w.centre + w.swing / 2 : w.peak);
  const double bottom = scale * (w.continuous ? w.centre - w.swing / 2 : 0);
  std::vector<CurrentRamp> r{{w.d, 0, 0}, {w.d2, top, bottom}};
  if (w.d + w.d2 < 1) r.push_back({1 - w.d - w.d2, 0, 0});
  return r;
}

double ripple_pp(const std::vector<CurrentRamp>& ramps, double io, double c, double esr) {
  const double period = 1 / kSwitchingFrequency;
  double charge = 0;  // C, at the ramp's start
  double lo = 0, hi = 0;
  bool first = true;
  const auto at = [&](double q, double i) {
    const double v = q / c + esr * (i - io);
    if (first || v < lo) lo = v;
    if (first || v > hi) hi = v;
    first = false;
  };
  for (const CurrentRamp& r : ramps) {
    const double t = r.length * period;
    if (!(t > 0)) continue;
    const double slope = (r.to - r.from) / t;  // A/s
    at(charge, r.from);
    // Inside the ramp the voltage turns where (i - io) / c = -esr slope.
    if (slope != 0) {
      const double x = (io - c * esr * slope - r.from) / slope;  // s into the ramp
      if (x > 0 && x < t) at(charge + (r.from - io) * x + slope * x * x / 2, r.from + slope * x);
    }
    charge += ((r.from + r.to) / 2 - io) * t;
    at(charge, r.to);
  }
  return hi - lo;
}

}  // namespace av
