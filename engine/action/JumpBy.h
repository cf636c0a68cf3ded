// Moves the target by an offset in a number of parabolic hops of a height.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);

    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    JumpBy(float duration, const Vec2& delta, float height, int jumps);
    Vec2 m_delta;
    float m_height;
    int m_jumps;
    Vec2 m_start;
    Vec2 m_end;
};

} // namespace engine
