// The theme selection: eight cards, touches start Classic, back returns.
#include "game/scenes/SelectThemeScene.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/ingame/DifferenceGame.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/ThemeInfoLayer.h"
#include "game/scenes/ThemePictures.h"
#include "game/state/hGameControl.h"

namespace {
// Fractions of the window's width, 0.24 apart and symmetric about the middle; both rows use the
// same four columns.
constexpr float kColumnX[4] = {0.14f, 0.38f, 0.62f, 0.86f};
constexpr float kUpperRowY = 0.65f;
constexpr float kLowerRowY = 0.25f;
} // namespace

engine::Scene* SelectThemeScene::scene() {
    return engine::Scene::createWithChild(SelectThemeScene::create(), kMainLayerTag);
}

SelectThemeScene* SelectThemeScene::create() {
    return engine::initAndAutorelease(new SelectThemeScene());
}

bool SelectThemeScene::init() {
    if (!Layer::init())
        return false;
    engine::Director* director = engine::Director::getInstance();
    engine::Size size = director->getWinSize();
    hGameControl* control = hGameControl::sharedInstance();

    hNetworkMessage::SharedInstance()->JniMessage(eRequest_MenuScreen, 0);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::KeyCode key) { onKeyPressed(key); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    auto* touches = engine::EventListenerTouchOneByOne::create();
    // A touch accepted by onTouchBegan is kept from the listeners behind this one.
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* touch) { return onTouchBegan(touch); };
    touches->onTouchMoved = [this](engine::Touch* touch) { onTouchMoved(touch); };
    touches->onTouchEnded = [this](engine::Touch* touch) { onTouchEnded(touch); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    engine::Sprite* background = engine::Sprite::create("global/global_img_mainbg.webp");
    background->setPosition(size.width / 2, size.height / 2);
    addChild(background, 0);
    engine::Sprite* title = engine::Sprite::create("selecttheme/selecttheme_text_selecttheme.webp");
    // The title's position is 1.8 of its own heights below the top edge, for example 90 for a
    // picture 50 high. The back button uses the same height, so the two stay in line.
    float titleY = size.height - 1.8f * title->getContentSize().height;
    title->setPosition(size.width / 2, titleY);
    addChild(title, 1);

    const std::string backFile = "global/global_btn_back.webp";
    engine::Sprite* backSelected = engine::Sprite::create(backFile);
    backSelected->setColor(engine::Color3B::gray());
    auto* back = engine::MenuItemSprite::create(engine::Sprite::create(backFile), backSelected,
                                                [this](engine::MenuItem* sender) { backButtonCallback(sender); });
    back->setNormalImageName(backFile);
    back->setUserData(kSelectThemeBackButton);
    engine::Menu* backMenu = engine::Menu::createWithItem(back);
    backMenu->setPosition(back->getContentSize().width, titleY);
    addChild(backMenu, 1);

    // The loop index serves as theme kind and as slot in m_aThemeCard, so a card can be looked up
    // directly by its _themeKind.
    for (int theme = 0; theme < kThemeCount; ++theme) {
        ThemeInfoLayer* card = ThemeInfoLayer::createWithThemeLayer(static_cast<_themeKind>(theme));
        m_aThemeCard[theme] = card;
        // The slot stays null for a card that could not be created, so each later use of the array
        // has to test it. A pending m_tMasterOpenTheme for that theme is also left as it is.
        if (!card) {
            ENGINE_LOG_WARN("SelectThemeScene: no card for theme %d", theme);
            continue;
        }
        // Themes 0 to 3 fill the upper row and 4 to 7 the lower. Theme 5 gets column 5 % 4 = 1 and
        // the lower row, which in a 1280 by 720 window is (486.4, 180).
        card->setPosition(size.width * kColumnX[theme % 4], size.height * (theme < 4 ? kUpperRowY : kLowerRowY));
        addChild(card, 1);
        if (theme == control->m_tMasterOpenTheme) {
            card->setMasterEffect();
            // Cleared once shown, so that the effect does not play again at the next visit.
            control->m_tMasterOpenTheme = eThemeKind_None;
        }
    }
    // The two newest themes after an update.
    if (control->m_tUpdataInfo == 2) {
        for (int theme : {eThemeKind_Traffic, eThemeKind_Water}) {
            if (m_aThemeCard[theme])
                m_aThemeCard[theme]->newTheme();
        }
    }
    return true;
}

// Hit test of one card, false for an index out of range or an empty slot. The box is built around
// the card's position in this layer but compared with the touch's screen location, so it holds
// only while the layer stays at the origin and the cards are unscaled. A card of 200 by 250 at
// (486, 180) takes x from 386 to 586 and y from 55 to 305.
bool SelectThemeScene::ImgForTouch(engine::Touch* touch, int index) {
    if (index < 0 || index >= kThemeCount || !m_aThemeCard[index])
        return false;
    ThemeInfoLayer* card = m_aThemeCard[index];
    engine::Vec2 position = card->getPosition();
    engine::Size cardSize = card->getContentSize();
    engine::Rect box(position.x - cardSize.width / 2, position.y - cardSize.height / 2, cardSize.width,
                     cardSize.height);
    return box.containsPoint(touch->getLocation());
}

bool SelectThemeScene::onTouchBegan(engine::Touch* touch) {
    // Refusing the touch here means its later moves and its end are not delivered either.
    if (m_bSceneChange)
        return false;
    // The end of a touch restores the colours but not these marks, so a mark from an earlier touch
    // has to be cleared before a new card is pressed.
    for (ThemeInfoLayer* card : m_aThemeCard) {
        if (card)
            card->m_bPressed = false;
    }
    for (int index = 0; index < kThemeCount; ++index) {
        if (!ImgForTouch(touch, index))
            continue;
        ThemeInfoLayer* card = m_aThemeCard[index];
        // A playable card is only marked and greyed here; the game starts when the touch ends. A
        // card that is not playable reacts at once and gets no mark, so the end of the touch
        // passes it over.
        if (card->m_bPlayable) {
            card->m_pThemeImg->setColor(engine::Color3B::gray());
            card->m_bPressed = true;
            break;
        }
        card->setTouchEvent_AllMaster();
    }
    // Touches beside the cards are accepted too, so onTouchEnded follows each accepted touch and
    // can restore the colours.
    return true;
}

// A pressed card stays grey while the finger slides off it; where the touch ends decides.
void SelectThemeScene::onTouchMoved(engine::Touch* /*touch*/) {}

void SelectThemeScene::onTouchEnded(engine::Touch* touch) {
    // Done before the scene change test, so no card is left grey when the touch is otherwise
    // ignored.
    for (ThemeInfoLayer* card : m_aThemeCard) {
        if (card)
            card->m_pThemeImg->setColor(engine::Color3B::white());
    }
    if (m_bSceneChange)
        return;
    for (int index = 0; index < kThemeCount; ++index) {
        ThemeInfoLayer* card = m_aThemeCard[index];
        // The touch must begin and end on the same card. Begun on card 2 and ended on card 3, it
        // starts nothing: card 2 fails the hit test and card 3 has no mark.
        if (!ImgForTouch(touch, index) || !card->m_bPlayable || !card->m_bPressed)
            continue;
        const _themeKind theme = card->m_tThemeKind;
        // Set before the pictures are asked for: it blocks touches and the back key during the
        // wait, and a reset by the second callback cannot be overwritten afterwards.
        m_bSceneChange = true;
        // The theme's pictures may still be on their way (a browser page fetches them now).
        ThemePictures::whenPresent(
            this, {theme},
            [theme] {
                // The game kind and theme are written only when this callback runs, before the
                // game scene is built, so a wait that ends in the other callback leaves the shared
                // state unchanged.
                hGameControl* control = hGameControl::sharedInstance();
                control->m_tNowPlayGameKind = eGameKind_Classic;
                control->m_tThemeKind = theme;
                engine::Director::getInstance()->replaceScene(DifferenceGame::Scene());
            },
            [this] { m_bSceneChange = false; });
        // One touch starts at most one game, even if card boxes overlap.
        return;
    }
}

void SelectThemeScene::onKeyPressed(engine::KeyCode key) {
    if (key == engine::KeyCode::Back)
        backKeyAction();
}

void SelectThemeScene::backButtonCallback(engine::Node* sender) {
    if (m_bSceneChange)
        return;
    popup::clickSound();
    if (sender->getUserData() == kSelectThemeBackButton)
        backKeyAction();
}

void SelectThemeScene::backKeyAction() {
    // While a chosen theme is being prepared, both the back key and the back button do nothing.
    if (m_bSceneChange)
        return;
    // The bridge puts the invitation on the main layer; look at the scene too.
    for (engine::Node* holder : {static_cast<engine::Node*>(this), getParent()}) {
        // The first invitation found uses up the press: back closes the popup and the player stays
        // here, and only the next press leads to the main menu. The parent may be null, so the
        // holder is tested first.
        if (holder && holder->getChildByTag(kInvitePopupTag)) {
            holder->removeChildByTag(kInvitePopupTag);
            return;
        }
    }
    popup::clickSound();
    engine::Director::getInstance()->replaceScene(MainMenuScene::scene());
}
