// Shows part of a sprite: a radial sweep from 12 o'clock or a bar growing from a midpoint.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

#include <vector>

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Shows nothing at first (percentage 0, radial). Null without a sprite.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    // The sprite is drawn in the timer's own space: its position and anchor are not used,
    // its colour and opacity are multiplied with the timer's.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite.get(); }
    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    // Radial: counter-clockwise instead of clockwise. Bar: grows towards the midpoint's other side.
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }
    // Fractions of the content box: the radial centre, or the point a bar grows from.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return m_midpoint; }
    // Bar only: how much each axis follows the percentage (1, 0): only the width changes.
    void setBarChangeRate(const Vec2& rate) { m_barChangeRate = rate; }
    const Vec2& getBarChangeRate() const { return m_barChangeRate; }

    // The triangles drawn now, in node space (empty when nothing shows).
    void buildGeometry(std::vector<Vertex>& vertices, std::vector<int>& indices) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ProgressTimer() = default;

private:
    void buildRadial(const Rect& box, std::vector<Vertex>& vertices, std::vector<int>& indices) const;
    void buildBar(const Rect& box, std::vector<Vertex>& vertices, std::vector<int>& indices) const;
    Vertex vertexAt(const Rect& box, const Vec2& point, const Color4B& color) const;
    Color4B vertexColor() const;

    RefPtr<Sprite> m_sprite;
    Type m_type = Type::Radial;
    float m_percentage = 0;
    bool m_reverse = false;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_barChangeRate{1, 1};
    mutable std::vector<Vertex> m_vertices; // reused by draw
    mutable std::vector<int> m_indices;
};

} // namespace engine
