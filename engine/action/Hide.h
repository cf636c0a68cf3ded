// Makes the target invisible.
#pragma once

#include "engine/action/ActionInstant.h"

namespace engine {

// Instant action that hides its target in update, and pairs with Show, which its reverse returns.
class Hide : public ActionInstant {
public:
    static Hide* create();

    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float progress) override;

private:
    Hide() = default;
};

} // namespace engine
