// Draws textured, tinted triangles and upright rectangles straight into an ARGB8888 surface:
// the software targets' drawing path, several times cheaper than SDL's generic triangle filler.
#pragma once

#include "engine/base/Color.h"

#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace engine {

enum class RasterBlend {
    Replace,  // dst = src
    Normal,   // straight alpha: rgb = src * a + dst * (1 - a), alpha = a + dstA * (1 - a)
    Additive, // rgb = dst + src * a (saturating), alpha kept
};

// A source picture of RGBA32 pixels (bytes R, G, B, A); the rasteriser only reads it.
struct RasterImage {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;       // bytes per row
    bool smooth = false; // bilinear sampling for scaled rectangles
    bool opaque = false; // every alpha is 255
};

// A triangle corner in target pixels (y down); u and v run 0..1 across the picture.
struct RasterVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    Color4B color{255, 255, 255, 255};
};

struct RasterRect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

// Pixel rule everywhere: a pixel is drawn when its centre lies inside the shape (left and top
// edges inclusive), so triangles sharing an edge never draw a pixel twice.
class SoftwareRasterizer {
public:
    // target must be ARGB8888; it stays owned by the caller. Null draws nothing.
    void setTarget(SDL_Surface* target);
    SDL_Surface* getTarget() const { return m_target; }

    // Restricts drawing to [left, right) x [top, bottom) in target pixels.
    void setClip(int left, int top, int right, int bottom);
    void resetClip();

    // Fills the target with color. Deferred like every opaque full-target copy: the pixels
    // are painted only where a later draw needs what lies beneath, or at flush, and never where
    // opaque rectangles hide them (a backdrop under two opaque pictures is mostly not drawn).
    void clear(Color4B color);
    // Paints whatever is still deferred; call before anyone else reads or writes the target,
    // and before a picture drawn since the last flush is changed or freed.
    void flush();

    void fillRect(const RasterRect& destination, Color4B color, RasterBlend blend);
    // Upright copy of source (in texels) onto destination (target pixels), each channel multiplied
    // by tint; flips mirror the source. Nearest sampling at 1:1 or for hard images, else bilinear.
    void copyRect(const RasterImage& image, const RasterRect& source, const RasterRect& destination, bool flipX,
                  bool flipY, Color4B tint, RasterBlend blend);
    // One triangle, nearest sampling, colours interpolated between the corners (multiplied
    // with the picture, or the colour itself when image is null).
    void drawTriangle(const RasterImage* image, const RasterVertex corners[3], RasterBlend blend);
    // The same for four corners in order around a parallelogram whose texture coordinates and
    // colours are affine across it (d = a + c - b): one shape instead of two triangles.
    void drawParallelogram(const RasterImage* image, const RasterVertex corners[4], RasterBlend blend);

private:
    struct PixelRect {
        int left, top, right, bottom;
    };
    // The deferred full-target fill or copy.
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
    void drawCopy(const RasterImage& image, const RasterRect& source, const RasterRect& destination, bool flipX,
                  bool flipY, Color4B tint, RasterBlend blend);
    // Convex shape of count (3 or 4) corners; attributes follow the plane of the first three.
    void drawConvex(const RasterImage* image, const RasterVertex* corners, int count, RasterBlend blend);
    bool coversTarget(int left, int top, int right, int bottom) const;
    // Clears first unless this draw hides the target completely.
    std::uint32_t* row(int y) const;

    SDL_Surface* m_target = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_clipLeft = 0;
    int m_clipTop = 0;
    int m_clipRight = 0;
    int m_clipBottom = 0;
    Underlay m_underlay;
    std::vector<PixelRect> m_unpainted; // disjoint parts of the target the underlay has yet to reach
    std::vector<PixelRect> m_scratchRects;
};

} // namespace engine
