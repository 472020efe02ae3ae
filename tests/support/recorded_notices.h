#pragma once
// The notices a service below the console gave, in order, for tests that
// run without one.
#include <string>
#include <string_view>
#include <vector>

#include "base/notices.h"

namespace av::test {

class RecordedNotices : public Notices {
 public:
  void press_any_key(std::string_view text) override { texts.emplace_back(text); }

  std::vector<std::string> texts;
};

}  // namespace av::test
