/*
 * Moves a container node vertically behind a clipped window. One finger at a time drives it: the
 * touch handlers shift the container directly, while update measures the resulting speed. Once the
 * finger is gone, update runs one motion per call, in this order: an animated target, a glide,
 * then the spring back to the nearest end. Starting a drag or setting an offset cancels the motion
 * in progress.
 */
#include "engine/ui/ScrollView.h"

#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Past an end a drag moves the container by this share of the finger's movement.
constexpr float kOverscrollResistance = 0.5f;
// Springing back and animated offsets close this share of the distance per second (exponential).
constexpr float kSpringRate = 12.0f;
// A glide keeps this fraction of its speed after one second.
constexpr float kGlideRetainedPerSecond = 0.02f;
// Slower flicks than this (units per second) do not glide.
constexpr float kMinGlideSpeed = 30.0f;
// Closer than this to its target, a spring or glide snaps and stops.
constexpr float kSnapDistance = 0.5f;
} // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return initAndAutorelease(new ScrollView(),
                              [&](ScrollView* view) { return view->initWithViewSize(viewSize, container); });
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init())
        return false;
    setViewSize(viewSize);
    if (!container) {
        container = Node::create();
        container->setContentSize(viewSize);
    }
    setContainer(container);

    m_listener = EventListenerTouchOneByOne::create();
    m_listener->setSwallowTouches(true);
    // The destructor removes the listener, so it never calls a dead view.
    m_listener->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
    m_listener->onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
    m_listener->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
    // A cancelled touch ends the drag just as a lifted finger does, so it can also leave a glide
    // behind.
    m_listener->onTouchCancelled = [this](Touch* touch) { onTouchEnded(touch); };
    scheduleUpdate();
    return true;
}

ScrollView::~ScrollView() {
    if (m_listener && m_listener->isRegistered()) {
        if (Director* director = Director::peekInstance())
            director->getEventDispatcher()->removeEventListener(m_listener.get());
    }
}

void ScrollView::setViewSize(const Size& size) {
    m_viewSize = size;
    setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == m_container.get())
        return;
    if (m_container)
        removeChild(m_container.get(), true);
    // The reference is taken before the node leaves its former parent, so that removal cannot
    // destroy it.
    m_container = container;
    if (container->getParent())
        container->removeFromParentAndCleanup(false);
    // The offset arithmetic treats the container's position as its bottom-left corner, so the
    // anchor must be at (0, 0) and must count.
    container->setIgnoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2(0, 0));
    container->setPosition(Vec2(0, 0));
    addChild(container);
    m_velocity = 0;
    m_hasTarget = false;
}

// When animated, x jumps at once and only y is eased by update. A bounceable view accepts a y past
// an end and springs back from it afterwards.
void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    m_velocity = 0;
    float y = m_bounceable ? offset.y : clampY(offset.y);
    if (animated) {
        m_container->setPositionX(offset.x);
        m_targetY = y;
        m_hasTarget = true;
    } else {
        m_hasTarget = false;
        m_container->setPosition(Vec2(offset.x, y));
    }
}

Vec2 ScrollView::getContentOffset() const {
    return m_container->getPosition();
}

// A view 300 high over content 1000 high gives 300 - 1000 = -700; over content 200 high it gives
// 100, which puts the short content at the top.
float ScrollView::getMinOffsetY() const {
    float contentHeight = m_container->getContentSize().height * m_container->getScaleY();
    return m_viewSize.height - contentHeight;
}

// Content taller than the view gives 0. Shorter content gives the same value as the minimum, so
// the range is never inverted, as std::clamp requires.
float ScrollView::getMaxOffsetY() const {
    return std::max(0.0f, getMinOffsetY());
}

float ScrollView::clampY(float y) const {
    return std::clamp(y, getMinOffsetY(), getMaxOffsetY());
}

// The tolerance keeps an offset within half a unit of an end from counting as outside.
bool ScrollView::isOutOfBounds() const {
    float y = m_container->getPositionY();
    return y < getMinOffsetY() - kSnapDistance || y > getMaxOffsetY() + kSnapDistance;
}

void ScrollView::setOffsetY(float y) {
    m_container->setPositionY(m_bounceable ? y : clampY(y));
}

void ScrollView::setTouchEnabled(bool enabled) {
    m_touchEnabled = enabled;
    // The drag ends here without onTouchEnded, and clearing the id makes later events of that
    // finger ignored.
    if (!enabled && m_dragging) {
        m_dragging = false;
        m_touchId = -1;
    }
}

void ScrollView::onEnter() {
    // onExit leaves the listener registered, so entering the scene again must not add it twice.
    if (!m_listener->isRegistered()) {
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
    }
    Layer::onEnter();
}

void ScrollView::onExit() {
    // A drag left open would make onTouchBegan refuse every touch after the view enters again.
    m_dragging = false;
    m_touchId = -1;
    Layer::onExit();
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first one drags.
    if (!m_touchEnabled || m_dragging || !isVisibleInTree())
        return false;
    Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(Vec2(), m_viewSize).containsPoint(local))
        return false;
    m_dragging = true;
    m_touchId = touch->getId();
    // Touching the view stops a glide or an animated offset where it is. The drag position is
    // recorded so that the first speed sample starts from here.
    m_velocity = 0;
    m_hasTarget = false;
    m_lastDragY = m_container->getPositionY();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!m_dragging || touch->getId() != m_touchId)
        return;
    // The finger's movement in the view's own space (the view may be scaled).
    float dy = convertToNodeSpace(touch->getLocation()).y - convertToNodeSpace(touch->getPreviousLocation()).y;
    float y = m_container->getPositionY();
    // Judged by the position before this move: a step that crosses the end counts in full, and the
    // next 20 units of finger travel move the container by 10.
    if (y < getMinOffsetY() || y > getMaxOffsetY())
        dy *= kOverscrollResistance;
    setOffsetY(y + dy);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (!m_dragging || touch->getId() != m_touchId)
        return;
    m_dragging = false;
    m_touchId = -1;
    // Past an end the speed is dropped, so the spring starts at the next update instead of the
    // glide carrying on outwards.
    if (std::fabs(m_velocity) < kMinGlideSpeed || isOutOfBounds())
        m_velocity = 0;
}

void ScrollView::update(float delta) {
    // The drag branch divides by delta, so a zero step must not get through.
    if (delta <= 0)
        return;
    float y = m_container->getPositionY();
    if (m_dragging) {
        // Smoothed finger speed, so a flick keeps going after the release.
        float instant = (y - m_lastDragY) / delta;
        // From rest, 10 units in 0.02 s is an instant speed of 500 and is stored as 250; a second
        // such step gives 375. A finger held still halves the value on each update, so a pause
        // before release ends in no glide.
        m_velocity = 0.5f * m_velocity + 0.5f * instant;
        m_lastDragY = y;
        return;
    }
    // The exponential makes the motion independent of the frame rate: one step of 1/60 s closes
    // about 18% of the distance, and two of them close the same 33% as one step of 1/30 s.
    float spring = 1.0f - std::exp(-kSpringRate * delta);
    if (m_hasTarget) {
        float next = y + (m_targetY - y) * spring;
        // An exponential approach never quite arrives, so the last half unit is jumped.
        if (std::fabs(m_targetY - next) < kSnapDistance) {
            next = m_targetY;
            m_hasTarget = false;
        }
        setOffsetY(next);
        return;
    }
    if (m_velocity != 0) {
        float next = y + m_velocity * delta;
        // Scaled by delta, so the decay over time does not depend on the step size: a speed of
        // 1000 falls to about 141 after half a second and to 20 after a full one.
        m_velocity *= std::pow(kGlideRetainedPerSecond, delta);
        if (std::fabs(m_velocity) < kMinGlideSpeed)
            m_velocity = 0;
        if (next < getMinOffsetY() || next > getMaxOffsetY()) {
            // Hitting an end stops the glide; the spring below brings it back.
            m_velocity = 0;
            if (!m_bounceable)
                next = clampY(next);
        }
        setOffsetY(next);
        return;
    }
    // Inside the range the clamp returns y itself, and a resting container is left alone.
    float bound = clampY(y);
    if (bound != y) {
        float next = y + (bound - y) * spring;
        if (std::fabs(bound - next) < kSnapDistance)
            next = bound;
        setOffsetY(next);
    }
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty) {
    if (!isVisible())
        return;
    if (!m_clipping) {
        Layer::visit(renderer, parentToWorld, parentDirty);
        return;
    }
    // The clip rectangle is in world space, so the view's own transform is applied here, ahead of
    // the visit. The push and pop must stay paired, or the clip would also apply to nodes drawn
    // later.
    AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    renderer.pushClipRect(nodeToWorld.applyToRect(Rect(Vec2(), m_viewSize)));
    Layer::visit(renderer, parentToWorld, parentDirty);
    renderer.popClipRect();
}

} // namespace engine
