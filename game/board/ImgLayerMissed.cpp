// ImgLayer at time over: a ring of its own around each difference the player
// did not find, in both copies, pulsing until the controller removes it.
#include "game/board/ImgLayer.h"

#include "engine/action/FadeIn.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"

#include <algorithm>

using namespace engine;

namespace {

constexpr const char* kMissedMark = "game/game_img_mark_missed.webp";
// The ring's inner edge as a fraction of the image's half-width (the art draws
// its dashes in the outer quarter), so that the scaled ring clears the patch.
constexpr float kInnerRadiusFraction = 0.75f;
// Large patches get a larger ring, up to this scale; small ones keep the image's size.
constexpr float kMaxScale = 2.5f;
// Design units between the patch's longer side and the ring's inner edge.
constexpr float kRingMargin = 6;
constexpr float kFadeSeconds = 0.15f;
constexpr float kPulseSeconds = 0.3f;
constexpr float kPulseScale = 1.08f;

// The scale at which the ring's inner edge clears the patch's longer side: it
// frames the patch without spreading over the neighbouring ones.
float ringScale(const Size& ring, const Rect& patch) {
    float inner = ring.width / 2 * kInnerRadiusFraction;
    if (inner <= 0)
        return 1;
    float radius = std::max(patch.size.width, patch.size.height) / 2 + kRingMargin;
    return std::clamp(radius / inner, 1.0f, kMaxScale);
}

} // namespace

int ImgLayer::setMissedMarks() {
    removeMissedMarks();
    int shown = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!m_aDiffImg[slot] || m_aDiffImg[slot]->m_bFind)
            continue;
        Vec2 centre = convertToNodePos(slot);
        Rect patch = convertToNodeRect(slot);
        bool ringed = false;
        for (Sprite* copy : {m_pLeftImg, m_pRightImg}) {
            Sprite* ring = Sprite::create(kMissedMark);
            if (!ring || !ring->getTexture()) {
                ENGINE_LOG_ERROR("BOARD: no missed-difference ring %s; slot %d not shown", kMissedMark, slot);
                continue;
            }
            float scale = ringScale(ring->getContentSize(), patch);
            ring->setPosition(centre);
            ring->setScale(scale);
            ring->setOpacity(0);
            // Above the found rings (z 5 and 10) and the Multi lock.
            copy->addChild(ring, 11, kTagMissed);
            ring->runAction(FadeIn::create(kFadeSeconds));
            ring->runAction(RepeatForever::create(Sequence::create(
                {ScaleTo::create(kPulseSeconds, scale * kPulseScale), ScaleTo::create(kPulseSeconds, scale)})));
            ringed = true;
        }
        // Without the ring's picture nothing shows, and the result need not wait.
        if (ringed)
            ++shown;
    }
    return shown;
}

void ImgLayer::removeMissedMarks() {
    removeFromCopies(kTagMissed);
}
