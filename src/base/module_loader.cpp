#include "base/module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace av {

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
    void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      error = std::string(file) + ": " + ::dlerror();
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
