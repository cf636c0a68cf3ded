// Solid shapes built once and drawn every frame: lines, rectangles, polygons, circles, dots.
#pragma once

#include "engine/base/Color.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();

    // A line of the given width (design units) with square ends.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float width = 1);
    // A line with round ends of the given radius.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // Outline of the rectangle spanned by two opposite corners.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color, float width = 1);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A simple polygon (convex or not, either winding) filled with fillColor and outlined
    // with borderWidth of borderColor centred on its edges (0 for no outline).
    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    // Outline of a closed polyline.
    void drawPoly(const Vec2* points, int count, bool closed, const Color4F& color, float width = 1);
    // Circle outline; angle (radians) turns the segments, drawLineToCenter adds a radius line.
    void drawCircle(const Vec2& centre, float radius, float angle, int segments, bool drawLineToCenter,
                    const Color4F& color, float width = 1);
    void drawSolidCircle(const Vec2& centre, float radius, float angle, int segments, const Color4F& color);
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    // Forgets every shape.
    void clear();

    void setBlendMode(BlendMode blend) { m_blend = blend; }
    // Triangles in node space, three vertices each (tests and hit checks read them).
    const std::vector<Vertex>& getTriangles() const { return m_triangles; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    DrawNode() = default;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4B& color);
    void addThickLine(const Vec2& from, const Vec2& to, float width, const Color4B& color);

    std::vector<Vertex> m_triangles;
    std::vector<Vertex> m_scratch; // world-space copy made by draw
    BlendMode m_blend = BlendMode::Normal;
};

} // namespace engine
