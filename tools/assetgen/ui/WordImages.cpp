// One row per image that holds words. Its texts come from the language's word
// table (words/<code>.txt), so a new language or a corrected word needs no code;
// a new image is one row here and its keys in every table.
#include "tools/assetgen/ui/WordImages.h"

#include "tools/assetgen/ui/ThemeArt.h"
#include "tools/assetgen/ui/UiImageDef.h"
#include "tools/assetgen/ui/Widgets.h"
#include "tools/assetgen/ui/WordArt.h"

namespace assetgen::ui {
namespace {

using namespace palette;
using Draw = std::function<void(cairo_t*, int, int, const Words&)>;

// addWordImages sets this on the files that were added per language; the original ones keep the
// default of UiImageDef.
constexpr int kAddedLanguageNearLossless = 40;

// The wide option, pause and popup buttons: icon on the left, caption beside it.
Draw button(Rgb color, Icon icon, std::string key) {
    // The returned function runs long after this call, so it holds copies of the colour, icon and
    // key. The text is looked up only when drawing, which lets one table row serve every language.
    return [=](cairo_t* cr, int w, int h, const Words& words) {
        captionButton(cr, w, h, color, words(key), words.lang, true, icon);
    };
}

// The dialog buttons: caption only.
Draw dialogButton(Rgb color, std::string key) {
    return [=](cairo_t* cr, int w, int h, const Words& words) {
        // With withIcon false captionButton never draws the icon; Icon::Check merely fills the
        // parameter.
        captionButton(cr, w, h, color, words(key), words.lang, false, Icon::Check);
    };
}

// The outline is in pixels and does not grow with the canvas, so small banners pass a thinner one:
// the 130 x 44 record label uses 4, the 420 x 120 result texts 8.
Draw banner(std::string key, Rgb top, Rgb bottom, double outline = 7) {
    return [=](cairo_t* cr, int w, int h, const Words& words) {
        bannerText(cr, w, h, words(key), top, bottom, words.lang, outline);
    };
}

Draw tallButton(Rgb color, Icon icon, std::string key) {
    return [=](cairo_t* cr, int w, int h, const Words& words) {
        drawTallButton(cr, w, h, color, icon, words(key), words.lang);
    };
}

Draw badge(Rgb color, std::string key) {
    return [=](cairo_t* cr, int w, int h, const Words& words) { drawBadge(cr, w, h, color, words(key), words.lang); };
}

// One key stands for two texts: "classic" reads both "classic" and "classic_sub". A word table
// that lacks the second gets a text problem and shows the key itself as the subtitle.
Draw modeButton(Rgb color, Icon icon, const std::string& key) {
    return [=](cairo_t* cr, int w, int h, const Words& words) {
        drawModeButton(cr, w, h, color, icon, words(key), words(key + "_sub"), words.lang);
    };
}

Draw caption(std::string key) {
    return [=](cairo_t* cr, int w, int h, const Words& words) { drawCaption(cr, w, h, words(key), words.lang); };
}

void drawBestLabel(cairo_t* cr, int w, int h, const Words& words) {
    TextStyle style;
    style.lang = words.lang;
    // Outline 3 and shadow 1 take 4 on each side, so on the 80 x 24 canvas of its row the ink may
    // be 72 x 16 before drawText has to shrink it.
    style.size = 19;
    style.top = kYellow;
    style.bottom = kOrange;
    style.outlineWidth = 3;
    style.shadow = 1;
    drawText(cr, words("best"), w / 2.0, h / 2.0, w, h, style);
}

void drawMoreGamesTile(cairo_t* cr, int w, int h, const Words& words) {
    glossyBox(cr, 2, 2, w - 4, h - 4, 22, kPurple, 4);
    drawIcon(cr, Icon::Grid, w / 2.0, h * 0.36, h * 0.4);
    TextStyle style;
    style.lang = words.lang;
    style.size = 20;
    style.outlineWidth = 3;
    style.shadow = 1.5;
    // The text box has a fixed height of 26 and was laid out for the 130 x 96 tile: centred at
    // 69.12 it spans 56.12 to 82.12, below the icon, whose box of 38.4 ends at 53.76. Another
    // canvas height moves the centre but not the box height.
    drawText(cr, words("more_games"), w / 2.0, h * 0.72, w - 16, 26, style);
}

void drawPointsBadge(cairo_t* cr, int w, int h, const Words& words) {
    glossyCircle(cr, w / 2.0, h * 0.42, h * 0.36, kGold, 4);
    drawIcon(cr, Icon::Trophy, w / 2.0, h * 0.42, h * 0.44);
    TextStyle style;
    style.lang = words.lang;
    style.size = 26;
    style.outlineWidth = 4;
    // The text box is centred at 0.88 of the height and 0.24 of it tall, so it ends exactly at the
    // canvas edge. It overlaps the foot of the circle slightly (114 against 117 for h = 150), so
    // the text has to be drawn last.
    drawText(cr, words("points"), w / 2.0, h * 0.88, w - 10, h * 0.24, style);
}

void drawPlusHint(cairo_t* cr, int w, int h, const Words& words) {
    glossyBox(cr, 2, 2, w - 4, h - 4, h * 0.45, kGreen, 4);
    drawIcon(cr, Icon::Bulb, h * 0.55, h * 0.46, h * 0.62);
    TextStyle style;
    style.lang = words.lang;
    style.size = h * 0.5;
    style.weight = 900;
    style.outlineWidth = 4;
    // The caption gets what lies between the icon and a right margin of 10. For 160 x 60 that is
    // 57 to 150: centre 103.5, width 93.
    drawText(cr, words("plus_hint"), (h * 0.95 + w - 10) / 2, h * 0.46, w - h * 0.95 - 10, h * 0.7, style);
}

void drawThemeAllClear(cairo_t* cr, int w, int h, const Words& words) {
    // TextStyle is filled by position here, in the order language, size, weight, top, bottom,
    // outline, outline width, shadow, display, letter spacing, preferLines. A field inserted in
    // the middle of the struct would shift the values after it.
    drawText(cr, words("theme_all_clear"), w / 2.0, h / 2.0, w, h,
             TextStyle{words.lang, 24, 900, hex(0xfff3b0), kGold, kInk, 4, 2, true, 0, false});
}

void drawNewStar(cairo_t* cr, int w, int h, const Words& words) {
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    // The star is laid out on a square of side w and then squeezed to the canvas height. For 90 x
    // 64 its radius of 43 stays 43 across and becomes about 30.6 downwards, which leaves room for
    // the outline.
    cairo_scale(cr, 1, static_cast<double>(h) / w);
    starPath(cr, 0, 0, w / 2.0 - 2, w / 2.0 - 10, 14);
    // The path survives the restore, since it is not part of cairo's saved state, while the
    // squeeze does not. The stroke below therefore has an even width instead of being flattened
    // with the star.
    cairo_restore(cr);
    cairo_set_line_width(cr, 4);
    setColour(cr, kInk);
    // The stroke is kept under the fill: half of its 4 pixels lies inside the star and is covered,
    // which leaves a rim of 2.
    cairo_stroke_preserve(cr);
    setVertical(cr, 0, h, kPink, kRed);
    cairo_fill(cr);
    // The text box is smaller than the canvas, 63 x 38.4 on 90 x 64, to keep the letters off the
    // points of the star.
    drawText(cr, words("new"), w / 2.0, h / 2.0, w * 0.7, h * 0.6,
             TextStyle{words.lang, 26, 900, kWhite, kYellow, kInk, 3, 1, true, 0, false});
}

// Builds all rows in the order in which addWordImages later emits them: the fixed images first,
// then the theme cards.
std::vector<WordImage> makeTable() {
    using enum WordNaming;
    // The columns are base path, naming, English extension, width, height, quality and draw
    // function. Variant rows leave the extension empty because wordImagePath reads it only for
    // Plain ones. Quality -1 means lossless; 88 and 90 are lossy.
    std::vector<WordImage> rows = {
        // Main menu and its popups.
        {"mainmenu/mainmenu_text_title", Variant, "", 540, 300, -1,
         [](cairo_t* cr, int w, int h, const Words& words) {
             // The title takes two separate texts, so it cannot use the factories above that look
             // up a single key.
             drawTitle(cr, w, h, words("title_name"), words("title_tag"), words.lang);
         }},
        {"mainmenu/mainmenu_btn_classic", Plain, ".webp", 290, 160, -1,
         modeButton(kOrange, Icon::Magnifier, "classic")},
        {"mainmenu/mainmenu_btn_twoplay", Plain, ".webp", 290, 160, -1, modeButton(kPink, Icon::People, "twoplay")},
        {"mainmenu/mainmenu_btn_time", Plain, ".webp", 290, 160, -1, modeButton(kGreen, Icon::Clock, "time")},
        {"mainmenu/mainmenu_btn_multi", Plain, ".webp", 290, 160, -1, modeButton(kPurple, Icon::Swords, "multi")},
        {"mainmenu/mainmenu_text_everyday", Plain, ".webp", 560, 100, -1, banner("daily_bonus", kYellow, kOrange)},
        {"mainmenu/mainmenu_btn_get", Plain, ".webp", 240, 90, -1, button(kGreen, Icon::Gift, "get")},
        {"more/ani/moregame", Plain, ".png", 260, 80, -1, button(kPurple, Icon::Grid, "more_games")},
        {"more/more_btn_moregame", Plain, ".webp", 130, 96, -1, drawMoreGamesTile},
        // Options.
        {"mainmenu/option_btn_soundon", Plain, ".webp", 340, 92, -1, button(kGreen, Icon::SoundOn, "sound_on")},
        {"mainmenu/option_btn_soundoff", Plain, ".webp", 340, 92, -1, button(kGray, Icon::SoundOff, "sound_off")},
        {"mainmenu/option_btn_review", Plain, ".webp", 340, 92, -1, button(kOrange, Icon::Star, "review")},
        {"mainmenu/option_btn_pushon", Plain, ".webp", 340, 92, -1, button(kGreen, Icon::Bell, "alerts_on")},
        {"mainmenu/option_btn_pushoff", Plain, ".webp", 340, 92, -1, button(kGray, Icon::BellOff, "alerts_off")},
        // Named by variant: the game asks for the original rule's file, and the lookup finds the language's own.
        {"mainmenu/option_btn_missedon", Variant, "", 340, 92, -1, button(kGreen, Icon::Magnifier, "show_missed")},
        {"mainmenu/option_btn_missedoff", Variant, "", 340, 92, -1, button(kGray, Icon::MagnifierOff, "show_missed")},
        // Side bar.
        {"mainmenu/slidebar_text_multi", Variant, "", 170, 40, -1, caption("side_multi")},
        {"mainmenu/slidebar_text_achieve", Variant, "", 170, 40, -1, caption("side_achieve")},
        {"mainmenu/slidebar_text_leader", Variant, "", 170, 40, -1, caption("side_leader")},
        {"mainmenu/slidebar_text_friends", Variant, "", 170, 40, -1, caption("side_friends")},
        {"mainmenu/slidebar_text_invite", Variant, "", 170, 40, -1, caption("side_invite")},
        {"mainmenu/slidebar_text_signin", Plain, ".webp", 170, 40, -1, caption("side_signin")},
        {"mainmenu/slidebar_text_signout", Plain, ".webp", 170, 40, -1, caption("side_signout")},
        // Dialog buttons.
        {"global/global_btn_yes", Variant, "", 200, 86, -1, dialogButton(kGreen, "yes")},
        {"global/global_btn_no", Variant, "", 200, 86, -1, dialogButton(kRed, "no")},
        {"global/global_btn_ok", Variant, "", 200, 86, -1, dialogButton(kBlue, "ok")},
        // In game.
        {"game/game_text_ready", Plain, ".webp", 420, 140, -1, banner("ready", kWhite, kYellow)},
        // Short enough that the picture count the ready panel shows 60 below its centre stays clear.
        {"game/game_text_go", Plain, ".webp", 300, 110, -1, banner("go", kYellow, kOrange, 8)},
        {"game/game_text_round", Plain, ".webp", 260, 90, -1, banner("round", kWhite, kSky, 6)},
        {"game/game_text_master", Plain, ".webp", 440, 90, -1, banner("master_level", hex(0xfff3b0), kGold, 6)},
        {"game/game_text_timeover", Plain, ".webp", 560, 130, -1, banner("time_over", kYellow, kRed)},
        // Small enough to sit above the record, 26 below it in the same panel, without touching it.
        {"game/game_text_top", Plain, ".webp", 80, 24, -1, drawBestLabel},
        {"game/game_img_forgetfree", Plain, ".webp", 640, 400, 88,
         [](cairo_t* cr, int w, int h, const Words& words) {
             // Both hint cards share the heading "hints_out"; only the icon and the body text tell
             // them apart, so a change to that word alters both images.
             drawInfoCard(cr, w, h, Icon::Clock, words("hints_out"), words("hints_wait"), words.lang);
         }},
        {"game/game_img_forgetitem", Plain, ".webp", 640, 400, 88,
         [](cairo_t* cr, int w, int h, const Words& words) {
             drawInfoCard(cr, w, h, Icon::Gift, words("hints_out"), words("hints_visit"), words.lang);
         }},
        {"game/option_btn_continue", Plain, ".webp", 340, 92, -1, button(kGreen, Icon::Play, "continue")},
        {"game/option_btn_menu", Plain, ".webp", 340, 92, -1, button(kBlue, Icon::Home, "main_menu")},
        {"game/option_btn_retry", Plain, ".webp", 340, 92, -1, button(kOrange, Icon::Retry, "retry")},
        // Results.
        {"result/result_text_result", Plain, ".webp", 230, 70, -1, banner("result", kWhite, kSky, 5)},
        {"result/result_text_clear", Plain, ".webp", 420, 120, -1, banner("clear", kYellow, kOrange, 8)},
        {"result/result_text_fail", Plain, ".webp", 420, 120, -1, banner("failed", hex(0xdde3f0), kGray, 8)},
        {"result/result_text_allclear", Plain, ".webp", 480, 120, -1, banner("all_clear", hex(0xfff3b0), kGold, 8)},
        {"result/result_text_new", Plain, ".webp", 120, 56, -1, badge(kRed, "new_record")},
        {"result/result_text_top", Plain, ".webp", 130, 44, -1, banner("best", kYellow, kOrange, 4)},
        {"result/result_text_win", Plain, ".webp", 260, 100, -1, banner("win", kYellow, kOrange)},
        {"result/result_text_lose", Plain, ".webp", 260, 100, -1, banner("lose", hex(0xc9d2e6), hex(0x7d89a8))},
        // Drawn white: the two-player result tints it.
        {"result/result_text_draw", Plain, ".webp", 260, 100, -1, banner("draw", kWhite, hex(0xe6ecf5))},
        {"result/result_img_leader", Plain, ".webp", 180, 150, -1, drawPointsBadge},
        {"result/result_img_bounspoint", Plain, ".webp", 220, 60, -1, badge(kPurple, "bonus_x2")},
        {"result/result_img_plusone", Plain, ".webp", 160, 60, -1, drawPlusHint},
        {"result/result_btn_menu", Plain, ".webp", 180, 140, -1, tallButton(kBlue, Icon::Home, "menu")},
        {"result/result_btn_retry", Plain, ".webp", 180, 140, -1, tallButton(kOrange, Icon::Retry, "retry")},
        {"result/result_btn_next", Plain, ".webp", 180, 140, -1, tallButton(kGreen, Icon::Next, "next")},
        {"result/result_btn_mastermenu", Plain, ".webp", 180, 140, -1, tallButton(kViolet, Icon::Home, "menu")},
        {"result/result_btn_masternext", Plain, ".webp", 180, 140, -1, tallButton(kGold, Icon::Next, "next")},
        {"result/result_btn_close", Plain, ".webp", 180, 140, -1, tallButton(kRed, Icon::Close, "close")},
        {"result/result_btn_ok", Plain, ".webp", 180, 140, -1, tallButton(kGreen, Icon::Check, "ok")},
        {"result/result_btn_share", Plain, ".webp", 170, 80, -1, button(hex(0x1fb5a8), Icon::Share, "share")},
        // Theme selection.
        {"selecttheme/selecttheme_text_selecttheme", Plain, ".webp", 480, 60, -1,
         banner("select_theme", kWhite, kSky, 6)},
        {"selecttheme/selecttheme_text_allclear", Plain, ".webp", 150, 50, -1, drawThemeAllClear},
        {"selecttheme/selecttheme_text_master", Plain, ".webp", 130, 40, -1, banner("master", hex(0xfff3b0), kGold, 4)},
        {"selecttheme/selecttheme_img_new", Plain, ".png", 90, 64, -1, drawNewStar},
    };
    // Each theme gives two cards with the same words: t = 3 yields selecttheme_img_theme3 and
    // selecttheme_img_mastertheme3, both titled by the key "theme_3". The word tables need such a
    // key for every theme number below kUiThemeCount.
    for (int t = 0; t < kUiThemeCount; ++t) {
        const std::string key = "theme_" + std::to_string(t);
        for (const bool master : {false, true}) {
            // The path starts as a std::string because two plain character pointers cannot be
            // joined with +. The lambda copies t, master and key, which are gone by the time the
            // card is drawn.
            rows.push_back(
                {std::string("selecttheme/selecttheme_img_") + (master ? "mastertheme" : "theme") + std::to_string(t),
                 Plain, ".webp", 276, 236, 90, [=](cairo_t* cr, int w, int h, const Words& words) {
                     drawThemeCard(cr, w, h, t, master, words(key), words.lang);
                 }});
        }
    }
    return rows;
}

} // namespace

std::string Words::operator()(const std::string& key) const {
    // A null table is treated like a missing key, so a default Words can still be called.
    if (const std::string* text = table ? table->find(key) : nullptr)
        return *text;
    // The report goes to the list of the thread that is drawing, next to the problems drawText
    // finds, so takeTextProblems returns both kinds together.
    reportTextProblem("no text for '" + key + "' in words/" + languageInfo(lang).code + ".txt");
    // The key stands in for the text, so the image is still produced and the gap can be seen on
    // it.
    return key;
}

const std::vector<WordImage>& wordImageTable() {
    // Built on the first call and kept until the program ends, so callers may hold references to
    // the rows. The language guarantees a single construction even when several threads arrive at
    // once.
    static const std::vector<WordImage> table = makeTable();
    return table;
}

std::string wordImagePath(const WordImage& image, Lang lang) {
    // Only English files of Plain rows keep their own extension: "more/ani/moregame" stays a .png
    // for English, while its other languages are named by languageVariant like the rest.
    if (image.naming == WordNaming::Plain && lang == Lang::English)
        return image.base + image.englishExtension;
    return languageVariant(image.base, static_cast<int>(lang));
}

// Appends one definition per row and language without touching what out already holds. All
// languages of one image stand together, in the order of their numbers.
void addWordImages(std::vector<UiImageDef>& out) {
    for (const WordImage& image : wordImageTable()) {
        for (int n = 0; n < kLanguageCount; ++n) {
            const Lang lang = languageOf(n);
            // The definition receives its own copy of the function, so it does not refer back to
            // the row.
            const auto draw = image.draw;
            UiImageDef def{wordImagePath(image, lang),
                           image.width,
                           image.height,
                           image.quality,
                           [draw, lang](cairo_t* cr, int w, int h) {
                               // The words are fetched when the image is drawn, not when it is
                               // listed. Building the list therefore reads no word file; the first
                               // drawing does. The table pointer stays valid because forLanguage
                               // returns a static object.
                               draw(cr, w, h, Words{lang, &WordTable::forLanguage(lang)});
                           },
                           n};
            // The files packs always had stay exact; the many added ones are
            // near-lossless, which keeps the pack small.
            const bool original = image.naming == WordNaming::Variant ? n <= 2 : n == 0;
            // A Variant row counts numbers 0 to 2 as original, a Plain row only 0. So the title
            // stays exact for n = 2 and becomes near-lossless from n = 3, while a Plain button
            // already does from n = 1.
            if (!original)
                def.nearLossless = kAddedLanguageNearLossless;
            out.push_back(std::move(def));
        }
    }
}

} // namespace assetgen::ui
