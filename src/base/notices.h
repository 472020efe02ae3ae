#pragma once
#include <string_view>

namespace av {

// Where a service reports what the engineer must acknowledge, such as a
// catalogue file that cannot be opened. On the console a notice is the
// message line with "  Press any key to continue." and a wait for a key.
class Notices {
 public:
  virtual ~Notices() = default;
  virtual void press_any_key(std::string_view text) = 0;
};

}  // namespace av
