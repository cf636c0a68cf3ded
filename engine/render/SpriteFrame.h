// A picture inside a texture: its rectangle, rotation in the atlas and trimming.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // rect: where the (trimmed) picture sits in the texture, in texture pixels, origin top-left,
    // with its upright size. rotated: stored turned 90 degrees clockwise. offset: trimmed centre
    // minus untrimmed centre, y up. originalSize: the untrimmed size. Autoreleased; null without texture.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    // An untrimmed, unrotated frame covering rect.
    static SpriteFrame* create(Texture* texture, const Rect& rect);

    Texture* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }

    // Where the trimmed picture sits inside the untrimmed box, y up.
    Rect getTrimmedBox() const { return trimmedBox(m_rect.size, m_offset, m_originalSize); }
    // Normalised texture coordinate of a point of the upright trimmed picture given as fractions
    // (s from left to right, t from bottom to top).
    Vec2 texCoordAt(float s, float t) const { return texCoordAt(m_texture.get(), m_rect, m_rotated, s, t); }

    static Rect trimmedBox(const Size& trimmedSize, const Vec2& offset, const Size& originalSize);
    static Vec2 texCoordAt(const Texture* texture, const Rect& rect, bool rotated, float s, float t);

private:
    SpriteFrame() = default;

    RefPtr<Texture> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

} // namespace engine
