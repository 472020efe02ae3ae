#pragma once
// The picture module of this build, loaded as the program loads it.
#include <gtest/gtest.h>

#include <string>

#include "pictures/picture_module.h"

namespace av::test {

inline const PictureModule& built_module() {
  static PictureModules modules({AV_PICTURE_MODULE});
  std::string error;
  const PictureModule* m = modules.get(error);
  if (!m) ADD_FAILURE() << error;
  return *m;
}

}  // namespace av::test
