#pragma once
// The waveforms of a simulation painted onto a cairo context of their own
// size (waves_width x waves_height units, or taller: the plots then share
// the height).
#include <cairo.h>

#include "spice/sim/waves_picture.h"

namespace av::spice {

double waves_width(const WavesPicture& picture);
// The height of the picture: a plot for each waveform the first column has.
double waves_height(const WavesPicture& picture);
void paint_waves(cairo_t* cr, const WavesPicture& picture, double width, double height);

}  // namespace av::spice
