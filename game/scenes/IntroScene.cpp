// The intro: the maker's logo, then the more-games page or the main menu.
#include "game/scenes/IntroScene.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/promo/CrossManager.h"
#include "game/promo/MoreManager.h"
#include "game/promo/MoreScene.h"
#include "game/scenes/MainMenuScene.h"
#include "game/state/hGameControl.h"

namespace {
constexpr float kTickSeconds = 1.0f;
constexpr const char* kAppName = "Diffaro";
} // namespace

engine::Scene* IntroScene::scene() {
    return engine::Scene::createWithChild(IntroScene::create(), kMainLayerTag);
}

IntroScene* IntroScene::create() {
    return engine::initAndAutorelease(new IntroScene());
}

IntroScene::IntroScene() {
    schedule([this](float elapsed) { timer(elapsed); }, kTickSeconds, kTimerKey);
}

IntroScene::~IntroScene() {
    unschedule(kTimerKey);
}

bool IntroScene::init() {
    bool ok = Layer::init();
    engine::Size size = engine::Director::getInstance()->getWinSize();
    // Added before the logo, so it lies behind it.
    addChild(engine::LayerColor::create(engine::Color4B{255, 255, 255, 255}));
    engine::Sprite* logo = engine::Sprite::create("intro/intro_img_ci.png");
    logo->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(logo);

    hNetworkMessage::SharedInstance()->JniMessage(eRequest_Intro, 0);
    CrossManager* cross = CrossManager::getInstance();
    cross->setNotiOnKoreanAppname(kAppName);
    cross->checkPushTopic();
    return ok;
}

// Both requests go out on each tick, the last one included. The counter is raised before the test:
// ticks 1 and 2 stop at the comparison with kTicksBeforeChange, and tick 3 goes on to change the
// scene, about three seconds after the start.
void IntroScene::timer(float /*elapsed*/) {
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    network->JniMessage(eRequest_MenuScreen, 0);
    network->JniMessage(eRequest_PopupClosed, 0);
    ++m_nTimerCount;
    ENGINE_LOG_DEBUG("IntroScene: tick %d, agreed %d", m_nTimerCount, hGameControl::sharedInstance()->m_bAgree ? 1 : 0);
    if (m_nTimerCount <= kTicksBeforeChange)
        return;

    // The replacement takes effect next frame; no fourth tick must follow it.
    unschedule(kTimerKey);
    engine::Director* director = engine::Director::getInstance();
    if (MoreManager::getInstance()->isMoreViewOk()) {
        // The main menu makes this same call itself in checkPopUpProcess when no promotion is
        // left. This branch goes past the menu, so the call has to be made here.
        CrossManager::getInstance()->setCrossCDNEnable(false);
        director->replaceScene(MoreScene::scene());
    } else {
        director->replaceScene(MainMenuScene::scene());
    }
}
