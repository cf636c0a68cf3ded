// Internal to the software rasteriser: draws straight into a band of rows of an ARGB8888
// surface, never touching a pixel outside it. Bands of one target share nothing but read-only
// pictures, so they can be drawn at the same time.
#pragma once

#include "engine/render/SoftwareRasterizer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace engine {

class RasterBand {
public:
    // target must be ARGB8888; rows [top, bottom) are this band's. Null draws nothing.
    void setTarget(SDL_Surface* target, int top, int bottom);

    // The only pixels painted until the next call: disjoint rectangles inside the band (the whole
    // band when not called). A clear resets what lies beneath to the clear colour there only.
    void setLimits(const RasterBox* boxes, int count);
    void resetLimits();
    // The smallest box holding every limit; empty (left == right) when there is none.
    RasterBox getLimitBounds() const;

    // Restricts drawing to [left, right) x [top, bottom), always inside the band.
    void setClip(int left, int top, int right, int bottom);
    void resetClip();

    // Fills the band with color, deferred as SoftwareRasterizer::clear describes.
    void clear(Color4B color);
    // Paints whatever of the deferred fill or copy is still owed.
    void flush();
    // snapshot: the target's pixels, rows of width packed. save copies the whole band there
    // (flush first); restore brings its pixels back inside the limits, in place of any draw.
    void save(std::uint32_t* snapshot) const;
    void restore(const std::uint32_t* snapshot);

    void fillRect(const RasterRect& destination, Color4B color, RasterBlend blend);
    // opaqueInside: pixels the copy paints opaquely (see RasterCommand), where nothing beneath
    // is painted.
    void copyRect(const RasterImage& image, const RasterRect& source, const RasterRect& destination, bool flipX,
                  bool flipY, Color4B tint, RasterBlend blend, const RasterBox& opaqueInside = RasterBox{});
    // Convex shape of count (3 or 4) corners; attributes follow the plane of the first three.
    void drawConvex(const RasterImage* image, const RasterVertex* corners, int count, RasterBlend blend);

private:
    using PixelRect = RasterBox;
    // The deferred fill or copy over the whole band.
    struct Underlay {
        bool isImage = false;
        std::uint32_t color = 0;
        RasterImage image;
        RasterRect source, destination;
        bool flipX = false, flipY = false;
        Color4B tint{255, 255, 255, 255};
    };
    static constexpr std::size_t kMaxUnpaintedRects = 32;

    void startUnderlay();
    void paintUnderlay(const PixelRect& area);
    // Before drawing over box (inside the clip): the underlay is painted beneath it, or, when
    // the draw paints every pixel of box opaquely, dropped there.
    void prepareDraw(const PixelRect& box, bool paintsEveryPixel);
    PixelRect pixelsOf(const RasterRect& rect) const;
    void drawFill(const RasterRect& destination, Color4B color, RasterBlend blend);
    // drawConvex inside the current clip alone.
    void drawShape(const RasterImage* image, const RasterVertex* corners, int count, RasterBlend blend);
    void drawCopy(const RasterImage& image, const RasterRect& source, const RasterRect& destination, bool flipX,
                  bool flipY, Color4B tint, RasterBlend blend);
    // The box covers every limit: an opaque draw there replaces everything beneath.
    bool coversTarget(int left, int top, int right, int bottom) const;
    // Runs draw once per limit that meets the clip, with the clip narrowed to that limit.
    template <typename Draw> void forEachLimit(Draw draw);
    std::uint32_t* row(int y) const;

    SDL_Surface* m_target = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_rowTop = 0;
    int m_rowBottom = 0;
    int m_clipLeft = 0;
    int m_clipTop = 0;
    int m_clipRight = 0;
    int m_clipBottom = 0;
    std::vector<PixelRect> m_limits;
    Underlay m_underlay;
    std::vector<PixelRect> m_unpainted; // disjoint parts of the band the underlay has yet to reach
    std::vector<PixelRect> m_scratchRects;
};

} // namespace engine
