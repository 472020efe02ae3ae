// Opening a catalogue file: found through the data path, taken into memory
// whole, scanned there. The interactive program keeps nothing between
// look-ups, so an edited catalogue takes effect at the next look-up; a batch
// run reads each file once through CatalogueFiles.
#include "catalogue/catalogue.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace av {

CatalogueText::~CatalogueText() {
  if (mapped_) munmap(mapped_, size_);
}

bool CatalogueText::open(const std::filesystem::path& path) {
  if (mapped_) munmap(mapped_, size_);
  mapped_ = nullptr;
  size_ = 0;
  copy_.clear();
  // O_NONBLOCK: a FIFO in a catalogue's place must not wait for a writer;
  // it is refused below as not a regular file.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // A big catalogue (a distributor's export) is taken in fastest by mapping
  // it whole, the pages filled at once rather than one fault at a time.
  if (st.st_size > 0) {
    void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ,
                   MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p != MAP_FAILED) {
      mapped_ = p;
      size_ = static_cast<std::size_t>(st.st_size);
      ::close(fd);
      return true;
    }
  }
  ::close(fd);
  return read_catalogue_file(path, copy_);
}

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

const ParsedCatalogue* CatalogueFiles::records(const std::string& file, int n) {
  if (shared_) {
    auto key = std::make_pair(file, n);
    auto it = seen_.find(key);
    if (it == seen_.end()) it = seen_.emplace(std::move(key), shared_->records(file, n)).first;
    return it->second;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = files_.find(file);
  if (it == files_.end()) {
    Entry e;
    e.readable = read_catalogue_file(data_.find(file), e.contents);
    it = files_.emplace(file, std::move(e)).first;
  }
  Entry& e = it->second;
  if (!e.readable) return nullptr;
  std::unique_ptr<ParsedCatalogue>& p = e.parsed[n];
  if (!p) p = std::make_unique<ParsedCatalogue>(e.contents, n);
  // Entries are never changed or removed once made, so the records stay
  // where they are for the other threads after the lock is given back.
  return p.get();
}

CatalogueMatch Catalogue::search_catalogue(const std::string& file, const CatalogueQuery& q) {
  CatalogueText text;
  const ParsedCatalogue* kept = kept_ ? kept_->records(file, q.n) : nullptr;
  if (kept_ ? !kept : !text.open(data_.find(file))) {
    // Something that is there but no file (a FIFO, a device, a folder) is
    // named as such: the engineer would otherwise look for a missing file.
    std::error_code ec;
    const auto status = std::filesystem::status(kept_ ? kept_->where(file) : data_.find(file), ec);
    const bool there = !ec && std::filesystem::exists(status);
    notices_.press_any_key(
        "Could not open file \"" + file +
        (there && !std::filesystem::is_regular_file(status) ? " (not a regular file)" : ""));
    CatalogueMatch none;
    none.numbers = q.lower;
    return none;
  }
  // A file without a single part builds every part from the limits, as a
  // missing one does; the engineer is told so.
  if (kept ? kept->empty() : !holds_records(text.contents()))
    notices_.press_any_key("Catalogue file \"" + file + "\" holds no parts.");
  std::vector<int> unreadable;
  CatalogueMatch m =
      kept ? kept->search(q, &unreadable) : search_buffer(text.contents(), q, &unreadable);
  // An unreadable record only costs that part; the design goes on with the
  // records that can be read.
  if (!unreadable.empty()) notices_.press_any_key(unreadable_lines_message(file, unreadable));
  return m;
}

}  // namespace av
