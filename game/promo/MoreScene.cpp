// The page's grid and buttons follow the catalogue's screen kind; every
// picture but the background is scaled by the smaller background factor so
// the page keeps its proportions on any background.
#include "game/promo/MoreScene.h"

#include "engine/action/DelayTime.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/promo/MoreManager.h"
#include "game/promo/PromoPicture.h"
#include "game/sound/hSound.h"

#include <algorithm>

namespace {

// Builds and runs the page that offers twelve apps from MoreManager. init copies the entries and
// page pictures once, then lays out a grid of framed icon buttons and the close, more and start
// buttons. An icon carries its index, which menuItemsCallback turns back into a package name for
// hNetworkMessage. Close, start and the Back key end in goMainMenu, which needs the scene hook
// installed beforehand; once there is a next scene, m_bLeaving makes further input do nothing. The
// manager has to be ready before the page is created, as getIconlist fills in nothing until then.
std::function<engine::Scene*()> s_mainMenuSceneHook;

constexpr float kWidth = 1280;
constexpr float kHeight = 720;
constexpr engine::Color3B kPressedColor{125, 147, 185};
const char* const kClickSound = "sound/04.ogg";

struct PageLayout {
    int rows;
    int columns;
    float margin;     // left and right, of the width
    float lowestRow;  // of the height
    float columnStep; // of the width
    float rowStep;    // of the height
    float buttons;    // the buttons' bottom, of the height
};

constexpr PageLayout kRowLayout{2, 6, 0.03f, 0.25f, 0.159f, 0.285f, 0.027f};
constexpr PageLayout kColLayout{4, 3, 0.047f, 0.164f, 0.328f, 0.179f, 0.02f};

// A button of two copies of a picture, the pressed one coloured.
engine::MenuItemSprite* pictureButton(const std::string& path, const engine::MenuCallback& callback,
                                      int maxSide = promo::kMaxShownPageSide) {
    // Comes before the sprites are created from the same path. Icons pass their own size limit;
    // the page's buttons take the default.
    promo::cacheShownPicture(path, "MORE", maxSide);
    engine::Sprite* normal = engine::Sprite::create(path);
    engine::Sprite* pressed = engine::Sprite::create(path);
    pressed->setColor(kPressedColor);
    return engine::MenuItemSprite::create(normal, pressed, callback);
}

engine::Menu* menuAtOrigin() {
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(engine::Vec2(0, 0));
    return menu;
}

} // namespace

engine::Scene* MoreScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    MoreScene* layer = MoreScene::create();
    // If the layer could not be created, the scene is returned without it.
    if (scene && layer)
        scene->addChild(layer, 0, kMorePageTag);
    return scene;
}

MoreScene* MoreScene::create() {
    return engine::initAndAutorelease(new MoreScene());
}

// The hook is shared by all pages. With an empty one goMainMenu logs an error and the page stays.
void MoreScene::setMainMenuSceneHook(std::function<engine::Scene*()> hook) {
    s_mainMenuSceneHook = std::move(hook);
}

MoreScene::MoreScene() {
    m_pKeyListener = engine::EventListenerKeyboard::create();
    // Both callbacks hold a bare this, so the listener must not stay registered after the page is
    // gone; onExit and the destructor see to that.
    m_pKeyListener->onKeyPressed = [this](engine::KeyCode key) { onKeyPressed(key); };
    m_pKeyListener->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
}

// Covers a page destroyed while its listener is still registered. peekInstance may give null, in
// which case there is no dispatcher to leave.
MoreScene::~MoreScene() {
    if (m_pKeyListener && m_pKeyListener->isRegistered())
        if (engine::Director* director = engine::Director::peekInstance())
            director->getEventDispatcher()->removeEventListener(m_pKeyListener.get());
}

bool MoreScene::init() {
    if (!engine::Layer::init())
        return false;
    MoreManager* manager = MoreManager::getInstance();
    // The page works on its own copy from here on, so a later catalogue load does not change what
    // a tapped icon refers to.
    manager->getIconlist(m_aIcon, m_tPictures);
    const PageLayout& layout = manager->m_tScreen == eScreen_Row ? kRowLayout : kColLayout;

    for (const std::string* picture : {&m_tPictures.m_sBgImg, &m_tPictures.m_sIconBackImg, &m_tPictures.m_sGotItImg})
        promo::cacheShownPicture(*picture, "MORE", promo::kMaxShownPageSide);
    engine::Sprite* background = engine::Sprite::create(m_tPictures.m_sBgImg);
    engine::Size backgroundSize = background->getContentSize();
    // The background is stretched to fill the page on each axis, while the rest uses the smaller
    // factor: a 1600 x 720 background gives scaleX 0.8, scaleY 1 and k 0.8. A side of zero falls
    // back to 1 instead of dividing by it.
    float scaleX = backgroundSize.width > 0 ? kWidth / backgroundSize.width : 1;
    float scaleY = backgroundSize.height > 0 ? kHeight / backgroundSize.height : 1;
    float k = std::min(scaleX, scaleY);
    background->setPosition(engine::Vec2(kWidth / 2, kHeight / 2));
    background->setScale(scaleX, scaleY);
    addChild(background, 0);

    // Row 0 is the lowest one, so the indices run from left to right and from the bottom up.
    for (int r = 0; r < layout.rows; ++r) {
        for (int c = 0; c < layout.columns; ++c) {
            int index = r * layout.columns + c;
            const _IconInfo& entry = m_aIcon[static_cast<std::size_t>(index)];
            engine::Sprite* frame = engine::Sprite::create(m_tPictures.m_sIconBackImg);
            frame->setScale(k);
            frame->setAnchorPoint(engine::Vec2(0, 0));
            frame->setPosition(engine::Vec2(kWidth * (layout.margin + layout.columnStep * static_cast<float>(c)),
                                            kHeight * (layout.lowestRow + layout.rowStep * static_cast<float>(r))));
            addChild(frame, 1, kMoreIconFrameTagBase + index);

            engine::MenuItemSprite* icon = pictureButton(
                entry.m_sImgPath, [this](engine::MenuItem* item) { menuItemsCallback(item); }, promo::kMaxShownSide);
            // The icon hangs from the top centre of its frame. As a descendant of the frame it
            // takes on the frame's scale k, so it is not scaled itself and its position uses the
            // frame's unscaled size.
            icon->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
            engine::Size frameSize = frame->getContentSize();
            icon->setPosition(engine::Vec2(frameSize.width / 2, frameSize.height));
            // menuItemsCallback reads this index back to find the entry in m_aIcon.
            icon->setUserData(index);
            // After the manager's final check, state 1 marks an app named through setPackagename.
            // Only the normal image is dimmed; the pressed one keeps its opacity.
            if (entry.m_nState == 1) {
                icon->getNormalImage()->setOpacity(75);
                engine::Sprite* gotIt = engine::Sprite::create(m_tPictures.m_sGotItImg);
                gotIt->setAnchorPoint(engine::Vec2(0.5f, 0));
                gotIt->setPosition(engine::Vec2(icon->getContentSize().width / 2, 0));
                icon->addChild(gotIt, 5, kMoreGotItTag);
            }
            engine::Menu* menu = menuAtOrigin();
            menu->addChild(icon);
            frame->addChild(menu);
        }
    }

    engine::Menu* buttons = menuAtOrigin();
    engine::MenuItemSprite* close =
        pictureButton(m_tPictures.m_sXImg, [this](engine::MenuItem* item) { menuStartCallback(item); });
    // Anchored at its own top right corner, so it stays inside the page at any scale.
    close->setAnchorPoint(engine::Vec2(1, 1));
    close->setPosition(engine::Vec2(kWidth, kHeight));
    close->setScale(k);
    buttons->addChild(close, 0, kMoreCloseTag);

    engine::MenuItemSprite* more =
        pictureButton(m_tPictures.m_sMoreImg, [this](engine::MenuItem* item) { menuMoreCallback(item); });
    more->setAnchorPoint(engine::Vec2(0, 0));
    more->setPosition(engine::Vec2(kWidth * layout.margin, kHeight * layout.buttons));
    more->setScale(k);
    buttons->addChild(more, 0, kMoreMoreTag);

    engine::MenuItemSprite* start =
        pictureButton(m_tPictures.m_sStartImg, [this](engine::MenuItem* item) { menuStartCallback(item); });
    // The centre anchor makes the button pulse around its middle, so the position adds half the
    // scaled size to reach the margins. With kRowLayout, k 1 and a 200 x 100 picture, x is 1241.6
    // - 100 = 1141.6 and y is 19.44 + 50 = 69.44.
    start->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    start->setScale(k);
    engine::Size startSize = start->getContentSize();
    start->setPosition(engine::Vec2(kWidth * (1 - layout.margin) - startSize.width * k / 2,
                                    kHeight * layout.buttons + startSize.height * k / 2));
    // The factors include k because ScaleTo sets the scale itself; a plain 1.03 would drop the
    // page's proportion. One cycle takes 0.35 + 0.01 + 0.35 = 0.71 seconds.
    start->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(0.35f, 1.03f * k), engine::DelayTime::create(0.01f),
                                  engine::ScaleTo::create(0.35f, k)})));
    buttons->addChild(start, 0, kMoreStartTag);
    addChild(buttons, 2, kMoreButtonsTag);
    return true;
}

void MoreScene::onEnter() {
    engine::Layer::onEnter();
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pKeyListener.get(),
                                                                                                  this);
}

void MoreScene::onExit() {
    // Pairs with onEnter, so the Back key reaches the page only while it is on stage.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(m_pKeyListener.get());
    engine::Layer::onExit();
}

void MoreScene::menuItemsCallback(engine::MenuItem* item) {
    if (m_bLeaving || !item)
        return;
    int index = item->getUserData();
    if (index < 0 || index >= static_cast<int>(m_aIcon.size()))
        return;
    hNetworkMessage::SharedInstance()->moregameCall(m_aIcon[static_cast<std::size_t>(index)].m_sPackage);
    hSound::sharedInstand()->Sound_Effect(kClickSound);
}

void MoreScene::menuMoreCallback(engine::MenuItem*) {
    if (m_bLeaving)
        return;
    hNetworkMessage::SharedInstance()->JniMessage(101, 0);
    hSound::sharedInstand()->Sound_Effect(kClickSound);
}

// Serves both the close and the start button.
void MoreScene::menuStartCallback(engine::MenuItem*) {
    if (m_bLeaving)
        return;
    goMainMenu();
    hSound::sharedInstand()->Sound_Effect(kClickSound);
}

void MoreScene::onKeyPressed(engine::KeyCode) {}

// Back acts on release; the press is ignored.
void MoreScene::onKeyReleased(engine::KeyCode key) {
    if (m_bLeaving || key != engine::KeyCode::Back)
        return;
    hSound::sharedInstand()->Sound_Effect(kClickSound);
    goMainMenu();
}

void MoreScene::goMainMenu() {
    if (!s_mainMenuSceneHook) {
        ENGINE_LOG_ERROR("MORE: no main menu scene installed, the page stays");
        return;
    }
    engine::Scene* next = s_mainMenuSceneHook();
    // Without a next scene m_bLeaving stays false, so the buttons and the Back key keep working.
    if (!next)
        return;
    // Set before the switch, so a second tap or key during it cannot ask the hook for another
    // scene.
    m_bLeaving = true;
    engine::Director::getInstance()->replaceScene(next);
}
