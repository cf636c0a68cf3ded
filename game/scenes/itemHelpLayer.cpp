/*
 * Builds one of three popups and turns its button presses into saves, requests and a change of
 * game order. The bonus popup is complete when init returns. The other two first slide a black and
 * a blue panel in and get their buttons only when the blue panel's action reaches
 * setButtonCallback. Buttons and the back key all end in ButtonCallback, which goes by the
 * sender's user data and the stored type and finally removes the layer from its parent.
 */
#include "game/scenes/itemHelpLayer.h"

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseElasticOut.h"
#include "engine/action/FadeIn.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/ProgressTo.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/BridgeTypes.h"
#include "game/ingame/DifferenceGame.h"
#include "game/scenes/PauseLayer.h"
#include "game/scenes/PopupPanel.h"
#include "game/scenes/PopupWidgets.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

namespace {
// The popup sits on the in-game layer; fall back to the running one.
GameUI* gameLayerOf(engine::Node* popupNode) {
    // The cast gives null both for a popup without a parent and for a parent of another class, so
    // either case moves on to the running game.
    if (auto* game = dynamic_cast<GameUI*>(popupNode->getParent()))
        return game;
    if (DifferenceGame* game = DifferenceGame::existingInstance())
        return game;
    ENGINE_LOG_WARN("itemHelpLayer: no in-game layer to act on");
    return nullptr;
}
} // namespace

itemHelpLayer* itemHelpLayer::createWithItemHelp(_itemHelpType type) {
    return engine::initAndAutorelease(new itemHelpLayer(),
                                      [&](itemHelpLayer* layer) { return layer->initWithItemHelp(type); });
}

bool itemHelpLayer::initWithItemHelp(_itemHelpType type) {
    // An unknown type is refused before anything is built, so later code may treat "not bonus, not
    // ForgetFree" as ForgetItem.
    if (type != eItemHelpType_Bonus && type != eItemHelpType_ForgetFree && type != eItemHelpType_ForgetItem) {
        ENGINE_LOG_WARN("itemHelpLayer: no popup of type %d", static_cast<int>(type));
        return false;
    }
    if (!Layer::init())
        return false;
    // Stored for later: setButtonCallback and ButtonCallback run after init and choose their
    // branch by it.
    m_tItemHelpType = type;
    popup::addDimmers(this);
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Vec2 centre(win.width / 2, win.height / 2);
    hGameControl* control = hGameControl::sharedInstance();

    if (type == eItemHelpType_Bonus) {
        popup::request(eRequest_PlusButton, kPlusButtonHide);
        engine::Sprite* title = engine::Sprite::create("mainmenu/mainmenu_text_everyday.webp");
        title->setPosition(win.width / 2, 0.75f * win.height);
        addChild(title, 1);

        engine::ProgressTimer* ring =
            engine::ProgressTimer::create(engine::Sprite::create("mainmenu/mainmenu_img_hintring.webp"));
        ring->setPosition(centre);
        ring->setPercentage(45);
        // One cycle lasts 0.2 s: the arc grows from 45 to 90 percent, then shrinks back while the
        // ring turns by 200. Ending at the starting 45 lets RepeatForever loop without a jump in
        // the arc's length.
        engine::Spawn* turn = engine::Spawn::create({
            engine::Sequence::create({engine::DelayTime::create(0.1f), engine::RotateBy::create(0.1f, 200)}),
            engine::Sequence::create(
                {engine::ProgressFromTo::create(0.1f, 45, 90), engine::ProgressFromTo::create(0.1f, 90, 45)}),
        });
        ring->runAction(engine::RepeatForever::create(turn));
        addChild(ring, 1);

        engine::Sprite* hint = engine::Sprite::create("mainmenu/mainmenu_img_hint.webp");
        hint->setPosition(centre);
        addChild(hint, 2);

        engine::Menu* get =
            popup::menuAtOrigin({popup::button("mainmenu/mainmenu_btn_get.webp", eItemHelpButton_Get,
                                               [this](engine::MenuItem* item) { ButtonCallback(item); })});
        get->setPosition(win.width / 2, 0.2f * win.height);
        addChild(get, 3);
        // The main menu has already added the bonus; this stores it.
        control->etcGameData_Save(eSaveKind_ItemNum, control->m_nItemNum);
        // Leaving here keeps both panel pointers null, which is why setButtonCallback tests
        // m_pBlackBg.
        return true;
    }

    hSound::sharedInstand()->Sound_Effect("sound/15.ogg");
    m_pBlackBg = engine::Sprite::create("result/result_img_blackbg.webp");
    // Starts just outside the left edge: a panel 600 wide is centred at -300, so its right side
    // lies at 0.
    m_pBlackBg->setPosition(-m_pBlackBg->getContentSize().width / 2, win.height / 2);
    addChild(m_pBlackBg, 1);
    m_pBlackBg->runAction(engine::MoveTo::create(0.2f, centre));

    m_pBlueBg = engine::Sprite::create("result/result_img_bluebg.webp");
    m_pBlueBg->setPosition(1.5f * win.width, win.height / 2);
    addChild(m_pBlueBg, 2);
    // The buttons wait for the end of this 0.5 s move; the black panel that carries them has then
    // finished its own 0.2 s move.
    m_pBlueBg->runAction(engine::Sequence::create({
        engine::EaseElasticOut::create(engine::MoveTo::create(0.5f, centre)),
        engine::CallFunc::create([this] { setButtonCallback(); }),
    }));

    engine::Sprite* picture = engine::Sprite::create(
        type == eItemHelpType_ForgetFree ? "game/game_img_forgetfree.webp" : "game/game_img_forgetitem.webp");
    engine::Size blue = m_pBlueBg->getContentSize();
    // Half the blue panel's size is its middle in its own coordinates; as a child, the picture
    // travels in with the panel.
    picture->setPosition(blue.width / 2, blue.height / 2);
    m_pBlueBg->addChild(picture);
    return true;
}

void itemHelpLayer::setButtonCallback() {
    if (!m_pBlackBg)
        return;
    auto callback = [this](engine::MenuItem* item) { ButtonCallback(item); };
    engine::Size size = m_pBlackBg->getContentSize();
    engine::Menu* menu = nullptr;
    // ForgetFree can only be closed, while ForgetItem also offers the OK button that refills the
    // items.
    if (m_tItemHelpType == eItemHelpType_ForgetFree) {
        menu = popup::menuAtOrigin({popup::button("result/result_btn_close.webp", eItemHelpButton_Close, callback)});
        menu->setPosition(0.9f * size.width, 0.8f * size.height);
    } else {
        menu = popup::menuAtOrigin({
            popup::button("result/result_btn_close.webp", eItemHelpButton_Close, callback),
            popup::button("result/result_btn_ok.webp", eItemHelpButton_Ok, callback),
        });
        menu->alignItemsVerticallyWithPadding(0.4f * size.height);
        menu->setPosition(0.9f * size.width, 0.5f * size.height);
    }
    // Made invisible before it is added, so the menu doesn't flash at full strength before the
    // fade begins.
    menu->setOpacity(0);
    menu->runAction(engine::FadeIn::create(0.3f));
    m_pBlackBg->addChild(menu);
}

void itemHelpLayer::ButtonCallback(engine::Node* sender) {
    if (!sender)
        return;
    popup::clickSound();
    hGameControl* control = hGameControl::sharedInstance();
    // The bonus popup has no game to resume, so the lookup and its warning are skipped.
    GameUI* game = m_tItemHelpType == eItemHelpType_Bonus ? nullptr : gameLayerOf(this);
    // Only OK is told apart. Close and Get share the other branch, and for the bonus popup that
    // branch does nothing because game is null.
    if (sender->getUserData() == eItemHelpButton_Ok) {
        popup::request(eRequest_Facebook);
        control->etcGameData_Save(eSaveKind_ItemNum, kMaxItemNum);
        if (game)
            game->pauseGame();
    } else if (control->m_tGameOrder == eGameOrder_Pause && game) {
        // Play resumes only from the Pause order; in any other order closing the popup leaves the
        // game as it is.
        game->setBlind(false, eGameOrder_Play);
    }
    // Must stay last: gameLayerOf needs the parent link, and the parent may hold the last
    // reference to this layer.
    removeFromParent();
}

void itemHelpLayer::cancleCallback() {
    // The back key presses the close button; a stand-in node carries its user data.
    engine::RefPtr<engine::Node> close(engine::Node::create());
    close->setUserData(eItemHelpButton_Close);
    // Sharing the button path gives the back key the same click sound, resume and removal; the
    // bonus popup, which has no close button, is simply dismissed.
    ButtonCallback(close.get());
}
