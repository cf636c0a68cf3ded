/*
 * Keeps a list of running actions for each target node and steps them in update(). addAction()
 * files an action under its target's entry and then starts it; detach() is how an action leaves,
 * whether finished or removed. detach() parks the action in deadActions, prune() moves empty
 * entries and their targets to the other dead lists, and flush() releases what has gathered there,
 * so the removing methods end with settle(). While updating is set, prune() and flush() do
 * nothing, and update() settles after its walk.
 */
#include "engine/core/ActionManager.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Action.h"

#include <algorithm>

namespace engine {

// Nothing is released while the lists are being changed: removed actions and
// targets go to a graveyard that is emptied once the structure is consistent
// again (and, during update, only after the walk). A released node's
// destructor may call back into the manager, and an action removed during
// the walk may still be the one whose step is running.
struct ActionManager::Impl {
    // One per target in the lists, holding a reference to the node. It lives on the heap so that
    // index and walk can keep its address while entries grows.
    struct TargetEntry {
        RefPtr<Node> target;
        std::vector<RefPtr<Action>> actions; // insertion order
        bool paused = false;
    };
    // Plain pointers, kept valid by the dead lists and by prune() standing still during the walk.
    // The run id tells this run from a later one of the same action.
    struct WalkItem {
        TargetEntry* entry;
        Action* action;
        std::uint64_t runId;
    };

    std::vector<std::unique_ptr<TargetEntry>> entries; // order of first action
    std::unordered_map<const Node*, TargetEntry*> index;
    std::vector<WalkItem> walk;
    std::vector<RefPtr<Action>> deadActions;
    std::vector<RefPtr<Node>> deadTargets;
    std::vector<std::unique_ptr<TargetEntry>> deadEntries;
    std::uint64_t nextRunId = 1;
    bool updating = false;

    TargetEntry* find(const Node* target) const {
        auto it = index.find(target);
        return it == index.end() ? nullptr : it->second;
    }

    // Takes the action out of its entry's list and stops it.
    void detach(TargetEntry* entry, std::size_t position) {
        RefPtr<Action> action = std::move(entry->actions[position]);
        entry->actions.erase(entry->actions.begin() + static_cast<std::ptrdiff_t>(position));
        // The action is already out of the list and marked as free before stop() runs, so code
        // called from there sees a consistent manager.
        action->m_manager = nullptr;
        action->m_managedTarget = nullptr;
        action->stop();
        deadActions.push_back(std::move(action));
    }

    void detachAll(TargetEntry* entry) {
        // The list is read afresh on every turn, since stop() may change it. Taking position 0
        // stops the actions in insertion order.
        while (!entry->actions.empty())
            detach(entry, 0);
    }

    // Drops entries without actions; during the walk they stay (the walk points at them).
    void prune() {
        if (updating)
            return;
        auto empty = [](const std::unique_ptr<TargetEntry>& e) { return e->actions.empty(); };
        if (std::none_of(entries.begin(), entries.end(), empty))
            return;
        for (auto& e : entries) {
            if (!e->actions.empty())
                continue;
            // The key must be read before the next line moves the target out and leaves a null
            // pointer.
            index.erase(e->target.get());
            deadTargets.push_back(std::move(e->target));
            deadEntries.push_back(std::move(e));
        }
        // Entries moved away above left null pointers behind, which are swept out here.
        std::erase_if(entries, [](const std::unique_ptr<TargetEntry>& e) { return !e; });
    }

    // Releases what was removed; may re-enter the manager through destructors.
    void flush() {
        if (updating)
            return;
        // Destructors may remove more actions, so this repeats until the dead lists stay empty.
        // The swaps let a nested call work on fresh lists rather than the ones being cleared.
        while (!deadActions.empty() || !deadTargets.empty() || !deadEntries.empty()) {
            std::vector<RefPtr<Action>> actions;
            std::vector<RefPtr<Node>> targets;
            std::vector<std::unique_ptr<TargetEntry>> spent;
            actions.swap(deadActions);
            targets.swap(deadTargets);
            spent.swap(deadEntries);
            spent.clear();
            // Actions go before targets, so an action's destructor runs while the reference to its
            // target is still held.
            actions.clear();
            targets.clear();
        }
    }

    void settle() {
        prune();
        flush();
    }
};

ActionManager::ActionManager() : m_impl(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ENGINE_LOG_ERROR("ACTION: addAction needs an action and a target");
        return;
    }
    // An action holds the state of a single run, so it can be in one list at a time.
    if (action->m_manager) {
        ENGINE_LOG_ERROR("ACTION: action is already running; run a clone instead");
        return;
    }
    Impl::TargetEntry* entry = m_impl->find(target);
    if (!entry) {
        auto created = std::make_unique<Impl::TargetEntry>();
        created->target = target;
        // The paused argument counts only when the entry is created; a target that already has one
        // keeps its current state.
        created->paused = paused;
        entry = created.get();
        m_impl->index.emplace(target, entry);
        m_impl->entries.push_back(std::move(created));
    }
    entry->actions.emplace_back(action);
    action->m_manager = this;
    action->m_managedTarget = target;
    // An action removed and added again during a walk gets a new id. If the snapshot holds 5 and
    // the action now has 9, update() skips it.
    action->m_runId = m_impl->nextRunId++;
    // Starting comes last, when the action is retained and findable, because it may call code that
    // uses this manager.
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    for (auto& entry : m_impl->entries)
        m_impl->detachAll(entry.get());
    m_impl->settle();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Impl::TargetEntry* entry = m_impl->find(target)) {
        m_impl->detachAll(entry);
        m_impl->settle();
    }
}

void ActionManager::removeAction(Action* action) {
    // An action that is not running, or that belongs to another manager, is left alone.
    if (!action || action->m_manager != this)
        return;
    Impl::TargetEntry* entry = m_impl->find(action->m_managedTarget);
    if (!entry)
        return;
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i].get() == action) {
            m_impl->detach(entry, i);
            break;
        }
    }
    m_impl->settle();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Impl::TargetEntry* entry = m_impl->find(target);
    if (!entry)
        return;
    // Stops at the first match in insertion order; later actions with the same tag keep running.
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i]->getTag() == tag) {
            m_impl->detach(entry, i);
            break;
        }
    }
    m_impl->settle();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Impl::TargetEntry* entry = m_impl->find(target);
    if (!entry)
        return;
    // The index advances only past actions that stay, as detach() shifts the rest down. With tags
    // 7, 7, 3 and tag 7 asked for, i stays at 0 for two removals and then steps over the 3.
    for (std::size_t i = 0; i < entry->actions.size();) {
        if (entry->actions[i]->getTag() == tag) {
            m_impl->detach(entry, i);
        } else {
            ++i;
        }
    }
    m_impl->settle();
}

// The caller gets no reference of its own, so the pointer may go stale once the action is removed.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Impl::TargetEntry* entry = m_impl->find(target)) {
        for (const auto& action : entry->actions) {
            if (action->getTag() == tag)
                return action.get();
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Impl::TargetEntry* entry = m_impl->find(target);
    // Actions of a paused target are counted too.
    return entry ? entry->actions.size() : 0;
}

// The paused state lives in the entry, so a target without one is not affected, and the state goes
// when the entry is pruned.
void ActionManager::pauseTarget(Node* target) {
    if (Impl::TargetEntry* entry = m_impl->find(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Impl::TargetEntry* entry = m_impl->find(target))
        entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Impl::TargetEntry* entry = m_impl->find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    Impl& impl = *m_impl;
    // A nested call would rebuild the snapshot that the outer loop is walking.
    if (impl.updating) {
        ENGINE_LOG_ERROR("ACTION: update called from inside an action; ignored");
        return;
    }
    impl.updating = true;
    // Walk a snapshot: actions added from here on first run in the next update.
    impl.walk.clear();
    for (const auto& entry : impl.entries) {
        for (const auto& action : entry->actions)
            impl.walk.push_back({entry.get(), action.get(), action->m_runId});
    }
    for (const Impl::WalkItem& item : impl.walk) {
        // Removed (or removed and run again) since the snapshot: skip. The
        // object is alive: anything removed during the walk is in the graveyard.
        auto current = [&] { return item.action->m_manager == this && item.action->m_runId == item.runId; };
        // The paused flag is read at each step, so a pause made by one action holds back those
        // still to come in this walk.
        if (!current() || item.entry->paused)
            continue;
        item.action->step(dt);
        // The step may have removed or restarted the action, so it is checked again before a
        // finished one is detached.
        if (current() && item.action->isDone()) {
            auto& list = item.entry->actions;
            // The position is looked up now because the step may have added or removed neighbours.
            auto it = std::find_if(list.begin(), list.end(), [&](const RefPtr<Action>& a) { return a == item.action; });
            if (it != list.end())
                impl.detach(item.entry, static_cast<std::size_t>(it - list.begin()));
        }
    }
    impl.walk.clear();
    // The flag must drop before settle(), which would otherwise do nothing. The snapshot is
    // emptied first because settle() may delete the entries and actions it points at.
    impl.updating = false;
    impl.settle();
}

} // namespace engine
