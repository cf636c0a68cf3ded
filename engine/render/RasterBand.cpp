// Scanline rasteriser for one band of rows of a software target: shapes are cut into rows in
// floating point, once per row; RasterSpans fills the rows in fixed point.
#include "engine/render/RasterBand.h"

#include "engine/render/RasterSpans.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine {

namespace {

using namespace raster;

// Alpha goes in the top byte, then red, green and blue: red 255, green 128, blue 0, alpha 255
// gives 0xFFFF8000. paintUnderlay takes a stored colour apart by the same shifts, so the two must
// change together.
uint32_t packArgb(Color4B c) {
    return (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
}

// floor and ceil without a library call (plain SSE2 has no rounding instruction); values stay
// far inside the int64 range.
inline std::int64_t floorToInt(double value) {
    // The cast cuts towards zero, which is one too high for a negative fraction: -2.3 becomes -2,
    // and since -2.3 < -2 the next line brings it to -3.
    auto truncated = static_cast<std::int64_t>(value);
    return truncated - (value < static_cast<double>(truncated) ? 1 : 0);
}

// 16.16 fixed point, rounded down: 1.5 becomes 98304 and -0.25 becomes -16384. The narrowing keeps
// the low 32 bits, so a value of 32768 or more wraps instead of saturating.
int32_t toFixed(double value) {
    return static_cast<int32_t>(floorToInt(value * 65536.0));
}

// value after steps pixels of step, wrapping as the spans' own per-pixel stepping does. Spans
// start from the shape's unclipped left end and step from there, so a pixel gets the same texel
// and colour whatever clip (or damage rectangle) it is painted through.
int32_t stepped(int32_t value, int32_t step, int steps) {
    // Done in unsigned arithmetic because signed overflow is undefined. From 1.0 (65536), three
    // steps of 0.5 (32768) give 163840, which is 2.5.
    return static_cast<int32_t>(static_cast<uint32_t>(value) +
                                static_cast<uint32_t>(step) * static_cast<uint32_t>(steps));
}

// First pixel whose centre is at or right of (below) edge.
inline int firstPixel(double edge) {
    // Pixel n has its centre at n + 0.5, so the answer is edge - 0.5 rounded up: 2.5 gives 2 and
    // 2.6 gives 3. It serves for the start and the exclusive end of a range alike, so shapes
    // meeting at an edge neither overlap nor leave a gap. The clamp keeps far-off coordinates
    // inside the range of int.
    double clamped = std::clamp(edge - 0.5, -1e9, 1e9);
    std::int64_t floored = floorToInt(clamped);
    return static_cast<int>(floored + (static_cast<double>(floored) < clamped ? 1 : 0));
}

// The bounds are the inclusive first and last texels of the whole image; drawCopy narrows them to
// its source rectangle.
Sampler samplerFor(const RasterImage& image) {
    return Sampler{image.pixels, image.pitch, 0, 0, image.width - 1, image.height - 1};
}

// Alpha counts too: half-transparent white still needs a tinted span.
bool isWhite(Color4B c) {
    return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
}

bool sameColor(Color4B a, Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// One side of a convex shape, held from its upper to its lower end. Both shapes that share a
// side order its ends the same way and so compute the very same x on every row: the pixels
// along the side go to exactly one of them.
struct Edge {
    double topX = 0, topY = 0, bottomY = 0, slope = 0;

    static bool make(const RasterVertex& p, const RasterVertex& q, Edge& edge) {
        // The tie on x makes the order depend on the two points alone, not on which one the shape
        // lists first.
        bool pFirst = p.y < q.y || (p.y == q.y && p.x < q.x);
        const RasterVertex& top = pFirst ? p : q;
        const RasterVertex& bottom = pFirst ? q : p;
        // Leaving here also keeps a zero height out of the slope's division. The edge is not
        // written, so the caller can reuse its slot for the next side.
        if (top.y == bottom.y)
            return false; // a flat side bounds no row
        edge.topX = top.x;
        edge.topY = top.y;
        edge.bottomY = bottom.y;
        edge.slope = (static_cast<double>(bottom.x) - top.x) / (static_cast<double>(bottom.y) - top.y);
        return true;
    }
    // Does not stop at the side's ends, so callers ask just for rows the side crosses. A side from
    // (2, 0) to (6, 8) has slope 0.5 and gives 3.25 at y = 2.5.
    double xAt(double y) const { return topX + (y - topY) * slope; }
};

// What a shape's rows are set up from: its active edges, the clip, and its attributes' planes.
struct RowSetUp {
    // Points into drawShape's local edge array and is refilled for each run of rows; entries from
    // edgeCount on are not meaningful.
    const Edge* edges[4];
    int edgeCount;
    int clipLeft, clipRight;
    std::uint8_t* pixels;
    std::ptrdiff_t pitch;
    double ax, ay;
    bool image, shaded;
    // Texture coordinates here are in texels, not fractions: the value at corner a, then the
    // change per pixel to the right and down.
    double uAtA, uPerX, uPerY, vAtA, vPerX, vPerY;
    // Channels run alpha, red, green, blue, the order drawShape's channels lambda gives them.
    double c[4], cPerX[4], cPerY[4];
    const SpanState* state;
};

// floorToInt, firstPixel and toFixed once more, with SSE4.1's rounding instruction where
// Round is true (the callers are compiled for it): the very same integers, fewer instructions.
template <bool Round> inline std::int64_t floorOf(double value) {
    if constexpr (Round)
        return static_cast<std::int64_t>(__builtin_floor(value));
    else
        return floorToInt(value);
}

template <bool Round> inline int firstPixelOf(double edge) {
    // The clamp must match firstPixel's, or the two versions would part ways on huge coordinates.
    if constexpr (Round)
        return static_cast<int>(static_cast<std::int64_t>(__builtin_ceil(std::clamp(edge - 0.5, -1e9, 1e9))));
    else
        return firstPixel(edge);
}

template <bool Round> inline int32_t toFixedOf(double value) {
    return static_cast<int32_t>(floorOf<Round>(value * 65536.0));
}

// Rows [y, end) of the shape into rows, skipping those the clip leaves empty; how many were set.
template <bool Round>
[[gnu::always_inline]] inline int setUpRowsWith(const RowSetUp& s, int y, int end, SpanRow* rows) {
    // Held here: the stores to rows could otherwise alias them, and they would be read again.
    const int clipLeft = s.clipLeft, clipRight = s.clipRight, edgeCount = s.edgeCount;
    // Reads the first edge unconditionally, so edgeCount must be at least 1; drawShape skips the
    // rows no edge crosses. With a single edge, left and right coincide and no row is set.
    const Edge first = *s.edges[0], second = edgeCount > 1 ? *s.edges[1] : first;
    int rowCount = 0;
    for (; y < end; ++y) {
        double centreY = y + 0.5;
        double leftX = first.xAt(centreY);
        double rightX = leftX;
        if (edgeCount > 1) {
            double x = second.xAt(centreY);
            leftX = std::min(leftX, x);
            rightX = std::max(rightX, x);
        }
        // More than two edges cross a row only if the outline is not truly convex; the row is then
        // filled between the outermost crossings, including any gap inside.
        for (int i = 2; i < edgeCount; ++i) {
            double x = s.edges[i]->xAt(centreY);
            leftX = std::min(leftX, x);
            rightX = std::max(rightX, x);
        }
        // Both ends round by the same rule, and the right one is exclusive. Where two shapes share
        // a side that crosses the row at x = 4.3, the left one ends with pixel 3 and the right one
        // starts with pixel 4.
        int unclippedLeft = firstPixelOf<Round>(leftX);
        int left = std::max(clipLeft, unclippedLeft);
        int right = std::min(clipRight, firstPixelOf<Round>(rightX));
        if (left >= right)
            continue;
        SpanRow& r = rows[rowCount++];
        r.pixels = reinterpret_cast<std::uint32_t*>(s.pixels + static_cast<std::ptrdiff_t>(y) * s.pitch) + left;
        r.count = right - left;
        // Attributes are worked out at the unclipped left pixel and then stepped to the visible
        // one. With a row starting at 10 and a clip at 14, u is taken at centre 10.5 and moved on
        // by 4 * du; taking it at 14.5 directly could round to another texel.
        int steps = left - unclippedLeft;
        double dx = unclippedLeft + 0.5 - s.ax;
        double dy = centreY - s.ay;
        r.u = 0;
        r.v = 0;
        if (s.image) {
            r.u = stepped(toFixedOf<Round>(s.uAtA + s.uPerX * dx + s.uPerY * dy), s.state->du, steps);
            r.v = stepped(toFixedOf<Round>(s.vAtA + s.vPerX * dx + s.vPerY * dy), s.state->dv, steps);
        }
        // Channel starts are written for shaded shapes only. The rows array is reused between
        // batches, so for other kinds r.c holds nothing to rely on.
        if (s.shaded)
            for (int k = 0; k < 4; ++k)
                r.c[k] = stepped(toFixedOf<Round>(s.c[k] + s.cPerX[k] * dx + s.cPerY[k] * dy), s.state->dc[k], steps);
    }
    // Rows are packed without holes, so index i need not be row y + i; each entry carries its own
    // pixel address instead.
    return rowCount;
}

int setUpRowsPlain(const RowSetUp& s, int y, int end, SpanRow* rows) {
    return setUpRowsWith<false>(s, y, end, rows);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Baseline x86-64 has no rounding instruction: floor and ceil there take a conversion and a
// compare each, four times a row. Processors with SSE4.1 round in one.
__attribute__((target("sse4.1"))) int setUpRowsRounding(const RowSetUp& s, int y, int end, SpanRow* rows) {
    return setUpRowsWith<true>(s, y, end, rows);
}

using SetUpRows = int (*)(const RowSetUp&, int, int, SpanRow*);

// The SSE4.1 version may be called only after this check, since its instructions fault on a
// processor that lacks them.
SetUpRows setUpRowsForThisProcessor() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.1") ? &setUpRowsRounding : &setUpRowsPlain;
}

int setUpRows(const RowSetUp& s, int y, int end, SpanRow* rows) {
    // The processor is asked once, on the first call; C++ makes this initialisation happen once
    // even if several threads arrive together.
    static const SetUpRows chosen = setUpRowsForThisProcessor();
    return chosen(s, y, end, rows);
}
#else
int setUpRows(const RowSetUp& s, int y, int end, SpanRow* rows) {
    return setUpRowsPlain(s, y, end, rows);
}
#endif

} // namespace

// A target that cannot be drawn into becomes null with zero size, which leaves limits and clip
// empty and makes the drawing calls return early. Rows outside the surface are cut off: for a
// height of 480, -10..600 becomes 0..480. Size and rows are set before resetLimits and resetClip,
// which read them. An underlay still waiting is dropped, not painted.
void RasterBand::setTarget(SDL_Surface* target, int top, int bottom) {
    m_target = SoftwareRasterizer::canDrawInto(target) ? target : nullptr;
    m_width = m_target ? m_target->w : 0;
    m_height = m_target ? m_target->h : 0;
    m_rowTop = std::clamp(top, 0, m_height);
    m_rowBottom = std::clamp(bottom, m_rowTop, m_height);
    m_unpainted.clear();
    resetLimits();
    resetClip();
}

// Boxes are cut to the band and empty ones dropped; if none remain, nothing is drawn. They are not
// merged, so they need to be disjoint: where two overlap, forEachLimit would blend a translucent
// shape twice. Areas already waiting in m_unpainted are not changed.
void RasterBand::setLimits(const RasterBox* boxes, int count) {
    m_limits.clear();
    for (int i = 0; i < count; ++i) {
        PixelRect box{std::clamp(boxes[i].left, 0, m_width), std::clamp(boxes[i].top, m_rowTop, m_rowBottom),
                      std::clamp(boxes[i].right, 0, m_width), std::clamp(boxes[i].bottom, m_rowTop, m_rowBottom)};
        if (box.left < box.right && box.top < box.bottom)
            m_limits.push_back(box);
    }
}

void RasterBand::resetLimits() {
    m_limits.clear();
    if (m_width > 0 && m_rowBottom > m_rowTop)
        m_limits.push_back(PixelRect{0, m_rowTop, m_width, m_rowBottom});
}

// The smallest box round the limits, which can include pixels that belong to none of them:
// 0,0..10,10 and 50,20..60,30 give 0,0..60,30.
RasterBox RasterBand::getLimitBounds() const {
    if (m_limits.empty())
        return RasterBox{};
    RasterBox bounds = m_limits.front();
    for (const PixelRect& limit : m_limits) {
        bounds.left = std::min(bounds.left, limit.left);
        bounds.top = std::min(bounds.top, limit.top);
        bounds.right = std::max(bounds.right, limit.right);
        bounds.bottom = std::max(bounds.bottom, limit.bottom);
    }
    return bounds;
}

// Runs draw once per limit with the member clip narrowed to that limit, then puts the caller's
// clip back. The callbacks find their area through the clip members, so they must work out their
// pixels inside the callback; draw must not change m_limits, which is being walked.
template <typename Draw> void RasterBand::forEachLimit(Draw draw) {
    PixelRect clip{m_clipLeft, m_clipTop, m_clipRight, m_clipBottom};
    for (const PixelRect& limit : m_limits) {
        m_clipLeft = std::max(clip.left, limit.left);
        m_clipTop = std::max(clip.top, limit.top);
        m_clipRight = std::min(clip.right, limit.right);
        m_clipBottom = std::min(clip.bottom, limit.bottom);
        if (m_clipLeft < m_clipRight && m_clipTop < m_clipBottom)
            draw();
    }
    m_clipLeft = clip.left;
    m_clipTop = clip.top;
    m_clipRight = clip.right;
    m_clipBottom = clip.bottom;
}

// Each far side is clamped to no less than its near side, so a reversed box becomes an empty clip:
// with width 100, left 80 and right 20 give 80..80. Rows stay within the band.
void RasterBand::setClip(int left, int top, int right, int bottom) {
    m_clipLeft = std::clamp(left, 0, m_width);
    m_clipTop = std::clamp(top, m_rowTop, m_rowBottom);
    m_clipRight = std::clamp(right, m_clipLeft, m_width);
    m_clipBottom = std::clamp(bottom, m_clipTop, m_rowBottom);
}

void RasterBand::resetClip() {
    setClip(0, 0, m_width, m_height);
}

// y counts from the top of the whole target, not of the band. Pitch is in bytes and may exceed
// four times the width, hence the byte arithmetic before the cast.
std::uint32_t* RasterBand::row(int y) const {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(m_target->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * m_target->pitch);
}

// Paints nothing yet: it replaces the waiting underlay and marks the limits as unpainted. The
// current clip plays no part.
void RasterBand::clear(Color4B color) {
    m_underlay = Underlay{};
    m_underlay.color = packArgb(color);
    startUnderlay();
}

// Takes a copy of the limits, so changing them later does not alter what still has to be painted.
void RasterBand::startUnderlay() {
    m_unpainted.clear();
    if (m_target)
        m_unpainted = m_limits;
}

// Until this runs, areas still in m_unpainted hold old pixels, so it has to be called before the
// target is shown or read. paintUnderlay does not touch the list, which makes the loop valid.
void RasterBand::flush() {
    for (const PixelRect& area : m_unpainted)
        paintUnderlay(area);
    m_unpainted.clear();
}

// The snapshot is laid out for the whole target with no padding: at width 640, row 100 starts at
// element 64000. Bands can therefore fill their own rows of one buffer. Pixels are copied as they
// stand, so a waiting underlay must be flushed first to be included.
void RasterBand::save(std::uint32_t* snapshot) const {
    if (!m_target)
        return;
    for (int y = m_rowTop; y < m_rowBottom; ++y)
        std::memcpy(snapshot + static_cast<std::ptrdiff_t>(y) * m_width, row(y),
                    static_cast<std::size_t>(m_width) * sizeof(std::uint32_t));
}

void RasterBand::restore(const std::uint32_t* snapshot) {
    if (!m_target)
        return;
    // Otherwise a later flush would paint the old underlay over the restored pixels.
    m_unpainted.clear();
    for (const PixelRect& limit : m_limits)
        for (int y = limit.top; y < limit.bottom; ++y)
            std::memcpy(row(y) + limit.left, snapshot + static_cast<std::ptrdiff_t>(y) * m_width + limit.left,
                        static_cast<std::size_t>(limit.right - limit.left) * sizeof(std::uint32_t));
}

// Calls the inner drawing functions, because fillRect and copyRect would treat the fill as a new
// underlay or come back through prepareDraw. The full destination is passed and the clip alone
// picks the area, so pieces painted at different times join without a seam.
void RasterBand::paintUnderlay(const PixelRect& area) {
    PixelRect clip{m_clipLeft, m_clipTop, m_clipRight, m_clipBottom};
    setClip(area.left, area.top, area.right, area.bottom);
    if (m_underlay.isImage)
        drawCopy(m_underlay.image, m_underlay.source, m_underlay.destination, m_underlay.flipX, m_underlay.flipY,
                 m_underlay.tint, RasterBlend::Replace);
    else
        drawFill(RasterRect{0, 0, static_cast<float>(m_width), static_cast<float>(m_height)},
                 Color4B{static_cast<std::uint8_t>(m_underlay.color >> 16),
                         static_cast<std::uint8_t>(m_underlay.color >> 8), static_cast<std::uint8_t>(m_underlay.color),
                         static_cast<std::uint8_t>(m_underlay.color >> 24)},
                 RasterBlend::Replace);
    setClip(clip.left, clip.top, clip.right, clip.bottom);
}

// Compares with the limits, not the full surface: covering the damaged areas is enough. Callers
// pass a box already cut by the clip, so a clip smaller than the limits makes this false.
bool RasterBand::coversTarget(int left, int top, int right, int bottom) const {
    for (const PixelRect& limit : m_limits)
        if (left > limit.left || top > limit.top || right < limit.right || bottom < limit.bottom)
            return false;
    return true;
}

// The result can be reversed when nothing is visible, so callers test for emptiness. The far side
// is added in double to avoid float rounding. x = 1.4 and w = 2 cover pixels 1 and 2.
RasterBand::PixelRect RasterBand::pixelsOf(const RasterRect& rect) const {
    return PixelRect{std::max(m_clipLeft, firstPixel(rect.x)), std::max(m_clipTop, firstPixel(rect.y)),
                     std::min(m_clipRight, firstPixel(static_cast<double>(rect.x) + rect.w)),
                     std::min(m_clipBottom, firstPixel(static_cast<double>(rect.y) + rect.h))};
}

// Must run before the pixels in box are written, or the underlay would later be painted over them.
// paintsEveryPixel is a promise that box ends up fully overwritten; then the underlay beneath it
// is skipped for good.
void RasterBand::prepareDraw(const PixelRect& box, bool paintsEveryPixel) {
    if (m_unpainted.empty())
        return;
    // Keeps the parts of each unpainted rectangle outside box (at most four of them).
    m_scratchRects.clear();
    for (const PixelRect& r : m_unpainted) {
        PixelRect overlap{std::max(r.left, box.left), std::max(r.top, box.top), std::min(r.right, box.right),
                          std::min(r.bottom, box.bottom)};
        if (overlap.left >= overlap.right || overlap.top >= overlap.bottom) {
            m_scratchRects.push_back(r);
            continue;
        }
        // What box draws over is either hidden for good or needs the underlay beneath it now.
        if (!paintsEveryPixel)
            paintUnderlay(overlap);
        // Top and bottom strips take the full width, left and right just the overlap's rows, so
        // the pieces do not overlap. Cutting 20,20..60,60 out of 0,0..100,100 leaves 0,0..100,20,
        // then 0,60..100,100, then 0,20..20,60 and 60,20..100,60.
        if (r.top < overlap.top)
            m_scratchRects.push_back(PixelRect{r.left, r.top, r.right, overlap.top});
        if (overlap.bottom < r.bottom)
            m_scratchRects.push_back(PixelRect{r.left, overlap.bottom, r.right, r.bottom});
        if (r.left < overlap.left)
            m_scratchRects.push_back(PixelRect{r.left, overlap.top, overlap.left, overlap.bottom});
        if (overlap.right < r.right)
            m_scratchRects.push_back(PixelRect{overlap.right, overlap.top, r.right, overlap.bottom});
    }
    // Swapping keeps the storage of both lists for the next call.
    m_unpainted.swap(m_scratchRects);
    // Many small holes cost more to track than to paint.
    if (m_unpainted.size() > kMaxUnpaintedRects)
        flush();
}

void RasterBand::fillRect(const RasterRect& destination, Color4B color, RasterBlend blend) {
    if (!m_target)
        return;
    // Opaque colour blended normally hides what is below, so it can count as a replacement and
    // spare the underlay.
    if (blend == RasterBlend::Normal && color.a == 255)
        blend = RasterBlend::Replace;
    PixelRect box = pixelsOf(destination);
    if (box.left >= box.right || box.top >= box.bottom)
        return;
    // Nothing drawn so far would remain visible, so the fill becomes the new underlay and the
    // waiting one is forgotten.
    if (blend == RasterBlend::Replace && coversTarget(box.left, box.top, box.right, box.bottom)) {
        clear(color);
        return;
    }
    forEachLimit([&] {
        // Worked out again because forEachLimit has narrowed the clip since box was taken.
        PixelRect part = pixelsOf(destination);
        if (part.left >= part.right || part.top >= part.bottom)
            return;
        prepareDraw(part, blend == RasterBlend::Replace);
        drawFill(destination, color, blend);
    });
}

// Paints within the clip alone, without regard to limits or underlay; fillRect and paintUnderlay
// see to those.
void RasterBand::drawFill(const RasterRect& destination, Color4B color, RasterBlend blend) {
    PixelRect box = pixelsOf(destination);
    if (box.left >= box.right || box.top >= box.bottom)
        return;
    SpanFunction span = spanFor(Kind::Solid, blend);
    SpanState state;
    state.color = packArgb(color);
    for (int y = box.top; y < box.bottom; ++y)
        span(row(y) + box.left, box.right - box.left, Sampler{}, state);
}

// opaqueInside is in target pixels and is the caller's promise that the drawn result hides
// everything there, tint and blend included; it is not checked here. An empty box promises
// nothing.
void RasterBand::copyRect(const RasterImage& image, const RasterRect& source, const RasterRect& destination, bool flipX,
                          bool flipY, Color4B tint, RasterBlend blend, const RasterBox& opaqueInside) {
    if (!m_target || !image.pixels || image.width <= 0 || image.height <= 0)
        return;
    // Also keeps zero out of drawCopy's divisions by the destination size.
    if (destination.w <= 0 || destination.h <= 0 || source.w <= 0 || source.h <= 0)
        return;
    PixelRect box = pixelsOf(destination);
    if (box.left >= box.right || box.top >= box.bottom)
        return;
    bool opaque = blend == RasterBlend::Replace || (blend == RasterBlend::Normal && image.opaque && tint.a == 255);
    if (opaque)
        blend = RasterBlend::Replace;
    if (opaque && coversTarget(box.left, box.top, box.right, box.bottom)) {
        // A full-screen backdrop: painted later, and only where nothing opaque lands on it.
        m_underlay = Underlay{true, 0, image, source, destination, flipX, flipY, tint};
        startUnderlay();
        return;
    }
    forEachLimit([&] {
        PixelRect part = pixelsOf(destination);
        if (part.left >= part.right || part.top >= part.bottom)
            return;
        PixelRect inside{std::max(part.left, opaqueInside.left), std::max(part.top, opaqueInside.top),
                         std::min(part.right, opaqueInside.right), std::min(part.bottom, opaqueInside.bottom)};
        if (inside.left < inside.right && inside.top < inside.bottom)
            prepareDraw(inside, true); // first, so the rest below paints only around it
        // With the inside already taken off the unpainted list, this paints the underlay just
        // under the border that may be see-through.
        prepareDraw(part, opaque);
        drawCopy(image, source, destination, flipX, flipY, tint, blend);
    });
}

void RasterBand::drawCopy(const RasterImage& image, const RasterRect& source, const RasterRect& destination, bool flipX,
                          bool flipY, Color4B tint, RasterBlend blend) {
    PixelRect box = pixelsOf(destination);
    if (box.left >= box.right || box.top >= box.bottom)
        return;
    int left = box.left, top = box.top, bottom = box.bottom, right = box.right;
    // Texels per target pixel: a source 32 wide drawn 64 wide gives 0.5.
    double scaleX = static_cast<double>(source.w) / destination.w;
    double scaleY = static_cast<double>(source.h) / destination.h;
    // Tiny float differences still count as unscaled, so a one-to-one copy avoids the bilinear
    // spans even for a smooth image.
    bool scaled = std::fabs(scaleX - 1) > 1e-4 || std::fabs(scaleY - 1) > 1e-4;
    bool bilinear = image.smooth && scaled;
    bool tinted = !isWhite(tint);
    SpanFunction span =
        bilinear ? bilinearSpanFor(tinted, blend) : spanFor(tinted ? Kind::TextureTinted : Kind::Texture, blend);
    // Texel coordinate of a pixel centre; bilinear sampling centres its 2 x 2 footprint there.
    double centreShift = bilinear ? 0.5 : 0.0;
    double stepX = flipX ? -scaleX : scaleX;
    // A flipped axis starts at the source's far side and steps back: for a source of 0..32 at
    // scale 1, the first centre falls at 32 - 0.5 = 31.5, in texel 31.
    double startX = flipX ? source.x + source.w : source.x;
    double stepY = flipY ? -scaleY : scaleY;
    double startY = flipY ? source.y + source.h : source.y;
    SpanState state;
    state.color = packArgb(tint);
    state.du = toFixed(stepX);
    int unclippedLeft = firstPixel(destination.x);
    state.u = stepped(toFixed(startX + (unclippedLeft + 0.5 - destination.x) * stepX - centreShift), state.du,
                      left - unclippedLeft);
    Sampler sampler = samplerFor(image);
    auto bound = [](double value, int32_t most) { return std::clamp(static_cast<int32_t>(value), int32_t{0}, most); };
    // The tolerance keeps float noise from letting in a neighbouring texel of an atlas: 15.9995
    // counts as 16. A source from 16 with width 16 gives bounds 16..31. Both minima are taken
    // while the maxima still describe the whole image.
    sampler.minX = bound(std::floor(source.x + 1e-3), sampler.maxX);
    sampler.minY = bound(std::floor(source.y + 1e-3), sampler.maxY);
    // Held at or above the minimum, so even a sliver of a source leaves one texel to sample.
    sampler.maxX =
        std::max(sampler.minX, bound(std::ceil(static_cast<double>(source.x) + source.w - 1e-3) - 1, sampler.maxX));
    sampler.maxY =
        std::max(sampler.minY, bound(std::ceil(static_cast<double>(source.y) + source.h - 1e-3) - 1, sampler.maxY));
    for (int y = top; y < bottom; ++y) {
        // Worked out afresh from y instead of added up, so no error builds up and the clip's top
        // has no influence.
        state.v = toFixed(startY + (y + 0.5 - destination.y) * stepY - centreShift);
        span(row(y) + left, right - left, sampler, state);
    }
}

// Takes three or four corners in order round the shape, in either direction. Positions are target
// pixels; u and v are fractions of the image.
void RasterBand::drawConvex(const RasterImage* image, const RasterVertex* corners, int count, RasterBlend blend) {
    if (!m_target)
        return;
    if (image && (!image->pixels || image->width <= 0 || image->height <= 0))
        return;
    forEachLimit([&] { drawShape(image, corners, count, blend); });
}

void RasterBand::drawShape(const RasterImage* image, const RasterVertex* corners, int count, RasterBlend blend) {
    const RasterVertex& a = corners[0];
    const RasterVertex& b = corners[1];
    const RasterVertex& c = corners[2];
    double abx = static_cast<double>(b.x) - a.x, aby = static_cast<double>(b.y) - a.y;
    double acx = static_cast<double>(c.x) - a.x, acy = static_cast<double>(c.y) - a.y;
    // Twice the signed area of a, b, c, and the divisor of the gradients below. Near zero the
    // three corners lie on a line and the shape is skipped, whatever a fourth corner adds.
    double det = abx * acy - acx * aby;
    if (std::fabs(det) < 1e-9)
        return;

    Edge edges[4];
    int edgeCount = 0;
    float minY = a.y, maxY = a.y;
    for (int k = 0; k < count; ++k) {
        minY = std::min(minY, corners[k].y);
        maxY = std::max(maxY, corners[k].y);
        if (Edge::make(corners[k], corners[(k + 1) % count], edges[edgeCount]))
            ++edgeCount;
    }
    int top = std::max(m_clipTop, firstPixel(minY));
    int bottom = std::min(m_clipBottom, firstPixel(maxY));
    if (top >= bottom || m_clipLeft >= m_clipRight)
        return;
    float minX = a.x, maxX = a.x;
    for (int k = 1; k < count; ++k) {
        minX = std::min(minX, corners[k].x);
        maxX = std::max(maxX, corners[k].x);
    }
    // Claims no full coverage even for an opaque shape, since its slanted sides leave parts of
    // this bounding box showing the underlay.
    prepareDraw(
        PixelRect{std::max(m_clipLeft, firstPixel(minX)), top, std::min(m_clipRight, firstPixel(maxX) + 1), bottom},
        false);

    // Screen-space gradients of an attribute from its values at a, b and c.
    auto gradient = [&](double qa, double qb, double qc, double& perX, double& perY) {
        // Solves the plane through three corner values. With a (0, 0), b (4, 0), c (0, 4) and
        // values 0, 8, 0, det is 16, perX is 8 * 4 / 16 = 2 and perY is 0.
        perX = ((qb - qa) * acy - (qc - qa) * aby) / det;
        perY = ((qc - qa) * abx - (qb - qa) * acx) / det;
    };
    // A fourth corner's colour and texture coordinates are not read: it gets what the plane
    // through the first three yields there, so its own values should agree with that plane.
    bool shaded = !sameColor(a.color, b.color) || !sameColor(a.color, c.color);
    Kind kind = image ? (shaded             ? Kind::TextureShaded
                         : isWhite(a.color) ? Kind::Texture
                                            : Kind::TextureTinted)
                      : (shaded ? Kind::SolidShaded : Kind::Solid);
    if (!image && !shaded && a.color.a == 255 && blend == RasterBlend::Normal)
        blend = RasterBlend::Replace;
    // Replace is excepted because it still has to write its transparent pixels.
    if (!shaded && blend != RasterBlend::Replace && a.color.a == 0)
        return;
    RowsFunction paintRows = rowsFor(kind, blend);
    Sampler sampler = image ? samplerFor(*image) : Sampler{};

    double uPerX = 0, uPerY = 0, vPerX = 0, vPerY = 0;
    if (image) {
        double w = image->width, h = image->height;
        gradient(a.u * w, b.u * w, c.u * w, uPerX, uPerY);
        gradient(a.v * h, b.v * h, c.v * h, vPerX, vPerY);
    }
    double cPerX[4] = {0, 0, 0, 0}, cPerY[4] = {0, 0, 0, 0};
    auto channels = [](const Color4B& color) {
        return std::array<double, 4>{static_cast<double>(color.a), static_cast<double>(color.r),
                                     static_cast<double>(color.g), static_cast<double>(color.b)};
    };
    std::array<double, 4> ca = channels(a.color), cb = channels(b.color), cc = channels(c.color);
    if (shaded)
        for (int k = 0; k < 4; ++k)
            gradient(ca[k], cb[k], cc[k], cPerX[k], cPerY[k]);

    SpanState state;
    state.color = packArgb(a.color);
    state.du = toFixed(uPerX);
    state.dv = toFixed(vPerX);
    for (int k = 0; k < 4; ++k)
        state.dc[k] = toFixed(cPerX[k]);
    double uAtA = image ? a.u * image->width : 0, vAtA = image ? a.v * image->height : 0;

    // Rows whose pixel centre y + 0.5 lies in [topY, bottomY) of an edge: [first, end).
    int edgeFirst[4], edgeEnd[4];
    // A side from y = 1.2 to 4.7 owns rows 1 to 4. Sides that meet at a corner round it alike, so
    // one stops exactly where the next begins.
    for (int k = 0; k < edgeCount; ++k) {
        edgeFirst[k] = firstPixel(edges[k].topY);
        edgeEnd[k] = firstPixel(edges[k].bottomY);
    }
    // Rows are set up a batch at a time, then painted: the set-up of one row does not wait
    // for the last row's span, and the spans' calls do not spill it.
    constexpr int kBatchRows = 64;
    SpanRow rows[kBatchRows];
    RowSetUp setUp{};
    setUp.clipLeft = m_clipLeft;
    setUp.clipRight = m_clipRight;
    setUp.pixels = static_cast<std::uint8_t*>(m_target->pixels);
    setUp.pitch = m_target->pitch;
    setUp.ax = a.x;
    setUp.ay = a.y;
    setUp.image = image != nullptr;
    setUp.shaded = shaded;
    setUp.uAtA = uAtA;
    setUp.uPerX = uPerX;
    setUp.uPerY = uPerY;
    setUp.vAtA = vAtA;
    setUp.vPerX = vPerX;
    setUp.vPerY = vPerY;
    for (int k = 0; k < 4; ++k) {
        setUp.c[k] = ca[k];
        setUp.cPerX[k] = cPerX[k];
        setUp.cPerY[k] = cPerY[k];
    }
    setUp.state = &state;
    int y = top;
    // Each pass covers rows crossed by the same sides. A triangle with a long side over rows 0..10
    // and short ones over 0..4 and 4..10 takes two passes. runEnd is always beyond y, because each
    // candidate for it is, so the loop moves on.
    while (y < bottom) {
        // The edges crossing row y, in order, and the rows until that set changes.
        int active[4];
        int activeCount = 0;
        int runEnd = bottom;
        for (int k = 0; k < edgeCount; ++k) {
            if (edgeFirst[k] > y) {
                runEnd = std::min(runEnd, edgeFirst[k]);
            } else if (y < edgeEnd[k]) {
                active[activeCount++] = k;
                runEnd = std::min(runEnd, edgeEnd[k]);
            }
        }
        if (activeCount == 0) {
            y = runEnd;
            continue;
        }
        // Keeps the batch within the rows array; a run of 200 rows goes in batches of 64, 64, 64
        // and 8.
        runEnd = std::min(runEnd, y + kBatchRows);
        for (int i = 0; i < activeCount; ++i)
            setUp.edges[i] = &edges[active[i]];
        setUp.edgeCount = activeCount;
        int rowCount = setUpRows(setUp, y, runEnd, rows);
        y = runEnd;
        paintRows(rows, rowCount, sampler, state);
    }
}

} // namespace engine
