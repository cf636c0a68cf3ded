// Sprite frame geometry.
#include "engine/render/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    if (!texture)
        return nullptr;
    auto* frame = new SpriteFrame();
    frame->m_texture = texture;
    frame->m_rect = rect;
    frame->m_rotated = rotated;
    frame->m_offset = offset;
    frame->m_originalSize = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

Rect SpriteFrame::trimmedBox(const Size& trimmedSize, const Vec2& offset, const Size& originalSize) {
    // The trimmed bottom-left, y up, in the untrimmed box: ((W - w) / 2 + ox, (H - h) / 2 + oy).
    return Rect((originalSize.width - trimmedSize.width) / 2 + offset.x,
                (originalSize.height - trimmedSize.height) / 2 + offset.y, trimmedSize.width, trimmedSize.height);
}

Vec2 SpriteFrame::texCoordAt(const Texture* texture, const Rect& rect, bool rotated, float s, float t) {
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0)
        return Vec2();
    float px = 0;
    float py = 0;
    if (rotated) {
        // Stored turned clockwise: the upright bottom-left is the atlas top-left of the footprint,
        // the upright top edge runs down the footprint's right column.
        px = rect.origin.x + t * rect.size.height;
        py = rect.origin.y + s * rect.size.width;
    } else {
        px = rect.origin.x + s * rect.size.width;
        py = rect.origin.y + (1 - t) * rect.size.height;
    }
    return Vec2(px / static_cast<float>(texture->getPixelsWide()), py / static_cast<float>(texture->getPixelsHigh()));
}

} // namespace engine
