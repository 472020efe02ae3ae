#include "modules/report/text.h"

#include <algorithm>
#include <numbers>

namespace av::report {

std::string clean_text(const std::string& text) {
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(valid);
  g_free(valid);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n' && c != '\t') || u == 0x7f) c = ' ';
  }
  return out;
}

void prepare_text(cairo_t* cr) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

TextBlock::TextBlock(cairo_t* cr, const std::string& text, const TextStyle& style, double width)
    : layout_(pango_cairo_create_layout(cr)) {
  PangoLayout* layout = layout_.get();
  PangoContext* context = pango_layout_get_context(layout);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_get_font_options(cr, options);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
  pango_layout_context_changed(layout);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(
      font, style.mono ? "DejaVu Sans Mono,monospace" : "DejaVu Sans,sans-serif");
  pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  if (width > 0) {
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  const std::string clean = clean_text(text);
  pango_layout_set_text(layout, clean.c_str(), static_cast<int>(clean.size()));
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  width_ = std::max(static_cast<double>(logical.x + logical.width),
                    static_cast<double>(ink.x + ink.width)) /
           PANGO_SCALE;
  height_ = static_cast<double>(logical.height) / PANGO_SCALE;
  baseline_ = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
}

void TextBlock::paint(cairo_t* cr, double x, double y) const {
  cairo_save(cr);
  cairo_move_to(cr, x, y);
  pango_cairo_update_layout(cr, layout_.get());
  pango_cairo_show_layout(cr, layout_.get());
  cairo_restore(cr);
}

void TextBlock::paint_upwards(cairo_t* cr, double x, double y) const {
  cairo_save(cr);
  cairo_translate(cr, x, y + width_);
  cairo_rotate(cr, -std::numbers::pi / 2);
  cairo_move_to(cr, 0, 0);
  pango_cairo_update_layout(cr, layout_.get());
  pango_cairo_show_layout(cr, layout_.get());
  cairo_restore(cr);
}

}  // namespace av::report

namespace av::report {

std::vector<TextBlock::Span> TextBlock::lines() const {
  std::vector<Span> spans;
  PangoLayoutIter* it = pango_layout_get_iter(layout_.get());
  do {
    int top = 0, bottom = 0;
    pango_layout_iter_get_line_yrange(it, &top, &bottom);
    spans.push_back(
        {static_cast<double>(top) / PANGO_SCALE, static_cast<double>(bottom) / PANGO_SCALE});
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  return spans;
}

void TextBlock::paint_part(cairo_t* cr, double x, double y, double from, double to) const {
  cairo_save(cr);
  pango_cairo_update_layout(cr, layout_.get());
  PangoLayoutIter* it = pango_layout_get_iter(layout_.get());
  do {
    int top = 0, bottom = 0;
    pango_layout_iter_get_line_yrange(it, &top, &bottom);
    if (top < from * PANGO_SCALE - 1 || bottom > to * PANGO_SCALE + 1) continue;
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(it, nullptr, &logical);
    const double baseline = static_cast<double>(pango_layout_iter_get_baseline(it)) / PANGO_SCALE;
    cairo_move_to(cr, x + static_cast<double>(logical.x) / PANGO_SCALE, y - from + baseline);
    pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(it));
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  cairo_restore(cr);
}

}  // namespace av::report
