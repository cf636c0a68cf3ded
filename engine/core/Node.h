// The scene-graph node: hierarchy, transform, colour, actions and schedules.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"

#include <functional>
#include <string>

namespace engine {

class Action;
class Renderer;
class Scheduler;
class ActionManager;

// Timer callbacks receive the time since their last call, in seconds.
using ScheduleCallback = std::function<void(float)>;

class Node : public Ref {
public:
    static Node* create();
    // Two-phase creation: create...() calls init...(), which returns false on failure.
    virtual bool init();
    ~Node() override;

    // --- hierarchy ---------------------------------------------------------
    // Retains the child. Children with equal z-order keep their insertion order.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // First child with the tag in z-order (drawing order); null if none.
    Node* getChildByTag(int tag) const;
    // Children in drawing order (sorted by z-order, then insertion order).
    const RefVector<Node>& getChildren() const;
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // cleanup stops the child's (and its subtree's) actions and schedules.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return m_localZOrder; }

    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // Integer user data (menu kinds, slot numbers); 0 by default.
    int getUserData() const { return m_userData; }
    void setUserData(int value) { m_userData = value; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    // --- geometry ----------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    // Anchor in fractions of the content size: (0.5, 0.5) is the centre.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // Layers and scenes ignore their anchor for positioning (their origin is the position).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // Meaningful when both scales are equal; returns the x scale.
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    // Visible and every ancestor visible.
    bool isVisibleInTree() const;

    // Parent space <- node space.
    AffineTransform getNodeToParentTransform() const;
    // World (scene) space <- node space.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Like convertToNodeSpace but relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- colour ------------------------------------------------------------
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return m_opacity; }
    // Own opacity times the cascaded opacity of ancestors (when enabled on them).
    std::uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    // When enabled, this node's opacity/colour multiply into its descendants.
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    // Recomputes displayed values from the parent's; called down the tree.
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- running state -----------------------------------------------------
    // Called when the node (or an ancestor) joins the running scene; overrides call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return m_running; }
    // Stops the node's actions and schedules (recursively for children on removal).
    virtual void cleanup();

    // --- actions -----------------------------------------------------------
    // Retains and starts the action on this node; returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- schedules (keys identify a schedule per node) ---------------------
    // interval 0 runs every frame; repeat counts calls after the first (repeatForever for none).
    void schedule(const ScheduleCallback& callback, const std::string& key);
    void schedule(const ScheduleCallback& callback, float interval, const std::string& key);
    void schedule(const ScheduleCallback& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Per-frame update(float) hook, driven by the scheduler when enabled.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float delta);

    // Stops this node's timers and actions from running until resumed.
    virtual void pause();
    virtual void resume();
    // Set by pause() (and onExit), cleared by resume() (and onEnter).
    bool isPaused() const { return m_paused; }

    // --- drawing -------------------------------------------------------------
    // Visits children with negative z first, then draws itself, then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty);
    // Draws this node only; the default draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);
    // The drawing order, the one walk that rendering, touch priority and the
    // button finder share: onChild for each child with a z below zero, then
    // onSelf, then onChild for the rest. Each child is retained while it is
    // handled, and the list is re-read after each one, as handlers may add or
    // remove children.
    template <typename OnChild, typename OnSelf> void walkInDrawOrder(OnChild&& onChild, OnSelf&& onSelf) const {
        sortChildrenIfNeeded();
        std::size_t i = 0;
        for (; i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i) {
            RefPtr<Node> child(m_children[i]);
            onChild(child.get());
        }
        onSelf();
        for (; i < m_children.size(); ++i) {
            RefPtr<Node> child(m_children[i]);
            onChild(child.get());
        }
    }

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

protected:
    Node();
    // For scenes and layers: the window's size, anchored at the centre so that
    // scaling keeps them centred, while the position names the bottom-left corner.
    void coverWindow();
    void sortChildrenIfNeeded() const;
    void childrenChanged() { m_childrenSorted = false; }

private:
    void insertChild(Node* child, int localZOrder, int tag);
    void detachChild(Node* child, bool cleanup);

    Node* m_parent = nullptr; // non-owning: the parent owns us
    mutable RefVector<Node> m_children;
    mutable bool m_childrenSorted = true;
    unsigned long m_orderOfArrival = 0;
    int m_localZOrder = 0;
    int m_tag = -1;
    int m_userData = 0;
    std::string m_name;

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_rotation = 0;
    bool m_visible = true;
    bool m_ignoreAnchorPointForPosition = false;

    std::uint8_t m_opacity = 255;
    std::uint8_t m_displayedOpacity = 255;
    Color3B m_color;
    Color3B m_displayedColor;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;

    bool m_running = false;
    bool m_paused = false;
    bool m_updateScheduled = false;
};

// Tag value of nodes without a tag.
constexpr int kInvalidTag = -1;
// Repeat count meaning "until unscheduled".
constexpr unsigned kRepeatForever = 0xfffffffeu;

} // namespace engine
