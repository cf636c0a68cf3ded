// Puts the target at a position at once.
#pragma once

#include "engine/action/ActionInstant.h"

namespace engine {

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);

    Place* clone() const override;
    void update(float progress) override;

private:
    explicit Place(const Vec2& position) : m_position(position) {}
    Vec2 m_position;
};

} // namespace engine
