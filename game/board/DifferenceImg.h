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

    engine::Sprite* m_pDiffSprite = nullptr; // non-owning: our child
    bool m_bFind = false;

protected:
    DifferenceImg() = default;

private:
    std::string m_sFrameName;
};
