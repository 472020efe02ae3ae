// The report module's one entry point: the report by the file's ending,
// made in memory and then put in place whole, so that a failed write
// leaves an earlier report untouched.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "files/file_names.h"
#include "modules/report/documents.h"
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

bool write(const ReportData& report, const std::string& path, Paper paper, std::string& error) {
  const std::string ending = lower_ending(path);
  std::string document;
  if (ending == ".pdf") {
    if (!pdf_document(report, paper, document, error)) return false;
  } else if (ending == ".html") {
    if (!html_document(report, document, error)) return false;
  } else {
    error = "Report files end in .pdf or .html";
    return false;
  }
  int code = 0;
  if (!replace_file(path, document, code)) {
    error = std::strerror(code);
    return false;
  }
  return true;
}

const ReportModule kModule{write};

}  // namespace

}  // namespace av::report

extern "C" __attribute__((visibility("default"))) const av::report::ReportModule*
ampervale_report_module(int version) {
  return version == av::report::kReportModuleVersion ? &av::report::kModule : nullptr;
}
