// Arrives and bounces on the end value like a dropped ball.
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

class EaseBounceOut : public ActionEase {
public:
    // Null (logged) without an inner action.
    static EaseBounceOut* create(ActionInterval* inner);

    EaseBounceOut* clone() const override;

protected:
    float ease(float progress) const override;

private:
    explicit EaseBounceOut(ActionInterval* inner) : ActionEase(inner) {}
};

} // namespace engine
