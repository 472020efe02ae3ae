#include "batch/feasibility_map.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace av::batch {

namespace {

// Loaded once, kept loaded: cairo does not support being unloaded.
const MapModule* load_module(std::string& error) {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = "cannot find the program's own directory";
    return nullptr;
  }
  const std::filesystem::path dir = program.parent_path();
  for (const std::filesystem::path& place :
       {dir / kMapModuleFile, (dir / AV_BATCH_LIBDIR / kMapModuleFile).lexically_normal()}) {
    if (!std::filesystem::exists(place, ec)) continue;
    void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      error = std::string(kMapModuleFile) + ": " + ::dlerror();
      return nullptr;
    }
    auto entry = reinterpret_cast<MapModuleEntry>(::dlsym(handle, kMapModuleEntry));
    const MapModule* module = entry ? entry(kMapModuleVersion) : nullptr;
    if (!module)
      error = std::string(kMapModuleFile) + (entry ? ": other version" : ": not a module");
    return module;
  }
  error = std::string(kMapModuleFile) + " not found";
  return nullptr;
}

}  // namespace

bool write_feasibility_map(const FeasibilityMap& map, const std::string& path, std::string& error) {
  const MapModule* module = load_module(error);
  return module && module->write(map, path, error);
}

}  // namespace av::batch
