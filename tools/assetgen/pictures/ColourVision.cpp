// Machado, Oliveira and Fernandes (2009), severity 1.0. Their matrices act on
// linear RGB, so colours are decoded from sRGB, transformed, clamped to the
// display's gamut and encoded again. Each row sums to 1: greys stay grey.
#include "tools/assetgen/pictures/ColourVision.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen::pictures {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

constexpr Matrix kMatrices[kVisionCount] = {
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}},
    {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}},
    {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}},
    // Relative luminance (sRGB primaries) in every channel: the picture in grey.
    {{{0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}}},
};

const char* const kNames[kVisionCount] = {"normal", "protan", "deutan", "tritan", "lightness"};

double decode(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double encode(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// Lookup tables: every pixel of every patch goes through them several times.
// The encoding table has 16 bits of linear input, finer than one 8-bit step
// even near black where the sRGB curve is steepest.
constexpr int kLinearSteps = 65535;

struct Tables {
    std::array<double, 256> linear{};
    std::vector<std::uint8_t> encoded;
    Tables() : encoded(kLinearSteps + 1) {
        for (int i = 0; i < 256; ++i)
            linear[static_cast<std::size_t>(i)] = decode(i / 255.0);
        for (int i = 0; i <= kLinearSteps; ++i)
            encoded[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(std::lround(encode(static_cast<double>(i) / kLinearSteps) * 255));
    }
};

const Tables& tables() {
    static const Tables instance; // built once; C++ guarantees thread-safe initialisation
    return instance;
}

} // namespace

const char* visionName(Vision vision) {
    return kNames[static_cast<int>(vision)];
}

bool parseVision(const std::string& name, Vision& vision) {
    for (int i = 0; i < kVisionCount; ++i)
        if (name == kNames[i]) {
            vision = static_cast<Vision>(i);
            return true;
        }
    return false;
}

Rgb8 seenAs(Vision vision, const Rgb8& colour) {
    if (vision == Vision::Normal)
        return colour;
    const Tables& t = tables();
    const Matrix& m = kMatrices[static_cast<int>(vision)];
    const double linear[3] = {t.linear[colour[0]], t.linear[colour[1]], t.linear[colour[2]]};
    Rgb8 out{};
    for (int row = 0; row < 3; ++row) {
        const auto& r = m[static_cast<std::size_t>(row)];
        const double v = std::clamp(r[0] * linear[0] + r[1] * linear[1] + r[2] * linear[2], 0.0, 1.0);
        out[static_cast<std::size_t>(row)] = t.encoded[static_cast<std::size_t>(std::lround(v * kLinearSteps))];
    }
    return out;
}

RgbaImage seenAs(Vision vision, const RgbaImage& image) {
    RgbaImage out = image;
    for (std::size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
        const Rgb8 seen = seenAs(vision, {out.pixels[i], out.pixels[i + 1], out.pixels[i + 2]});
        std::copy(seen.begin(), seen.end(), out.pixels.begin() + static_cast<long>(i));
    }
    return out;
}

} // namespace assetgen::pictures
