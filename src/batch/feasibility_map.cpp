#include "batch/feasibility_map.h"

#include "base/module_loader.h"
#include "base/output_path.h"

namespace av::batch {

bool write_feasibility_map(const FeasibilityMap& map, const std::string& path, std::string& error) {
  OutputPath output;
  if (!output.ready(path, error)) return false;
  // Loaded once, kept loaded: cairo does not support being unloaded.
  const MapModule* module = load_module<MapModule, MapModuleEntry>(
      kMapModuleFile, AV_BATCH_LIBDIR, kMapModuleEntry, kMapModuleVersion, "not a module", error);
  return module && module->write(map, path, error);
}

}  // namespace av::batch
