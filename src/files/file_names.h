#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace av {

// The longest design name: the save prompt and the name fit the message
// line, and NAME.SAV.new fits every filesystem's file names.
constexpr std::size_t kMaxDesignName = 40;

// The design files in a directory: regular files whose name ends in ".SAV"
// in any letter case, sorted by name without regard to case.
std::vector<std::filesystem::path> saved_design_files(const std::filesystem::path& dir);

// The existing file NAME + ext in `dir`, matching the name and the extension
// in any letter case (the exact spelling first); none when there is none.
std::optional<std::filesystem::path> find_named_file(const std::filesystem::path& dir,
                                                     std::string_view name, std::string_view ext);

// Replaces `target` with `contents` so that the old file stays whole until
// the new one is complete: the text goes into TARGET.new first and is moved
// into place only after it was written and flushed to the disk. On failure
// the old file is untouched, the partial file removed, and `error` holds the
// system's error number. A symbolic link is written through: the file it
// points to is replaced and the link stays.
bool replace_file(const std::filesystem::path& target, const std::string& contents, int& error);

}  // namespace av
