// Draws textured, tinted triangles and upright rectangles into an ARGB8888 surface: the software
// targets' drawing path, several times cheaper than SDL's generic triangle filler. Draws are
// recorded and painted at flush, band by band of rows, the bands spread over a few threads;
// each band replays the draws in order, so the pixels do not depend on the thread count.
#pragma once

#include "engine/base/Color.h"

#include <cstdint>
#include <memory>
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

class RasterBand;
class RasterWorkers;

// Pixel rule everywhere: a pixel is drawn when its centre lies inside the shape (left and top
// edges inclusive), so triangles sharing an edge never draw a pixel twice.
// Used from one thread at a time; the threads it starts only ever run inside flush.
class SoftwareRasterizer {
public:
    SoftwareRasterizer();
    ~SoftwareRasterizer();
    SoftwareRasterizer(const SoftwareRasterizer&) = delete;
    SoftwareRasterizer& operator=(const SoftwareRasterizer&) = delete;

    // target must be ARGB8888; it stays owned by the caller. Null draws nothing. Draws still
    // pending for the previous target are dropped (flush first to keep them).
    void setTarget(SDL_Surface* target);
    SDL_Surface* getTarget() const { return m_target; }

    // Restricts drawing to [left, right) x [top, bottom) in target pixels.
    void setClip(int left, int top, int right, int bottom);
    void resetClip();

    // Fills the target with color. Deferred like every opaque full-target copy: the pixels
    // are painted only where a later draw needs what lies beneath, or at flush, and never where
    // opaque rectangles hide them (a backdrop under two opaque pictures is mostly not drawn).
    void clear(Color4B color);
    // Paints every draw since the last flush; call before anyone else reads or writes the
    // target, and before a picture drawn since the last flush is changed or freed (textures
    // see to that through flushAllReading).
    void flush();
    // Flushes every rasteriser with pending draws that read pixels (a picture about to change).
    static void flushAllReading(const void* pixels);

    // Threads that paint at flush, the caller included: DIFFARO_RENDER_THREADS when set (1 keeps
    // everything on the calling thread), else up to 4. Helpers start at the first flush that
    // has several bands to paint and are joined when the rasteriser goes away.
    void setThreadCount(int threads);
    int getThreadCount() const { return m_threadCount; }
    // Rows per band; fixed, so the same draws give the same pixels with any thread count.
    static constexpr int kBandRows = 48;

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
    enum class Op : std::uint8_t { Clear, Fill, Copy, Convex };
    struct Command {
        Op op = Op::Clear;
        RasterBlend blend = RasterBlend::Replace;
        bool hasImage = false;
        bool flipX = false, flipY = false;
        std::uint8_t cornerCount = 0;
        int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
        int firstRow = 0, endRow = 0; // no pixel outside these rows is touched
        float width = 0;              // pixels across, roughly: what a row of it costs
        Color4B color{255, 255, 255, 255};
        RasterImage image;
        RasterRect source, destination;
        RasterVertex corners[4];
    };

    // Queues command, which touches nothing outside rows [top, bottom) (before clipping).
    void record(Command& command, double top, double bottom);
    void notePicture(const RasterImage& image);
    void paintBand(int band);
    void orderBands();
    void drawShape(const RasterImage* image, const RasterVertex* corners, int count, RasterBlend blend);

    SDL_Surface* m_target = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_clipLeft = 0;
    int m_clipTop = 0;
    int m_clipRight = 0;
    int m_clipBottom = 0;
    int m_threadCount = 1;
    std::vector<Command> m_commands;
    std::vector<const void*> m_pictures; // pixels the pending commands read
    std::vector<std::unique_ptr<RasterBand>> m_bands;
    std::vector<double> m_bandCosts;
    std::vector<int> m_bandOrder; // costliest first, so no thread is left with a heavy band at the end
    std::unique_ptr<RasterWorkers> m_workers;
};

} // namespace engine
