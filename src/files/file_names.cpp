#include "files/file_names.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace av {

namespace {

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<std::filesystem::path> saved_design_files(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    std::string name = it->path().filename().string();
    if (name.size() > 4 && iequals(std::string_view(name).substr(name.size() - 4), ".SAV"))
      found.push_back(it->path());
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    auto ua = upper(a.filename().string()), ub = upper(b.filename().string());
    return ua != ub ? ua < ub : a.filename().string() < b.filename().string();
  });
  return found;
}

std::optional<std::filesystem::path> find_named_file(const std::filesystem::path& dir,
                                                     std::string_view name, std::string_view ext) {
  std::error_code ec;
  std::optional<std::filesystem::path> other_case;
  for (auto it = std::filesystem::directory_iterator(dir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    std::string file = it->path().filename().string();
    if (file.size() != name.size() + ext.size()) continue;
    // Names, like their endings, are the same in any letter case: OLD.SAV
    // is the file "old" means. The exact spelling wins where both exist.
    const std::string_view stem = std::string_view(file).substr(0, name.size());
    const std::string_view e = std::string_view(file).substr(name.size());
    if (stem == name && e == ext) return it->path();
    if (iequals(stem, name) && iequals(e, ext)) other_case = it->path();
  }
  return other_case;
}

bool replace_file(const std::filesystem::path& link_or_file, const std::string& contents,
                  int& error) {
  // Saving through a symbolic link writes the file it points to and keeps
  // the link: the new text is made beside that file and moved over it.
  std::filesystem::path target = link_or_file;
  std::error_code ec;
  if (std::filesystem::is_symlink(link_or_file, ec)) {
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(link_or_file, ec);
    if (!ec) target = resolved;
  }
  const std::string tmp = target.string() + ".new";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno;
    return false;
  }
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    error = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    error = errno;
    ::unlink(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), target.c_str()) != 0) {
    error = errno;
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace av
