// Icon shapes in a 100 x 100 box centred on the origin, one small function
// each, picked from a table. Solid shapes are outlined then filled; line
// shapes are stroked twice (dark wide, white narrow).
#include "tools/assetgen/ui/Icons.h"

#include "tools/assetgen/ui/UiDraw.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace assetgen::ui {
namespace {

// Width of the dark rim that stays visible, in icon units. It shrinks with the icon: at size 50 it
// is 4.5.
constexpr double kOutline = 9;

// Outlines and fills the current path. The stroke is centred on the edge, so it is made twice the
// rim width and the white fill then hides its inner half. Sub-paths given together are all
// outlined before any is filled, so touching shapes merge into one silhouette; separate calls keep
// a rim between them. The fill clears the path, so the next shape can start at once.
void solid(cairo_t* cr) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, palette::kInk);
    cairo_set_line_width(cr, kOutline * 2);
    cairo_stroke_preserve(cr);
    setColour(cr, palette::kWhite);
    cairo_fill(cr);
}

// Strokes the current path as a thick white line with a dark rim.
void line(cairo_t* cr, double width) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, palette::kInk);
    // The dark stroke is 9 wider on both sides, so a width of 15 is drawn 33 wide in dark first.
    // Strokes that cross within one call therefore join in white without a dark line across them.
    cairo_set_line_width(cr, width + kOutline * 2);
    cairo_stroke_preserve(cr);
    setColour(cr, palette::kWhite);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Adds a triangle around (x, y) and leaves painting to the caller. The tip lies size away along
// the angle; the back corners lie 0.8 of size away, 2.2 radians to either side. At (40, 0) with
// angle 0 and size 14 the tip is at x = 54 and the back edge near x = 33.
void arrowHead(cairo_t* cr, double x, double y, double angle, double size) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + size * std::cos(angle), y + size * std::sin(angle));
    cairo_line_to(cr, x + size * 0.8 * std::cos(angle + 2.2), y + size * 0.8 * std::sin(angle + 2.2));
    cairo_line_to(cr, x + size * 0.8 * std::cos(angle - 2.2), y + size * 0.8 * std::sin(angle - 2.2));
    cairo_close_path(cr);
}

// A straight stroke from (x0, y0) to (x1, y1), as a new sub-path.
void segment(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

// A closed outline through the points, as a new sub-path.
void polygon(cairo_t* cr, std::initializer_list<std::array<double, 2>> points) {
    bool first = true;
    for (const auto& [x, y] : points) {
        // The first point has to move rather than draw, or a line would run from the end of any
        // earlier sub-path.
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}

// Adds a head and shoulders scaled by s, without painting, so callers can place and layer figures.
// The gap of 2 * s between the two parts disappears under their dark rims.
void person(cairo_t* cr, double x, double y, double s) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y - 18 * s, 14 * s, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - 26 * s, y + 30 * s);
    cairo_curve_to(cr, x - 26 * s, y + 2 * s, x - 14 * s, y - 2 * s, x, y - 2 * s);
    cairo_curve_to(cr, x + 14 * s, y - 2 * s, x + 26 * s, y + 2 * s, x + 26 * s, y + 30 * s);
    cairo_close_path(cr);
}

// Paints the speaker and leaves the path empty, so both sound icons can add their waves or cross
// straight after it.
void speaker(cairo_t* cr) {
    cairo_move_to(cr, -38, -14);
    cairo_line_to(cr, -20, -14);
    cairo_line_to(cr, 2, -34);
    cairo_line_to(cr, 2, 34);
    cairo_line_to(cr, -20, 14);
    cairo_line_to(cr, -38, 14);
    cairo_close_path(cr);
    solid(cr);
}

void bell(cairo_t* cr) {
    cairo_move_to(cr, -30, 20);
    cairo_curve_to(cr, -22, 10, -26, -30, 0, -32);
    cairo_curve_to(cr, 26, -30, 22, 10, 30, 20);
    cairo_close_path(cr);
    // Without a new sub-path, the arc would be joined to the dome by a straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 28, 8, 0, 2 * M_PI);
    solid(cr);
}

void backIcon(cairo_t* cr) {
    polygon(cr, {{-36, 0}, {-4, -28}, {-4, -12}, {32, -12}, {32, 12}, {-4, 12}, {-4, 28}});
    solid(cr);
}

void closeIcon(cairo_t* cr) {
    // Both strokes go into one path so that their crossing comes out plain white.
    segment(cr, -24, -24, 24, 24);
    segment(cr, 24, -24, -24, 24);
    line(cr, 15);
}

void gearIcon(cairo_t* cr) {
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = i * M_PI / teeth, a1 = (i + 1) * M_PI / teeth;
        const double r = (i % 2 == 0) ? 40 : 30;
        // An arc is linked to the current point by a straight line, and that link forms the side
        // of a tooth. Sixteen arcs of 22.5 degrees switch between radius 40 and 30, giving eight
        // teeth.
        cairo_arc(cr, 0, 0, r, a0, a1);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // Running against the outer edge makes the circle a hole under the winding rule; in the same
    // direction it would be filled.
    cairo_arc_negative(cr, 0, 0, 12, 2 * M_PI, 0);
    solid(cr);
}

void trophyIcon(cairo_t* cr) {
    cairo_move_to(cr, -26, -34);
    cairo_line_to(cr, 26, -34);
    cairo_curve_to(cr, 26, 0, 14, 8, 6, 10);
    cairo_line_to(cr, 6, 22);
    cairo_line_to(cr, 20, 30);
    cairo_line_to(cr, -20, 30);
    cairo_line_to(cr, -6, 22);
    cairo_line_to(cr, -6, 10);
    cairo_curve_to(cr, -14, 8, -26, 0, -26, -34);
    cairo_close_path(cr);
    solid(cr);
    cairo_new_path(cr);
    cairo_arc(cr, -26, -18, 12, M_PI / 2, 3 * M_PI / 2);
    // This is the exact start of the right handle's arc, so no stray line joins it to the left
    // handle.
    cairo_move_to(cr, 26, -30);
    cairo_arc(cr, 26, -18, 12, -M_PI / 2, M_PI / 2);
    line(cr, 6);
}

void podiumIcon(cairo_t* cr) {
    // The blocks touch and share a base at y = 32. Painting them in one call makes a single
    // stepped shape with no lines between them.
    cairo_rectangle(cr, -14, -20, 28, 52);
    cairo_rectangle(cr, -42, -2, 28, 34);
    cairo_rectangle(cr, 14, 8, 28, 24);
    solid(cr);
    starPath(cr, 0, -36, 13, 6, 5);
    setColour(cr, palette::kYellow);
    cairo_fill(cr);
}

void soundOnIcon(cairo_t* cr) {
    speaker(cr);
    cairo_arc(cr, 8, 0, 18, -0.9, 0.9);
    // Keeps the two sound waves from being joined by a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 8, 0, 34, -0.8, 0.8);
    line(cr, 7);
}

void soundOffIcon(cairo_t* cr) {
    speaker(cr);
    segment(cr, 16, -14, 40, 14);
    segment(cr, 40, -14, 16, 14);
    line(cr, 8);
}

void homeIcon(cairo_t* cr) {
    // The notch from -8 to 8 is the door. It is 16 wide and the rims on its sides take 9 each, so
    // it comes out fully dark.
    polygon(
        cr,
        {{0, -38}, {40, 0}, {28, 0}, {28, 34}, {8, 34}, {8, 14}, {-8, 14}, {-8, 34}, {-28, 34}, {-28, 0}, {-40, 0}});
    solid(cr);
}

void retryIcon(cairo_t* cr) {
    // The sweep of 1.55 pi, about 279 degrees, leaves a gap at the top right for the arrow.
    const double start = -M_PI / 2 + 0.55, end = start + 1.55 * M_PI;
    cairo_arc(cr, 0, 4, 27, start, end);
    line(cr, 12);
    // Angles grow clockwise on screen, so a quarter turn added to the end angle points the arrow
    // along the direction of travel.
    arrowHead(cr, 27 * std::cos(end), 4 + 27 * std::sin(end), end + M_PI / 2, 24);
    solid(cr);
}

void playIcon(cairo_t* cr) {
    polygon(cr, {{-22, -34}, {34, 0}, {-22, 34}});
    solid(cr);
}

void nextIcon(cairo_t* cr) {
    polygon(cr, {{-36, -30}, {0, 0}, {-36, 30}});
    cairo_new_sub_path(cr);
    polygon(cr, {{0, -30}, {36, 0}, {0, 30}});
    solid(cr);
}

void shareIcon(cairo_t* cr) {
    cairo_move_to(cr, 22, -24);
    cairo_line_to(cr, -20, 0);
    cairo_line_to(cr, 22, 24);
    line(cr, 8);
    // The discs are centred on the ends and the bend of the line drawn before, so they cover its
    // caps and corner.
    cairo_arc(cr, 22, -24, 13, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, -20, 0, 13, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 22, 24, 13, 0, 2 * M_PI);
    solid(cr);
}

void starIcon(cairo_t* cr) {
    starPath(cr, 0, 3, 40, 17, 5);
    solid(cr);
}

void magnifierIcon(cairo_t* cr) {
    // The handle is painted first so that the lens and its rim cover the inner end.
    segment(cr, 14, 14, 34, 34);
    line(cr, 14);
    cairo_arc(cr, -8, -8, 26, 0, 2 * M_PI);
    solid(cr);
    // The tinted glass has radius 16 inside a white disc of 26, which leaves a white ring of 10.
    // The small highlight stays within the glass.
    cairo_arc(cr, -8, -8, 16, 0, 2 * M_PI);
    setColour(cr, palette::kSky);
    cairo_fill(cr);
    cairo_arc(cr, -14, -14, 6, 0, 2 * M_PI);
    setColour(cr, palette::kWhite);
    cairo_fill(cr);
}

void bulbIcon(cairo_t* cr) {
    cairo_move_to(cr, -12, 22);
    cairo_curve_to(cr, -14, 8, -30, 0, -30, -14);
    cairo_curve_to(cr, -30, -32, -16, -40, 0, -40);
    cairo_curve_to(cr, 16, -40, 30, -32, 30, -14);
    cairo_curve_to(cr, 30, 0, 14, 8, 12, 22);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The socket starts 4 below the glass, a gap the two rims fill with dark.
    roundRectPath(cr, -12, 26, 24, 12, 4);
    solid(cr);
    cairo_arc(cr, 0, -14, 16, 0, 2 * M_PI);
    setColour(cr, palette::kYellow);
    cairo_fill(cr);
}

void peopleIcon(cairo_t* cr) {
    person(cr, 16, 4, 0.8);
    // The rear figure is painted on its own before the other is added, so the front one's rim
    // separates them. One shared call would melt them together.
    solid(cr);
    person(cr, -12, 8, 1.0);
    solid(cr);
}

void envelopeIcon(cairo_t* cr) {
    roundRectPath(cr, -38, -26, 76, 52, 6);
    solid(cr);
    cairo_move_to(cr, -34, -22);
    cairo_line_to(cr, 0, 6);
    cairo_line_to(cr, 34, -22);
    // The flap is a plain dark stroke, because the helper for lines would draw white on the white
    // envelope.
    setColour(cr, palette::kInk);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

void personIcon(cairo_t* cr) {
    person(cr, 0, 6, 1.2);
    solid(cr);
}

void personOutIcon(cairo_t* cr) {
    person(cr, -10, 6, 1.1);
    solid(cr);
    segment(cr, 16, 0, 36, 0);
    line(cr, 8);
    // The head goes on after the shaft so that it covers the shaft's rounded, dark-rimmed end.
    arrowHead(cr, 40, 0, 0, 14);
    solid(cr);
}

void gamepadIcon(cairo_t* cr) {
    cairo_move_to(cr, -30, -20);
    cairo_line_to(cr, 30, -20);
    cairo_curve_to(cr, 46, -20, 50, 20, 40, 28);
    cairo_curve_to(cr, 32, 34, 24, 20, 16, 12);
    cairo_line_to(cr, -16, 12);
    cairo_curve_to(cr, -24, 20, -32, 34, -40, 28);
    cairo_curve_to(cr, -50, 20, -46, -20, -30, -20);
    cairo_close_path(cr);
    solid(cr);
    // The two bars cross at (-20, -3) and make the direction pad. Both run the same way round, so
    // the overlap stays filled.
    cairo_rectangle(cr, -30, -6, 20, 6);
    cairo_rectangle(cr, -23, -13, 6, 20);
    setColour(cr, palette::kInk);
    cairo_fill(cr);
    cairo_arc(cr, 20, -8, 5, 0, 2 * M_PI);
    setColour(cr, palette::kRed);
    cairo_fill(cr);
    cairo_arc(cr, 30, 2, 5, 0, 2 * M_PI);
    setColour(cr, palette::kGreen);
    cairo_fill(cr);
}

void lockIcon(cairo_t* cr) {
    // Half a circle from pi to 2 pi is the upper half, as y points down. It is painted before the
    // body, which hides its open ends at y = -10.
    cairo_arc(cr, 0, -10, 20, M_PI, 2 * M_PI);
    line(cr, 10);
    roundRectPath(cr, -30, -8, 60, 46, 8);
    solid(cr);
    cairo_arc(cr, 0, 10, 7, 0, 2 * M_PI);
    cairo_rectangle(cr, -3, 10, 6, 14);
    setColour(cr, palette::kInk);
    cairo_fill(cr);
}

void bellIcon(cairo_t* cr) {
    bell(cr);
}

// The red stroke across an icon that is switched off.
void offSlash(cairo_t* cr) {
    // Must be called after the icon is painted, with the path empty; a leftover path would be
    // stroked in red too. It leaves a dark edge of 5.5 on both sides of the slash.
    segment(cr, -36, -36, 36, 36);
    setColour(cr, palette::kInk);
    cairo_set_line_width(cr, 20);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColour(cr, palette::kRed);
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
}

void bellOffIcon(cairo_t* cr) {
    bell(cr);
    offSlash(cr);
}

void magnifierOffIcon(cairo_t* cr) {
    magnifierIcon(cr);
    offSlash(cr);
}

void facebookIcon(cairo_t* cr) {
    // A lower-case "f" of our own drawing.
    segment(cr, 10, 40, 10, 4);
    segment(cr, -8, 4, 24, 4);
    cairo_move_to(cr, 10, 4);
    cairo_curve_to(cr, 10, -30, 14, -32, 28, -32);
    // Stem, bar and hook are stroked together, so they meet without dark seams.
    line(cr, 13);
}

void videoPlayIcon(cairo_t* cr) {
    roundRectPath(cr, -40, -28, 80, 56, 16);
    solid(cr);
    polygon(cr, {{-10, -14}, {16, 0}, {-10, 14}});
    setColour(cr, palette::kRed);
    cairo_fill(cr);
}

void gridIcon(cairo_t* cr) {
    // The squares are 30 wide at steps of 38. The gap of 8 is narrower than two rims, so it shows
    // as a solid dark cross.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            roundRectPath(cr, -34 + c * 38, -34 + r * 38, 30, 30, 7);
    solid(cr);
}

void clockIcon(cairo_t* cr) {
    cairo_arc(cr, 0, 0, 36, 0, 2 * M_PI);
    solid(cr);
    cairo_move_to(cr, 0, -22);
    cairo_line_to(cr, 0, 0);
    cairo_line_to(cr, 16, 8);
    setColour(cr, palette::kInk);
    cairo_set_line_width(cr, 7);
    // Just the caps are set here; the round join between the hands is still in force from painting
    // the face.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void pauseIcon(cairo_t* cr) {
    // The gap between the bars is 16, less than two rims of 9, so it is dark throughout.
    roundRectPath(cr, -26, -32, 18, 64, 5);
    roundRectPath(cr, 8, -32, 18, 64, 5);
    solid(cr);
}

void checkIcon(cairo_t* cr) {
    cairo_move_to(cr, -30, 0);
    cairo_line_to(cr, -8, 22);
    cairo_line_to(cr, 32, -24);
    line(cr, 14);
}

void swordsIcon(cairo_t* cr) {
    segment(cr, -30, -30, 26, 26);
    segment(cr, 30, -30, -26, 26);
    line(cr, 9);
    // The short guards cross the blades at right angles, centred on (21, 21) and (-21, 21). A
    // second call gives them their own rim on top of the blades.
    segment(cr, 12, 30, 30, 12);
    segment(cr, -12, 30, -30, 12);
    line(cr, 7);
}

void crownIcon(cairo_t* cr) {
    polygon(cr, {{-38, 26}, {-42, -20}, {-18, 0}, {0, -34}, {18, 0}, {42, -20}, {38, 26}});
    solid(cr);
}

void heartIcon(cairo_t* cr) {
    cairo_move_to(cr, 0, 34);
    cairo_curve_to(cr, -50, 0, -34, -44, 0, -18);
    cairo_curve_to(cr, 34, -44, 50, 0, 0, 34);
    cairo_close_path(cr);
    solid(cr);
}

void giftIcon(cairo_t* cr) {
    cairo_rectangle(cr, -34, -10, 68, 44);
    // The lid overlaps the box by 2 and both are painted in one call, so no line shows between
    // them. The red ribbon then runs across both.
    cairo_rectangle(cr, -38, -24, 76, 16);
    solid(cr);
    cairo_rectangle(cr, -6, -24, 12, 58);
    setColour(cr, palette::kRed);
    cairo_fill(cr);
    cairo_move_to(cr, 0, -24);
    cairo_curve_to(cr, -30, -50, -34, -24, 0, -24);
    cairo_curve_to(cr, 34, -24, 30, -50, 0, -24);
    line(cr, 6);
}

struct IconEntry {
    Icon icon;
    void (*draw)(cairo_t* cr);
};

// In the order of the enum, checked below.
constexpr IconEntry kIcons[] = {
    {Icon::Back, backIcon},           {Icon::Close, closeIcon},
    {Icon::Gear, gearIcon},           {Icon::Trophy, trophyIcon},
    {Icon::Podium, podiumIcon},       {Icon::SoundOn, soundOnIcon},
    {Icon::SoundOff, soundOffIcon},   {Icon::Home, homeIcon},
    {Icon::Retry, retryIcon},         {Icon::Play, playIcon},
    {Icon::Next, nextIcon},           {Icon::Share, shareIcon},
    {Icon::Star, starIcon},           {Icon::Magnifier, magnifierIcon},
    {Icon::Bulb, bulbIcon},           {Icon::People, peopleIcon},
    {Icon::Envelope, envelopeIcon},   {Icon::Person, personIcon},
    {Icon::PersonOut, personOutIcon}, {Icon::Gamepad, gamepadIcon},
    {Icon::Lock, lockIcon},           {Icon::Bell, bellIcon},
    {Icon::BellOff, bellOffIcon},     {Icon::Facebook, facebookIcon},
    {Icon::VideoPlay, videoPlayIcon}, {Icon::Grid, gridIcon},
    {Icon::Clock, clockIcon},         {Icon::Pause, pauseIcon},
    {Icon::Check, checkIcon},         {Icon::Swords, swordsIcon},
    {Icon::Crown, crownIcon},         {Icon::Heart, heartIcon},
    {Icon::Gift, giftIcon},           {Icon::MagnifierOff, magnifierOffIcon},
};

// Drawing looks an icon up by its enum value, so an entry out of place would show the wrong
// picture. Being constexpr, the check runs during compilation.
constexpr bool inEnumOrder() {
    for (std::size_t i = 0; i < std::size(kIcons); ++i)
        if (kIcons[i].icon != static_cast<Icon>(i))
            return false;
    return true;
}
// The size test relies on MagnifierOff being the last enumerator. When an icon is added after it,
// name the new last one here as well.
static_assert(inEnumOrder() && std::size(kIcons) == static_cast<std::size_t>(Icon::MagnifierOff) + 1,
              "one entry per icon, in the order of the enum");

} // namespace

// Scales the 100-unit box to size and centres it on (cx, cy). Saving and restoring keeps the
// caller's transform, colour and line settings, but cairo does not save the path: one the caller
// has not yet painted is lost. The fill rule is inherited, so it should be winding.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size / 100.0, size / 100.0);
    // The icon functions expect an empty path; the gear's first arc, for example, would otherwise
    // be joined to whatever was left over.
    cairo_new_path(cr);
    // The value is used as an index without a range check, so it must be a real enumerator.
    kIcons[static_cast<std::size_t>(icon)].draw(cr);
    cairo_restore(cr);
}

} // namespace assetgen::ui
