// The daily bonus popup of the main menu and the two out-of-items popups of
// a Classic or Time game.
#pragma once

#include "engine/core/Layer.h"

namespace engine {
class Sprite;
}

enum _itemHelpType {
    eItemHelpType_Bonus = 10,
    eItemHelpType_ForgetFree = 11,
    eItemHelpType_ForgetItem = 12,
};

// User data of the item-help popup's buttons.
enum eItemHelpButton {
    eItemHelpButton_Ok = 0,
    eItemHelpButton_Close = 1,
    eItemHelpButton_Get = 10,
};

// Tag of the item-help popup in the game scene.
constexpr int kItemHelpTag = 53;

class itemHelpLayer : public engine::Layer {
public:
    static itemHelpLayer* createWithItemHelp(_itemHelpType type);
    bool initWithItemHelp(_itemHelpType type);

    void ButtonCallback(engine::Node* sender);
    // Adds the buttons of the out-of-items popups once the panel has arrived.
    void setButtonCallback();
    // The back key: the close button.
    void cancleCallback();

    _itemHelpType m_tItemHelpType = eItemHelpType_Bonus;
    engine::Sprite* m_pBlackBg = nullptr; // child of this layer (types 11 and 12)
    engine::Sprite* m_pBlueBg = nullptr;  // child of this layer (types 11 and 12)

private:
    itemHelpLayer() = default;
};
