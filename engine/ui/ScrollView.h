// A vertical scroll view: shows its container through a clipped window of the view size and
// moves it with touch drags, gliding after a flick and springing back past either end.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;

class ScrollView : public Layer {
public:
    // The view's bottom-left corner is its position. A null container gets an empty node of the
    // view size. The container starts at offset (0, 0): its bottom edge on the view's bottom.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);
    ~ScrollView() override;

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return m_viewSize; }
    // The scrolled node; its content size (times its scale) is the scrollable extent.
    void setContainer(Node* container);
    Node* getContainer() const { return m_container.get(); }

    // The container's position inside the view. Animated offsets glide there over a short time.
    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const;
    // The lowest and highest container y: the content's top on the view's top, and its bottom on
    // the view's bottom. A container shorter than the view has both at the top-aligned place.
    float getMinOffsetY() const;
    float getMaxOffsetY() const;

    // Bouncing lets a drag pull past the ends (with resistance) and springs back on release;
    // without it the container stops at the ends.
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }
    void setClippingToBounds(bool clipping) { m_clipping = clipping; }
    bool isClippingToBounds() const { return m_clipping; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    // A finger is on the view / the container is still gliding or springing back.
    bool isDragging() const { return m_dragging; }
    bool isMoving() const { return m_dragging || m_velocity != 0 || m_hasTarget || isOutOfBounds(); }

    void onEnter() override;
    void onExit() override;
    void update(float delta) override;
    // Draws the container clipped to the view rectangle.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty) override;

protected:
    ScrollView() = default;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void setOffsetY(float y);
    float clampY(float y) const;
    bool isOutOfBounds() const;

    Size m_viewSize;
    RefPtr<Node> m_container;
    RefPtr<EventListenerTouchOneByOne> m_listener;
    bool m_bounceable = true;
    bool m_clipping = true;
    bool m_touchEnabled = true;
    bool m_dragging = false;
    int m_touchId = -1;
    float m_velocity = 0;  // design units per second, while gliding
    float m_lastDragY = 0; // container y at the previous update while dragging
    bool m_hasTarget = false;
    float m_targetY = 0;
};

} // namespace engine
