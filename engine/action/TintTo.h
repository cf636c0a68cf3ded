// Changes the target's colour to a value.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    TintTo(float duration, const Color3B& color) : ActionInterval(duration), m_end(color) {}
    Color3B m_end;
    // Read from the target in startWithTarget, not at creation, so the blend begins at whatever
    // colour the target has by then; a clone copies only the duration and m_end.
    Color3B m_start;
};

} // namespace engine
