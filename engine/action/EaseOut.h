// Power ease: progress^(1/rate); a rate above 1 starts fast and ends slowly.
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

class EaseOut : public ActionEase {
public:
    // Null (logged) without an inner action; a rate of 0 or less runs unchanged (logged).
    static EaseOut* create(ActionInterval* inner, float rate);

    EaseOut* clone() const override;

protected:
    float ease(float progress) const override;

private:
    EaseOut(ActionInterval* inner, float rate) : ActionEase(inner), m_rate(rate) {}
    float m_rate;
};

} // namespace engine
