// Runs actions at the same time; it lasts as long as the longest one.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Spawn : public ActionInterval {
public:
    // Null entries are skipped (logged).
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    Spawn* clone() const override;
    // Every action reversed; null if one of them has no reverse.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // Children run on the spawn's clock; each is finished once, in list order,
    // when its own duration has passed.
    void update(float progress) override;

private:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_running; // started and not yet finished, per child
};

} // namespace engine
