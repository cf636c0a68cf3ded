// Touch (one-by-one) and keyboard listeners, front-most node first.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Node;

// One finger (or the mouse). Locations are in design space.
class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previousLocation; }
    Vec2 getStartLocation() const { return m_startLocation; }
    Vec2 getDelta() const { return m_location - m_previousLocation; }
    void moveTo(const Vec2& location);

private:
    Touch(int id, const Vec2& location);
    int m_id;
    Vec2 m_location, m_previousLocation, m_startLocation;
};

enum class KeyCode { Unknown = 0, Back, Menu, Enter, Space, Left, Right, Up, Down, Other };

class EventListener : public Ref {
public:
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool isRegistered() const { return m_registered; }
    // The node whose place in the scene graph gives the priority; non-owning.
    Node* getAssociatedNode() const { return m_node; }

protected:
    EventListener() = default;

private:
    friend class EventDispatcher;
    Node* m_node = nullptr;
    int m_fixedPriority = 0;
    bool m_enabled = true;
    bool m_registered = false;
    bool m_paused = false; // follows the node's pause()/resume()
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    // Returning true claims the touch: moved, ended and cancelled come to this listener.
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
    // When set, a claimed touch is not offered to listeners below.
    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    bool isSwallowTouches() const { return m_swallow; }

private:
    EventListenerTouchOneByOne() = default;
    bool m_swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;

private:
    EventListenerKeyboard() = default;
};

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Priority follows the node's place in the running scene: the node drawn
    // last is asked first. Listeners of invisible or paused nodes (or nodes
    // not in the running scene) are skipped. Retains the listener.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Fixed priority (lower first, before scene-graph listeners when < 0,
    // after them when > 0); not tied to a node.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Safe during dispatch: the listener stops receiving at once.
    void removeEventListener(EventListener* listener);
    void removeEventListenersForNode(Node* node);
    void removeAllEventListeners();
    void pauseEventListenersForNode(Node* node);
    void resumeEventListenersForNode(Node* node);

    // Input entry points used by the platform backends and tests (design space).
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
