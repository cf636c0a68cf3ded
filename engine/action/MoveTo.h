// Moves the target to a position.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

// Holds the fixed end position given at creation and the start position that startWithTarget reads
// from the node, between which update interpolates.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);

    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    MoveTo(float duration, const Vec2& position) : ActionInterval(duration), m_end(position) {}
    Vec2 m_start;
    Vec2 m_end;
};

} // namespace engine
