// The Google Play side bar: six buttons that follow the sign-in state.
#include "game/scenes/GoogleSidebarLayer.h"

#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/scenes/PopupPanel.h"
#include "game/scenes/PopupWidgets.h"

namespace {

// These files are named for what a press does, not for the current state: the sign-in picture is
// shown while signed out and the sign-out picture while signed in. setSignLook makes the choice.
constexpr const char* kSignInButton = "mainmenu/slidebar_btn_sign.webp";
constexpr const char* kSignOutButton = "mainmenu/slidebar_btn_signout.webp";
constexpr const char* kSignInCaption = "mainmenu/slidebar_text_signin.webp";
constexpr const char* kSignOutCaption = "mainmenu/slidebar_text_signout.webp";
constexpr float kPanelSize = 600;
// init scales the whole layer by this value and setBGVisible divides the screen size by it, so
// both must go on using the same constant or the backdrop no longer fits the screen.
constexpr float kLayerScale = 0.9f;
constexpr float kRowPadding = 45;

// Hangs the caption just under the button, centred on it. Positions are in the button's own space,
// so a button 100 wide and a caption 30 high give (50, -15), which puts the caption's top edge on
// the button's bottom edge. The tag matters only for captions that are taken off again later.
void addCaption(engine::MenuItemSprite* button, const std::string& file, int tag) {
    engine::Sprite* caption = engine::Sprite::create(file);
    caption->setPosition(button->getContentSize().width / 2, -caption->getContentSize().height / 2);
    button->addChild(caption, 1, tag);
}

// A disabled feature is tinted gray together with its caption.
void setFeatureEnabled(engine::MenuItemSprite* item, bool enabled) {
    item->setEnabled(enabled);
    item->setColor(enabled ? engine::Color3B::white() : engine::Color3B::gray());
}

} // namespace

GoogleSidebarLayer* GoogleSidebarLayer::create() {
    return engine::initAndAutorelease(new GoogleSidebarLayer());
}

GoogleSidebarLayer::~GoogleSidebarLayer() {
    // The scheduled lambda holds a raw pointer to this layer, so it must not outlive it.
    unschedule(kSignCheckerKey);
    // The bridge is gone when the app is closing.
    if (hNetworkMessage* network = hNetworkMessage::existingInstance()) {
        network->JniMessage(eRequest_PopupClosed, 0);
        network->JniMessage(eRequest_MenuScreen, 0);
    }
}

bool GoogleSidebarLayer::init() {
    if (!Layer::init())
        return false;
    m_pPopupBg = popup::addSidePanel(this, kPanelSize);
    engine::Size panel = m_pPopupBg->getContentSize();
    // The panel itself takes its touches: a disabled button or a gap between
    // buttons must not reach the backdrop, which closes the panel.
    popup::addPanelTouchBlocker(m_pPopupBg);

    auto callback = [this](engine::MenuItem* sender) { ButtonCallback(sender); };
    // An item passes its tint on to its children: a caption follows its button.
    auto makeButton = [&callback](const std::string& file, int value) { return popup::button(file, value, callback); };
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    // Feature captions are never swapped, so they need no tag of their own. Their names are passed
    // without an extension because languageImageName makes the file name from them.
    auto makeFeature = [&](const char* button, const char* caption, int value) {
        engine::MenuItemSprite* item = makeButton(button, value);
        addCaption(item, network->languageImageName(caption), engine::kInvalidTag);
        return item;
    };

    engine::MenuItemSprite* close = makeButton("global/global_btn_close.webp", eSidebar_Close);
    // The button's centre lies 0.8 of its size in from the panel's top-right corner. For a panel
    // 600 wide and a button 100 wide that is x = 520, which leaves a margin of 30 on the right.
    close->setPosition(panel.width - 0.8f * close->getContentSize().width,
                       panel.height - 0.8f * close->getContentSize().height);
    m_pPopupBg->addChild(popup::menuAtOrigin({close}), 1);

    m_pMultiItem = makeFeature("mainmenu/slidebar_btn_multi.webp", "mainmenu/slidebar_text_multi", eSidebar_Multi);
    m_pAchieveItem =
        makeFeature("mainmenu/slidebar_btn_achieve.webp", "mainmenu/slidebar_text_achieve", eSidebar_Achieve);
    m_pLeaderItem = makeFeature("mainmenu/slidebar_btn_leader.webp", "mainmenu/slidebar_text_leader", eSidebar_Leader);
    m_pFriendsItem =
        makeFeature("mainmenu/slidebar_btn_friends.webp", "mainmenu/slidebar_text_friends", eSidebar_Friends);
    m_pInviteItem = makeFeature("mainmenu/slidebar_btn_invite.webp", "mainmenu/slidebar_text_invite", eSidebar_Invite);
    // Built without a caption, unlike the five features: setSignLook adds the one that fits the
    // state and exchanges it later.
    m_pSignItem = makeButton(kSignInButton, eSidebar_SignIn);
    // Must follow the creation of all six items, because it uses each of them without a null
    // check. It gives the panel its first look, so no frame shows the wrong state.
    setMenuEnable(network->m_bGoogleLogin);

    engine::Menu* upper = engine::Menu::create({m_pMultiItem, m_pAchieveItem, m_pLeaderItem});
    upper->alignItemsHorizontallyWithPadding(kRowPadding);
    upper->setPosition(panel.width / 2, 0.75f * panel.height);
    m_pPopupBg->addChild(upper, 1);
    engine::Menu* lower = engine::Menu::create({m_pFriendsItem, m_pInviteItem, m_pSignItem});
    lower->alignItemsHorizontallyWithPadding(kRowPadding);
    lower->setPosition(panel.width / 2, 0.35f * panel.height);
    m_pPopupBg->addChild(lower, 1);

    setScale(kLayerScale);
    // Started last, when the items that signChecker reads exist.
    schedule([this](float elapsed) { signChecker(elapsed); }, kSignCheckerKey);
    return true;
}

// The sign button's user data doubles as the record of the look now shown, so no separate flag is
// kept. After a sign-in the login flag is true while the value is still eSidebar_SignIn: the look
// is rebuilt once and the value becomes eSidebar_SignOut. From the next frame on the two agree and
// the check returns early.
void GoogleSidebarLayer::signChecker(float /*elapsed*/) {
    bool signedIn = hNetworkMessage::SharedInstance()->m_bGoogleLogin;
    int value = m_pSignItem->getUserData();
    if ((signedIn && value == eSidebar_SignOut) || (!signedIn && value == eSidebar_SignIn))
        return;
    setMenuEnable(signedIn);
}

void GoogleSidebarLayer::setMenuEnable(bool enabled) {
    // Both captions are removed whatever the old state was, since setSignLook adds a new one on
    // each call and captions would otherwise pile up. On the call from init there is none yet.
    m_pSignItem->removeChildByTag(kSignInCaptionTag);
    m_pSignItem->removeChildByTag(kSignOutCaptionTag);
    for (engine::MenuItemSprite* item : {m_pMultiItem, m_pAchieveItem, m_pLeaderItem, m_pFriendsItem, m_pInviteItem}) {
        setFeatureEnabled(item, enabled);
    }
    setSignLook(enabled);
}

// Picture, user data and caption change together. The user data decides which request
// ButtonCallback sends and what signChecker compares, so it must match the picture.
void GoogleSidebarLayer::setSignLook(bool signedIn) {
    popup::setButtonImage(m_pSignItem, signedIn ? kSignOutButton : kSignInButton);
    m_pSignItem->setUserData(signedIn ? eSidebar_SignOut : eSidebar_SignIn);
    addCaption(m_pSignItem, signedIn ? kSignOutCaption : kSignInCaption,
               signedIn ? kSignOutCaptionTag : kSignInCaptionTag);
}

void GoogleSidebarLayer::setLayerlVisible(bool visible) {
    // The slide helper is handed setBGVisible as its callback, which ties the backdrop to the
    // panel's state. isLayerVisible looks at nothing but that backdrop.
    popup::slideSidePanel(this, m_pPopupBg, visible, 0.4f, 1.0f, [this](bool shown) { setBGVisible(shown); });
}

bool GoogleSidebarLayer::isLayerVisible() const {
    return getChildByTag(kBackdropTag) != nullptr;
}

void GoogleSidebarLayer::setBGVisible(bool visible) {
    if (!visible) {
        popup::removeTagged(this, kBackdropTag);
        return;
    }
    if (getChildByTag(kBackdropTag))
        return;
    // The layer is drawn at 0.9: the backdrop is made larger so it still covers the screen.
    engine::Size size = engine::Director::getInstance()->getWinSize();
    // For a screen 1280 wide this gives about 1422, and 1422 drawn at 0.9 is 1280 again.
    float width = size.width / kLayerScale;
    float height = size.height / kLayerScale;
    engine::Menu* backdrop = engine::Menu::create();
    for (std::uint8_t alpha : {std::uint8_t{120}, std::uint8_t{120}, std::uint8_t{0}}) {
        auto* dim = engine::LayerColor::create(engine::Color4B{0, 0, 0, alpha}, width, height);
        auto* item =
            engine::MenuItemSprite::create(dim, nullptr, [this](engine::MenuItem* sender) { ButtonCallback(sender); });
        // A press beside the panel arrives in ButtonCallback with the same value as the close
        // button and takes the same path.
        item->setUserData(eSidebar_Close);
        backdrop->addChild(item);
    }
    addChild(backdrop, 0, kBackdropTag);
}

// The features and the sign button only send a request and leave the panel open. The new sign-in
// look does not come from here: signChecker brings it once the bridge's login flag has changed.
void GoogleSidebarLayer::ButtonCallback(engine::Node* sender) {
    popup::clickSound();
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    switch (sender->getUserData()) {
    case eSidebar_Multi:
        network->analytics_Event("SIDEBAR", "SELECT", "SIDE_MULTIPLAY");
        network->JniMessage(eRequest_QuickMatch, 0);
        break;
    case eSidebar_Achieve:
        network->analytics_Event("SIDEBAR", "SELECT", "SIDE_ACHIEVEMENTS");
        network->JniMessage(eRequest_ShowAchievements, 0);
        break;
    case eSidebar_Leader:
        network->analytics_Event("SIDEBAR", "SELECT", "SIDE_LEADERBOARDS");
        network->JniMessage(eRequest_ShowLeaderboards, 0);
        break;
    case eSidebar_Friends:
        network->analytics_Event("SIDEBAR", "SELECT", "SIDE_INVITEFRIEND");
        network->JniMessage(eRequest_InviteFriends, 0);
        break;
    case eSidebar_Invite:
        network->analytics_Event("SIDEBAR", "SELECT", "SIDE_INVITATION");
        network->JniMessage(eRequest_Invitations, 0);
        break;
    case eSidebar_SignIn:
        network->JniMessage(eRequest_SignIn, 0);
        break;
    case eSidebar_SignOut:
        network->JniMessage(eRequest_SignOut, 0);
        break;
    case eSidebar_Close:
        setLayerlVisible(false);
        break;
    default:
        break;
    }
}
