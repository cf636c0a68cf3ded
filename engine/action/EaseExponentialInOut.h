// Speeds up exponentially to the middle, then slows down.
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

class EaseExponentialInOut : public ActionEase {
public:
    // Null (logged) without an inner action.
    static EaseExponentialInOut* create(ActionInterval* inner);

    EaseExponentialInOut* clone() const override;
    EaseExponentialInOut* reverse() const override;

protected:
    float ease(float progress) const override;

private:
    explicit EaseExponentialInOut(ActionInterval* inner) : ActionEase(inner) {}
};

} // namespace engine
