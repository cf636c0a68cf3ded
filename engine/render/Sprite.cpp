// Sprite set-up and its single quad.
#include "engine/render/Sprite.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

// Builds sprites from a texture, an image file or a cached frame and turns their state into one
// textured quad. The factories pass a new sprite to an init method, and these end in
// setTextureRect or setSpriteFrame, which set the texture rectangle, rotation, trim offset and
// content size together. When drawing, getQuad combines getPictureBox for positions with
// texCoordAtFraction for texture coordinates, and draw moves the corners to world space. The
// content size doubles as the untrimmed size of the picture, so the trim geometry depends on it.
Sprite* Sprite::create() {
    return initAndAutorelease(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    Texture* texture = TextureCache::getInstance()->addImage(file);
    return initAndAutorelease(new Sprite(), [texture](Sprite* s) {
        // A null texture is paired with an empty rectangle, so initialisation still succeeds and
        // the sprite has size zero.
        Rect whole = texture ? Rect(Vec2(), texture->getContentSize()) : Rect();
        return s->initWithTexture(texture, whole, false);
    });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Texture* texture = TextureCache::getInstance()->addImage(file);
    return initAndAutorelease(new Sprite(), [texture, rect](Sprite* s) {
        return s->initWithTexture(texture, texture ? rect : Rect(), false);
    });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        ENGINE_LOG_ERROR("SPRITE: no sprite frame named %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    return initAndAutorelease(new Sprite(), [frame](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return initAndAutorelease(new Sprite(), [texture](Sprite* s) {
        Rect whole = texture ? Rect(Vec2(), texture->getContentSize()) : Rect();
        return s->initWithTexture(texture, whole, false);
    });
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    return initAndAutorelease(
        new Sprite(), [texture, rect, rotated](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect(), false);
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Stored before setTextureRect, which tests m_texture to choose between the given size and
    // zero.
    m_texture = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated()))
        return false;
    // initWithTexture has left the offset at zero and the content size at the trimmed size; this
    // second step puts in the frame's own offset and untrimmed size.
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    m_texture = texture;
    setTextureRect(texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

void Sprite::setTexture(const std::string& file) {
    setTexture(TextureCache::getInstance()->addImage(file));
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rotated = rotated;
    // A plain rectangle carries no trimming, so an offset left from an earlier frame must not
    // shift the new picture.
    m_offset = Vec2();
    setContentSize(m_texture ? untrimmedSize : Size());
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    m_texture = frame->getTexture();
    m_rect = frame->getRect();
    m_rotated = frame->isRotated();
    m_offset = frame->getOffset();
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        ENGINE_LOG_ERROR("SPRITE: no sprite frame named %s", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // Gives null when the sprite has no texture, because SpriteFrame::create refuses one.
    return SpriteFrame::create(m_texture.get(), m_rect, m_rotated, m_offset, getContentSize());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Compares by value, so an equal frame made separately also matches. The untrimmed size and
    // the flips are not compared.
    return frame && frame->getTexture() == m_texture.get() && frame->getRect() == m_rect &&
           frame->isRotated() == m_rotated && frame->getOffset() == m_offset;
}

Rect Sprite::getPictureBox() const {
    if (!m_texture)
        return Rect();
    Rect box = SpriteFrame::trimmedBox(m_rect.size, m_offset, getContentSize());
    const Size& size = getContentSize();
    if (m_flippedX)
        box.origin.x = size.width - box.origin.x - box.size.width;
    if (m_flippedY)
        box.origin.y = size.height - box.origin.y - box.size.height;
    return box;
}

Vec2 Sprite::texCoordAtFraction(float s, float t) const {
    // A flip swaps the sampled edges: s = 0 then reads what s = 1 read before. This mirrors the
    // pixels, while getPictureBox mirrors only where the trimmed box sits, so a flipped trimmed
    // picture needs both.
    return SpriteFrame::texCoordAt(m_texture.get(), m_rect, m_rotated, m_flippedX ? 1 - s : s, m_flippedY ? 1 - t : t);
}

Color4B Sprite::getVertexColor() const {
    const Color3B& color = getDisplayedColor();
    return Color4B{color.r, color.g, color.b, getDisplayedOpacity()};
}

bool Sprite::getQuad(Vertex corners[4]) const {
    if (!m_texture || m_rect.size.width <= 0 || m_rect.size.height <= 0)
        return false;
    Rect box = getPictureBox();
    Color4B color = getVertexColor();
    static constexpr float kFractions[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        float s = kFractions[i][0];
        float t = kFractions[i][1];
        // Uses the unflipped fractions, since the box is already mirrored and the corner order
        // must stay the same.
        corners[i].position = Vec2(box.getMinX() + s * box.size.width, box.getMinY() + t * box.size.height);
        corners[i].color = color;
        corners[i].texCoord = texCoordAtFraction(s, t);
    }
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (getDisplayedOpacity() == 0)
        return;
    Vertex corners[4];
    if (!getQuad(corners))
        return;
    // getQuad works in node space, so the transform is applied to this local copy just before it
    // is submitted.
    for (Vertex& corner : corners)
        corner.position = nodeToWorld.apply(corner.position);
    renderer.drawQuad(m_texture.get(), corners, m_blend);
}

} // namespace engine
