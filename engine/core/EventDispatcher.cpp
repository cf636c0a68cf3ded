// One-by-one touch and keyboard dispatch, front-most node first.
// Listener lists are never changed while walked: removals during a dispatch
// mark the entry (it stops receiving at once), additions wait in a queue.
#include "engine/core/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace engine {

// The touch comes back autoreleased, so a caller that needs it beyond the next pool drain must
// retain it, as dispatchTouchBegan() does with a RefPtr.
Touch* Touch::create(int id, const Vec2& location) {
    auto* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

Touch::Touch(int id, const Vec2& location)
    : m_id(id), m_location(location), m_previousLocation(location), m_startLocation(location) {}

// The old location has to be saved before it is overwritten, since getDelta() is the difference of
// the two. Moving from (10, 10) to (14, 9) gives a delta of (4, -1); the start location stays put.
void Touch::moveTo(const Vec2& location) {
    m_previousLocation = m_location;
    m_location = location;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

namespace {

// Gives every node of the tree its place in drawing order.
void numberInDrawOrder(Node* node, std::unordered_map<const Node*, long>& order, long& next) {
    // The first callback recurses into a child and the second numbers the node itself at its own
    // turn in the walk, so a higher number means drawn later. Node::visit() draws through the same
    // walk, which keeps touch order and picture in step.
    node->walkInDrawOrder([&](Node* child) { numberInDrawOrder(child, order, next); }, [&] { order[node] = next++; });
}

enum class Kind { Touch, Keyboard };

bool isKind(const EventListener* listener, Kind kind) {
    if (kind == Kind::Touch)
        return dynamic_cast<const EventListenerTouchOneByOne*>(listener) != nullptr;
    return dynamic_cast<const EventListenerKeyboard*>(listener) != nullptr;
}

} // namespace

// Indices from ordered() must stay good while handlers run, so while dispatchDepth is above 0
// entries is neither grown nor shrunk: new listeners go to pending and removals set a mark.
// settle() brings the list up to date afterwards.
struct EventDispatcher::Impl {
    struct Entry {
        RefPtr<EventListener> listener;
        unsigned long sequence = 0; // order of registration, breaks priority ties
        bool removed = false;
    };
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimers;
    };

    std::vector<Entry> entries;
    std::vector<RefPtr<EventListener>> pending;
    // Keyed by touch id. An id is here from a claimed began until its ended or cancelled at the
    // latest; its claimer list can run empty earlier when listeners are removed.
    std::map<int, ActiveTouch> touches;
    // A count rather than a flag, because a handler may dispatch another event; only the end of
    // the outermost dispatch may change entries.
    int dispatchDepth = 0;
    unsigned long nextSequence = 0;

    void add(EventListener* listener) {
        if (dispatchDepth > 0) {
            pending.emplace_back(listener);
        } else {
            entries.push_back({RefPtr<EventListener>(listener), nextSequence++, false});
        }
    }

    // Called when the outermost dispatch ends.
    void settle() {
        if (dispatchDepth > 0)
            return;
        std::erase_if(entries, [](const Entry& entry) { return entry.removed; });
        std::vector<RefPtr<EventListener>> added;
        added.swap(pending);
        for (auto& listener : added) {
            entries.push_back({listener, nextSequence++, false});
        }
    }

    // A listener may receive now: still registered, enabled, not paused, and
    // for scene-graph listeners, its node is running and visible.
    static bool canReceive(const EventListener* listener, bool needsVisibleNode) {
        if (!listener->m_registered || !listener->m_enabled || listener->m_paused)
            return false;
        const Node* node = listener->m_node;
        if (!node)
            return true;
        // deliver() passes false so that a claimed touch still gets its moved, ended or cancelled
        // after the node is hidden. A paused node is still cut off, through m_paused above.
        return !needsVisibleNode || (node->isRunning() && !node->isPaused() && node->isVisibleInTree());
    }

    void setPausedForNode(const Node* node, bool paused) {
        for (auto& entry : entries) {
            if (entry.listener->m_node == node)
                entry.listener->m_paused = paused;
        }
        // A listener added by a handler sits here until the dispatch ends and must follow its
        // node's pause state meanwhile.
        for (auto& listener : pending) {
            if (listener->m_node == node)
                listener->m_paused = paused;
        }
    }

    using KeyHandler = std::function<void(KeyCode)> EventListenerKeyboard::*;

    // Key presses and releases go to every keyboard listener, front-most first.
    void dispatchKey(KeyCode key, KeyHandler which) {
        // Raised before ordered() runs, so the indices it returns hold for the whole loop.
        ++dispatchDepth;
        for (std::size_t index : ordered(Kind::Keyboard)) {
            auto* listener = static_cast<EventListenerKeyboard*>(entries[index].listener.get());
            // Asked again although ordered() has filtered: a handler earlier in this loop may have
            // removed, disabled or paused this listener. An unset handler is skipped too.
            if (entries[index].removed || !canReceive(listener, true) || !(listener->*which))
                continue;
            RefPtr<EventListenerKeyboard> keep(listener);
            auto handler = listener->*which; // a copy: the handler may replace itself while it runs
            handler(key);
        }
        --dispatchDepth;
        settle();
    }

    enum class Phase { Moved, Ended, Cancelled };

    // Moved, ended and cancelled go only to the listeners that claimed the touch.
    void deliver(int id, const Vec2& location, Phase phase) {
        auto it = touches.find(id);
        if (it == touches.end())
            return; // nobody claimed it
        it->second.touch->moveTo(location);
        // Handlers may remove listeners or dispatch again, which changes touches; the copy keeps
        // the walk valid and retains the touch and its claimers.
        ActiveTouch active = it->second;
        // The id is freed before the handlers run, so one that starts a new touch with the same id
        // does not cancel the one that is ending.
        if (phase != Phase::Moved)
            touches.erase(it);
        ++dispatchDepth;
        for (auto& listener : active.claimers) {
            if (!canReceive(listener.get(), false))
                continue;
            // A copy: the handler may replace itself while it runs.
            auto handler = phase == Phase::Moved   ? listener->onTouchMoved
                           : phase == Phase::Ended ? listener->onTouchEnded
                                                   : listener->onTouchCancelled;
            if (handler)
                handler(active.touch.get());
        }
        --dispatchDepth;
        settle();
    }

    // Indices into entries, front-most first: fixed priorities below 0, then
    // scene-graph listeners from the last drawn node back, then fixed >= 0.
    std::vector<std::size_t> ordered(Kind kind) const {
        std::unordered_map<const Node*, long> drawOrder;
        Director* director = Director::peekInstance();
        // Without a director or a running scene the map stays empty, and every listener tied to a
        // node is skipped below.
        if (Scene* scene = director ? director->getRunningScene() : nullptr) {
            long next = 0;
            numberInDrawOrder(scene, drawOrder, next);
        }
        struct Candidate {
            std::size_t index;
            int band;
            long rank;
            unsigned long sequence;
        };
        std::vector<Candidate> candidates;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            const EventListener* listener = entry.listener.get();
            if (entry.removed || !isKind(listener, kind) || !canReceive(listener, true))
                continue;
            if (listener->m_node) {
                auto found = drawOrder.find(listener->m_node);
                if (found == drawOrder.end())
                    continue; // not in the running scene
                // The draw number is negated so that an ascending sort puts the last drawn first:
                // numbers 3 and 8 become -3 and -8, and 8 leads.
                candidates.push_back({i, 1, -found->second, entry.sequence});
            } else {
                int priority = listener->m_fixedPriority;
                // Band 0 comes before the scene-graph listeners in band 1, band 2 after them:
                // priority -5 lands in band 0, priorities 0 and 10 in band 2, with 0 ahead of 10.
                candidates.push_back({i, priority < 0 ? 0 : 2, priority, entry.sequence});
            }
        }
        // Sequence numbers are unique, so the order is total and std::sort need not be stable. Two
        // listeners on one node are asked in the order they were registered.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            if (a.band != b.band)
                return a.band < b.band;
            if (a.rank != b.rank)
                return a.rank < b.rank;
            return a.sequence < b.sequence;
        });
        std::vector<std::size_t> result;
        result.reserve(candidates.size());
        for (const Candidate& candidate : candidates)
            result.push_back(candidate.index);
        return result;
    }
};

EventDispatcher::EventDispatcher() : m_impl(std::make_unique<Impl>()) {}

// Listeners can outlive the dispatcher when others retain them; clearing these fields lets them be
// registered again and leaves no link to a node.
EventDispatcher::~EventDispatcher() {
    for (auto& entry : m_impl->entries) {
        entry.listener->m_registered = false;
        entry.listener->m_node = nullptr;
    }
    for (auto& listener : m_impl->pending) {
        listener->m_registered = false;
        listener->m_node = nullptr;
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        ENGINE_LOG_ERROR("EVENT: scene-graph listener needs a listener and a node");
        return;
    }
    // Node, priority and pause state are stored in the listener itself, so it can hold only one
    // registration at a time.
    if (listener->m_registered) {
        ENGINE_LOG_ERROR("EVENT: listener is already registered; add ignored");
        return;
    }
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    listener->m_registered = true;
    // A listener on a node that is not running starts paused; Node::onEnter() lifts that through
    // resume().
    listener->m_paused = !node->isRunning() || node->isPaused();
    m_impl->add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) {
        ENGINE_LOG_ERROR("EVENT: fixed-priority listener is null");
        return;
    }
    if (listener->m_registered) {
        ENGINE_LOG_ERROR("EVENT: listener is already registered; add ignored");
        return;
    }
    if (priority == 0) {
        ENGINE_LOG_WARN("EVENT: fixed priority 0 is taken as after the scene-graph listeners");
    }
    listener->m_node = nullptr;
    listener->m_fixedPriority = priority;
    listener->m_registered = true;
    // Clears a pause left from an earlier registration with a node, which no node would lift now.
    listener->m_paused = false;
    m_impl->add(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->m_registered)
        return;
    RefPtr<EventListener> keep(listener);
    listener->m_registered = false;
    listener->m_node = nullptr;
    // Claims go as well: registering the listener again before the touch ends does not bring them
    // back.
    for (auto& [id, active] : m_impl->touches) {
        std::erase_if(active.claimers, [listener](const auto& claimer) { return claimer.get() == listener; });
    }
    // A registered listener is either in pending or in one unmarked entry, so finding it here ends
    // the search.
    auto pendingIt = std::find_if(m_impl->pending.begin(), m_impl->pending.end(),
                                  [listener](const auto& item) { return item.get() == listener; });
    if (pendingIt != m_impl->pending.end()) {
        m_impl->pending.erase(pendingIt);
        return;
    }
    auto entryIt = std::find_if(m_impl->entries.begin(), m_impl->entries.end(), [listener](const Impl::Entry& e) {
        return !e.removed && e.listener.get() == listener;
    });
    if (entryIt == m_impl->entries.end())
        return;
    if (m_impl->dispatchDepth > 0) {
        entryIt->removed = true;
    } else {
        m_impl->entries.erase(entryIt);
    }
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
    if (!node)
        return;
    // Collected first because removeEventListener() changes both lists; the references keep the
    // listeners alive until the loop is done.
    std::vector<RefPtr<EventListener>> matching;
    for (const auto& entry : m_impl->entries) {
        if (!entry.removed && entry.listener->m_node == node)
            matching.push_back(entry.listener);
    }
    for (const auto& listener : m_impl->pending) {
        if (listener->m_node == node)
            matching.push_back(listener);
    }
    for (auto& listener : matching)
        removeEventListener(listener.get());
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> all;
    for (const auto& entry : m_impl->entries) {
        if (!entry.removed)
            all.push_back(entry.listener);
    }
    all.insert(all.end(), m_impl->pending.begin(), m_impl->pending.end());
    for (auto& listener : all)
        removeEventListener(listener.get());
    m_impl->touches.clear();
}

void EventDispatcher::pauseEventListenersForNode(Node* node) {
    m_impl->setPausedForNode(node, true);
}

void EventDispatcher::resumeEventListenersForNode(Node* node) {
    m_impl->setPausedForNode(node, false);
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    // Claimers of the first touch see it cancelled, at the new location, before the second begins.
    // Otherwise the new claimers would overwrite them in touches and they would not learn that
    // their touch is over.
    if (m_impl->touches.count(id)) {
        ENGINE_LOG_WARN("EVENT: touch %d began again before it ended; the first is cancelled", id);
        dispatchTouchCancelled(id, location);
    }
    RefPtr<Touch> touch(Touch::create(id, location));
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimers;
    ++m_impl->dispatchDepth;
    for (std::size_t index : m_impl->ordered(Kind::Touch)) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(m_impl->entries[index].listener.get());
        // Re-checked per call: an earlier listener may have removed or hidden this one.
        if (m_impl->entries[index].removed || !Impl::canReceive(listener, true) || !listener->onTouchBegan)
            continue;
        RefPtr<EventListenerTouchOneByOne> keep(listener);
        auto began = listener->onTouchBegan;
        if (!began(touch.get()))
            continue;
        // The handler may have removed its own listener and still returned true; that claim is not
        // recorded, yet the swallow test below still applies.
        if (listener->m_registered)
            claimers.push_back(keep);
        if (listener->isSwallowTouches())
            break;
    }
    --m_impl->dispatchDepth;
    if (!claimers.empty()) {
        m_impl->touches[id] = Impl::ActiveTouch{touch, std::move(claimers)};
    }
    m_impl->settle();
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
    m_impl->deliver(id, location, Impl::Phase::Moved);
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) {
    m_impl->deliver(id, location, Impl::Phase::Ended);
}

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) {
    m_impl->deliver(id, location, Impl::Phase::Cancelled);
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    // The member pointer picks which handler dispatchKey() calls, so presses and releases share
    // one walk.
    m_impl->dispatchKey(key, &EventListenerKeyboard::onKeyPressed);
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    m_impl->dispatchKey(key, &EventListenerKeyboard::onKeyReleased);
}

} // namespace engine
