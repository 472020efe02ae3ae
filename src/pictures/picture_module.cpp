#include "pictures/picture_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "base/module_loader.h"

namespace av {

std::vector<std::string> picture_module_places(const std::string& relative_libdir) {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path dir = program.parent_path();
  return {(dir / kPictureModuleFile).string(),
          (dir / relative_libdir / kPictureModuleFile).lexically_normal().string()};
}

const PictureModule* PictureModules::get(std::string& error) {
  if (!tried_) {
    tried_ = true;
    // Short reasons: the message line leaves them some 36 characters.
    error_ = "picture module not found";
    for (const std::string& place : places_) {
      std::error_code ec;
      if (!std::filesystem::exists(place, ec)) continue;
      // The first module found is the one: a broken one is reported rather
      // than passed over for an older one elsewhere.
      const std::string name = "picture module: ";
      std::string why;
      void* handle = open_module(place, why);
      if (!handle) {
        // The reason without the path, which the message line has no room for.
        error_ = name + without_path(place, why);
        break;
      }
      auto entry = reinterpret_cast<PictureModuleEntry>(::dlsym(handle, kPictureModuleEntry));
      module_ = entry ? entry(kPictureModuleVersion) : nullptr;
      if (!module_) error_ = name + (entry ? "other version" : "no entry point");
      break;
    }
  }
  if (!module_) error = error_;
  return module_;
}

}  // namespace av
