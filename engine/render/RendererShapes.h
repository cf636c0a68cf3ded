// How both drawing paths read the output-space triangles they are given: six vertices that form
// an upright rectangle or a parallelogram go out as one shape, the rest one triangle at a time.
#pragma once

#include "engine/base/Color.h"

#include <SDL.h>

#include <cstddef>
#include <vector>

namespace engine {

class Texture;

// Two triangles that form an upright, evenly coloured, unrotated quad: one rectangle.
struct UprightRect {
    float x, y, w, h;                         // output pixels
    float sourceX, sourceY, sourceW, sourceH; // texels, mirrored by the flips
    bool flipX, flipY;
    Color4B color;
};

// Two triangles a b c, a c d over a parallelogram of one colour, affine in texture.
bool isParallelogram(const SDL_Vertex* six);
bool findUprightRect(Texture* texture, const SDL_Vertex* six, UprightRect& rect);

// Walks the triangles in order: onRect(rect) for six vertices that form an upright rectangle;
// with parallelograms, onParallelogram(six) for six that form one; otherwise onTriangle(three).
template <typename OnRect, typename OnParallelogram, typename OnTriangle>
void forEachShape(Texture* texture, const std::vector<SDL_Vertex>& triangles, bool parallelograms, OnRect&& onRect,
                  OnParallelogram&& onParallelogram, OnTriangle&& onTriangle) {
    std::size_t i = 0;
    UprightRect rect{};
    while (i < triangles.size()) {
        const SDL_Vertex* six = &triangles[i];
        bool sixLeft = i + 6 <= triangles.size();
        if (sixLeft && findUprightRect(texture, six, rect)) {
            onRect(rect);
            i += 6;
        } else if (parallelograms && sixLeft && isParallelogram(six)) {
            onParallelogram(six);
            i += 6;
        } else {
            onTriangle(six);
            i += 3;
        }
    }
}

} // namespace engine
