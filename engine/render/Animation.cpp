// Frame lists for frame animation.
#include "engine/render/Animation.h"

#include "engine/render/TextureCache.h"

namespace engine {

// The object is autoreleased, so a caller that keeps it must hold a reference.
Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

// Null frames are left out, so the list, and with it getDuration(), can be shorter than the input
// suggests. Zero loops become one through setLoops().
Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                                             unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerFrame);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame)
        m_frames.pushBack(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture* texture = TextureCache::getInstance()->addImage(file);
    if (!texture)
        return;
    // The rectangle starts at the origin and spans the texture's full content size.
    addSpriteFrame(SpriteFrame::create(texture, Rect(Vec2(), texture->getContentSize())));
}

} // namespace engine
