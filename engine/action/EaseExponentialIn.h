// Starts slowly and speeds up exponentially.
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

class EaseExponentialIn : public ActionEase {
public:
    // Null (logged) without an inner action.
    static EaseExponentialIn* create(ActionInterval* inner);

    EaseExponentialIn* clone() const override;
    ActionInterval* reverse() const override;

protected:
    float ease(float progress) const override;

private:
    explicit EaseExponentialIn(ActionInterval* inner) : ActionEase(inner) {}
};

} // namespace engine
