// The Google Play Games panel of the main menu: matchmaking, achievements,
// leaderboards, invitations and sign-in, following the sign-in state.
#pragma once

#include "engine/core/Layer.h"

namespace engine {
class MenuItemSprite;
class Scale9Sprite;
} // namespace engine

// User values of the side bar's buttons.
enum eSidebarButton {
    eSidebar_Multi = 1,
    eSidebar_Achieve = 2,
    eSidebar_Leader = 3,
    eSidebar_Friends = 4,
    eSidebar_Invite = 5,
    eSidebar_SignIn = 6,
    eSidebar_SignOut = 7,
    eSidebar_Close = 8,
};

class GoogleSidebarLayer : public engine::Layer {
public:
    static GoogleSidebarLayer* create();
    // Builds the hidden panel and starts signChecker every frame.
    bool init() override;
    // Sends requests 81 and then 83.
    ~GoogleSidebarLayer() override;

    // Slides the panel in or out; ignored while it is moving.
    void setLayerlVisible(bool visible);
    // True while the backdrop (tag 10) exists.
    bool isLayerVisible() const;
    void setBGVisible(bool visible);
    void ButtonCallback(engine::Node* sender);
    // Every frame: follows the host's sign-in state.
    void signChecker(float elapsed);
    // The signed-in look (true) or the signed-out look.
    void setMenuEnable(bool enabled);

    engine::Scale9Sprite* m_pPopupBg = nullptr;
    engine::MenuItemSprite* m_pMultiItem = nullptr;
    engine::MenuItemSprite* m_pAchieveItem = nullptr;
    engine::MenuItemSprite* m_pLeaderItem = nullptr;
    engine::MenuItemSprite* m_pFriendsItem = nullptr;
    engine::MenuItemSprite* m_pInviteItem = nullptr;
    engine::MenuItemSprite* m_pSignItem = nullptr;

    static constexpr int kBackdropTag = 10;
    static constexpr int kSignInCaptionTag = 11;
    static constexpr int kSignOutCaptionTag = 12;
    static constexpr const char* kSignCheckerKey = "GoogleSidebarLayer::signChecker";

private:
    GoogleSidebarLayer() = default;
    void setSignLook(bool signedIn);
};
