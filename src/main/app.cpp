#include "main/app.h"

#include <cstdio>

namespace av {
int run_app(int, char**) {
  std::puts("ampervale: not yet assembled");
  return 0;
}
}  // namespace av
