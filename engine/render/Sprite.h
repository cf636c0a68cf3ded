// A textured quad node: a whole image, a rectangle of it, or a (trimmed, rotated) sprite frame.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

#include <string>

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite: size zero, draws nothing until given a texture or frame.
    static Sprite* create();
    // The whole image, through the texture cache. A missing or corrupt file gives an empty
    // sprite (logged by the cache), not null, so callers go on.
    static Sprite* create(const std::string& file);
    // A rectangle of the image (texture pixels, origin top-left).
    static Sprite* create(const std::string& file, const Rect& rect);
    // A frame of the sprite-frame cache; null (logged) when no such frame is cached.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);

    bool init() override;
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows the whole new texture (null empties the sprite).
    void setTexture(Texture* texture);
    void setTexture(const std::string& file);
    Texture* getTexture() const { return m_texture.get(); }
    // An untrimmed rectangle of the current texture; the content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rotated; }

    // Takes texture, rectangle, rotation, offset and untrimmed size (the content size) from frame.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // A frame describing what is shown now (made on demand).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // Mirrors the picture inside its content box.
    void setFlippedX(bool flipped) { m_flippedX = flipped; }
    void setFlippedY(bool flipped) { m_flippedY = flipped; }
    bool isFlippedX() const { return m_flippedX; }
    bool isFlippedY() const { return m_flippedY; }

    void setBlendMode(BlendMode blend) { m_blend = blend; }
    BlendMode getBlendMode() const { return m_blend; }

    // The drawn quad in node space: bottom-left, bottom-right, top-right, top-left, with
    // texture coordinates and the displayed colour. False when there is nothing to draw.
    bool getQuad(Vertex corners[4]) const;
    // The part of the content box the picture covers (the trimmed box), in node space.
    Rect getPictureBox() const;
    // Texture coordinate at a point given as fractions of the picture box (flips applied).
    Vec2 texCoordAtFraction(float s, float t) const;
    // Displayed colour and opacity as a vertex colour.
    Color4B getVertexColor() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Sprite() = default;

private:
    RefPtr<Texture> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    bool m_flippedX = false;
    bool m_flippedY = false;
    BlendMode m_blend = BlendMode::Normal;
};

} // namespace engine
