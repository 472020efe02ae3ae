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

double rectifier_current(const TransferWaveform& w, double t, double scale) {
  if (t < w.d) return 0;
  const double x = (t - w.d) / w.d2;  // 0 to 1 over the rectifier's conduction
  if (x >= 1) return 0;
  const double top = w.continuous ? w.centre + w.swing / 2 : w.peak;
  const double bottom = w.continuous ? w.centre - w.swing / 2 : 0;
  return scale * (top + (bottom - top) * x);
}

double ripple_pp(const std::function<double(double)>& current, double io, double c, double esr) {
  // Piecewise-linear currents: 2000 samples hold the swing within 0.1 %.
  constexpr int kSamples = 2000;
  const double dt = 1.0 / (kSamples * kSwitchingFrequency);
  double charge = 0, lo = 0, hi = 0;
  double previous = current(0) - io;
  for (int k = 0; k <= kSamples; ++k) {
    const double i = current(static_cast<double>(k) / kSamples) - io;
    if (k > 0) charge += (i + previous) / 2 * dt;
    previous = i;
    const double v = charge / c + esr * i;
    if (k == 0 || v < lo) lo = v;
    if (k == 0 || v > hi) hi = v;
  }
  return hi - lo;
}

}  // namespace av
