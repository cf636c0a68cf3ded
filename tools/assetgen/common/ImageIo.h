// Encoding and decoding of the pack's images: cairo surfaces to WebP (lossy or
// lossless, libwebp) and PNG (cairo), and decoding back to straight RGBA.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Straight (not premultiplied) RGBA, 8 bits per channel, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4

    const std::uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    std::uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Copies a cairo image surface (ARGB32 or RGB24) into straight RGBA.
RgbaImage imageFromSurface(cairo_surface_t* surface);
// A new ARGB32 surface holding the image (premultiplied); caller destroys it.
cairo_surface_t* surfaceFromImage(const RgbaImage& image);

// quality in 0..100 gives lossy WebP; quality < 0 gives lossless. The alpha
// channel is kept when the image has any pixel that is not opaque.
// nearLossless (lossless only): 100 keeps every pixel; lower lets libwebp
// nudge values it cannot tell apart by eye, for smaller files.
bool encodeWebp(const RgbaImage& image, float quality, std::vector<std::uint8_t>& out, int nearLossless = 100);
bool writeWebp(const RgbaImage& image, float quality, const std::string& path, int nearLossless = 100);
bool writeWebp(cairo_surface_t* surface, float quality, const std::string& path, int nearLossless = 100);
bool writePng(cairo_surface_t* surface, const std::string& path);

// Decoders return false (and leave image empty) on any failure.
bool decodeWebp(const std::vector<std::uint8_t>& bytes, RgbaImage& image);
bool readWebp(const std::string& path, RgbaImage& image);
bool readPng(const std::string& path, RgbaImage& image);

} // namespace assetgen
