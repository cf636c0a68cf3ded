// An action with a known duration: what sequences, spawns and repeats compose.
#pragma once

#include "engine/core/Action.h"

namespace engine {

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    explicit FiniteTimeAction(float duration);
    float m_duration = 0;
};

} // namespace engine
