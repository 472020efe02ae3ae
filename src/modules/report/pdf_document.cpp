// The report as PDF pages: the content flows down the pages between real
// margins; a table that does not fit continues on the next page under its
// heading row again, a figure moves to the next page whole, a heading stays
// with what follows it; every page carries the report's name and its number.
#include <cairo-pdf.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "modules/report/content.h"
#include "modules/report/documents.h"
#include "modules/report/figures.h"
#include "modules/report/text.h"
#include "report/report_units.h"

namespace av::report {

namespace {

struct PageSize {
  double width, height;
};
PageSize page_size(Paper paper) {
  return paper == Paper::Letter ? PageSize{612, 792} : PageSize{595, 842};
}

constexpr double kMargin = 56;     // about 20 mm all round
constexpr double kFooterGap = 18;  // from the body's foot to the footer
constexpr double kCellPadX = 4, kCellPadY = 2.5;
constexpr TextStyle kBody{9.5};
constexpr TextStyle kTableText{8.5};
constexpr TextStyle kTableHead{8.5, true};
constexpr TextStyle kMono{8.5, false, true};
constexpr TextStyle kSmall{8};
constexpr TextStyle kCaption{8, false, false, true};
constexpr TextStyle kHeading{13, true};
constexpr TextStyle kSubheading{10, true};

// The ink of a row's first cell, bold or not (a finding's severity).
struct CellInk {
  double red = 0, green = 0, blue = 0;
  bool bold = false;
};
// The first cells' inks of a table, row by row; rows past its end and every
// other cell are in plain black.
using FirstCells = std::vector<CellInk>;

const TextStyle& cell_style(const FirstCells& inks, std::size_t row, std::size_t column) {
  return column == 0 && row < inks.size() && inks[row].bold ? kTableHead : kTableText;
}

// A table laid out for a width: its columns and its cells as text blocks.
struct TableLayout {
  std::vector<double> columns;
  std::vector<std::unique_ptr<TextBlock>> head;
  std::vector<std::vector<std::unique_ptr<TextBlock>>> rows;
  double head_height = 0;
  std::vector<double> row_heights;
  FirstCells inks;
};

std::size_t column_count(const Table& t) {
  std::size_t n = t.header.size();
  for (const auto& row : t.rows) n = std::max(n, row.size());
  return n;
}

// The columns at their natural widths when the table fits; otherwise the
// narrow columns keep theirs and the wide ones share the rest in proportion,
// their text wrapping.
std::vector<double> column_widths(cairo_t* cr, const Table& t, double width,
                                  const FirstCells& inks) {
  const std::size_t n = column_count(t);
  std::vector<double> natural(n, 2 * kCellPadX);
  const auto widen = [&](std::size_t i, const std::string& s, const TextStyle& style) {
    natural[i] = std::max(natural[i], TextBlock(cr, s, style).width() + 2 * kCellPadX + 0.5);
  };
  for (std::size_t i = 0; i < t.header.size(); ++i) widen(i, t.header[i], kTableHead);
  for (std::size_t r = 0; r < t.rows.size(); ++r)
    for (std::size_t i = 0; i < t.rows[r].size(); ++i)
      widen(i, t.rows[r][i], cell_style(inks, r, i));
  double total = 0;
  for (double w : natural) total += w;
  if (total <= width) return natural;

  std::vector<double> widths(n, 0);
  std::vector<bool> fixed(n, false);
  double left = width;
  std::size_t open = n;
  for (bool changed = true; changed && open > 0;) {
    changed = false;
    const double fair = left / static_cast<double>(open);
    for (std::size_t i = 0; i < n; ++i)
      if (!fixed[i] && natural[i] <= fair) {
        widths[i] = natural[i];
        fixed[i] = true;
        left -= natural[i];
        --open;
        changed = true;
      }
  }
  double wide = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (!fixed[i]) wide += natural[i];
  for (std::size_t i = 0; i < n; ++i)
    if (!fixed[i]) widths[i] = left * natural[i] / wide;
  return widths;
}

TableLayout lay_out(cairo_t* cr, const Table& t, double width, const FirstCells& inks) {
  TableLayout l;
  l.columns = column_widths(cr, t, width, inks);
  l.inks = inks;
  // `row` past the rows: the heading row.
  const auto cells = [&](const std::vector<std::string>& texts, std::size_t row,
                         std::vector<std::unique_ptr<TextBlock>>& out) {
    double height = 0;
    for (std::size_t i = 0; i < l.columns.size(); ++i) {
      const TextStyle& style = row < t.rows.size() ? cell_style(inks, row, i) : kTableHead;
      out.push_back(std::make_unique<TextBlock>(cr, i < texts.size() ? texts[i] : std::string(),
                                                style, l.columns[i] - 2 * kCellPadX));
      height = std::max(height, out.back()->height());
    }
    return height + 2 * kCellPadY;
  };
  if (!t.header.empty()) l.head_height = cells(t.header, t.rows.size(), l.head);
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    l.rows.emplace_back();
    l.row_heights.push_back(cells(t.rows[r], r, l.rows.back()));
  }
  return l;
}

class Flow {
 public:
  Flow(cairo_t* cr, const ReportData& report, PageSize size, int total_pages)
      : cr_(cr), report_(report), size_(size), total_(total_pages), y_(kMargin) {}

  int pages() const { return page_; }
  double width() const { return size_.width - 2 * kMargin; }
  cairo_t* cr() const { return cr_; }

  void title_block() {
    block(TextBlock(cr_, kReportKind, {10}), 0, 2, true);
    block(TextBlock(cr_, report_.title, {20, true}, width()), 0, 4);
    block(TextBlock(cr_, chip_line(report_), {11}, width()), 0, 2);
    block(TextBlock(cr_, date_line(report_), kBody, width()), 0, 8, true);
    cairo_set_line_width(cr_, 0.8);
    cairo_move_to(cr_, kMargin, y_);
    cairo_line_to(cr_, kMargin + width(), y_);
    cairo_stroke(cr_);
    y_ += 4;
  }

  // A section's heading, on the next page when `keep_with` of what follows
  // would not fit under it.
  void heading(const std::string& text, double keep_with, bool sub = false) {
    TextBlock t(cr_, text, sub ? kSubheading : kHeading, width());
    const double above = sub ? 6 : 14;
    if (y_ + above + t.height() + 4 + keep_with > bottom() && !fresh())
      break_page();
    else if (y_ > kMargin)
      y_ += above;
    block(t, 0, 4);
  }

  double paragraph_height(const std::string& text, const TextStyle& style) {
    return TextBlock(cr_, text, style, width()).height();
  }
  void paragraph(const std::string& text, const TextStyle& style = kBody, double after = 5) {
    block(TextBlock(cr_, text, style, width()), 0, after);
  }
  // Lines as they are, in a fixed-width font (a result box's text).
  void lines(const std::vector<std::string>& text) {
    for (const std::string& s : text) block(TextBlock(cr_, s, kMono, width()), 0, 0.5);
    y_ += 4;
  }
  void bullets(const std::vector<std::string>& items) {
    for (const std::string& s : items) {
      TextBlock t(cr_, s, kBody, width() - 12);
      if (y_ + t.height() > bottom() && !fresh()) break_page();
      TextBlock dot(cr_, "\u2022", kBody);
      cairo_set_source_rgb(cr_, 0, 0, 0);
      dot.paint(cr_, kMargin + 2, y_);
      block(t, 12, 3);
    }
    y_ += 2;
  }

  // The table's whole height; `keep` a table of it whole on one page.
  double table_height(const Table& t) {
    const TableLayout l = lay_out(cr_, t, width(), {});
    double height = l.head_height;
    for (double h : l.row_heights) height += h;
    return height;
  }
  // The next `height` of content on this page, or on the next when it
  // would not fit here but does on a page of its own.
  void keep(double height) {
    if (y_ + height > bottom() && height <= bottom() - kMargin && !fresh()) break_page();
  }

  double table_lead(const Table& t, const FirstCells& inks = {}) {
    const TableLayout l = lay_out(cr_, t, width(), inks);
    return l.head_height + (l.row_heights.empty() ? 0 : l.row_heights.front());
  }
  // The table; continued on the next page under "`name` (continued)" and
  // its heading row again. `inks`: the first cells' inks, row by row.
  void table(const Table& t, const std::string& name, const FirstCells& inks = {}) {
    const TableLayout l = lay_out(cr_, t, width(), inks);
    if (y_ + table_lead(t, inks) > bottom() && !fresh()) break_page();
    paint_row(l, l.head, l.head_height, true);
    for (std::size_t r = 0; r < l.rows.size(); ++r) {
      if (y_ + l.row_heights[r] > bottom() && !fresh()) {
        break_page();
        block(TextBlock(cr_, name + " (continued)", kCaption, width()), 0, 3, true);
        paint_row(l, l.head, l.head_height, true);
      }
      paint_row(l, l.rows[r], l.row_heights[r], false, r);
    }
    y_ += 8;
  }

  // A figure on a page of its own, filling the body below `caption_room`.
  void page_figure(double caption_room, const std::function<void(cairo_t*, const Box&)>& paint) {
    if (!fresh()) break_page();
    figure(bottom() - y_ - 4 - caption_room, paint);
  }

  // A figure of `height` across the body, whole on one page.
  void figure(double height, const std::function<void(cairo_t*, const Box&)>& paint) {
    if (y_ + height > bottom() && !fresh()) break_page();
    paint(cr_, {kMargin, y_, width(), height});
    y_ += height + 4;
  }

  void finish() {
    footer();
    cairo_show_page(cr_);
  }

 private:
  double bottom() const { return size_.height - kMargin; }
  // Nothing on this page yet: breaking it would only leave it empty.
  bool fresh() const { return y_ <= kMargin + 0.01; }

  // A text block in black, or in the grey of the title's lesser lines.
  // A text taller than a page goes on over the pages, broken between its
  // lines.
  void block(const TextBlock& t, double indent, double after, bool grey = false) {
    if (y_ + t.height() > bottom() && !fresh()) break_page();
    const double ink = grey ? 0.35 : 0;
    if (y_ + t.height() <= bottom()) {
      cairo_set_source_rgb(cr_, ink, ink, ink);
      t.paint(cr_, kMargin + indent, y_);
      y_ += t.height() + after;
      return;
    }
    const std::vector<TextBlock::Span> lines = t.lines();
    std::size_t first = 0;
    while (first < lines.size()) {
      std::size_t end = first + 1;
      while (end < lines.size() && y_ + lines[end].bottom - lines[first].top <= bottom()) ++end;
      cairo_set_source_rgb(cr_, ink, ink, ink);
      t.paint_part(cr_, kMargin + indent, y_, lines[first].top, lines[end - 1].bottom);
      y_ += lines[end - 1].bottom - lines[first].top;
      first = end;
      if (first < lines.size()) break_page();
    }
    y_ += after;
  }

  // `row`: the row's index among the table's rows, for its first cell's ink.
  void paint_row(const TableLayout& l, const std::vector<std::unique_ptr<TextBlock>>& cells,
                 double height, bool head, std::size_t row = ~std::size_t{0}) {
    if (cells.empty()) return;
    double total = 0;
    for (double w : l.columns) total += w;
    if (head) {
      cairo_rectangle(cr_, kMargin, y_, total, height);
      cairo_set_source_rgb(cr_, 0.90, 0.92, 0.95);
      cairo_fill(cr_);
    }
    cairo_set_source_rgb(cr_, 0, 0, 0);
    double x = kMargin;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i == 0 && row < l.inks.size())
        cairo_set_source_rgb(cr_, l.inks[row].red, l.inks[row].green, l.inks[row].blue);
      else
        cairo_set_source_rgb(cr_, 0, 0, 0);
      cells[i]->paint(cr_, x + kCellPadX, y_ + kCellPadY);
      x += l.columns[i];
    }
    y_ += height;
    cairo_set_line_width(cr_, head ? 0.7 : 0.35);
    cairo_set_source_rgb(cr_, head ? 0.3 : 0.75, head ? 0.3 : 0.75, head ? 0.3 : 0.75);
    cairo_move_to(cr_, kMargin, y_);
    cairo_line_to(cr_, kMargin + total, y_);
    cairo_stroke(cr_);
  }

  void footer() {
    cairo_save(cr_);
    cairo_set_source_rgb(cr_, 0.4, 0.4, 0.4);
    const double y = bottom() + kFooterGap;
    cairo_set_line_width(cr_, 0.4);
    cairo_move_to(cr_, kMargin, y - 4);
    cairo_line_to(cr_, kMargin + width(), y - 4);
    cairo_stroke(cr_);
    const std::string number = "Page " + std::to_string(page_) +
                               (total_ > 0 ? " of " + std::to_string(total_) : std::string());
    const TextBlock right(cr_, number, kSmall);
    std::string name = short_title(report_);
    if (!report_.program.empty()) name = report_.program + " \u00b7 " + name;
    const TextBlock left(cr_, name, kSmall, width() - right.width() - 12);
    left.paint(cr_, kMargin, y);
    right.paint(cr_, kMargin + width() - right.width(), y);
    cairo_restore(cr_);
  }

  void break_page() {
    footer();
    cairo_show_page(cr_);
    ++page_;
    y_ = kMargin;
  }

  cairo_t* cr_;
  const ReportData& report_;
  PageSize size_;
  int total_;
  int page_ = 1;
  double y_;
};

void table_section(Flow& f, const char* name, const Table& t) {
  if (t.rows.empty()) {
    f.heading(name, 14);
    f.paragraph("None.");
    return;
  }
  f.heading(name, f.table_lead(t));
  f.table(t, name);
}

// A finding's severity as the review table marks it: serious in bold red,
// a warning in bold amber, ok plain.
CellInk severity_ink(Severity s) {
  switch (s) {
    case Severity::Serious:
      return {0.78, 0.05, 0.05, true};
    case Severity::Warning:
      return {0.72, 0.42, 0.0, true};
    case Severity::Ok:
      break;
  }
  return {};
}

void review_section(Flow& f, const Review& review) {
  const Table checks = review_table(review);
  FirstCells inks;
  for (const Finding& c : review.checks) inks.push_back(severity_ink(c.severity));
  f.heading(section::kReview, 14 + (checks.rows.empty() ? 0 : f.table_lead(checks, inks)));
  f.paragraph(review_summary(review));
  if (!checks.rows.empty()) f.table(checks, section::kReview, inks);
  if (const std::vector<std::string> advice = review_advice(review); !advice.empty()) {
    f.heading("Advice", 14, true);
    f.bullets(advice);
  }
  if (!review.loop_corners.empty()) {
    const Table corners = corner_table(review);
    f.heading("Loop at the corners", f.table_lead(corners), true);
    f.table(corners, "Loop at the corners");
    if (const std::string note = corner_note(review); !note.empty()) f.paragraph(note, kCaption, 6);
  }
  if (!review.not_checked.empty()) {
    f.heading("Not checked", 14, true);
    f.bullets(spelled(review.not_checked));
  }
}

void efficiency_section(Flow& f, const ReportData& r) {
  const std::string missing = efficiency_missing(r);
  const double eh = efficiency_height(f.width());
  f.heading(section::kEfficiency, missing.empty() ? eh : 14);
  if (!missing.empty()) {
    f.paragraph(missing);
    return;
  }
  f.figure(eh, [&](cairo_t* cr, const Box& b) { paint_efficiency(cr, r, b); });
  f.paragraph(efficiency_plot_caption(r), kCaption, 6);
  const double bh = loss_bars_height(f.width());
  f.heading("Loss terms at full load", bh, true);
  f.figure(bh, [&](cairo_t* cr, const Box& b) { paint_loss_bars(cr, r, b); });
  f.paragraph(loss_bars_caption(r), kCaption, 6);
  // The terms' table whole, so that each term's figures read side by side
  // with the total.
  const Table terms = efficiency_table(r);
  f.keep(f.table_height(terms));
  f.table(terms, "Loss terms at full load");
  if (const std::string junction = efficiency_junction_text(r.efficiency); !junction.empty())
    f.paragraph(junction);
  if (!r.efficiency.left_out.empty()) {
    f.heading("Not modelled", 14, true);
    f.bullets(spelled(r.efficiency.left_out));
  }
}

void flow_report(Flow& f, const ReportData& r) {
  f.title_block();
  table_section(f, section::kInputs, r.inputs);
  table_section(f, section::kLimits, r.limits);
  table_section(f, section::kParts, r.parts);

  const double sh = schematic_height(f.width());
  f.heading(section::kSchematic, sh);
  if (r.schematic.ops().empty())
    f.paragraph("No schematic was drawn.");
  else
    f.figure(sh, [&](cairo_t* cr, const Box& b) { paint_schematic_figure(cr, r.schematic, b); });

  const std::string missing = loop_missing(r);
  const double bh = bode_height(f.width());
  f.heading(section::kLoop, missing.empty() ? bh : 14);
  if (missing.empty()) {
    f.figure(bh, [&](cairo_t* cr, const Box& b) { paint_bode(cr, r, b); });
    f.paragraph(loop_caption(r), kCaption, 6);
  } else {
    f.paragraph(missing);
  }
  if (!r.loop_text.empty()) {
    std::vector<std::string> text;
    std::istringstream in(r.loop_text);
    for (std::string s; std::getline(in, s);) text.push_back(s);
    f.lines(text);
  }

  const ToleranceAnalysis& t = r.tolerance;
  f.heading(section::kTolerance, 40);
  if (!t.run) {
    f.paragraph(t.why_not.empty() ? "The tolerance analysis was not run." : t.why_not);
  } else {
    f.paragraph(tolerance_summary(t));
    if (!t.tolerances.rows.empty()) {
      f.heading("Tolerances", f.table_lead(t.tolerances), true);
      f.table(t.tolerances, "Tolerances");
    }
    const Table spreads = spread_table(t);
    f.heading("Spreads", f.table_lead(spreads), true);
    f.table(spreads, "Spreads");
    f.table(share_table(t), "Shares");
    if (!t.histogram.empty()) {
      const double hh = histogram_height(f.width());
      f.heading("Phase-margin histogram", hh, true);
      f.figure(hh, [&](cairo_t* cr, const Box& b) { paint_histogram(cr, t, b); });
      f.paragraph(histogram_caption(t), kCaption, 6);
      if (const std::string note = histogram_note(t); !note.empty()) f.paragraph(note);
    }
  }

  const Table losses = loss_table(r);
  if (losses.rows.empty()) {
    f.heading(section::kLosses, 14);
    f.paragraph("The losses were not estimated.");
  } else {
    f.heading(section::kLosses, f.table_lead(losses));
    f.table(losses, section::kLosses);
  }
  if (const std::string note = junction_note(r); !note.empty()) f.paragraph(note);
  if (const std::string left_out = left_out_text(r); !left_out.empty()) f.paragraph(left_out);

  efficiency_section(f, r);

  review_section(f, r.review);

  if (r.simulation.run) {
    const Table& figures = r.simulation.figures;
    if (figures.rows.empty()) {
      f.heading(section::kSimulation, 14);
      f.lines(r.simulation.lines);
    } else {
      f.heading(section::kSimulation, f.table_lead(figures));
      f.table(figures, section::kSimulation);
    }
    // Each input voltage's plots a page of their own, filled.
    for (std::size_t i = 0; i < r.simulation.waves.size(); ++i) {
      const std::string caption = waves_caption(r.simulation, i);
      f.page_figure(f.paragraph_height(caption, kCaption) + 6,
                    [&](cairo_t* cr, const Box& b) { paint_waves_figure(cr, r.simulation, i, b); });
      f.paragraph(caption, kCaption, 6);
    }
    if (!r.simulation.transient_tables.empty()) {
      f.heading(section::kTransients, 12);
      for (const auto& [title, table] : r.simulation.transient_tables) {
        f.paragraph(title + ":");
        f.table(table, title);
      }
      // Each response a figure with its caption under it, kept together.
      for (std::size_t i = 0; i < r.simulation.transients.size(); ++i) {
        const std::string caption = r.simulation.transients[i].label +
                                    ", simulated with ngspice; the dashed lines mark its edges.";
        const double height = transient_figure_height(r.simulation, i, f.width());
        f.keep(height + 4 + f.paragraph_height(caption, kCaption));
        f.figure(height, [&](cairo_t* cr, const Box& b) {
          paint_transient_figure(cr, r.simulation, i, b);
        });
        f.paragraph(caption, kCaption, 6);
      }
    }
  }

  if (!r.thermal.empty()) {
    f.heading(section::kThermal, 14);
    f.lines(r.thermal);
  }

  f.heading(section::kNotices, 14);
  if (r.notices.empty())
    f.paragraph("None.");
  else
    f.bullets(r.notices);
  f.finish();
}

cairo_status_t append(void* out, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// One pass over the pages; the number of pages it took.
bool paint_pdf(const ReportData& r, PageSize size, int total, std::string& out, int& pages,
               std::string& error) {
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(append, &out, size.width, size.height);
  cairo_pdf_surface_set_metadata(
      surface, CAIRO_PDF_METADATA_TITLE,
      clean_text(std::string(kReportKind) + ": " + short_title(r)).c_str());
  if (!r.program.empty())
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR,
                                   clean_text(r.program).c_str());
  cairo_t* cr = cairo_create(surface);
  prepare_text(cr);
  Flow flow(cr, r, size, total);
  flow_report(flow, r);
  pages = flow.pages();
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace

bool pdf_document(const ReportData& report, Paper paper, std::string& out, std::string& error) {
  const PageSize size = page_size(paper);
  // The first pass counts the pages for the footers' "of N".
  std::string draft;
  int pages = 0;
  if (!paint_pdf(report, size, 0, draft, pages, error)) return false;
  out.clear();
  return paint_pdf(report, size, pages, out, pages, error);
}

}  // namespace av::report
