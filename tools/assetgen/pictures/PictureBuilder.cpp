// The change search. Each candidate alters one item, is rendered only inside
// the region the item can reach, and is kept when its exact pixel difference
// passes the fairness rules with a margin (the texture is stored lossy).
#include "tools/assetgen/pictures/PictureBuilder.h"

#include "tools/assetgen/pictures/SceneRenderer.h"
#include "tools/assetgen/pictures/SeenChangeCounter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace assetgen::pictures {
namespace {

// Finds ten separate changes to one composed scene and cuts a patch for each. Every try alters a
// fresh copy of the scene, renders the affected region onto a shared variant surface, measures the
// difference from the base, and then restores that region. The surface must equal the base at the
// start of each try, or an earlier change would leak into the next patch. The accepted patches are
// sorted by strength and checked as a set, and when a scene fails, build starts over with another
// one.
constexpr int kPatchCount = 10;
constexpr int kSceneAttempts = 6;
// Tries that are skipped early count as well, so this bounds the loop even when nearly all items
// are used up.
constexpr int kChangeAttempts = 600;
// Margins over the rules, so lossy coding cannot push a patch over a limit.
constexpr double kMinStrong = 0.24;
// Areas are shares of the whole picture and include the margin: of 360000 pixels these limits are
// 684 and 10080, roughly 26 x 26 and 100 x 100.
constexpr double kMinArea = 0.0019;
constexpr double kMaxArea = 0.028;
constexpr int kGap = 14;
// Unchanged pixels around the change: the outer 2 form the seam border, and
// 2 more keep the lossy codec's 2 x 2 colour blocks off the change.
constexpr int kMargin = 4;

// The rectangle includes the margin. The strong count is the one for normal vision and serves only
// to order the patches.
struct Candidate {
    PixelRect rect;
    int strong = 0;
    ChangeKind change = ChangeKind::Remove;
};

// Disc that an item can paint on, around its centre.
struct Circle {
    double x, y, r;
};

// A recoloured item must stand out in every vision, not just in hue: the new
// colour keeps this many levels from the old one in each, half as much again
// as the strong threshold, for the shading and soft edges of the drawing.
constexpr int kRecolourStep = 60;

// Clamps before scaling, since a value outside 0 to 1 would wrap around in the 8-bit cast. A value
// of 0.5 becomes 128.
Rgb8 toRgb8(const Rgb& c) {
    const auto level = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {level(c.r), level(c.g), level(c.b)};
}

// One channel that is far enough apart is sufficient, but every vision needs one. Differences of
// 50, 40 and 40 fail, although their sum is well over the step.
bool apartInEveryVision(const Rgb& a, const Rgb& b) {
    for (int v = 0; v < kVisionCount; ++v) {
        const Rgb8 x = seenAs(static_cast<Vision>(v), toRgb8(a)), y = seenAs(static_cast<Vision>(v), toRgb8(b));
        if (std::max({std::abs(x[0] - y[0]), std::abs(x[1] - y[1]), std::abs(x[2] - y[2])}) < kRecolourStep)
            return false;
    }
    return true;
}

// Turns the hue by 100 to 260 degrees, so it ends up at least 100 away in either direction.
// Saturation never drops below the old one, and a grey is raised to at least 0.5.
Rgb recolour(Rng& rng, const Rgb& c) {
    double h, s, v;
    toHsv(c, h, s, v);
    for (int i = 0; i < 12; ++i) {
        const Rgb n = hsv(h + rng.uniform(100, 260), std::max(s, rng.uniform(0.5, 0.85)),
                          std::clamp(v + rng.uniform(-0.45, 0.45), 0.25, 0.95));
        if (apartInEveryVision(n, c))
            return n;
    }
    // This last resort is not tested against the visions; a result that is too weak is dropped
    // later by the count of strong pixels.
    return v > 0.5 ? darker(c, 0.6) : lighter(c, 0.6);
}

// Applies one change to item `index`; records where pixels may change.
bool applyChange(const ThemeArt& art, Rng& rng, Scene& scene, std::size_t index, ChangeKind kind,
                 std::vector<Circle>& reach) {
    // This reference dies when the item list is erased from or inserted into, so Remove and Add
    // return without using it again.
    Item& item = scene.items[index];
    // The old place always counts first, because pixels the item leaves behind change too.
    reach.push_back({item.x, item.y, art.extent(item)});
    switch (kind) {
    case ChangeKind::Remove:
        scene.items.erase(scene.items.begin() + static_cast<long>(index));
        return true;
    case ChangeKind::Add: {
        // The chosen item only lends its size and stays as it is, so its own circle is dropped.
        reach.clear();
        const double size = item.size * rng.uniform(0.8, 1.1);
        const double x = rng.uniform(30, kPictureSize - 30), y = rng.uniform(30, kPictureSize - 30);
        Item added = art.makeItem(rng, scene, x, y, size);
        // Uses the position of the new item, not the drawn x and y, since the theme may move it,
        // for example onto a shelf.
        reach.push_back({added.x, added.y, art.extent(added)});
        insertByDepth(scene.items, added);
        return true;
    }
    case ChangeKind::Recolour:
        // The shape stays the same, so the first circle already covers the change.
        item.colour = recolour(rng, item.colour);
        return true;
    case ChangeKind::Resize:
        // Sizes near the old one are left out on purpose of the ranges: the item grows by at least
        // 35 percent or shrinks by at least 30.
        item.size *= rng.chance(0.5) ? rng.uniform(1.35, 1.55) : rng.uniform(0.55, 0.7);
        break;
    case ChangeKind::Turn:
        // The angle moves by 0.6 to 1.3 radians, about 34 to 74 degrees, in either direction.
        if (item.turnable)
            item.angle += (rng.chance(0.5) ? 1 : -1) * rng.uniform(0.6, 1.3);
        else
            item.mirror = !item.mirror;
        break;
    case ChangeKind::Swap: {
        // Redraws up to six times until the kind differs and gives up otherwise, so a theme may
        // well fail here.
        Item swapped = item;
        for (int i = 0; i < 6 && swapped.kind == item.kind; ++i)
            swapped = art.makeItem(rng, scene, item.x, item.y, item.size);
        if (swapped.kind == item.kind)
            return false;
        // Puts the replacement back on the old centre, because makeItem may have moved it.
        swapped.x = item.x;
        swapped.y = item.y;
        item = swapped;
        break;
    }
    case ChangeKind::Detail: {
        const int count = art.detailCount(item);
        if (count < 2)
            return false;
        // A step from 1 to count - 1 can never come back to the same variant. With four variants,
        // detail 3 and step 2 give 1; with two, detail 2 and step 1 give 1, which flips the
        // parity.
        item.detail = (item.detail + rng.range(1, count - 1)) % count;
        break;
    }
    }
    reach.push_back({item.x, item.y, art.extent(item)});
    return true;
}

// Joins the circles into one rectangle with 3 spare pixels per side, clipped to the picture. A
// single circle at 100, 100 with radius 30 gives x = 67 and w = 66.
PixelRect regionOf(const std::vector<Circle>& reach) {
    double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
    for (const Circle& c : reach) {
        x1 = std::min(x1, c.x - c.r);
        y1 = std::min(y1, c.y - c.r);
        x2 = std::max(x2, c.x + c.r);
        y2 = std::max(y2, c.y + c.r);
    }
    PixelRect r;
    r.x = std::max(0, static_cast<int>(std::floor(x1)) - 3);
    r.y = std::max(0, static_cast<int>(std::floor(y1)) - 3);
    r.w = std::min(kPictureSize, static_cast<int>(std::ceil(x2)) + 3) - r.x;
    r.h = std::min(kPictureSize, static_cast<int>(std::ceil(y2)) + 3) - r.y;
    return r;
}

bool nearAny(const PixelRect& r, const std::vector<Candidate>& accepted, int gap) {
    return std::any_of(accepted.begin(), accepted.end(), [&](const Candidate& c) {
        return rectsNear(r.x, r.y, r.w, r.h, c.rect.x, c.rect.y, c.rect.w, c.rect.h, gap);
    });
}

// Bounding box of every changed pixel inside region; false when none.
bool diffBox(cairo_surface_t* base, cairo_surface_t* variant, const PixelRect& region, PixelRect& box) {
    const int stride = cairo_image_surface_get_stride(base) / 4;
    const auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(base));
    const auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(variant));
    // Starts inside out, so the first changed pixel sets all four sides, and x2 stays -1 when
    // there is none.
    int x1 = region.x + region.w, y1 = region.y + region.h, x2 = -1, y2 = -1;
    for (int y = region.y; y < region.y + region.h; ++y) {
        for (int x = region.x; x < region.x + region.w; ++x) {
            // Compares the colour bytes only; the top byte is masked off.
            if (((a[y * stride + x] ^ b[y * stride + x]) & 0xffffff) == 0)
                continue;
            x1 = std::min(x1, x);
            x2 = std::max(x2, x);
            y1 = std::min(y1, y);
            y2 = std::max(y2, y);
        }
    }
    if (x2 < 0)
        return false;
    // Both ends are inclusive, hence the + 1: columns 10 to 14 are 5 wide.
    box = {x1, y1, x2 - x1 + 1, y2 - y1 + 1};
    return true;
}

// Strong changes inside the inset, in every vision.
SeenChangeCounter seenChanges(cairo_surface_t* base, cairo_surface_t* variant, const PixelRect& inset) {
    const int stride = cairo_image_surface_get_stride(base) / 4;
    const auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(base));
    const auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(variant));
    const auto rgb = [](std::uint32_t p) {
        return Rgb8{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                    static_cast<std::uint8_t>(p)};
    };
    // Counts with the strength threshold of the plain rules; the margin lies in the share of
    // pixels demanded later.
    SeenChangeCounter counter(FairnessLimits{}.strongDiff);
    for (int y = inset.y; y < inset.y + inset.h; ++y)
        for (int x = inset.x; x < inset.x + inset.w; ++x)
            counter.add(rgb(a[y * stride + x]), rgb(b[y * stride + x]));
    return counter;
}

RgbaImage crop(const RgbaImage& image, const PixelRect& r) {
    RgbaImage out;
    out.width = r.w;
    out.height = r.h;
    out.pixels.resize(static_cast<std::size_t>(r.w) * r.h * 4);
    for (int y = 0; y < r.h; ++y)
        std::copy_n(image.at(r.x, r.y + y), static_cast<std::size_t>(r.w) * 4, out.at(0, y));
    return out;
}

// Repeated entries act as weights: Remove has two chances in five at first, Recolour two in seven
// later.
ChangeKind pickChange(Rng& rng, int acceptedSoFar) {
    // Early picks lean bold (whole items), later ones subtle (colour, size).
    static const ChangeKind bold[] = {ChangeKind::Remove, ChangeKind::Swap, ChangeKind::Add, ChangeKind::Remove,
                                      ChangeKind::Recolour};
    static const ChangeKind subtle[] = {ChangeKind::Recolour, ChangeKind::Resize, ChangeKind::Turn,  ChangeKind::Detail,
                                        ChangeKind::Recolour, ChangeKind::Swap,   ChangeKind::Remove};
    if (acceptedSoFar < 4)
        return bold[rng.range(0, 4)];
    return subtle[rng.range(0, 6)];
}

} // namespace

// Each attempt has its own random stream, named by the key and the attempt number. The output may
// have been written even when the result is false, so use it only on success.
bool PictureBuilder::build(std::uint64_t seed, const std::string& key, BuiltPicture& out) const {
    for (int attempt = 0; attempt < kSceneAttempts; ++attempt) {
        Rng rng(seed, key + "#" + std::to_string(attempt));
        if (tryScene(rng, out))
            return true;
    }
    return false;
}

bool PictureBuilder::tryScene(Rng& rng, BuiltPicture& out) const {
    const Scene scene = m_art.compose(rng);
    if (scene.items.empty())
        return false;
    const SceneRenderer renderer(m_art, scene);
    std::vector<Candidate> accepted;
    std::vector<RgbaImage> patchPixels;
    // Released after the loop; a return added in between would leak it.
    cairo_surface_t* variant = renderer.copyBase();
    const int stride = cairo_image_surface_get_stride(variant);
    const auto restore = [&](const PixelRect& r) {
        const unsigned char* src = cairo_image_surface_get_data(renderer.base());
        unsigned char* dst = cairo_image_surface_get_data(variant);
        for (int y = r.y; y < r.y + r.h; ++y)
            std::copy_n(src + y * stride + r.x * 4, static_cast<std::size_t>(r.w) * 4, dst + y * stride + r.x * 4);
        // Cairo has to be told that the pixels were written directly, past its drawing calls.
        cairo_surface_mark_dirty(variant);
    };
    // An item is changed at most once. Add is exempt because it leaves the chosen item alone. The
    // indices stay valid since the scene itself is never altered.
    std::vector<char> used(scene.items.size(), 0);
    for (int tries = 0; tries < kChangeAttempts && static_cast<int>(accepted.size()) < kPatchCount; ++tries) {
        const ChangeKind kind = pickChange(rng, static_cast<int>(accepted.size()));
        const std::size_t index = static_cast<std::size_t>(rng.range(0, static_cast<int>(scene.items.size()) - 1));
        if (used[index] && kind != ChangeKind::Add)
            continue;
        const double extent = m_art.extent(scene.items[index]);
        if (extent < 8 || extent > 75)
            continue;
        Scene changed = scene;
        std::vector<Circle> reach;
        if (!applyChange(m_art, rng, changed, index, kind, reach))
            continue;
        const PixelRect region = regionOf(reach);
        // Saves rendering for hopeless cases: more than 40320 pixels, four times the largest
        // patch.
        if (region.w * region.h > 4 * kMaxArea * kPictureSize * kPictureSize)
            continue;
        if (nearAny(region, accepted, kGap))
            continue;
        // From here on every path must reach restore; the early exits all lie above this line.
        renderer.renderRegion(changed, variant, region);
        PixelRect box;
        const bool changedPixels = diffBox(renderer.base(), variant, region, box);
        // A difference that touches the region's border, other than at the picture's edge, may
        // continue outside it, and the patch would then show a cut-off change.
        const bool touchesEdge =
            changedPixels && ((box.x == region.x && region.x > 0) || (box.y == region.y && region.y > 0) ||
                              (box.x + box.w == region.x + region.w && region.x + region.w < kPictureSize) ||
                              (box.y + box.h == region.y + region.h && region.y + region.h < kPictureSize));
        // A 30 x 20 box becomes 38 x 28, or 1064 pixels, a share of about 0.003, which is within
        // the limits.
        const PixelRect rect{box.x - kMargin, box.y - kMargin, box.w + 2 * kMargin, box.h + 2 * kMargin};
        const double area = static_cast<double>(rect.w) * rect.h / (kPictureSize * kPictureSize);
        bool ok = changedPixels && !touchesEdge && rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= kPictureSize &&
                  rect.y + rect.h <= kPictureSize && area >= kMinArea && area <= kMaxArea &&
                  !nearAny(rect, accepted, kGap);
        int strong = 0;
        if (ok) {
            // Leaves out the 2 pixel seam border. The 38 x 28 patch keeps 34 x 24, or 816 pixels,
            // of which at least 196 must be strong even in the vision that sees the fewest.
            const PixelRect inset{rect.x + 2, rect.y + 2, rect.w - 4, rect.h - 4};
            const SeenChangeCounter seen = seenChanges(renderer.base(), variant, inset);
            strong = seen.count(Vision::Normal);
            ok = seen.weakestCount() >= kMinStrong * inset.w * inset.h;
        }
        if (ok) {
            accepted.push_back({rect, strong, kind});
            // Must come before restore, which wipes the change from the surface.
            patchPixels.push_back(crop(imageFromSurface(variant), rect));
            if (kind != ChangeKind::Add)
                used[index] = 1;
        }
        restore(region);
    }
    cairo_surface_destroy(variant);
    if (static_cast<int>(accepted.size()) < kPatchCount)
        return false;

    std::vector<std::size_t> order(accepted.size());
    std::iota(order.begin(), order.end(), 0);
    // Strongest first; equal counts keep the order in which they were found. Sorting indices
    // leaves accepted and patchPixels in step.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return accepted[a].strong > accepted[b].strong; });
    out = BuiltPicture{};
    out.picture = imageFromSurface(renderer.base());
    for (std::size_t i : order) {
        out.patches.push_back({std::move(patchPixels[i]), accepted[i].rect.x, accepted[i].rect.y});
        out.changes.push_back(accepted[i].change);
    }
    // Tests the finished set against the plain rules without the margins. A failure makes build go
    // on to the next scene.
    return checkPatchSet(out.picture, out.patches, FairnessLimits{}).empty();
}

} // namespace assetgen::pictures
