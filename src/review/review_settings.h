#pragma once
// The review's thresholds as the command lines set them: the same options
// for the interactive program, `ampervale design` and `ampervale sweep`.
#include <string>
#include <string_view>

#include "review/review.h"

namespace av {

// True when `arg` is one of the review's options; each takes a value.
bool is_review_option(std::string_view arg);
// Takes the option `arg` with `value` into `settings`; false, with the
// reason (without the option's name), when the value is not one it takes.
bool apply_review_option(std::string_view arg, const std::string& value, ReviewSettings& settings,
                         std::string& error);
// After every option is taken: false, with the reason, when the serious
// thresholds are not below the warning ones.
bool check_review_settings(const ReviewSettings& settings, std::string& error);
// The options' lines of a --help text.
std::string review_usage();

}  // namespace av
