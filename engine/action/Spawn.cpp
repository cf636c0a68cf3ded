/*
 * Runs its children side by side, all started together on one target, for as long as the longest
 * of them. Update turns progress into seconds and gives each running child its own fraction,
 * finishing shorter ones early. A flag per child, at the same index, records which are started and
 * not yet stopped; update and stop skip the others.
 */
#include "engine/action/Spawn.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

namespace {
float longestDuration(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (action)
            longest = std::max(longest, action->getDuration());
    }
    return longest;
}
} // namespace

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(longestDuration(actions)) {
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            ENGINE_LOG_ERROR("ACTION: Spawn got a null action; skipped");
            continue;
        }
        m_actions.emplace_back(action);
    }
    // Sized after nulls are dropped, so that both vectors share their indexes.
    m_running.assign(m_actions.size(), false);
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* action = new Spawn(actions);
    action->autorelease();
    return action;
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : m_actions)
        copies.push_back(action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : m_actions) {
        FiniteTimeAction* back = action->reverse();
        // A null entry would be skipped by the constructor, leaving a reverse that lacks one
        // child.
        if (!back)
            return nullptr;
        reversed.push_back(back);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        m_actions[i]->startWithTarget(target);
        m_running[i] = true;
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_running[i])
            continue;
        // Cleared before the child's stop, so a nested stop would not end the same child twice.
        m_running[i] = false;
        m_actions[i]->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float progress) {
    if (!m_target)
        return;
    const std::uint32_t run = startCount();
    const bool finishing = progress >= 1;
    const double now = std::clamp(static_cast<double>(progress), 0.0, 1.0) * m_duration;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_running[i])
            continue;
        FiniteTimeAction* child = m_actions[i].get();
        const double duration = child->getDuration();
        // With durations 1 and 4, progress 0.5 means 2 seconds: the first child is finished and
        // the second gets 0.5. A zero duration fails this test, which keeps it out of the
        // division.
        if (!finishing && now < duration - kActionTimeEpsilon) {
            child->update(static_cast<float>(now / duration));
        } else {
            child->update(1);
            // If the child's last update stopped this action, stop has already ended the child;
            // after a restart the flags belong to the new run.
            if (!isStillRunning(run))
                return;
            // A finished child stays finished even if an ease takes progress back.
            m_running[i] = false;
            child->stop();
        }
        if (!isStillRunning(run))
            return;
    }
}

} // namespace engine
