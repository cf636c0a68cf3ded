// Rotates the target to an angle in degrees (clockwise), the short way round.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);

    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    // Ends on exactly the given angle.
    void update(float progress) override;

private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), m_end(degrees) {}
    float m_end;
    float m_start = 0;
    float m_turn = 0;
};

} // namespace engine
