// Frame animation: shows an Animation's frames on a sprite over time.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Animation.h"

namespace engine {

class Animate : public ActionInterval {
public:
    // Runs for the animation's duration times its loops; null without an animation.
    static Animate* create(Animation* animation);

    Animate* clone() const override;
    // The frames in the opposite order.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

    Animation* getAnimation() const { return m_animation.get(); }

protected:
    explicit Animate(Animation* animation);

private:
    RefPtr<Animation> m_animation;
    RefPtr<SpriteFrame> m_originalFrame;
    int m_shownIndex = -1;
};

} // namespace engine
