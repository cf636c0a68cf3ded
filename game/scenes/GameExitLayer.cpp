#include "game/scenes/GameExitLayer.h"

#include "engine/action/EaseExponentialIn.h"
#include "engine/action/MoveTo.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/AudioEngine.h"
#include "engine/render/Label.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/BridgeTypes.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/promo/MoreManager.h"
#include "game/scenes/PauseLayer.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/SceneRoutes.h"
#include "game/scenes/nationWithSprite.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

namespace {
constexpr float kPanelSize = 500;
constexpr float kSlideSeconds = 0.1f;

engine::MenuItemSprite* languageButton(const std::string& base, int userData, const engine::MenuCallback& callback) {
    engine::Sprite* pressed = nationWithSprite(base);
    pressed->setColor(engine::Color3B::gray());
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(nationWithSprite(base), pressed, callback);
    item->setUserData(userData);
    item->setNormalImageName(nationWithFileName(base));
    return item;
}
} // namespace

GameExitLayer* GameExitLayer::create() {
    auto* layer = new GameExitLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

bool GameExitLayer::init() {
    if (!Layer::init())
        return false;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    auto callback = [this](engine::MenuItem* item) { ButtonCallback(item); };

    m_pPopupBg = engine::Scale9Sprite::create("global/global_popup_bg.webp", engine::Rect(2, 2, 46, 46),
                                              engine::Rect(18, 18, 12, 12));
    m_pPopupBg->setPreferredSize(engine::Size(kPanelSize, kPanelSize));
    m_pPopupBg->setPosition(win.width + kPanelSize, win.height / 2);
    addChild(m_pPopupBg, 1);

    engine::Menu* moreMenu =
        popup::menuAtOrigin({popup::button("more/ani/moregame.png", eExitMenu_MoreGames, callback)});
    moreMenu->setPosition(0.5f * kPanelSize, 0.17f * kPanelSize);
    m_pPopupBg->addChild(moreMenu);

    const char* question = hGameControl::sharedInstance()->getNationWord(eNationWord_Exit);
    engine::Label* label = engine::Label::createWithSystemFont(question ? question : "", "Helvetica", 33,
                                                               engine::Size(), engine::TextHAlignment::Center);
    label->setColor(engine::Color3B::white());
    label->setPosition(0.5f * kPanelSize, 0.7f * kPanelSize);
    m_pPopupBg->addChild(label);

    engine::Menu* answers = popup::menuAtOrigin({
        languageButton("global/global_btn_yes", eExitMenu_Yes, callback),
        languageButton("global/global_btn_no", eExitMenu_No, callback),
    });
    answers->alignItemsHorizontallyWithPadding(0.05f * kPanelSize);
    answers->setPosition(0.5f * kPanelSize, 0.4f * kPanelSize);
    m_pPopupBg->addChild(answers);
    return true;
}

void GameExitLayer::setBGVisible(bool visible) {
    if (!visible) {
        while (getChildByTag(kPopupBackgroundTag))
            removeChildByTag(kPopupBackgroundTag);
        return;
    }
    if (getChildByTag(kPopupBackgroundTag))
        return;
    addChild(popup::screenCatcher(engine::Color4B(0, 0, 0, 120)), 0, kPopupBackgroundTag);
    addChild(
        popup::screenCatcher(engine::Color4B(0, 0, 0, 120), [this](engine::MenuItem* item) { ButtonCallback(item); }),
        0, kPopupBackgroundTag);
}

bool GameExitLayer::isLayerVisible() const {
    return getChildByTag(kPopupBackgroundTag) != nullptr;
}

bool GameExitLayer::isPanelMoving() const {
    return m_pPopupBg->getNumberOfRunningActions() > 0;
}

void GameExitLayer::setLayerlVisible(bool visible) {
    if (isPanelMoving())
        return;
    stopAllActions();
    engine::Size win = engine::Director::getInstance()->getWinSize();
    float x = 0;
    if (visible) {
        hSound::sharedInstand()->Sound_Effect("sound/15.ogg");
        popup::request(eRequest_PopupOpened);
        popup::request(eRequest_PlusButton, kPlusButtonHide);
        setBGVisible(true);
        x = win.width - 0.6f * kPanelSize;
    } else {
        popup::request(eRequest_PopupClosed);
        setBGVisible(false);
        popup::request(eRequest_PlusButton, kPlusButtonShow);
        x = win.width + 1.2f * kPanelSize;
    }
    m_pPopupBg->runAction(
        engine::EaseExponentialIn::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(x, win.height / 2))));
}

void GameExitLayer::ButtonCallback(engine::Node* sender) {
    if (!sender)
        return;
    popup::clickSound();
    switch (sender->getUserData()) {
    case eExitMenu_Yes:
        quitApplication();
        break;
    case eExitMenu_MoreGames:
        popup::request(eRequest_PopupClosed);
        if (MoreManager::getInstance()->isMoreViewOk()) {
            SceneRoutes::replaceWithMoreScene();
            popup::request(eRequest_MenuScreen);
        } else {
            popup::request(eRequest_MoreGames);
        }
        setLayerlVisible(false);
        break;
    default: // no, and the darkened area outside the panel
        popup::request(eRequest_PopupClosed);
        setLayerlVisible(false);
        break;
    }
}

void GameExitLayer::quitApplication() {
    ENGINE_LOG_INFO("GameExitLayer: quitting");
    // Nothing may run in the frames left before the loop ends: a screen's timer
    // reaching for a singleton would bring it back and leak it.
    engine::Director* director = engine::Director::getInstance();
    if (engine::Scene* scene = director->getRunningScene())
        scene->cleanup();
    director->getScheduler()->unscheduleAll();
    // The refill thread is joined inside destroyInstance, before its data goes.
    if (hNetworkMessage* network = hNetworkMessage::existingInstance())
        network->release();
    hGameControl::destroyInstance();
    hSound::destroyInstance();
    engine::AudioEngine::destroyInstance();
    director->end();
}
