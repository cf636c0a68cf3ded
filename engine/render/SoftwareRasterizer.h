// Draws textured, tinted triangles and upright rectangles into an ARGB8888 surface: the software
// targets' drawing path, several times cheaper than SDL's generic triangle filler. Draws are
// recorded and painted at flush, band by band of rows, the bands spread over a few threads;
// each band replays the draws in order, so the pixels do not depend on the thread count.
#pragma once

#include "engine/base/Color.h"

#include <cstddef>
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

// A source picture of ARGB8888 pixels, the target's own order; the rasteriser only reads it.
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

// Whole target pixels [left, right) x [top, bottom).
struct RasterBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class RasterBand;
class RasterDamage;
class RasterChanges;
class RasterWorkers;
struct RasterCommand;

// Pixel rule everywhere: a pixel is drawn when its centre lies inside the shape (left and top
// edges inclusive), so triangles sharing an edge never draw a pixel twice.
// Used from one thread at a time; the threads it starts only ever run inside flush.
class SoftwareRasterizer {
public:
    SoftwareRasterizer();
    ~SoftwareRasterizer();
    SoftwareRasterizer(const SoftwareRasterizer&) = delete;
    SoftwareRasterizer& operator=(const SoftwareRasterizer&) = delete;

    // ARGB8888, or XRGB8888 (a window's surface).
    static bool canDrawInto(const SDL_Surface* target);
    // target must be one canDrawInto accepts; it stays owned by the caller. Null draws nothing. Draws still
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
    // Flushes every rasteriser with pending draws that read pixels (a picture about to change),
    // and makes past draws of those pixels count as changed for damage tracking.
    static void flushAllReading(const void* pixels);

    // Damage tracking (off by default): a frame's draws are compared with the last frame's and
    // only the pixels under draws that differ are painted again, so a frame that changed nothing
    // paints nothing. The target must keep the last frame's pixels between frames. The pixels
    // are those of painting every draw: each pixel's draws are the same in the same order.
    void setDamageTracking(bool on);
    bool isDamageTracking() const { return m_damageTracking; }
    // Starts a frame: the draws recorded until the next beginFrame are one frame.
    void beginFrame();
    // The next frame paints the whole target (its pixels were lost or changed by someone else).
    void invalidate() { m_invalid = true; }
    // What this frame has painted so far, as disjoint boxes top to bottom (the whole target for
    // any paint without damage tracking); valid until the next draw, flush or frame.
    const std::vector<RasterBox>& getFrameDamage();
    long long getFrameDamageArea();
    // The frame damage less the boxes whose pixels came out as they were before the frame (a
    // gauge moved by less than a pixel): what a window must present. Boxes of large damage
    // count as changed without being compared.
    const std::vector<RasterBox>& getChangedDamage();

    // Retained backdrop (on unless DIFFARO_RASTER_RETAIN=0): each band keeps a copy of its pixels
    // after the longest run of leading draws that two frames running began with, and a frame that
    // begins with that run again starts its bands from the copies and paints only the rest. One
    // target-sized buffer, made at the first copy; turning it off frees it.
    void setRetaining(bool on);
    bool isRetaining() const { return m_retaining; }
    struct RetainStats {
        std::size_t prefix = 0; // leading draws the bands' copies hold (0: none this frame)
        int restoredBands = 0;  // bands started from their copy
        int savedBands = 0;     // bands that made their copy
    };
    // What the retained backdrop did in this frame's first paint.
    const RetainStats& getRetainStats() const { return m_retainStats; }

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
    using Command = RasterCommand;

    // Queues command, which touches nothing outside [left, right) x [top, bottom) (before clipping).
    void record(Command& command, double left, double top, double right, double bottom);
    void notePicture(const RasterImage& image);
    // Paints the pending draws; boxes limits them (null: everywhere they reach).
    void paint(const std::vector<RasterBox>* boxes);
    void paintBand(int band);
    void paintCommands(RasterBand& band, const RasterBox& reach, std::size_t from, std::size_t to);
    // At a frame's first paint: how much of the retained run the frame begins with.
    void prepareRetained();
    void dropRetained();
    void orderBands();
    void drawShape(const RasterImage* image, const RasterVertex* corners, int count, RasterBlend blend);
    void markStale(const void* pixels);
    struct Extent;
    // The opaque middle and the visible part of a copy's source, found once per picture.
    const Extent& extentOf(const RasterImage& image, const RasterRect& source);

    SDL_Surface* m_target = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_clipLeft = 0;
    int m_clipTop = 0;
    int m_clipRight = 0;
    int m_clipBottom = 0;
    int m_threadCount = 1;
    bool m_damageTracking = false;
    bool m_invalid = true;
    bool m_painted = false; // this frame's first paint is done
    bool m_lastUsedThreads = false;
    std::vector<Command> m_commands; // recorded, not yet painted
    std::vector<Command> m_frame;    // painted this frame
    std::vector<Command> m_previous; // the last frame
    std::unique_ptr<RasterDamage> m_paintDamage;
    std::unique_ptr<RasterDamage> m_frameDamage;
    std::unique_ptr<RasterDamage> m_changedDamage;
    std::unique_ptr<RasterChanges> m_changes;             // the pixels of the paint's boxes before it
    const std::vector<RasterBox>* m_paintBoxes = nullptr; // limits of the paint under way
    std::vector<int> m_jobBands;
    std::vector<const void*> m_pictures; // pixels the pending commands read
    struct Extent {
        const void* pixels;
        RasterBox texels;  // the source rectangle searched
        RasterBox opaque;  // its opaque middle
        RasterBox visible; // where its alpha is not 0
    };
    std::vector<Extent> m_extents; // until the pixels change or go
    std::vector<std::unique_ptr<RasterBand>> m_bands;
    std::vector<double> m_bandCosts;

    bool m_retaining = true;
    std::vector<Command> m_retained;       // the leading run the bands' copies hold a part of
    std::vector<std::uint32_t> m_snapshot; // the copies: the target's pixels, rows packed
    std::vector<std::size_t> m_bandHeld;   // per band: leading draws its copy holds (0: no copy)
    std::vector<std::uint8_t> m_bandRestored;
    std::vector<std::uint8_t> m_bandSaved;
    std::size_t m_retainLength = 0; // in the paint under way: what every band holds or copies now
    bool m_retainSave = false;      // bands without a copy of m_retainLength draws make one now
    RetainStats m_retainStats;

    std::unique_ptr<RasterWorkers> m_workers;
};

} // namespace engine
