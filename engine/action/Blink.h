// Hides and shows the target a number of times; restores its visibility at the end.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class Blink : public ActionInterval {
public:
    // Each blink is hidden for its first half and shown for its second.
    static Blink* create(float duration, int times);

    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    // Also when stopped early, so a stopped blink never leaves the node hidden.
    void stop() override;

private:
    Blink(float duration, int times);
    int m_times;
    bool m_originalVisible = true;
};

} // namespace engine
