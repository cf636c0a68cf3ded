// Pango layout in cairo paths: the outline is a stroke of the glyph path drawn
// before the fill, so it grows outwards and never thins the letters.
#include "tools/assetgen/ui/UiText.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>

namespace assetgen::ui {
namespace {

// Each generator thread draws one image at a time, so its problems belong to it.
thread_local std::vector<std::string> t_problems;

// The display face is used only when the style asks for it; both names come from the language's
// own entry, so a change of language can change the font and with it every measured width.
const char* familyFor(const TextStyle& style) {
    const LanguageInfo& info = languageInfo(style.lang);
    return style.display ? info.displayFamily : info.family;
}

// Measuring, fitting and drawing all build their layout here, so a size found by fitScale holds
// for what drawText later paints. The caller owns the returned layout and must release it with
// g_object_unref.
PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const TextStyle& style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, familyFor(style));
    pango_font_description_set_weight(font, static_cast<PangoWeight>(style.weight));
    // An absolute size is in pixels rather than points, so the result does not depend on the font
    // resolution. Pango counts in units of 1/PANGO_SCALE: size 40 becomes 40 * 1024 = 40960.
    pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    if (style.letterSpacing != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs,
                               pango_attr_letter_spacing_new(static_cast<int>(style.letterSpacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        // The layout holds its own reference to the list, so the one made here has to be given
        // back.
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

// Wraps the layout at width (layout units of the style's size, 0: no wrap).
void setWrapWidth(PangoLayout* layout, double widthPixels) {
    if (widthPixels <= 0) {
        // Pango takes -1 as "no width set"; only the text's own line breaks split it then.
        pango_layout_set_width(layout, -1);
        return;
    }
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_width(layout, static_cast<int>(widthPixels * PANGO_SCALE));
}

std::string oneLine(const std::string& text) {
    std::string out = text;
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

} // namespace

std::vector<std::string> takeTextProblems() {
    std::vector<std::string> out;
    // The swap empties the list in the same step, so a problem is handed out once and does not
    // leak into the next image drawn on this thread.
    out.swap(t_problems);
    return out;
}

void reportTextProblem(const std::string& problem) {
    t_problems.push_back(problem);
}

void measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double& width, double& height) {
    PangoLayout* layout = makeLayout(cr, text, style);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Ink extents cover the marks of the glyphs alone. The outline and shadow are not in them,
    // which is why callers add their own pad on both sides.
    width = ink.width;
    height = ink.height;
    g_object_unref(layout);
}

double fitScale(cairo_t* cr, const std::string& text, double maxWidth, double maxHeight, const TextStyle& style) {
    double width = 0, height = 0;
    measureText(cr, text, style, width, height);
    // The outline reaches outlineWidth beyond the glyphs and the shadow is shifted by its own
    // offset. With the defaults the pad is 6 + 3 = 9, so ink 382 wide needs 400 and fits a box of
    // 200 at scale 0.5.
    const double pad = style.outlineWidth + style.shadow;
    return std::min({1.0, maxWidth / std::max(1.0, width + 2 * pad), maxHeight / std::max(1.0, height + 2 * pad)});
}

std::vector<std::string> wrappedLines(const std::string& text, const TextStyle& style, double widthPixels) {
    // Pango needs a cairo context to lay text out; nothing is painted on this one pixel.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = makeLayout(cr, text, style);
    setWrapWidth(layout, widthPixels);
    std::vector<std::string> lines;
    const char* base = pango_layout_get_text(layout);
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
        const auto* line = static_cast<PangoLayoutLine*>(l->data);
        // start_index and length count bytes of the layout's own text, not characters. The bytes
        // are copied here because base dies with the layout.
        lines.emplace_back(base + line->start_index, static_cast<std::size_t>(line->length));
    }
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return lines;
}

bool drawText(cairo_t* cr, const std::string& text, double cx, double cy, double maxWidth, double maxHeight,
              const TextStyle& style) {
    cairo_save(cr);
    PangoLayout* layout = makeLayout(cr, text, style);
    bool ok = true;
    // A missing glyph is reported but does not stop the drawing, so the image still shows what the
    // fonts can give.
    if (const int unknown = pango_layout_get_unknown_glyphs_count(layout); unknown > 0) {
        reportTextProblem("\"" + oneLine(text) + "\" has " + std::to_string(unknown) + " glyph(s) no face covers");
        ok = false;
    }
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    const double pad = style.outlineWidth + style.shadow;
    auto scaleFor = [&](const PangoRectangle& box) {
        const double needW = box.width + 2 * pad, needH = box.height + 2 * pad;
        return std::min({1.0, maxWidth / std::max(1.0, needW), maxHeight / std::max(1.0, needH)});
    };
    double scale = scaleFor(ink);
    if (scale < kMinTextScale || (style.preferLines && scale < 1)) {
        // Shrinking alone would make it too small (or smaller than lines would):
        // wrap it, at the largest size at which the wrapped lines fit.
        const double lowest = std::max(kMinTextScale, style.preferLines ? scale : 0.0);
        // Each step tries a size 4% smaller and stops at the first that fits. From 1.0 down to 0.4
        // that is at most 23 tries, the last at about 0.407.
        for (double s = 1.0; s >= lowest; s *= 0.96) {
            // The box is converted to unscaled units before wrapping. With maxWidth 400, pad 9 and
            // s 0.5 the lines may be 800 - 18 = 782 wide, and (782 + 18) * 0.5 fills the 400
            // exactly.
            setWrapWidth(layout, maxWidth / s - 2 * pad);
            PangoRectangle wrapped, unused;
            pango_layout_get_pixel_extents(layout, &wrapped, &unused);
            // The wrapped block may still be too tall, or hold a word wider than the wrap width,
            // so both sides are checked again at this size.
            if (scaleFor(wrapped) >= s) {
                ink = wrapped;
                scale = s;
                break;
            }
        }
        // No wrapped size fitted, and scale still holds the unwrapped value. The wrap is undone
        // and the ink box read again so that the centring below matches what is drawn.
        if (scale < kMinTextScale) {
            setWrapWidth(layout, 0);
            pango_layout_get_pixel_extents(layout, &ink, &logical);
            char sizes[160];
            std::snprintf(sizes, sizeof sizes, "needs %.0fx%.0f at %.0f%% of its size, has %.0fx%.0f",
                          (ink.width + 2 * pad) * kMinTextScale, (ink.height + 2 * pad) * kMinTextScale,
                          kMinTextScale * 100, maxWidth, maxHeight);
            reportTextProblem("\"" + oneLine(text) + "\" does not fit its art: " + sizes);
            ok = false;
        }
    }
    // Cairo applies the last transform first: the ink centre moves to the origin, is scaled there,
    // and then lands on (cx, cy). Outline and shadow are drawn under the same scale, so they
    // shrink with the letters.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    // Centre the ink box, not the logical box, so captions sit visually centred.
    cairo_translate(cr, -(ink.x + ink.width / 2.0), -(ink.y + ink.height / 2.0));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (style.shadow > 0) {
        cairo_save(cr);
        cairo_translate(cr, 0, style.shadow);
        // The glyph outlines are added to the current path, and cairo_save does not set that path
        // aside, so leftovers from earlier drawing would be painted too.
        cairo_new_path(cr);
        pango_cairo_layout_path(cr, layout);
        setColour(cr, palette::kInk, 0.55);
        if (style.outlineWidth > 0) {
            // A stroke is centred on its path, so double the width puts outlineWidth outside the
            // letter.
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
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    // The gradient is given the whole ink box, so several lines share one run from top to bottom
    // colour.
    setVertical(cr, ink.y, ink.height, style.top, style.bottom);
    cairo_fill(cr);
    g_object_unref(layout);
    cairo_restore(cr);
    return ok;
}

} // namespace assetgen::ui
