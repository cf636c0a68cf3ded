// The options popup: a panel sliding in from the right edge.
#include "game/scenes/OptionLayer.h"

#include "engine/base/Create.h"
#include "engine/render/Label.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/promo/CrossManager.h"
#include "game/scenes/PopupPanel.h"
#include "game/scenes/PopupWidgets.h"
#include "game/sound/hSound.h"
#include "game/state/ShowMissedOption.h"
#include "game/state/hGameControl.h"

#include <algorithm>
#include <string>

namespace {

// The pictures show the state the switch is in now, not the one a press would lead to.
constexpr const char* kSoundOn = "mainmenu/option_btn_soundon.webp";
constexpr const char* kSoundOff = "mainmenu/option_btn_soundoff.webp";
constexpr const char* kPushOn = "mainmenu/option_btn_pushon.webp";
constexpr const char* kPushOff = "mainmenu/option_btn_pushoff.webp";
// Worded buttons: one picture per language variant.
constexpr const char* kShowMissedOn = "mainmenu/option_btn_missedon";
// These two names carry no extension: they go through languageImageName, which turns them into the
// picture for the current language, so they cannot be given to popup::button as they stand.
constexpr const char* kShowMissedOff = "mainmenu/option_btn_missedoff";
constexpr float kPanelSize = 500;
constexpr engine::Color4B kDim{0, 0, 0, 120};
// Room the button column leaves at the panel's top and bottom edges (the
// close button's corner, the version label).
constexpr float kColumnMargin = 40;
// Gap between buttons at full size; init shrinks it by the same factor as the buttons.
constexpr float kButtonPadding = 15;

// Used both when the button is built and when it is toggled, so both places pick the language
// variant in the same way.
std::string showMissedImage(bool on) {
    return hNetworkMessage::SharedInstance()->languageImageName(on ? kShowMissedOn : kShowMissedOff);
}

} // namespace

OptionLayer* OptionLayer::create() {
    return engine::initAndAutorelease(new OptionLayer());
}

bool OptionLayer::init() {
    if (!Layer::init())
        return false;
    setBGVisible(false);

    // The panel starts off screen, and its children are placed in its own space, so they slide
    // along with it.
    m_pPopupBg = popup::addSidePanel(this, kPanelSize);
    engine::Size panel = m_pPopupBg->getContentSize();
    popup::addPanelTouchBlocker(m_pPopupBg);

    auto callback = [this](engine::MenuItem* sender) { ButtonCallback(sender); };
    engine::MenuItemSprite* close = popup::button("global/global_btn_close.webp", eOption_Close, callback);
    close->setPosition(panel.width - 8, panel.height - 8);
    m_pPopupBg->addChild(popup::menuAtOrigin({close}), 1);

    // Picture and user value come from the same flag, because ButtonCallback decides by the user
    // value alone which way the first press switches.
    bool soundOn = hSound::sharedInstand()->m_bSoundOn;
    m_pSoundItem =
        popup::button(soundOn ? kSoundOn : kSoundOff, soundOn ? eOption_SoundOn : eOption_SoundOff, callback);
    // Push and "Show missed" keep one user value for both states; their handlers read the state
    // again at each press.
    m_pPushItem = popup::button(CrossManager::getInstance()->getNotiOn() ? kPushOn : kPushOff, eOption_Push, callback);
    m_pShowMissedItem = popup::button(showMissedImage(showmissed::isOn()), eOption_ShowMissed, callback);
    engine::Menu* buttons =
        engine::Menu::create({m_pSoundItem, popup::button("mainmenu/option_btn_review.webp", eOption_Review, callback),
                              popup::button("mainmenu/option_btn_facebook.webp", eOption_Facebook, callback),
                              m_pPushItem, m_pShowMissedItem});
    // Five buttons are taller than the panel: each shrinks so the column fits it.
    float column = kButtonPadding * static_cast<float>(buttons->getChildren().size() - 1);
    for (engine::Node* item : buttons->getChildren())
        column += item->getContentSize().height;
    float scale = std::min(1.0f, (panel.height - 2 * kColumnMargin) / column);
    for (engine::Node* item : buttons->getChildren())
        item->setScale(scale);
    // The gaps were counted in the column's height, so they must shrink too: at 0.75 the example
    // becomes 5 * 75 + 4 * 11.25 = 420.
    buttons->alignItemsVerticallyWithPadding(kButtonPadding * scale);
    buttons->setPosition(panel.width / 2, panel.height / 2);
    m_pPopupBg->addChild(buttons, 1);

    engine::Label* version =
        engine::Label::createWithSystemFont(hNetworkMessage::SharedInstance()->m_sCurrentVer, "Helvetica", 22);
    version->setColor(engine::Color3B::white());
    // Placed by its own size, so a longer version text moves further right instead of running over
    // the panel's left edge.
    version->setPosition(version->getContentSize().width, version->getContentSize().height);
    m_pPopupBg->addChild(version, 1);

    m_fShowRatio = 0.6f;
    return true;
}

void OptionLayer::setLayerlVisible(bool visible) {
    // With a panel 500 wide the shown place is x = W - 300 and the hidden one x = W + 600. The
    // backdrop is switched from inside the slide, so a call ignored during a movement leaves it
    // untouched as well.
    popup::slideSidePanel(this, m_pPopupBg, visible, m_fShowRatio, 1.2f, [this](bool shown) { setBGVisible(shown); });
}

bool OptionLayer::isLayerVisible() const {
    // The backdrop stands for the open state, so it must be added and removed only together with
    // the panel's slide.
    return getChildByTag(kBackdropTag) != nullptr;
}

void OptionLayer::setBGVisible(bool visible) {
    // The first dims and swallows; the second, in front, closes the popup when touched.
    popup::setBackdrop(this, kBackdropTag, visible, kDim, kDim,
                       [this](engine::MenuItem* sender) { ButtonCallback(sender); });
}

void OptionLayer::ButtonCallback(engine::Node* sender) {
    popup::clickSound();
    hGameControl* control = hGameControl::sharedInstance();
    switch (sender->getUserData()) {
    // The sound values name the current state, so eOption_SoundOn means a press to switch off.
    // Picture, user value and option have to change together, or the next press would go the wrong
    // way.
    case eOption_SoundOn:
        popup::setButtonImage(m_pSoundItem, kSoundOff);
        m_pSoundItem->setUserData(eOption_SoundOff);
        control->setSoundOption(false);
        break;
    case eOption_SoundOff:
        popup::setButtonImage(m_pSoundItem, kSoundOn);
        m_pSoundItem->setUserData(eOption_SoundOn);
        control->setSoundOption(true);
        break;
    case eOption_Review:
        popup::request(eRequest_Review);
        setLayerlVisible(false);
        break;
    case eOption_Facebook:
        popup::request(eRequest_Facebook);
        setLayerlVisible(false);
        break;
    case eOption_Push:
        changeNotiConfig();
        break;
    case eOption_ShowMissed:
        changeShowMissed();
        break;
    // The close button and a touch on the backdrop both end here.
    default:
        setLayerlVisible(false);
        break;
    }
}

void OptionLayer::changeNotiConfig() {
    // The state is taken from CrossManager, not from the button, and the picture then follows the
    // value just asked for.
    bool on = !CrossManager::getInstance()->getNotiOn();
    CrossManager::getInstance()->setPushTopic(on);
    popup::setButtonImage(m_pPushItem, on ? kPushOn : kPushOff);
}

void OptionLayer::changeShowMissed() {
    bool on = !showmissed::isOn();
    showmissed::setOn(on);
    popup::setButtonImage(m_pShowMissedItem, showMissedImage(on));
}
