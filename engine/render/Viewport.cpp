/*
 * Computes the scale and offset that place the design space in an output, and tells whether the
 * result leaves a border.
 */
#include "engine/render/Viewport.h"

#include <algorithm>
#include <cmath>

namespace engine {

Viewport Viewport::fit(const Size& design, const Size& output, Fit fit) {
    Viewport viewport;
    if (design.width <= 0 || design.height <= 0 || output.width <= 0 || output.height <= 0) {
        viewport.width = std::max(design.width, 0.0f);
        viewport.height = std::max(design.height, 0.0f);
        return viewport;
    }
    if (fit == Fit::Stretch) {
        viewport.scaleX = output.width / design.width;
        viewport.scaleY = output.height / design.height;
        viewport.width = output.width;
        viewport.height = output.height;
        return viewport;
    }
    // The smaller ratio lets both axes fit: 480x320 in 1920x1080 gives 4 and 3.375, so the scale
    // is 3.375, the width 1620 and left 150.
    float scale = std::min(output.width / design.width, output.height / design.height);
    viewport.scaleX = viewport.scaleY = scale;
    viewport.width = design.width * scale;
    viewport.height = design.height * scale;
    // Whole pixels: the border's edge is one crisp line, and the same on every frame.
    viewport.left = std::floor((output.width - viewport.width) / 2);
    viewport.top = std::floor((output.height - viewport.height) / 2);
    return viewport;
}

bool Viewport::fillsOutput(const Size& output) const {
    // The far edges need their own test: width 100 in an output of 101 floors left to 0 but leaves
    // a column uncovered.
    return left <= 0 && top <= 0 && left + width >= output.width && top + height >= output.height;
}

} // namespace engine
