#pragma once
// A cairo surface that writes into a file the module opened itself: cairo's
// own file streams do not look at what closing the file returns, and a full
// disk or a lost network share may show only there.
#include <cairo.h>

#include <cstdio>

namespace av {

inline cairo_status_t write_to_file(void* file, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<std::FILE*>(file)) == length
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace av
