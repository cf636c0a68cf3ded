/*
 * Asks whether to quit in a panel that slides in from the side, and shuts the app down on yes.
 * init builds the panel and its buttons; setLayerlVisible then slides it in or out and switches
 * the darkened backdrop through setBGVisible. Buttons and backdrop all report to ButtonCallback,
 * which branches on the number stored in the item. No flag records whether the question is open:
 * the presence of the backdrop child is the answer.
 */
#include "game/scenes/GameExitLayer.h"

#include "engine/base/Create.h"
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
#include "game/scenes/PopupPanel.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/SceneRoutes.h"
#include "game/scenes/nationWithSprite.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

namespace {
constexpr float kPanelSize = 500;

engine::MenuItemSprite* languageButton(const std::string& base, int userData, const engine::MenuCallback& callback) {
    // The pressed look is a second sprite of the same picture, so that the gray tint does not
    // touch the normal one. The user data is what ButtonCallback later switches on.
    engine::Sprite* pressed = nationWithSprite(base);
    pressed->setColor(engine::Color3B::gray());
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(nationWithSprite(base), pressed, callback);
    item->setUserData(userData);
    item->setNormalImageName(nationWithFileName(base));
    return item;
}
} // namespace

GameExitLayer* GameExitLayer::create() {
    return engine::initAndAutorelease(new GameExitLayer());
}

bool GameExitLayer::init() {
    if (!Layer::init())
        return false;
    auto callback = [this](engine::MenuItem* item) { ButtonCallback(item); };

    // This panel's picture is cut one pixel in from the edge of the texture.
    m_pPopupBg = popup::addSidePanel(this, kPanelSize, engine::Rect(2, 2, 46, 46));
    // Only a tap beside the panel closes the question.
    popup::addPanelTouchBlocker(m_pPopupBg);

    engine::Menu* moreMenu =
        popup::menuAtOrigin({popup::button("more/ani/moregame.png", eExitMenu_MoreGames, callback)});
    // Positions inside the panel are fractions of its side of 500: this button sits at (250, 85),
    // the answers at (250, 200) and the question at (250, 350).
    moreMenu->setPosition(0.5f * kPanelSize, 0.17f * kPanelSize);
    m_pPopupBg->addChild(moreMenu);

    const char* question = hGameControl::sharedInstance()->getNationWord(eNationWord_Exit);
    // A missing word gives an empty label instead of a null string.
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
    popup::setBackdrop(this, kPopupBackgroundTag, visible, engine::Color4B{0, 0, 0, 120}, engine::Color4B{0, 0, 0, 120},
                       [this](engine::MenuItem* item) { ButtonCallback(item); });
}

bool GameExitLayer::isLayerVisible() const {
    return getChildByTag(kPopupBackgroundTag) != nullptr;
}

// The slide runs as actions on the panel, so any action still running means it has not come to
// rest. Needs init to have set m_pPopupBg.
bool GameExitLayer::isPanelMoving() const {
    return m_pPopupBg->getNumberOfRunningActions() > 0;
}

void GameExitLayer::setLayerlVisible(bool visible) {
    // The backdrop is switched from the slide's callback, so isLayerVisible changes when
    // slideSidePanel reports, not necessarily when this is called.
    popup::slideSidePanel(this, m_pPopupBg, visible, 0.6f, 1.2f, [this](bool shown) { setBGVisible(shown); });
}

void GameExitLayer::ButtonCallback(engine::Node* sender) {
    if (!sender)
        return;
    popup::clickSound();
    switch (sender->getUserData()) {
    case eExitMenu_Yes:
        // Nothing may follow this call that uses the game state or the sound, as both are
        // destroyed in it. The click above is therefore played before the switch.
        quitApplication();
        break;
    case eExitMenu_MoreGames:
        popup::request(eRequest_PopupClosed);
        // If the more-games view is ready, its scene replaces this one; otherwise the request goes
        // out for the platform side to handle. The panel slides away in both cases.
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
    // Cleaning up the scene stops the timers and actions of its nodes; unscheduleAll then takes
    // whatever else is still registered. Both must come before the singletons go.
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
