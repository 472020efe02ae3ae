// The simulated waveforms written as a picture file: the map module's
// entry point for the waves painter (waves_paint.cpp paints them).
#include <cairo.h>

#include <string>

#include "modules/common/waves_paint.h"
#include "modules/map/image_file.h"
#include "spice/sim/waves_picture.h"

namespace av::spice {

namespace {

bool write_waves(const WavesPicture& picture, const std::string& path, std::string& error) {
  const double width = waves_width(picture);
  const double height = waves_height(picture);
  return batch::write_image_file(
      path, width, height, [&](cairo_t* cr) { paint_waves(cr, picture, width, height); },
      "the waveforms are a .png or .svg file", error);
}

constexpr WavesModule kWavesModule{write_waves};

}  // namespace

}  // namespace av::spice

extern "C" __attribute__((visibility("default"))) const av::spice::WavesModule*
ampervale_waves_module(int version) {
  return version == av::spice::kWavesModuleVersion ? &av::spice::kWavesModule : nullptr;
}
