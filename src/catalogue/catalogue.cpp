// Opening a catalogue file: found through the data path, read whole, scanned
// in memory. Nothing is kept between look-ups, so an edited catalogue takes
// effect at the next look-up.
#include "catalogue/catalogue.h"

#include <fstream>

namespace av {

bool read_catalogue_file(const std::filesystem::path& path, std::string& contents) {
  contents.clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0, std::ios::beg);
  contents.resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(contents.data(), size)) {
    contents.clear();
    return false;
  }
  return true;
}

std::string unreadable_lines_message(const std::string& file, const std::vector<int>& lines) {
  // Kept short: the message line also carries "  Press any key to continue."
  constexpr std::size_t listed = 3;
  std::string text = "Unreadable numbers in " + file;
  text += lines.size() == 1 ? " line " : " lines ";
  for (std::size_t i = 0; i < lines.size() && i < listed; ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(lines[i]);
  }
  if (lines.size() > listed) text += " and " + std::to_string(lines.size() - listed) + " more";
  text += lines.size() == 1 ? "; part skipped." : "; parts skipped.";
  return text;
}

CatalogueMatch Catalogue::search_catalogue(const std::string& file, const CatalogueQuery& q) {
  std::string contents;
  if (!read_catalogue_file(con_.data.find(file), contents)) {
    con_.press_any_key("Could not open file \"" + file);
    CatalogueMatch none;
    none.numbers = q.lower;
    return none;
  }
  std::vector<int> unreadable;
  CatalogueMatch m = search_buffer(contents, q, &unreadable);
  // An unreadable record only costs that part; the design goes on with the
  // records that can be read.
  if (!unreadable.empty()) con_.press_any_key(unreadable_lines_message(file, unreadable));
  return m;
}

}  // namespace av
