// Actions that move a progress timer's percentage over time.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class ProgressTimer;

// From the timer's percentage at start to a target percentage.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);

    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    ProgressTo(float duration, float percentage) : ActionInterval(duration), m_to(percentage) {}

    float m_from = 0;
    float m_to = 0;
};

// From one given percentage to another; reversible.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    ProgressFromTo(float duration, float from, float to) : ActionInterval(duration), m_from(from), m_to(to) {}

    float m_from = 0;
    float m_to = 0;
};

} // namespace engine
