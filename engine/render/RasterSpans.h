// Internal to the software rasteriser: how a row of pixels is read, blended and written.
#pragma once

#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <cstdint>

namespace engine::raster {

using std::int32_t;
using std::uint32_t;

// What colours a span: one colour, colours shaded across it, a picture (tinted or shaded).
enum class Kind { Solid, SolidShaded, Texture, TextureTinted, TextureShaded };

struct Sampler {
    const std::uint8_t* pixels = nullptr;
    int pitch = 0;
    // Texels outside these bounds are never read (a frame's neighbours in its atlas).
    int32_t minX = 0;
    int32_t minY = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;

    const uint32_t& raw(int32_t x, int32_t y) const {
        return reinterpret_cast<const uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch)[x];
    }
    // The raw texel under 16.16 coordinates, kept inside the bounds.
    uint32_t clamped(int32_t u, int32_t v) const {
        return raw(std::clamp(u >> 16, minX, maxX), std::clamp(v >> 16, minY, maxY));
    }
};

// Where a span starts and how its attributes step per pixel (16.16 fixed point).
struct SpanState {
    int32_t u = 0, v = 0, du = 0, dv = 0;
    int32_t c[4] = {0, 0, 0, 0};  // a, r, g, b
    int32_t dc[4] = {0, 0, 0, 0}; // per pixel
    uint32_t color = 0;           // constant colour or tint, ARGB
};

// Draws n pixels at d.
using SpanFunction = void (*)(uint32_t*, int, const Sampler&, const SpanState&);

SpanFunction spanFor(Kind kind, RasterBlend blend);

// One row of a shape: its first pixel, its length, and the attributes at that pixel (c is read
// for shaded kinds only). No initialisers: shapes keep batches of them on the stack.
struct SpanRow {
    uint32_t* pixels;
    int count;
    int32_t u, v;
    int32_t c[4];
};
// Draws count rows, each as spanFor's function draws it with the row's start in place of
// state's; what stays the same from row to row is set up once.
using RowsFunction = void (*)(const SpanRow*, int, const Sampler&, const SpanState&);
RowsFunction rowsFor(Kind kind, RasterBlend blend);
// Rows of scaled rectangles sampled bilinearly (v fixed along the row).
SpanFunction bilinearSpanFor(bool tinted, RasterBlend blend);

// The busiest loops take eight pixels a step where the processor has AVX2, unless
// DIFFARO_RASTER_SSE2=1 was set at start; false keeps every loop at four (both give the same
// pixels). Returns whether the eight-pixel loops are now in use.
bool setWideSpans(bool wide);
bool wideSpans();

} // namespace engine::raster
