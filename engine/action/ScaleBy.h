// Multiplies the target's scale by a factor (uniform or per axis).
#pragma once

#include "engine/action/ScaleTo.h"

namespace engine {

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);

    ScaleBy* clone() const override;
    // A zero factor has no reverse (null, logged).
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    ScaleBy(float duration, float factorX, float factorY)
        : ScaleTo(duration, 1, 1), m_factorX(factorX), m_factorY(factorY) {}
    float m_factorX;
    float m_factorY;
};

} // namespace engine
