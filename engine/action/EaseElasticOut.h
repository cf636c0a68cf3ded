// Overshoots the end value and settles on it in damped wobbles.
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

class EaseElasticOut : public ActionEase {
public:
    // period: length of one wobble in progress units. Null (logged) without an inner action.
    static EaseElasticOut* create(ActionInterval* inner, float period = 0.3f);

    EaseElasticOut* clone() const override;
    float getPeriod() const { return m_period; }

protected:
    float ease(float progress) const override;

private:
    EaseElasticOut(ActionInterval* inner, float period) : ActionEase(inner), m_period(period) {}
    float m_period;
};

} // namespace engine
