// Pango layout in cairo paths: the outline is a stroke of the glyph path drawn
// before the fill, so it grows outwards and never thins the letters.
#include "tools/assetgen/ui/UiText.h"

#include <pango/pangocairo.h>

#include <algorithm>

namespace assetgen::ui {
namespace {

// Lays out text with Pango and paints it centred on a point, shrunk where needed to fit a box.
// makeLayout turns a style into a layout for both measuring and drawing, so the two agree on glyph
// sizes; its caller owns the layout and releases it with g_object_unref. The language picks the
// font family, and the display flag matters only for English.
const char* familyFor(const TextStyle& style) {
    switch (style.lang) {
    case Lang::Korean:
        return "Noto Sans CJK KR";
    case Lang::Japanese:
        return "Noto Sans CJK JP";
    case Lang::English:
        break;
    }
    return style.display ? "Noto Sans Display" : "Noto Sans";
}

PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const TextStyle& style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, familyFor(style));
    pango_font_description_set_weight(font, static_cast<PangoWeight>(style.weight));
    // Pango counts in 1/1024 units, so size 14 becomes 14336. The absolute form keeps the font
    // resolution out of the result.
    pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    if (style.letterSpacing != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs,
                               pango_attr_letter_spacing_new(static_cast<int>(style.letterSpacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

} // namespace

// Reports the ink box at full size, without the outline, shadow or shrinking that drawText
// applies.
void measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double& width, double& height) {
    PangoLayout* layout = makeLayout(cr, text, style);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    width = ink.width;
    height = ink.height;
    g_object_unref(layout);
}

void drawText(cairo_t* cr, const std::string& text, double cx, double cy, double maxWidth, double maxHeight,
              const TextStyle& style) {
    cairo_save(cr);
    PangoLayout* layout = makeLayout(cr, text, style);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Padding goes on both sides: ink of 200x30 with outline 4 and shadow 2 needs 212x42, so a
    // maxWidth of 106 gives scale 0.5.
    const double pad = style.outlineWidth + style.shadow;
    const double needW = ink.width + 2 * pad, needH = ink.height + 2 * pad;
    const double scale = std::min({1.0, maxWidth / std::max(1.0, needW), maxHeight / std::max(1.0, needH)});
    // These transforms act in reverse order: the ink centre moves to the origin, is scaled there
    // and then goes to cx, cy.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    // Centre the ink box, not the logical box, so captions sit visually centred.
    cairo_translate(cr, -(ink.x + ink.width / 2.0), -(ink.y + ink.height / 2.0));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (style.shadow > 0) {
        cairo_save(cr);
        cairo_translate(cr, 0, style.shadow);
        // Pango starts at the current point, so a path left over from the caller would shift the
        // glyphs.
        cairo_new_path(cr);
        pango_cairo_layout_path(cr, layout);
        setColour(cr, palette::kInk, 0.55);
        if (style.outlineWidth > 0) {
            cairo_set_line_width(cr, style.outlineWidth * 2);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    pango_cairo_layout_path(cr, layout);
    if (style.outlineWidth > 0) {
        setColour(cr, style.outline);
        // Half of the stroke lies inside the glyph, where the fill covers it, so the width is
        // doubled to show outlineWidth outside.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    // The gradient spans the ink height, so the letters run through the full range from top to
    // bottom colour.
    setVertical(cr, ink.y, ink.height, style.top, style.bottom);
    cairo_fill(cr);
    g_object_unref(layout);
    cairo_restore(cr);
}

} // namespace assetgen::ui
