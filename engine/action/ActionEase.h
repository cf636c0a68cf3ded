// Base of the eases: runs an inner action with its progress reshaped by a curve.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return m_inner.get(); }

    ActionEase* clone() const override = 0;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

protected:
    explicit ActionEase(ActionInterval* inner);
    // The curve; progress is in 0..1.
    virtual float ease(float progress) const = 0;
    RefPtr<ActionInterval> m_inner;
};

} // namespace engine
