// Where the design space lands in an output of another size: scaled evenly and centred, the
// rest left as a border (shapes keep their proportions), or stretched to fill the output.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

struct Viewport {
    enum class Fit {
        Letterbox, // even scale, centred: bars above and below or at the sides
        Stretch,   // each axis scaled on its own to fill the output (exact fit)
    };

    // output is in pixels, origin top-left; a degenerate size gives the identity.
    static Viewport fit(const Size& design, const Size& output, Fit fit);

    // Output pixels per design unit on each axis.
    float scaleX = 1;
    float scaleY = 1;
    // The design space's top-left corner in output pixels.
    float left = 0;
    float top = 0;
    // The design space's extent in output pixels.
    float width = 0;
    float height = 0;

    // Design point (origin bottom-left, y up) to output pixel (origin top-left, y down).
    Vec2 toOutput(const Vec2& design) const { return Vec2(left + design.x * scaleX, top + height - design.y * scaleY); }
    // Output pixel to design point; points in the border fall outside 0..design size.
    Vec2 toDesign(float x, float y) const { return Vec2((x - left) / scaleX, (top + height - y) / scaleY); }
    // True when the design space fills the whole output (no border to paint or clip away).
    bool fillsOutput(const Size& output) const;
};

} // namespace engine
