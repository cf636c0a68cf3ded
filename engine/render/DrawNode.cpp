// Shape tessellation for DrawNode: everything becomes solid triangles in node space.
#include "engine/render/DrawNode.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Clamps before scaling, so values outside 0 to 1 cannot wrap in a byte; 0.5 becomes 128.
Color4B toBytes(const Color4F& c) {
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return Color4B{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Positive when o, a, b turn counter-clockwise with y up, negative when clockwise and zero when on
// one line.
float cross(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum with j trailing i, starting at the last point to close the outline. The sign gives
// the winding: the unit square listed counter-clockwise gives +1.
float signedArea(const std::vector<Vec2>& points) {
    float area = 0;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        area += points[j].x * points[i].y - points[i].x * points[j].y;
    return area / 2;
}

// Needs a, b, c counter-clockwise. Points on an edge count as inside, so they also stop a corner
// from being clipped.
bool insideTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Ear clipping of a simple polygon; returns index triples into points.
std::vector<int> triangulate(std::vector<Vec2> points) {
    std::vector<int> result;
    int n = static_cast<int>(points.size());
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<std::size_t>(i)] = i;
    // The ear tests assume counter-clockwise order. Reversing the indices instead of the points
    // keeps the results valid for the caller's array.
    if (signedArea(points) < 0)
        std::reverse(order.begin(), order.end());
    auto at = [&](int k) { return points[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])]; };

    int guard = 0;
    // Each pass removes one corner or leaves the loop. A convex pentagon takes two passes, and the
    // last three corners make its third triangle.
    while (order.size() > 3 && guard < n * n) {
        ++guard;
        int m = static_cast<int>(order.size());
        bool clipped = false;
        for (int k = 0; k < m; ++k) {
            int prev = (k + m - 1) % m;
            int next = (k + 1) % m;
            Vec2 a = at(prev), b = at(k), c = at(next);
            if (cross(a, b, c) <= 0)
                continue; // reflex or flat: not an ear
            bool empty = true;
            // A corner is an ear only if no other remaining point lies in its triangle; otherwise
            // the cut would cross the outline.
            for (int other = 0; other < m && empty; ++other)
                if (other != prev && other != k && other != next && insideTriangle(at(other), a, b, c))
                    empty = false;
            if (!empty)
                continue;
            result.insert(result.end(), {order[static_cast<std::size_t>(prev)], order[static_cast<std::size_t>(k)],
                                         order[static_cast<std::size_t>(next)]});
            // Drops the ear's tip. The scan then restarts, because its neighbours now form new
            // corners.
            order.erase(order.begin() + k);
            clipped = true;
            break;
        }
        if (!clipped)
            break; // self-intersecting input: keep what was found
    }
    if (order.size() == 3)
        result.insert(result.end(), order.begin(), order.end());
    return result;
}

} // namespace

DrawNode* DrawNode::create() {
    return initAndAutorelease(new DrawNode());
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    m_triangles.push_back(Vertex{a, color, Vec2()});
    m_triangles.push_back(Vertex{b, color, Vec2()});
    m_triangles.push_back(Vertex{c, color, Vec2()});
}

// Splits along the diagonal from a to c, so the corners must be given in order around the shape.
void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4B& color) {
    addTriangle(a, b, c, color);
    addTriangle(a, c, d, color);
}

// A line of zero length has no direction and adds nothing, nor does a width of zero or less.
void DrawNode::addThickLine(const Vec2& from, const Vec2& to, float width, const Color4B& color) {
    Vec2 along = to - from;
    float length = along.length();
    if (length <= 0 || width <= 0)
        return;
    Vec2 unit = along / length;
    Vec2 half = unit * (width / 2);
    Vec2 normal(-half.y, half.x);
    // Square ends reach half the width past each point, so rectangle corners close.
    Vec2 start = from - half;
    // From (0,0) to (10,0) with width 2, half is (1,0) and normal (0,1), so the quad spans x from
    // -1 to 11 and y from -1 to 1.
    Vec2 end = to + half;
    addQuad(start - normal, end - normal, end + normal, start + normal, color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float width) {
    addThickLine(from, to, width, toBytes(color));
}

// A rectangle with a dot at each end gives round caps. When both points coincide, the rectangle is
// skipped and the dots remain.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    Vec2 along = to - from;
    float length = along.length();
    if (length > 0) {
        // Dividing by length makes the perpendicular a unit vector and radius scales it, in one
        // step.
        Vec2 normal = Vec2(-along.y, along.x) * (radius / length);
        addQuad(from - normal, to - normal, to + normal, from + normal, toBytes(color));
    }
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

// destination is the opposite corner, not a size.
void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color, float width) {
    Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawPoly(corners, 4, true, color, width);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    addQuad(origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y), toBytes(color));
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (!points || count < 3) {
        ENGINE_LOG_WARN("DRAW: a polygon needs at least three points (got %d)", points ? count : 0);
        return;
    }
    // Triangle indices refer to this copy, which keeps the caller's point order.
    std::vector<Vec2> outline(points, points + count);
    if (fillColor.a > 0) {
        Color4B fill = toBytes(fillColor);
        std::vector<int> triangles = triangulate(outline);
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
            addTriangle(outline[static_cast<std::size_t>(triangles[i])],
                        outline[static_cast<std::size_t>(triangles[i + 1])],
                        outline[static_cast<std::size_t>(triangles[i + 2])], fill);
    }
    // Added after the fill so it lies on top. The border is centred on the outline, half its width
    // inside and half outside.
    if (borderWidth > 0 && borderColor.a > 0)
        drawPoly(points, count, true, borderColor, borderWidth);
}

void DrawNode::drawPoly(const Vec2* points, int count, bool closed, const Color4F& color, float width) {
    if (!points || count < 2)
        return;
    Color4B bytes = toBytes(color);
    for (int i = 0; i + 1 < count; ++i)
        addThickLine(points[i], points[i + 1], width, bytes);
    // With two points the closing line would only repeat the first one.
    if (closed && count > 2)
        addThickLine(points[count - 1], points[0], width, bytes);
}

void DrawNode::drawCircle(const Vec2& centre, float radius, float angle, int segments, bool drawLineToCenter,
                          const Color4F& color, float width) {
    // Fewer than three segments would enclose no area, and zero would divide by zero below.
    segments = std::max(segments, 3);
    std::vector<Vec2> points;
    float step = 2 * std::numbers::pi_v<float> / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        float a = angle + step * static_cast<float>(i);
        points.push_back(centre + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    drawPoly(points.data(), segments, true, color, width);
    // The first point lies at angle, in radians, so this line shows the circle's rotation.
    if (drawLineToCenter)
        drawLine(centre, points.front(), color, width);
}

// A fan of triangles around the centre, which needs no ear clipping because a circle is convex.
void DrawNode::drawSolidCircle(const Vec2& centre, float radius, float angle, int segments, const Color4F& color) {
    segments = std::max(segments, 3);
    Color4B bytes = toBytes(color);
    float step = 2 * std::numbers::pi_v<float> / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        float a0 = angle + step * static_cast<float>(i);
        float a1 = a0 + step;
        addTriangle(centre, centre + Vec2(std::cos(a0), std::sin(a0)) * radius,
                    centre + Vec2(std::cos(a1), std::sin(a1)) * radius, bytes);
    }
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    // Enough segments that the edge stays smooth at the dot's size.
    int segments = std::clamp(static_cast<int>(radius * 1.5f), 12, 96);
    // Radius 20 gives 30 segments; small dots get at least 12, and from radius 64 the count stays
    // at 96.
    drawSolidCircle(position, radius, 0, segments, color);
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    addTriangle(a, b, c, toBytes(color));
}

// Shapes add up across draw calls until this is called.
void DrawNode::clear() {
    m_triangles.clear();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_triangles.empty() || getDisplayedOpacity() == 0)
        return;
    // Works on a copy, so m_triangles stays in node space with its own colours and the transform
    // and tint do not build up from frame to frame.
    m_scratch = m_triangles;
    const Color3B& tint = getDisplayedColor();
    std::uint8_t opacity = getDisplayedOpacity();
    // Multiplies two bytes as fractions of 255, rounded to nearest: 255 leaves the other value
    // unchanged, and 128 by 128 gives 64.
    auto mul = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>((a * b + 127) / 255); };
    for (Vertex& vertex : m_scratch) {
        vertex.position = nodeToWorld.apply(vertex.position);
        vertex.color = Color4B{mul(vertex.color.r, tint.r), mul(vertex.color.g, tint.g), mul(vertex.color.b, tint.b),
                               mul(vertex.color.a, opacity)};
    }
    renderer.drawTriangles(nullptr, m_scratch.data(), static_cast<int>(m_scratch.size()), nullptr, 0, m_blend);
}

} // namespace engine
