// Starts fast and slows down exponentially.
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

class EaseExponentialOut : public ActionEase {
public:
    // Null (logged) without an inner action.
    static EaseExponentialOut* create(ActionInterval* inner);

    EaseExponentialOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    float ease(float progress) const override;

private:
    explicit EaseExponentialOut(ActionInterval* inner) : ActionEase(inner) {}
};

} // namespace engine
