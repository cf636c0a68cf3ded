// The options popup: a panel sliding in from the right edge.
#include "game/scenes/OptionLayer.h"

#include "engine/action/EaseExponentialIn.h"
#include "engine/action/MoveTo.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/render/Label.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/promo/CrossManager.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

namespace {

constexpr const char* kSoundOn = "mainmenu/option_btn_soundon.webp";
constexpr const char* kSoundOff = "mainmenu/option_btn_soundoff.webp";
constexpr const char* kPushOn = "mainmenu/option_btn_pushon.webp";
constexpr const char* kPushOff = "mainmenu/option_btn_pushoff.webp";
constexpr float kPanelSize = 500;
constexpr float kSlideSeconds = 0.1f;
constexpr std::uint8_t kDimAlpha = 120;

engine::Sprite* graySprite(const std::string& file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    sprite->setColor(engine::Color3B::gray());
    return sprite;
}

// Gives a button the picture of file, its gray copy for the pressed state.
void setButtonImage(engine::MenuItemSprite* item, const std::string& file) {
    item->setNormalImage(engine::Sprite::create(file));
    item->setSelectedImage(graySprite(file));
    item->setNormalImageName(file);
}

} // namespace

OptionLayer* OptionLayer::create() {
    auto* layer = new OptionLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

bool OptionLayer::init() {
    if (!Layer::init()) return false;
    engine::Size size = engine::Director::getInstance()->getWinSize();
    setBGVisible(false);

    m_pPopupBg = engine::Scale9Sprite::create("global/global_popup_bg.webp", engine::Rect(0, 0, 48, 48),
                                              engine::Rect(18, 18, 12, 12));
    m_pPopupBg->setPreferredSize(engine::Size(kPanelSize, kPanelSize));
    m_pPopupBg->setPosition(size.width + kPanelSize, size.height / 2);
    addChild(m_pPopupBg, 1);
    engine::Size panel = m_pPopupBg->getContentSize();
    // Touches on the panel between its buttons must not reach the backdrop.
    auto* panelBlocker = engine::MenuItemSprite::create(
        engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, panel.width, panel.height), nullptr,
        [](engine::MenuItem*) {});
    panelBlocker->setPosition(panel.width / 2, panel.height / 2);
    engine::Menu* blockerMenu = engine::Menu::createWithItem(panelBlocker);
    blockerMenu->setPosition(0, 0);
    m_pPopupBg->addChild(blockerMenu, 0);

    auto callback = [this](engine::MenuItem* sender) { ButtonCallback(sender); };
    auto makeButton = [&callback](const std::string& file, int value) {
        auto* item = engine::MenuItemSprite::create(engine::Sprite::create(file), graySprite(file), callback);
        item->setNormalImageName(file);
        item->setUserData(value);
        return item;
    };

    engine::MenuItemSprite* close = makeButton("global/global_btn_close.webp", eOption_Close);
    close->setPosition(panel.width - 8, panel.height - 8);
    engine::Menu* closeMenu = engine::Menu::createWithItem(close);
    closeMenu->setPosition(0, 0);
    m_pPopupBg->addChild(closeMenu, 1);

    bool soundOn = hSound::sharedInstand()->m_bSoundOn;
    m_pSoundItem = makeButton(soundOn ? kSoundOn : kSoundOff, soundOn ? eOption_SoundOn : eOption_SoundOff);
    m_pPushItem = makeButton(CrossManager::getInstance()->getNotiOn() ? kPushOn : kPushOff, eOption_Push);
    engine::Menu* buttons = engine::Menu::create({m_pSoundItem, makeButton("mainmenu/option_btn_review.webp", eOption_Review),
                                                  makeButton("mainmenu/option_btn_facebook.webp", eOption_Facebook),
                                                  m_pPushItem});
    buttons->alignItemsVerticallyWithPadding(15);
    buttons->setPosition(panel.width / 2, panel.height / 2);
    m_pPopupBg->addChild(buttons, 1);

    engine::Label* version =
        engine::Label::createWithSystemFont(hNetworkMessage::SharedInstance()->m_sCurrentVer, "Helvetica", 22);
    version->setColor(engine::Color3B::white());
    version->setPosition(version->getContentSize().width, version->getContentSize().height);
    m_pPopupBg->addChild(version, 1);

    m_fShowRatio = 0.6f;
    return true;
}

void OptionLayer::setLayerlVisible(bool visible) {
    if (m_pPopupBg->getNumberOfRunningActions() > 0) return; // still sliding
    stopAllActions();
    engine::Size size = engine::Director::getInstance()->getWinSize();
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    float width = m_pPopupBg->getContentSize().width;
    float x = 0;
    if (visible) {
        hSound::sharedInstand()->Sound_Effect("sound/15.ogg");
        network->JniMessage(eRequest_PopupOpened, 0);
        network->JniMessage(eRequest_PlusButton, kPlusButtonHide);
        setBGVisible(true);
        x = size.width - width * m_fShowRatio;
    } else {
        network->JniMessage(eRequest_PopupClosed, 0);
        setBGVisible(false);
        network->JniMessage(eRequest_PlusButton, kPlusButtonShow);
        x = size.width + width * 1.2f;
    }
    m_pPopupBg->runAction(
        engine::EaseExponentialIn::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(x, size.height / 2))));
}

bool OptionLayer::isLayerVisible() const { return getChildByTag(kBackdropTag) != nullptr; }

void OptionLayer::setBGVisible(bool visible) {
    if (!visible) {
        while (getChildByTag(kBackdropTag)) removeChildByTag(kBackdropTag);
        return;
    }
    if (getChildByTag(kBackdropTag)) return;
    // The first dims and swallows; the second, in front, closes the popup when touched.
    auto* blocker = engine::MenuItemSprite::create(engine::LayerColor::create(engine::Color4B{0, 0, 0, kDimAlpha}),
                                                   nullptr, [](engine::MenuItem*) {});
    addChild(engine::Menu::createWithItem(blocker), 0, kBackdropTag);
    auto* closer = engine::MenuItemSprite::create(engine::LayerColor::create(engine::Color4B{0, 0, 0, kDimAlpha}),
                                                  nullptr,
                                                  [this](engine::MenuItem* sender) { ButtonCallback(sender); });
    closer->setUserData(eOption_Background);
    addChild(engine::Menu::createWithItem(closer), 0, kBackdropTag);
}

void OptionLayer::ButtonCallback(engine::Node* sender) {
    hSound::sharedInstand()->Sound_Effect("sound/04.ogg");
    hGameControl* control = hGameControl::sharedInstance();
    switch (sender->getUserData()) {
    case eOption_SoundOn:
        setButtonImage(m_pSoundItem, kSoundOff);
        m_pSoundItem->setUserData(eOption_SoundOff);
        control->etcGameData_Save(eSaveKind_SoundOption, 0);
        break;
    case eOption_SoundOff:
        setButtonImage(m_pSoundItem, kSoundOn);
        m_pSoundItem->setUserData(eOption_SoundOn);
        control->etcGameData_Save(eSaveKind_SoundOption, 1);
        break;
    case eOption_Review:
        hNetworkMessage::SharedInstance()->JniMessage(eRequest_Review, 0);
        setLayerlVisible(false);
        break;
    case eOption_Facebook:
        hNetworkMessage::SharedInstance()->JniMessage(eRequest_Facebook, 0);
        setLayerlVisible(false);
        break;
    case eOption_Push:
        changeNotiConfig();
        break;
    default:
        setLayerlVisible(false);
        break;
    }
}

void OptionLayer::changeNotiConfig() {
    bool on = !CrossManager::getInstance()->getNotiOn();
    CrossManager::getInstance()->setPushTopic(on);
    setButtonImage(m_pPushItem, on ? kPushOn : kPushOff);
}
