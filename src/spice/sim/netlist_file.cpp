#include "spice/sim/netlist_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/output_path.h"
#include "spice/circuit.h"

namespace av::spice {

bool write_netlist_file(const power_supply& design, const std::string& path, std::string& error) {
  CircuitModel model;
  if (!circuit_model(design, model, error)) return false;
  const std::string text = netlist(model, transient_options(model, model.vinmin));
  OutputPath output;
  if (!output.ready(path, error)) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const int saved = errno;
  if (std::fclose(f) != 0 || !written) {
    error = std::strerror(written ? errno : saved);
    return false;
  }
  return true;
}

}  // namespace av::spice
