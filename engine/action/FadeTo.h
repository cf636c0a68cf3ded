// Changes the target's opacity to a value (0 transparent, 255 opaque).
#pragma once

#include "engine/action/ActionInterval.h"

#include <cstdint>

namespace engine {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);

    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    // Rounds to the nearest step and stays within 0..255 under overshooting eases.
    void update(float progress) override;

protected:
    FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), m_end(opacity) {}
    std::uint8_t m_end;
    std::uint8_t m_start = 255;
};

} // namespace engine
