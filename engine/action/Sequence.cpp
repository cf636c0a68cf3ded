/*
 * Plays its children one at a time on a shared timeline, where each child has a start offset equal
 * to the durations before it. Starting only resets the position; update turns progress into
 * seconds, finishes children that are due and updates the current one. The current index and its
 * started flag tell stop which child still needs ending.
 */
#include "engine/action/Sequence.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

namespace {
// Sums in double to limit rounding, and leaves out nulls just as the constructor does, so the
// total matches the stored children.
float totalDuration(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0;
    for (FiniteTimeAction* action : actions) {
        if (action)
            total += action->getDuration();
    }
    return static_cast<float>(total);
}
} // namespace

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(totalDuration(actions)) {
    double start = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            ENGINE_LOG_ERROR("ACTION: Sequence got a null action; skipped");
            continue;
        }
        m_actions.emplace_back(action);
        // Durations 1, 2 and 0.5 give offsets 0, 1 and 3.
        m_startTimes.push_back(start);
        start += action->getDuration();
    }
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* action = new Sequence(actions);
    action->autorelease();
    return action;
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : m_actions)
        copies.push_back(action->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        FiniteTimeAction* back = (*it)->reverse();
        // Passing the null on would make the constructor drop that child and build a shorter
        // sequence.
        if (!back)
            return nullptr;
        reversed.push_back(back);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started yet: update starts each one when its turn comes, so it reads the state
    // its predecessor left.
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop() {
    if (m_currentStarted && m_current < m_actions.size()) {
        m_currentStarted = false;
        m_actions[m_current]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float progress) {
    if (!m_target)
        return;
    const std::uint32_t run = startCount();
    // At full progress the remaining children finish without comparing times, so rounding in the
    // float total cannot leave one behind.
    const bool finishing = progress >= 1;
    const double now = std::clamp(static_cast<double>(progress), 0.0, 1.0) * m_duration;
    while (m_current < m_actions.size()) {
        FiniteTimeAction* child = m_actions[m_current].get();
        const double duration = child->getDuration();
        const double end = m_startTimes[m_current] + duration;
        if (!m_currentStarted) {
            m_currentStarted = true;
            child->startWithTarget(m_target);
        }
        // With durations 1 and 2, progress 0.5 means 1.5 seconds: the first child is finished and
        // the second gets 0.25. A child of zero duration takes the finishing path, so the division
        // is not reached with 0.
        if (!finishing && now < end - kActionTimeEpsilon) {
            child->update(static_cast<float>(std::max(0.0, now - m_startTimes[m_current]) / duration));
            return;
        }
        // The child's end has passed: finish it and go on to the next one at
        // once. A call-back may stop this sequence (or restart it); then the
        // stop has already ended the child and nothing more may run here.
        child->update(1);
        if (!isStillRunning(run))
            return;
        m_currentStarted = false;
        child->stop();
        ++m_current;
    }
}

} // namespace engine
