#include "game/board/DifferenceImg.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"

#include <algorithm>

using namespace engine;

namespace {
// The patch is drawn this much smaller on every side than its frame, so its
// cut edge never shows; the tap target stays the whole frame.
constexpr float kDrawInset = 2;
} // namespace

DifferenceImg* DifferenceImg::createWithDifferenceImg(const std::string& frameName) {
    return engine::initAndAutorelease(new DifferenceImg(),
                                      [&](DifferenceImg* img) { return img->initWithDifferenceImg(frameName); });
}

bool DifferenceImg::initWithDifferenceImg(const std::string& frameName) {
    if (!Node::init())
        return false;
    m_bFind = false;
    m_sFrameName = frameName;
    if (frameName.empty()) {
        ENGINE_LOG_DEBUG("BOARD: difference without a frame name");
        return true;
    }
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        ENGINE_LOG_ERROR("BOARD: no patch frame %s", frameName.c_str());
        return false;
    }
    const Size& whole = frame->getOriginalSize();
    const Rect& rect = frame->getRect();
    m_frameOffset = frame->getOffset();
    m_frameSize = rect.size;

    // Same offset and untrimmed size, rectangle inset on every side: the drawn
    // region stays centred on the patch centre.
    Rect inset(rect.origin.x + kDrawInset, rect.origin.y + kDrawInset, std::max(rect.size.width - 2 * kDrawInset, 0.0f),
               std::max(rect.size.height - 2 * kDrawInset, 0.0f));
    SpriteFrame* drawn = SpriteFrame::create(frame->getTexture(), inset, frame->isRotated(), frame->getOffset(), whole);
    Sprite* sprite = drawn ? Sprite::createWithSpriteFrame(drawn) : nullptr;
    if (!sprite) {
        ENGINE_LOG_ERROR("BOARD: cannot make the patch %s", frameName.c_str());
        return false;
    }
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition(whole.width / 2, whole.height / 2);
    addChild(sprite);
    m_pDiffSprite = sprite;
    return true;
}

DifferenceImg::~DifferenceImg() = default;

Vec2 DifferenceImg::getPatchCentre() const {
    if (!m_pDiffSprite)
        return Vec2();
    return m_pDiffSprite->getPosition() + m_frameOffset;
}

Rect DifferenceImg::getPatchRect() const {
    Vec2 centre = getPatchCentre();
    return Rect(centre.x - m_frameSize.width / 2, centre.y - m_frameSize.height / 2, m_frameSize.width,
                m_frameSize.height);
}
