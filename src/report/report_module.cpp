#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "report/report.h"

namespace av::report {

namespace {

std::string lower_ending(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ending = path.substr(dot);
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ending;
}

// The module from next to the program, else from the installed library
// directory. The first one found is the one: a broken module is reported
// rather than passed over for an older one elsewhere.
const ReportModule* find_module(std::string& error) {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = "cannot find the program's own directory";
    return nullptr;
  }
  const std::filesystem::path dir = program.parent_path();
  for (const std::filesystem::path& place :
       {dir / kReportModuleFile, (dir / AV_REPORT_LIBDIR / kReportModuleFile).lexically_normal()}) {
    if (!std::filesystem::exists(place, ec)) continue;
    void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      error = std::string(kReportModuleFile) + ": " + ::dlerror();
      return nullptr;
    }
    auto entry = reinterpret_cast<ReportModuleEntry>(::dlsym(handle, kReportModuleEntry));
    const ReportModule* module = entry ? entry(kReportModuleVersion) : nullptr;
    if (!module)
      error = std::string(kReportModuleFile) + (entry ? ": other version" : ": not a module");
    return module;
  }
  error = std::string(kReportModuleFile) + " not found";
  return nullptr;
}

// Looked for once, kept loaded to the end of the program: cairo and Pango do
// not support being unloaded. Asked again, the same answer.
const ReportModule* load_module(std::string& error) {
  static std::string why;
  static const ReportModule* const module = find_module(why);
  if (!module) error = why;
  return module;
}

}  // namespace

bool write_report(const ReportData& report, const std::string& path, Paper paper,
                  std::string& error) {
  const std::string ending = lower_ending(path);
  if (ending != ".pdf" && ending != ".html") {
    error = "Report files end in .pdf or .html";
    return false;
  }
  const ReportModule* module = load_module(error);
  return module && module->write(report, path, paper, error);
}

}  // namespace av::report
