// Makes the target visible.
#pragma once

#include "engine/action/ActionInstant.h"

namespace engine {

// Instant action that shows its target in update, and pairs with Hide, which its reverse returns.
class Show : public ActionInstant {
public:
    static Show* create();

    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float progress) override;

private:
    Show() = default;
};

} // namespace engine
