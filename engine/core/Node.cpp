// Scene-graph node: children in z-order, transforms, cascaded colour, and the
// glue to the director's scheduler, action manager and event dispatcher.
#include "engine/core/Node.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
// Shared by every node so that a reorder moves a child behind all siblings of its z.
unsigned long g_orderOfArrival = 0;

const std::string kUpdateKey = "update";

// Treats 255 as one, so it leaves the other factor unchanged; the result is rounded down. 128 with
// 128 gives 16384 / 255, so 64.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(a) * b / 255u);
}
} // namespace

Node::Node() = default;

Node::~Node() {
    // Children may live on when others retain them, so their parent links are cleared before the
    // list lets go of them.
    for (Node* child : m_children) {
        child->m_parent = nullptr;
    }
    m_children.clear();
    // The scheduler and the dispatcher keep raw links to us; the action
    // manager retains its targets, so nothing of ours can be running there.
    if (Director* director = Director::peekInstance()) {
        director->getEventDispatcher()->removeEventListenersForNode(this);
        director->getScheduler()->unscheduleAllForTarget(this);
    }
}

Node* Node::create() {
    return initAndAutorelease(new Node());
}

bool Node::init() {
    return true;
}

void Node::coverWindow() {
    setAnchorPoint({0.5f, 0.5f});
    // Position now means the bottom-left corner, while scale and rotation still work about the
    // centre set above.
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getWinSize());
}

// --- hierarchy ---------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->m_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->m_tag : kInvalidTag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        ENGINE_LOG_ERROR("NODE: addChild with a null child");
        return;
    }
    if (child == this) {
        ENGINE_LOG_ERROR("NODE: a node cannot be its own child");
        return;
    }
    // A node has one parent at a time; to move it, remove it first, without cleanup if its actions
    // and timers should carry on.
    if (child->m_parent) {
        ENGINE_LOG_ERROR("NODE: addChild of a node that already has a parent (tag %d)", child->m_tag);
        return;
    }
    insertChild(child, localZOrder, tag);
}

void Node::insertChild(Node* child, int localZOrder, int tag) {
    m_children.pushBack(child);
    child->m_parent = this;
    child->m_localZOrder = localZOrder;
    child->m_tag = tag;
    child->m_orderOfArrival = ++g_orderOfArrival;
    childrenChanged();
    // Displayed values are brought up to date before the enter hooks run, so the hooks already see
    // the inherited result. 255 and white leave the child's own values unchanged when this node
    // does not cascade.
    child->updateDisplayedOpacity(m_cascadeOpacity ? m_displayedOpacity : 255);
    child->updateDisplayedColor(m_cascadeColor ? m_displayedColor : Color3B::white());
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Only direct children are searched. With duplicate tags the sort decides: the child with the
// lowest z-order wins, and among equals the one that arrived first.
Node* Node::getChildByTag(int tag) const {
    sortChildrenIfNeeded();
    for (Node* child : m_children) {
        if (child->m_tag == tag)
            return child;
    }
    return nullptr;
}

const RefVector<Node>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return m_children;
}

void Node::sortChildrenIfNeeded() const {
    if (m_childrenSorted)
        return;
    // Ascending z-order, then arrival: children with (z 0, arrival 5), (z 0, arrival 3) and (z -1,
    // arrival 9) end up in the arrival order 9, 3, 5.
    std::stable_sort(m_children.raw().begin(), m_children.raw().end(), [](const Node* a, const Node* b) {
        if (a->m_localZOrder != b->m_localZOrder)
            return a->m_localZOrder < b->m_localZOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_childrenSorted = true;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent)
        m_parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child)
        return;
    // Both tests are needed: during removeAllChildrenWithCleanup() a child still names this node
    // as its parent but has already left the list.
    if (child->m_parent != this || !m_children.contains(child)) {
        ENGINE_LOG_WARN("NODE: removeChild of a node that is not a child (tag %d)", child->m_tag);
        return;
    }
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        detachChild(child, cleanup);
    } else {
        ENGINE_LOG_DEBUG("NODE: removeChildByTag found no child with tag %d", tag);
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    // Erasing from m_children may drop the last other reference while the child is still used
    // below.
    RefPtr<Node> keep(child);
    // Exit and cleanup come before the unlinking, so the hooks can still reach the parent.
    if (child->m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, actions and schedules stay, paused by onExit(), and go on when the child is
    // added to a running node again.
    if (cleanup)
        child->cleanup();
    // An onExit override may already have moved the child elsewhere.
    if (child->m_parent == this) {
        child->m_parent = nullptr;
        m_children.eraseObject(child);
        child->updateDisplayedOpacity(255);
        child->updateDisplayedColor(Color3B::white());
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Take the list first: exit hooks may add new children to this node.
    RefVector<Node> old;
    old.swap(m_children);
    childrenChanged();
    for (Node* child : old) {
        if (child->m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        // No check as in detachChild() is needed: while its parent link was set, addChild()
        // refused the child elsewhere and removeChild() refused to take it out.
        child->m_parent = nullptr;
        child->updateDisplayedOpacity(255);
        child->updateDisplayedColor(Color3B::white());
    }
}

// The child gets a new arrival number even when its z-order is unchanged, which puts it last among
// siblings of equal z-order.
void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->m_parent != this) {
        ENGINE_LOG_WARN("NODE: reorderChild of a node that is not a child");
        return;
    }
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = ++g_orderOfArrival;
    childrenChanged();
}

void Node::setLocalZOrder(int localZOrder) {
    // Setting the same value keeps the node's place among its siblings; only reorderChild() moves
    // it then.
    if (localZOrder == m_localZOrder)
        return;
    if (m_parent) {
        m_parent->reorderChild(this, localZOrder);
    } else {
        m_localZOrder = localZOrder;
    }
}

// --- geometry ----------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    m_position = position;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    m_scaleX = scaleX;
}

void Node::setScaleY(float scaleY) {
    m_scaleY = scaleY;
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
}

bool Node::isVisibleInTree() const {
    for (const Node* node = this; node; node = node->m_parent) {
        if (!node->m_visible)
            return false;
    }
    return true;
}

AffineTransform Node::getNodeToParentTransform() const {
    // Scale and rotate about the anchor; the anchor lands on the position,
    // or, when it is ignored, the node's origin does.
    Vec2 pivot = getAnchorPointInPoints();
    Vec2 offset = m_ignoreAnchorPointForPosition ? m_position + pivot : m_position;
    float radians = m_rotation * std::numbers::pi_v<float> / 180.0f;
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    AffineTransform t;
    // Clockwise on screen with y up: (1, 0) turns towards (0, -1).
    t.a = cosine * m_scaleX;
    t.b = -sine * m_scaleX;
    t.c = sine * m_scaleY;
    t.d = cosine * m_scaleY;
    // Chosen so that pivot maps exactly onto offset. For a 100 x 40 node with a centred anchor at
    // position (200, 100), unscaled and unrotated, pivot is (50, 20) and the translation (150,
    // 80); with the anchor ignored, offset is (250, 120) and the translation (200, 100).
    t.tx = offset.x - (t.a * pivot.x + t.c * pivot.y);
    t.ty = offset.y - (t.b * pivot.x + t.d * pivot.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* node = m_parent; node; node = node->m_parent) {
        // Each ancestor goes on the left, so a point passes through the node's own transform first
        // and the root's last. Nothing is cached: the cost grows with the depth of the node.
        t = node->getNodeToParentTransform().concat(t);
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The anchor point becomes the origin: on a 100 x 40 node with a centred anchor, the
    // node-space point (60, 25) comes out as (10, 5).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// The box is in the parent's space and covers this node's content size, not its children.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// --- colour ------------------------------------------------------------------

void Node::setOpacity(std::uint8_t opacity) {
    m_opacity = opacity;
    // The parent's displayed value already includes what the parent inherited, so looking one step
    // up is enough.
    bool inherit = m_parent && m_parent->m_cascadeOpacity;
    updateDisplayedOpacity(inherit ? m_parent->m_displayedOpacity : 255);
}

void Node::setColor(const Color3B& color) {
    m_color = color;
    bool inherit = m_parent && m_parent->m_cascadeColor;
    updateDisplayedColor(inherit ? m_parent->m_displayedColor : Color3B::white());
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (m_cascadeOpacity == enabled)
        return;
    m_cascadeOpacity = enabled;
    // This node's own displayed opacity does not depend on its flag; only what it hands to its
    // children changes.
    for (Node* child : m_children) {
        child->updateDisplayedOpacity(enabled ? m_displayedOpacity : 255);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (m_cascadeColor == enabled)
        return;
    m_cascadeColor = enabled;
    for (Node* child : m_children) {
        child->updateDisplayedColor(enabled ? m_displayedColor : Color3B::white());
    }
}

// The whole subtree is walked even with cascading off; 255 is then passed down. An own opacity of
// 128 under a parent's 128 shows as 64, and a child of opacity 255 shows 64 too if this node
// cascades.
void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    m_displayedOpacity = multiply(m_opacity, parentOpacity);
    std::uint8_t passed = m_cascadeOpacity ? m_displayedOpacity : 255;
    for (Node* child : m_children) {
        child->updateDisplayedOpacity(passed);
    }
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    m_displayedColor = {multiply(m_color.r, parentColor.r), multiply(m_color.g, parentColor.g),
                        multiply(m_color.b, parentColor.b)};
    Color3B passed = m_cascadeColor ? m_displayedColor : Color3B::white();
    for (Node* child : m_children) {
        child->updateDisplayedColor(passed);
    }
}

// --- running state -------------------------------------------------------------
// The walks below go over a retained copy: enter and exit hooks may add or
// remove children of this node.

void Node::onEnter() {
    if (m_running)
        return;
    // Set before the children enter, so a child that a hook adds here enters at once through
    // insertChild().
    m_running = true;
    resume();
    RefVector<Node> children(m_children);
    for (Node* child : children) {
        // An earlier child's hook may have taken this one out, or taken it out and put it back, in
        // which case insertChild() has already entered it.
        if (child->m_parent == this && !child->m_running)
            child->onEnter();
    }
}

// Called by insertChild() and Director::applySceneChange() after onEnter() has gone through the
// whole subtree.
void Node::onEnterTransitionDidFinish() {
    RefVector<Node> children(m_children);
    for (Node* child : children) {
        if (child->m_parent == this)
            child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    RefVector<Node> children(m_children);
    for (Node* child : children) {
        if (child->m_parent == this)
            child->onExitTransitionDidStart();
    }
}

// The mirror of onEnter(): children leave first, while this node still counts as running, then it
// is paused. Actions and schedules are kept; cleanup() drops them.
void Node::onExit() {
    if (!m_running)
        return;
    RefVector<Node> children(m_children);
    for (Node* child : children) {
        if (child->m_parent == this && child->m_running)
            child->onExit();
    }
    pause();
    m_running = false;
}

// Stops actions and timers in the whole subtree, whether it is running or not. Event listeners
// stay registered; the destructor removes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    RefVector<Node> children(m_children);
    for (Node* child : children) {
        child->cleanup();
    }
}

// Covers the timers, actions and listeners of this node alone; its children are not paused.
void Node::pause() {
    m_paused = true;
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
    director->getEventDispatcher()->pauseEventListenersForNode(this);
}

// onEnter() calls this, so a pause() made before the node enters does not last.
void Node::resume() {
    m_paused = false;
    Director* director = Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
    director->getEventDispatcher()->resumeEventListenersForNode(this);
}

// --- actions -------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        ENGINE_LOG_ERROR("NODE: runAction with a null action");
        return nullptr;
    }
    // On a node that is not running the action starts paused, and resume() in onEnter() sets it
    // going.
    getActionManager()->addAction(action, this, !m_running || m_paused);
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action)
        getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- schedules -------------------------------------------------------------------

void Node::schedule(const ScheduleCallback& callback, const std::string& key) {
    schedule(callback, 0, kRepeatForever, 0, key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, const std::string& key) {
    schedule(callback, interval, kRepeatForever, 0, key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    getScheduler()->schedule(callback, this, interval, repeat, delay, !m_running || m_paused, key);
}

void Node::scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key) {
    schedule(callback, 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
    if (key == kUpdateKey)
        m_updateScheduled = false;
}

bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() {
    getScheduler()->unscheduleAllForTarget(this);
    m_updateScheduled = false;
}

void Node::scheduleUpdate() {
    // The flag alone can be stale: Scheduler::unscheduleAll(), as in Director::destroyInstance(),
    // drops the timer without telling the node.
    if (m_updateScheduled && isScheduled(kUpdateKey))
        return;
    // The callback holds a plain pointer to the node, which is why the destructor has to
    // unschedule everything for it.
    schedule([this](float delta) { update(delta); }, 0, kRepeatForever, 0, kUpdateKey);
    m_updateScheduled = true;
}

void Node::unscheduleUpdate() {
    unschedule(kUpdateKey);
}

void Node::update(float) {}

// --- drawing ---------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty) {
    (void)parentDirty; // transforms are recomputed every visit
    if (!m_visible)
        return;
    AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    // walkInDrawOrder() decides where draw() falls among the visits to the children, which take
    // this node's world transform as their parent's.
    walkInDrawOrder([&](Node* child) { child->visit(renderer, nodeToWorld, true); },
                    [&] { draw(renderer, nodeToWorld); });
}

void Node::draw(Renderer&, const AffineTransform&) {}

// Creates the director when there is none, unlike the destructor, which only peeks.
Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}

ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

} // namespace engine
