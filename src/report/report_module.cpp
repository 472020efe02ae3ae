#include <algorithm>
#include <cctype>
#include <string>

#include "base/module_loader.h"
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

// Looked for once, kept loaded to the end of the program: cairo and Pango do
// not support being unloaded. Asked again, the same answer.
const ReportModule* load_module(std::string& error) {
  static std::string why;
  static const ReportModule* const module = av::load_module<ReportModule, ReportModuleEntry>(
      kReportModuleFile, AV_REPORT_LIBDIR, kReportModuleEntry, kReportModuleVersion, "not a module",
      why);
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
