#include "base/module_loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace av {

namespace {

// The machine the program is built for, as ELF numbers it (0: not checked).
#if defined(__x86_64__)
constexpr unsigned kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kMachine = EM_AARCH64;
#else
constexpr unsigned kMachine = 0;
#endif

std::string system_reason(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// The little-endian number of `size` bytes at `at`.
std::uint64_t little(const unsigned char* at, int size) {
  std::uint64_t n = 0;
  for (int i = size - 1; i >= 0; --i) n = n << 8 | at[i];
  return n;
}

// Up to `size` bytes of `fd` from `offset`: fewer only at the file's end.
std::size_t read_at(int fd, unsigned char* to, std::size_t size, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, to + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// module_file_fault of the open regular file `fd` of `size` bytes: its ELF
// header, its program headers and each load segment within the file.
std::string elf_fault(int fd, std::uint64_t size) {
  unsigned char h[sizeof(Elf64_Ehdr)];
  const std::size_t got = read_at(fd, h, sizeof h, 0);
  if (got == 0 || std::memcmp(h, ELFMAG, std::min<std::size_t>(got, SELFMAG)) != 0)
    return "not a shared library";
  if (got < EI_NIDENT) return "cut short";
  if (h[EI_CLASS] != ELFCLASS64 || h[EI_DATA] != ELFDATA2LSB) return "not for this machine";
  if (got < sizeof h) return "cut short";
  if (little(h + offsetof(Elf64_Ehdr, e_type), 2) != ET_DYN) return "not a shared library";
  if (kMachine != 0 && little(h + offsetof(Elf64_Ehdr, e_machine), 2) != kMachine)
    return "not for this machine";
  const std::uint64_t phoff = little(h + offsetof(Elf64_Ehdr, e_phoff), 8);
  const std::uint64_t phentsize = little(h + offsetof(Elf64_Ehdr, e_phentsize), 2);
  const std::uint64_t phnum = little(h + offsetof(Elf64_Ehdr, e_phnum), 2);
  if (phentsize != sizeof(Elf64_Phdr) || phnum == 0 || phnum == PN_XNUM)
    return "not a shared library";
  if (phoff > size || phnum * phentsize > size - phoff) return "cut short";
  std::vector<unsigned char> table(phnum * phentsize);
  if (read_at(fd, table.data(), table.size(), phoff) != table.size()) return "cut short";
  bool loads = false;
  for (std::uint64_t i = 0; i < phnum; ++i) {
    const unsigned char* p = table.data() + i * phentsize;
    if (little(p + offsetof(Elf64_Phdr, p_type), 4) != PT_LOAD) continue;
    loads = true;
    const std::uint64_t offset = little(p + offsetof(Elf64_Phdr, p_offset), 8);
    const std::uint64_t filesz = little(p + offsetof(Elf64_Phdr, p_filesz), 8);
    if (offset > size || filesz > size - offset) return "cut short";
  }
  return loads ? "" : "not a shared library";
}

}  // namespace

std::string module_file_fault(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? "not found" : system_reason(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  // Without blocking, should the file have become a FIFO since.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return system_reason(errno);
  std::string fault;
  if (::fstat(fd, &st) != 0)
    fault = system_reason(errno);
  else if (!S_ISREG(st.st_mode))
    fault = "not a regular file";
  else
    fault = elf_fault(fd, static_cast<std::uint64_t>(st.st_size));
  ::close(fd);
  return fault;
}

void* open_module(const std::string& path, std::string& error) {
  const std::string fault = module_file_fault(path);
  if (!fault.empty()) {
    error = path + ": " + fault;
    return nullptr;
  }
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    error = why ? why : path + ": not loaded";
  }
  return handle;
}

std::string without_path(const std::string& path, const std::string& error) {
  return error.rfind(path + ": ", 0) == 0 ? error.substr(path.size() + 2) : error;
}

void* find_module_entry(const char* file, const char* relative_libdir, const char* entry,
                        const char* no_entry, std::string& error) {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = "cannot find the program's own directory";
    return nullptr;
  }
  const std::filesystem::path dir = program.parent_path();
  for (const std::filesystem::path& place :
       {dir / file, (dir / relative_libdir / file).lexically_normal()}) {
    if (!std::filesystem::exists(place, ec)) continue;
    void* handle = open_module(place.string(), error);
    if (!handle) {
      error = std::string(file) + ": " + error;
      return nullptr;
    }
    void* symbol = ::dlsym(handle, entry);
    if (!symbol) error = std::string(file) + ": " + no_entry;
    return symbol;
  }
  error = std::string(file) + " not found";
  return nullptr;
}

}  // namespace av
