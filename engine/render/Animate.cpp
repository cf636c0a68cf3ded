// Frame animation on sprites.
#include "engine/render/Animate.h"

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The run time is fixed here: 4 frames of 0.1 s with 3 loops give 1.2 s. Frames or delays changed
// later do not alter it. The pointer is used at once, so create() rejects null first.
Animate::Animate(Animation* animation)
    : ActionInterval(animation->getDuration() * static_cast<float>(animation->getLoops())), m_animation(animation) {}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        ENGINE_LOG_ERROR("ACTION: Animate needs an animation");
        return nullptr;
    }
    auto* action = new Animate(animation);
    action->autorelease();
    return action;
}

// The copy shares the same Animation but has its own playback state.
Animate* Animate::clone() const {
    return create(m_animation.get());
}

// Builds a new Animation, since reversing the shared one would also change other actions that use
// it.
Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames(m_animation->getFrames().begin(), m_animation->getFrames().end());
    std::reverse(frames.begin(), frames.end());
    Animation* reversed =
        Animation::createWithSpriteFrames(frames, m_animation->getDelayPerUnit(), m_animation->getLoops());
    reversed->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first update() sets a frame even when it is frame 0.
    m_shownIndex = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (target && !sprite)
        ENGINE_LOG_WARN("ACTION: Animate runs on a node that is not a sprite");
    m_originalFrame = (sprite && m_animation->getRestoreOriginalFrame()) ? sprite->getSpriteFrame() : nullptr;
}

void Animate::stop() {
    // Restores the frame while m_target is still at hand, before the base class stops.
    if (auto* sprite = dynamic_cast<Sprite*>(m_target); sprite && m_originalFrame)
        sprite->setSpriteFrame(m_originalFrame.get());
    m_originalFrame = nullptr;
    ActionInterval::stop();
}

void Animate::update(float progress) {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    const RefVector<SpriteFrame>& frames = m_animation->getFrames();
    if (!sprite || frames.empty())
        return;
    int count = static_cast<int>(frames.size());
    // Position within the current loop; the end of the run shows the last frame.
    float loops = static_cast<float>(m_animation->getLoops());
    // With 3 loops and 4 frames, progress 0.5 gives 1.5 loops, so 0.5 within the loop and index 2.
    // Without the case for 1, fmod would wrap the end back to the first frame.
    float inLoop = progress >= 1 ? 1.0f : std::fmod(std::max(progress, 0.0f) * loops, 1.0f);
    int index = std::min(count - 1, static_cast<int>(inLoop * static_cast<float>(count)));
    if (index == m_shownIndex)
        return;
    m_shownIndex = index;
    sprite->setSpriteFrame(frames[static_cast<std::size_t>(index)]);
}

} // namespace engine
