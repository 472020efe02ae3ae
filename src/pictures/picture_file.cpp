#include "pictures/picture_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "base/output_path.h"

namespace av {

namespace {

std::string lower_ending(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ending = path.substr(dot);
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ending;
}

}  // namespace

std::string pbm_image(const PrintBitmap& bitmap) {
  std::string image = "P4\n640 480\n";
  image.append(reinterpret_cast<const char*>(bitmap.bytes().data()), bitmap.bytes().size());
  return image;
}

bool write_picture_file(const std::string& path, const Drawing& drawing, const PrintBitmap& bitmap,
                        PictureModules& modules, std::string& error) {
  OutputPath output;
  if (!output.ready(path, error)) return false;
  const std::string ending = lower_ending(path);
  if (ending == ".pbm") {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = std::strerror(errno);
      return false;
    }
    out << pbm_image(bitmap);
    out.close();
    if (!out) {
      error = "write error";
      return false;
    }
    return true;
  }
  if (ending == ".png" || ending == ".svg" || ending == ".pdf") {
    const PictureModule* module = modules.get(error);
    return module && module->write_file(path, drawing, error);
  }
  error = "unknown picture type (use .png, .svg, .pdf or .pbm)";
  return false;
}

}  // namespace av
