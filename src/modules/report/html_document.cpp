// The report as one self-contained HTML page: a small stylesheet of its
// own, the tables as HTML tables, the figures as inline SVG painted by the
// same code as the PDF's, no scripts and nothing fetched from elsewhere.
// The page is well-formed XML as well, so that any XML tool can read it.
#include <cairo-svg.h>

#include <functional>
#include <sstream>
#include <vector>

#include "modules/report/content.h"
#include "modules/report/documents.h"
#include "modules/report/figures.h"
#include "modules/report/text.h"
#include "report/report_units.h"

namespace av::report {

namespace {

constexpr double kFigureWidth = 560;

constexpr const char* kStyle =
    "body{font-family:'DejaVu Sans',Helvetica,Arial,sans-serif;font-size:15px;line-height:1.4;"
    "color:#111;background:#fff;max-width:52em;margin:2em auto;padding:0 1.5em}\n"
    "header{border-bottom:2px solid #333;padding-bottom:.6em;margin-bottom:1em}\n"
    ".kind,.meta{color:#555;margin:0}\n"
    "h1{font-size:1.8em;margin:.1em 0 .2em}\n"
    ".chip{margin:0;font-size:1.1em}\n"
    "h2{font-size:1.3em;margin:1.8em 0 .5em;border-bottom:1px solid #bbb}\n"
    "h3{font-size:1.05em;margin:1.2em 0 .4em}\n"
    "table{border-collapse:collapse;margin:.4em 0 1em;font-size:.92em}\n"
    "th,td{text-align:left;vertical-align:top;padding:.25em .7em;border-bottom:1px solid #ccc}\n"
    "th{background:#e6ebf2;border-bottom:1px solid #555}\n"
    "td{overflow-wrap:anywhere}\n"
    "figure{margin:.6em 0 1.2em}\n"
    "figure svg{display:block;width:100%;height:auto;max-width:48em}\n"
    "figcaption{font-style:italic;font-size:.9em;color:#444;margin-top:.3em}\n"
    "pre{font-size:.9em;background:#f5f5f5;padding:.5em .8em;overflow-x:auto}\n"
    "tr.serious td:first-child{color:#c70d0d;font-weight:bold}\n"
    "tr.warning td:first-child{color:#b86b00;font-weight:bold}\n"
    ".note{font-size:.9em;color:#444}\n"
    "@media print{body{margin:0;max-width:none}figure,tr{break-inside:avoid}}\n";

std::string escape(const std::string& text) {
  std::string out;
  for (const char c : clean_text(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

cairo_status_t append(void* out, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Every id of the SVG, and every reference to one (href="#id", url(#id)),
// prefixed with `prefix`, so that several figures on one page keep apart
// the glyphs, clips and surfaces cairo names alike in each.
std::string prefix_ids(const std::string& svg, const std::string& prefix) {
  std::string out;
  out.reserve(svg.size() + svg.size() / 16);
  for (std::size_t i = 0; i < svg.size();) {
    bool matched = false;
    for (const char* mark : {" id=\"", "href=\"#", "url(#"}) {
      const std::string_view m(mark);
      if (svg.compare(i, m.size(), m) == 0) {
        out.append(m);
        out += prefix;
        i += m.size();
        matched = true;
        break;
      }
    }
    if (!matched) out += svg[i++];
  }
  return out;
}

// A figure as an <svg> element: cairo's SVG without its XML prolog, its
// ids made the figure's own, labelled for readers that cannot see it.
bool svg_figure(double width, double height, const std::function<void(cairo_t*, const Box&)>& paint,
                int index, const std::string& label, std::string& out, std::string& error) {
  std::string svg;
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(append, &svg, width, height);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_USER);
  cairo_t* cr = cairo_create(surface);
  prepare_text(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  paint(cr, {0, 0, width, height});
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  const std::size_t start = svg.find("<svg");
  if (start == std::string::npos) {
    error = "no SVG from cairo";
    return false;
  }
  svg = prefix_ids(svg.substr(start), "f" + std::to_string(index) + "-");
  svg.insert(4, " role=\"img\" aria-label=\"" + escape(label) + "\"");
  while (!svg.empty() && (svg.back() == '\n' || svg.back() == ' ')) svg.pop_back();
  out += svg;
  out += '\n';
  return true;
}

class Page {
 public:
  std::string text;

  void line(const std::string& s) { text += s + "\n"; }
  void element(const char* tag, const std::string& content, const char* cls = nullptr) {
    text += std::string("<") + tag + (cls ? std::string(" class=\"") + cls + "\"" : "") + ">" +
            escape(content) + "</" + tag + ">\n";
  }
  // `classes`: the rows' classes, row by row (none past its end or where
  // empty).
  void table(const Table& t, const std::vector<std::string>& classes = {}) {
    line("<table>");
    if (!t.header.empty()) {
      text += "<thead><tr>";
      for (const std::string& h : t.header) text += "<th>" + escape(h) + "</th>";
      text += "</tr></thead>\n";
    }
    line("<tbody>");
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      if (r < classes.size() && !classes[r].empty())
        text += "<tr class=\"" + escape(classes[r]) + "\">";
      else
        text += "<tr>";
      for (const std::string& c : t.rows[r]) text += "<td>" + escape(c) + "</td>";
      text += "</tr>\n";
    }
    line("</tbody>");
    line("</table>");
  }
  void table_section(const char* name, const Table& t) {
    open_section(name);
    if (t.rows.empty())
      element("p", "None.");
    else
      table(t);
    line("</section>");
  }
  void open_section(const char* name) {
    line("<section>");
    element("h2", name);
  }
  void list(const std::vector<std::string>& items) {
    line("<ul>");
    for (const std::string& item : items) element("li", item);
    line("</ul>");
  }
  void pre(const std::vector<std::string>& lines) {
    text += "<pre>";
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + escape(lines[i]);
    text += "</pre>\n";
  }
  bool figure(double height, const std::function<void(cairo_t*, const Box&)>& paint,
              const std::string& label, const std::string& caption, std::string& error) {
    line("<figure>");
    if (!svg_figure(kFigureWidth, height, paint, ++figures_, label, text, error)) return false;
    if (!caption.empty()) element("figcaption", caption);
    line("</figure>");
    return true;
  }

 private:
  int figures_ = 0;
};

}  // namespace

bool html_document(const ReportData& r, std::string& out, std::string& error) {
  Page p;
  p.line("<!DOCTYPE html>");
  p.line("<html lang=\"en\">");
  p.line("<head>");
  p.line("<meta charset=\"utf-8\"/>");
  p.element("title", std::string(kReportKind) + ": " + short_title(r));
  p.line(std::string("<style>\n") + kStyle + "</style>");
  p.line("</head>");
  p.line("<body>");
  p.line("<header>");
  p.element("p", kReportKind, "kind");
  p.element("h1", r.title);
  p.element("p", chip_line(r), "chip");
  p.element("p", date_line(r), "meta");
  p.line("</header>");

  p.table_section(section::kInputs, r.inputs);
  p.table_section(section::kLimits, r.limits);
  p.table_section(section::kParts, r.parts);

  p.open_section(section::kSchematic);
  if (r.schematic.ops().empty()) {
    p.element("p", "No schematic was drawn.");
  } else if (!p.figure(
                 schematic_height(kFigureWidth),
                 [&](cairo_t* cr, const Box& b) { paint_schematic_figure(cr, r.schematic, b); },
                 "Schematic of the " + r.title, "", error)) {
    return false;
  }
  p.line("</section>");

  p.open_section(section::kLoop);
  if (const std::string missing = loop_missing(r); !missing.empty()) {
    p.element("p", missing);
  } else if (!p.figure(
                 bode_height(kFigureWidth),
                 [&](cairo_t* cr, const Box& b) { paint_bode(cr, r, b); },
                 "Bode plot of the loop gain", loop_caption(r), error)) {
    return false;
  }
  if (!r.loop_text.empty()) {
    std::vector<std::string> lines;
    std::istringstream in(r.loop_text);
    for (std::string s; std::getline(in, s);) lines.push_back(s);
    p.pre(lines);
  }
  p.line("</section>");

  const ToleranceAnalysis& t = r.tolerance;
  p.open_section(section::kTolerance);
  if (!t.run) {
    p.element("p", t.why_not.empty() ? "The tolerance analysis was not run." : t.why_not);
  } else {
    p.element("p", tolerance_summary(t));
    if (!t.tolerances.rows.empty()) {
      p.element("h3", "Tolerances");
      p.table(t.tolerances);
    }
    p.element("h3", "Spreads");
    p.table(spread_table(t));
    p.table(share_table(t));
    if (!t.histogram.empty()) {
      p.element("h3", "Phase-margin histogram");
      if (!p.figure(
              histogram_height(kFigureWidth),
              [&](cairo_t* cr, const Box& b) { paint_histogram(cr, t, b); },
              "Histogram of the phase margin", histogram_caption(t), error))
        return false;
      if (const std::string note = histogram_note(t); !note.empty()) p.element("p", note);
    }
  }
  p.line("</section>");

  p.open_section(section::kLosses);
  if (const Table losses = loss_table(r); losses.rows.empty())
    p.element("p", "The losses were not estimated.");
  else
    p.table(losses);
  if (const std::string note = junction_note(r); !note.empty()) p.element("p", note);
  if (const std::string left_out = left_out_text(r); !left_out.empty()) p.element("p", left_out);
  p.line("</section>");

  p.open_section(section::kEfficiency);
  if (const std::string missing = efficiency_missing(r); !missing.empty()) {
    p.element("p", missing);
  } else {
    if (!p.figure(
            efficiency_height(kFigureWidth),
            [&](cairo_t* cr, const Box& b) { paint_efficiency(cr, r, b); },
            efficiency_plot_label(r), efficiency_plot_caption(r), error))
      return false;
    p.element("h3", "Loss terms at full load");
    if (!p.figure(
            loss_bars_height(kFigureWidth),
            [&](cairo_t* cr, const Box& b) { paint_loss_bars(cr, r, b); }, loss_bars_label(r),
            loss_bars_caption(r), error))
      return false;
    p.table(efficiency_table(r));
    if (const std::string junction = efficiency_junction_text(r.efficiency); !junction.empty())
      p.element("p", junction);
    if (!r.efficiency.left_out.empty()) {
      p.element("h3", "Not modelled");
      p.list(spelled(r.efficiency.left_out));
    }
  }
  p.line("</section>");

  // The review: its rows marked by their severity ("serious", "warning").
  p.open_section(section::kReview);
  p.element("p", review_summary(r.review));
  if (!r.review.checks.empty()) {
    std::vector<std::string> classes;
    for (const Finding& f : r.review.checks)
      classes.push_back(f.severity == Severity::Serious   ? "serious"
                        : f.severity == Severity::Warning ? "warning"
                                                          : "");
    p.table(review_table(r.review), classes);
  }
  if (const std::vector<std::string> advice = review_advice(r.review); !advice.empty()) {
    p.element("h3", "Advice");
    p.list(advice);
  }
  if (!r.review.loop_corners.empty()) {
    p.element("h3", "Loop at the corners");
    p.table(corner_table(r.review));
    if (const std::string note = corner_note(r.review); !note.empty()) p.element("p", note, "note");
  }
  if (!r.review.not_checked.empty()) {
    p.element("h3", "Not checked");
    p.list(spelled(r.review.not_checked));
  }
  p.line("</section>");

  if (r.simulation.run) {
    p.open_section(section::kSimulation);
    if (r.simulation.figures.rows.empty())
      p.pre(r.simulation.lines);
    else
      p.table(r.simulation.figures);
    for (std::size_t i = 0; i < r.simulation.waves.size(); ++i)
      if (!p.figure(
              waves_figure_height(r.simulation, i, kFigureWidth),
              [&](cairo_t* cr, const Box& b) { paint_waves_figure(cr, r.simulation, i, b); },
              "Simulated waveforms at " + r.simulation.waves[i].label,
              waves_caption(r.simulation, i), error))
        return false;
    if (!r.simulation.transient_tables.empty()) {
      p.element("h3", section::kTransients);
      for (const auto& [title, table] : r.simulation.transient_tables) {
        p.element("p", title + ":");
        p.table(table);
      }
      for (std::size_t i = 0; i < r.simulation.transients.size(); ++i)
        if (!p.figure(
                transient_figure_height(r.simulation, i, kFigureWidth),
                [&](cairo_t* cr, const Box& b) { paint_transient_figure(cr, r.simulation, i, b); },
                r.simulation.transients[i].label,
                r.simulation.transients[i].label +
                    ", simulated with ngspice; the dashed lines mark its edges.",
                error))
          return false;
    }
    p.line("</section>");
  }

  if (!r.thermal.empty()) {
    p.open_section(section::kThermal);
    p.pre(r.thermal);
    p.line("</section>");
  }

  p.open_section(section::kNotices);
  if (r.notices.empty()) {
    p.element("p", "None.");
  } else {
    p.line("<ul>");
    for (const std::string& n : r.notices) p.element("li", n);
    p.line("</ul>");
  }
  p.line("</section>");
  p.line("</body>");
  p.line("</html>");
  out = std::move(p.text);
  return true;
}

}  // namespace av::report
