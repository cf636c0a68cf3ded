// One difference of a board: a patch cut from the altered picture that sits
// exactly over the place it alters, inside the left copy.
#pragma once

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

#include <string>

class DifferenceImg : public engine::Node {
public:
    // Null when initialisation fails.
    static DifferenceImg* createWithDifferenceImg(const std::string& frameName);
    // An empty name is logged and gives a patch without a sprite.
    bool initWithDifferenceImg(const std::string& frameName);
    ~DifferenceImg() override;

    // The frame the patch was made from ("animal07_03.webp").
    const std::string& getFrameName() const { return m_sFrameName; }
    // Centre of the patch in copy coordinates: (W/2 + ox, H/2 + oy).
    engine::Vec2 getPatchCentre() const;
    // The frame's full trimmed rectangle around that centre (not the inset drawing).
    engine::Rect getPatchRect() const;

    engine::Sprite* m_pDiffSprite = nullptr; // non-owning: our child
    bool m_bFind = false;

protected:
    DifferenceImg() = default;

private:
    std::string m_sFrameName;
    engine::Vec2 m_frameOffset;
    engine::Size m_frameSize;
};
