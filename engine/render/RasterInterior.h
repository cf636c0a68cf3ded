// Internal to the software rasteriser: the opaque middle of a picture, so that a backdrop need not
// be painted where a picture with soft edges hides it anyway, and its visible part, so that a
// picture's clear margins count as no change.
#pragma once

#include "engine/render/SoftwareRasterizer.h"

namespace engine::raster {

// The largest rectangle of texels with alpha 255 around the middle of texels (a box inside the
// picture); empty (left == right) when the middle texel is not opaque.
RasterBox opaqueInterior(const RasterImage& image, const RasterBox& texels);

// The smallest box holding every texel of texels whose alpha is not 0; empty when all are clear.
RasterBox visibleBounds(const RasterImage& image, const RasterBox& texels);

// Target pixels whose samples (nearest or bilinear) all fall inside interior when source (texels)
// is copied upright and unflipped onto destination; empty when there are none.
RasterBox pixelsSampling(const RasterBox& interior, const RasterRect& source, const RasterRect& destination);
// The opposite bound: every target pixel of the same copy whose samples may reach inside visible.
RasterBox pixelsReaching(const RasterBox& visible, const RasterRect& source, const RasterRect& destination);

} // namespace engine::raster
