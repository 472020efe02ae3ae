#pragma once
// The two forms of the report, made in memory: the PDF's bytes and the
// HTML page's text. False with the reason when cairo fails.
#include <string>

#include "report/report.h"

namespace av::report {

bool pdf_document(const ReportData& report, Paper paper, std::string& out, std::string& error);
bool html_document(const ReportData& report, std::string& out, std::string& error);

}  // namespace av::report
