// Progress geometry: a triangle fan clipped to the picture, or a sub-rectangle of it.
#include "engine/render/ProgressTimer.h"
#include "engine/base/Create.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace engine {

// Shows part of a sprite's picture according to a percentage, either as a clock-like sweep or as a
// bar. Each draw rebuilds the shape through buildGeometry, which picks buildRadial or buildBar,
// and then moves the vertices to world space. The sprite supplies the texture, picture box, blend
// mode and base colour, while this node supplies the transform, tint and opacity. An empty index
// list is the signal that there is nothing to draw.
ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return initAndAutorelease(new ProgressTimer(), [&](ProgressTimer* timer) { return timer->initWithSprite(sprite); });
}

// A missing sprite fails creation, although setSprite accepts null later on.
bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite || !Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

// The size is taken at the time of this call, and both shapes measure the midpoint against it.
// With null the size becomes empty and buildGeometry produces nothing.
void ProgressTimer::setSprite(Sprite* sprite) {
    m_sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

// The limit keeps the radial sweep within one full turn.
void ProgressTimer::setPercentage(float percentage) {
    m_percentage = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    m_midpoint = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

Color4B ProgressTimer::vertexColor() const {
    Color4B sprite = m_sprite->getVertexColor();
    const Color3B& own = getDisplayedColor();
    // Multiplies two bytes as fractions of 255, rounding to nearest: 255 with 128 stays 128, and
    // 128 with 128 gives 64. The product is computed as int, so it does not overflow a byte.
    auto mul = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>((a * b + 127) / 255); };
    return Color4B{mul(sprite.r, own.r), mul(sprite.g, own.g), mul(sprite.b, own.b),
                   mul(sprite.a, getDisplayedOpacity())};
}

// Maps a point to its fraction of the picture box, so the picture is cut off rather than squeezed.
// In a box starting at x = 10 with width 40, x = 30 gives 0.5.
Vertex ProgressTimer::vertexAt(const Rect& box, const Vec2& point, const Color4B& color) const {
    float s = box.size.width > 0 ? (point.x - box.getMinX()) / box.size.width : 0;
    float t = box.size.height > 0 ? (point.y - box.getMinY()) / box.size.height : 0;
    return Vertex{point, color, m_sprite->texCoordAtFraction(s, t)};
}

// Both lists are cleared before any early return, so stale geometry from the previous draw cannot
// survive.
void ProgressTimer::buildGeometry(std::vector<Vertex>& vertices, std::vector<int>& indices) const {
    vertices.clear();
    indices.clear();
    if (!m_sprite || !m_sprite->getTexture() || m_percentage <= 0)
        return;
    Rect box = m_sprite->getPictureBox();
    if (box.size.width <= 0 || box.size.height <= 0)
        return;
    if (m_type == Type::Radial)
        buildRadial(box, vertices, indices);
    else
        buildBar(box, vertices, indices);
}

// Builds a fan around the centre: the point at 12 o'clock, each box corner the sweep has passed,
// then the point where the sweep ends. At 25 percent in a 100 by 100 box with a central midpoint,
// that is (50, 50), (50, 100), (100, 100) and (100, 50), or two triangles.
void ProgressTimer::buildRadial(const Rect& box, std::vector<Vertex>& vertices, std::vector<int>& indices) const {
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    const Size& size = getContentSize();
    // The centre may not leave the picture, or the fan would not cover it.
    Vec2 centre(std::clamp(m_midpoint.x * size.width, box.getMinX(), box.getMaxX()),
                std::clamp(m_midpoint.y * size.height, box.getMinY(), box.getMaxY()));
    float sweep = m_percentage / 100 * kTwoPi;
    // Mirrors x in both helpers below; they must agree, or corners and boundary points would run
    // in opposite directions.
    float side = m_reverse ? -1.0f : 1.0f;

    // Angles run from 12 o'clock, clockwise (counter-clockwise when reversed).
    auto angleOf = [&](const Vec2& p) {
        // Passing x before y puts zero at the top and a quarter turn at the right. The left side
        // comes out as a negative quarter and is lifted to three quarters.
        float angle = std::atan2(side * (p.x - centre.x), p.y - centre.y);
        return angle < 0 ? angle + kTwoPi : angle;
    };
    auto boundaryAt = [&](float angle) {
        Vec2 dir(side * std::sin(angle), std::cos(angle));
        // The ray stops at the nearest edge it faces. Components close to zero are skipped to
        // avoid huge quotients; a unit direction always has one that is large enough, so reach is
        // always set.
        float reach = std::numeric_limits<float>::max();
        if (dir.x > 1e-6f)
            reach = std::min(reach, (box.getMaxX() - centre.x) / dir.x);
        if (dir.x < -1e-6f)
            reach = std::min(reach, (box.getMinX() - centre.x) / dir.x);
        if (dir.y > 1e-6f)
            reach = std::min(reach, (box.getMaxY() - centre.y) / dir.y);
        if (dir.y < -1e-6f)
            reach = std::min(reach, (box.getMinY() - centre.y) / dir.y);
        return centre + dir * reach;
    };

    struct Corner {
        float angle;
        Vec2 point;
    };
    std::vector<Corner> corners;
    for (Vec2 corner : {Vec2(box.getMinX(), box.getMinY()), Vec2(box.getMaxX(), box.getMinY()),
                        Vec2(box.getMaxX(), box.getMaxY()), Vec2(box.getMinX(), box.getMaxY())}) {
        // When the midpoint sits on a corner, that corner is already the hub of the fan and has no
        // angle of its own.
        if (corner == centre)
            continue;
        float angle = angleOf(corner);
        // Strict on both ends, since a corner at exactly 0 or at the sweep angle is already added
        // as a boundary point.
        if (angle > 0 && angle < sweep)
            corners.push_back(Corner{angle, corner});
    }
    // The corners were listed from the bottom left, not in sweep order; unsorted, the fan
    // triangles would overlap.
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });

    Color4B color = vertexColor();
    vertices.push_back(vertexAt(box, centre, color));
    vertices.push_back(vertexAt(box, boundaryAt(0), color));
    for (const Corner& corner : corners)
        vertices.push_back(vertexAt(box, corner.point, color));
    vertices.push_back(vertexAt(box, boundaryAt(sweep), color));
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
}

void ProgressTimer::buildBar(const Rect& box, std::vector<Vertex>& vertices, std::vector<int>& indices) const {
    const Size& size = getContentSize();
    float progress = m_percentage / 100;
    // Reversing mirrors the anchor: a bar growing from the left at x = 0 grows from the right at x
    // = 1 instead.
    Vec2 mid = m_reverse ? Vec2(1 - m_midpoint.x, 1 - m_midpoint.y) : m_midpoint;
    // Each axis shows (1 - rate) + rate * progress of its length, spread around the midpoint.
    float widthFraction = std::clamp(1 - m_barChangeRate.x + m_barChangeRate.x * progress, 0.0f, 1.0f);
    float heightFraction = std::clamp(1 - m_barChangeRate.y + m_barChangeRate.y * progress, 0.0f, 1.0f);
    // The hidden part is split according to the midpoint. With a width of 200, a quarter shown and
    // a midpoint of 0.5, the bar runs from 75 to 125; with a midpoint of 0 it runs from 0 to 50.
    float minX = mid.x * (1 - widthFraction) * size.width;
    float minY = mid.y * (1 - heightFraction) * size.height;
    float maxX = minX + widthFraction * size.width;
    float maxY = minY + heightFraction * size.height;
    // The bar is laid out over the content size, but the picture may cover less of it, so just the
    // overlap is kept. If there is none, both lists stay empty.
    minX = std::max(minX, box.getMinX());
    minY = std::max(minY, box.getMinY());
    maxX = std::min(maxX, box.getMaxX());
    maxY = std::min(maxY, box.getMaxY());
    if (maxX <= minX || maxY <= minY)
        return;

    Color4B color = vertexColor();
    for (Vec2 corner : {Vec2(minX, minY), Vec2(maxX, minY), Vec2(maxX, maxY), Vec2(minX, maxY)})
        vertices.push_back(vertexAt(box, corner, color));
    for (int index : {0, 1, 2, 0, 2, 3})
        indices.push_back(index);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (getDisplayedOpacity() == 0)
        return;
    buildGeometry(m_vertices, m_indices);
    if (m_indices.empty())
        return;
    // Transforms in place, which is fine because the next draw rebuilds the vertices in node
    // space.
    for (Vertex& vertex : m_vertices)
        vertex.position = nodeToWorld.apply(vertex.position);
    // The sprite and its texture are known to exist here, since buildGeometry leaves the indices
    // empty without them.
    renderer.drawTriangles(m_sprite->getTexture(), m_vertices.data(), static_cast<int>(m_vertices.size()),
                           m_indices.data(), static_cast<int>(m_indices.size()), m_sprite->getBlendMode());
}

} // namespace engine
