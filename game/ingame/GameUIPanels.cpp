// The blind covers and the ready, between and waiting panels of GameUI; the
// end of each sequence is what moves the game into play.
#include "game/ingame/GameUI.h"

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseExponentialIn.h"
#include "engine/action/EaseExponentialOut.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/ingame/GameUIParts.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

#include <cstdio>

using namespace engine;
using namespace ingame;

namespace {

// The waits in the panel sequences count on these two times: fadeIn plus fadeOut takes 0.2 + 0.6 =
// 0.8 s, the same as the wait(0.8f) that holds "go" back until "ready" or "clear" has gone. Change
// one and the waits must follow.
constexpr float kFadeInSeconds = 0.2f;
constexpr float kFadeOutSeconds = 0.6f;

FiniteTimeAction* fadeIn() {
    return FadeIn::create(kFadeInSeconds);
}
FiniteTimeAction* fadeOut() {
    return FadeOut::create(kFadeOutSeconds);
}
FiniteTimeAction* wait(float seconds) {
    return DelayTime::create(seconds);
}

// "(%d/%d)" of the picture number and 5.
Label* pictureCountLabel(int stage) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d/%d)", stage, 5);
    Label* label = Label::createWithSystemFont(text, kFontName, 42);
    label->setColor(Color3B{255, 150, 150});
    return label;
}

} // namespace

// --- blind ------------------------------------------------------------------------

void GameUI::setBlind(bool close, _gameOrder order) {
    // With eGameOrder_None the covers move and the game's order stays as it is. With another
    // order, callbackEvent sets it only when the left cover arrives, so the item-help check is
    // made at that moment and not at this call.
    if (order == eGameOrder_None) {
        moveBlind(close, nullptr);
        return;
    }
    moveBlind(close, [this, order] { callbackEvent(m_pLeftBlind, order); });
}

// If either cover is missing, nothing moves and done is never called, so an order that done would
// have set is not set.
void GameUI::moveBlind(bool close, std::function<void()> done) {
    if (!m_pLeftBlind || !m_pRightBlind)
        return;
    Size win = Director::getInstance()->getWinSize();
    // Stopping the old movement also drops the callback at the end of its sequence, so a closing
    // that is overtaken by an opening cannot set its order late.
    m_pLeftBlind->stopAllActions();
    m_pRightBlind->stopAllActions();
    Size cover = m_pLeftBlind->getContentSize();
    // The x values are cover centres. With a window 640 wide and covers 320 wide, the left one
    // rests at 160 and leaves to -160, the right one rests at 480 and leaves to 800.
    Vec2 leftRest(cover.width / 2, cover.height / 2);
    Vec2 rightRest(win.width - cover.width / 2, cover.height / 2);
    Vec2 leftOut(-cover.width / 2, cover.height / 2);
    Vec2 rightOut(win.width + cover.width / 2, cover.height / 2);

    ActionInterval* leftMove = nullptr;
    ActionInterval* rightMove = nullptr;
    if (close) {
        // Each movement starts from its full end position wherever the covers stand now, so a call
        // in mid-movement makes them jump before they slide.
        m_pLeftBlind->setPosition(leftOut);
        m_pRightBlind->setPosition(rightOut);
        leftMove = EaseExponentialOut::create(MoveTo::create(0.2f, leftRest));
        rightMove = EaseExponentialOut::create(MoveTo::create(0.2f, rightRest));
    } else {
        hSound::sharedInstand()->Sound_Effect("sound/19.ogg");
        m_pLeftBlind->setPosition(leftRest);
        m_pRightBlind->setPosition(rightRest);
        leftMove = EaseExponentialIn::create(MoveTo::create(0.2f, leftOut));
        rightMove = EaseExponentialIn::create(MoveTo::create(0.2f, rightOut));
    }
    // Both moves last 0.2 s, and done hangs on the left cover alone so that it runs once.
    if (done)
        m_pLeftBlind->runAction(Sequence::create({leftMove, CallFunc::create(std::move(done))}));
    else
        m_pLeftBlind->runAction(leftMove);
    m_pRightBlind->runAction(rightMove);
}

// The node is not used. Only eGameOrder_Play is held back by the popup; other orders are set even
// while it is open.
void GameUI::callbackEvent(Node*, _gameOrder order) {
    // The item-help popup keeps the game out of play until it closes.
    if (getChildByTag(kGameTag_ItemHelp) && order == eGameOrder_Play)
        return;
    hGameControl::sharedInstance()->m_tGameOrder = order;
}

// --- ready panel ---------------------------------------------------------------------

void GameUI::setReadyPannel() {
    Size win = Director::getInstance()->getWinSize();
    hGameControl* control = hGameControl::sharedInstance();
    hNetworkMessage::SharedInstance()->JniMessage(81, 0);
    float coverHeight = m_pLeftBlind ? m_pLeftBlind->getContentSize().height : win.height;

    // Two dimmers: the one at z 0 lies level with the board, the one at z 5 covers the blind, the
    // HUD and the refill display but stays under the panel text at z 6.
    addChild(makeDimmer(80), 0, kGameTag_Panel);
    addChild(makeDimmer(80), 5, kGameTag_Panel);

    // Nodes start at opacity 0 and show only if the switch below gives them a fade-in. The picture
    // count, for one, stays invisible outside TwoPlay until the panel is removed.
    auto transparent = [this](Node* node, float x, float y) {
        node->setPosition(x, y);
        node->setOpacity(0);
        addChild(node, kGameZ_PanelText, kGameTag_Panel);
        return node;
    };
    Sprite* round = Sprite::create("game/game_text_round.webp");
    transparent(round, 0.45f * win.width, 0.65f * coverHeight);

    int theme = control->m_tThemeKind;
    // The round about to be played: 3 clears and 2 fails of the theme give 6. A theme outside the
    // table keeps 1, and the range check also guards the array reads.
    int roundNumber = 1;
    if (theme >= 0 && theme < kThemeCount)
        roundNumber = control->m_aThemeClear[theme] + control->m_aThemeFail[theme] + 1;
    LabelAtlas* number = makeDigits(format("%d", roundNumber));
    if (number) {
        number->setAnchorPoint(Vec2(0, 0.5f));
        number->setScale(0.8f);
        transparent(number, round->getPositionX() + 0.6f * round->getContentSize().width, round->getPositionY());
    }
    Sprite* ready = Sprite::create("game/game_text_ready.webp");
    transparent(ready, win.width / 2, coverHeight / 2);
    Sprite* go = Sprite::create(kGoText);
    transparent(go, win.width / 2, coverHeight / 2);
    Label* count = pictureCountLabel(control->m_nNowStage);
    transparent(count, win.width / 2, 0.4f * coverHeight);

    // This must be the last step of the sequence, because blindOpenGameStart removes every node
    // tagged kGameTag_Panel, "go" among them.
    auto end = [this] { return CallFunc::create([this] { blindOpenGameStart(); }); };
    auto common = [&] {
        ready->runAction(Sequence::create({fadeIn(), fadeOut()}));
        // The game starts 0.8 + 0.2 + 0.6 = 1.6 s after the panel appears.
        go->runAction(Sequence::create({wait(0.8f), fadeIn(), fadeOut(), end()}));
    };

    switch (control->m_tNowPlayGameKind) {
    case eGameKind_Classic: {
        if (theme >= 0 && theme < kThemeCount && control->m_aThemeClear[theme] >= kThemeMasterOpen) {
            Sprite* master = Sprite::create("game/game_text_master.webp");
            transparent(master, win.width / 2, 0.75f * coverHeight);
            master->runAction(Sequence::create({fadeIn(), wait(2.4f), fadeOut()}));
        }
        setClassicRestNum(0);
        // This sequence would take 3.2 s, but the panel is removed after 1.6 s, so the round title
        // is at full opacity until it goes.
        round->runAction(Sequence::create({fadeIn(), wait(2.4f), fadeOut()}));
        if (number)
            number->runAction(Sequence::create({fadeIn(), wait(2.4f), fadeOut()}));
        common();
        break;
    }
    case eGameKind_TwoPlay:
        ready->runAction(Sequence::create({fadeIn(), fadeOut()}));
        count->runAction(Sequence::create({fadeIn(), wait(1.6f), fadeOut()}));
        // TwoPlay holds "go" a second longer: the start comes at 0.8 + 0.2 + 1.0 + 0.6 = 2.6 s,
        // just after the picture count has faded at 2.4 s.
        go->runAction(Sequence::create({wait(0.8f), fadeIn(), wait(1.0f), fadeOut(), end()}));
        break;
    default:
        common();
        break;
    }
}

void GameUI::blindOpenGameStart() {
    _gameKind kind = hGameControl::sharedInstance()->m_tNowPlayGameKind;
    if (kind == eGameKind_Classic || kind == eGameKind_TwoPlay || kind == eGameKind_Time)
        hNetworkMessage::SharedInstance()->JniMessage(82, 0);
    removeChildrenByTag(this, kGameTag_Panel);
    initTimeGauge();
    // No order is passed, so the arrival of the covers does not change the game's order here.
    setBlind(false, eGameOrder_None);
}

// --- between panels -------------------------------------------------------------------

void GameUI::setTimeModeBetweenPannel() {
    setClearBetweenPannel(false);
}

void GameUI::setMultiModeBetweenPannel() {
    setClearBetweenPannel(true);
}

// The flag only chooses which nextStage method follows; the banner is the same for both kinds.
void GameUI::setClearBetweenPannel(bool multi) {
    Size win = Director::getInstance()->getWinSize();
    float coverHeight = m_pLeftBlind ? m_pLeftBlind->getContentSize().height : win.height;
    Sprite* strip = Sprite::create(kClearBar);
    strip->setPosition(win.width / 2, coverHeight / 2);
    addChild(strip, kGameZ_PanelText, kGameTag_Panel);
    Sprite* text = Sprite::create(kClearText);
    text->setPosition(strip->getPositionX(), strip->getPositionY() + 0.05f * text->getContentSize().height);
    addChild(text, kGameZ_PanelText, kGameTag_Panel);

    // The next stage is called after 0.4 + 0.1 = 0.5 s, through a virtual method, so the
    // controller's override runs. The sequence belongs to a child of the layer, so pauseTimeGauge
    // stops it and a held game does not move on.
    text->runAction(Sequence::create({wait(0.4f), FadeOut::create(0.1f), CallFunc::create([this, multi] {
                                          if (multi)
                                              nextStage_MultiMode();
                                          else
                                              nextStage_TimeMode();
                                      })}));
    strip->runAction(Sequence::create({wait(0.4f), FadeOut::create(0.1f)}));
}

void GameUI::setTwoPlayBetweenPannel() {
    Size win = Director::getInstance()->getWinSize();
    float coverHeight = m_pLeftBlind ? m_pLeftBlind->getContentSize().height : win.height;
    Sprite* strip = Sprite::create(kClearBar);
    strip->setPosition(win.width / 2, coverHeight / 2);
    // Made taller for two rows of text, at 0.54 and 0.44 of the cover height. The strip has no
    // fade and stays visible until its tag is cleared.
    strip->setScaleY(1.4f);
    addChild(strip, kGameZ_PanelText, kGameTag_Panel);

    auto transparent = [this](Node* node, float x, float y) {
        node->setPosition(x, y);
        node->setOpacity(0);
        addChild(node, kGameZ_PanelText, kGameTag_Panel);
    };
    Sprite* clear = Sprite::create(kClearText);
    transparent(clear, win.width / 2, 0.54f * coverHeight);
    Label* count = pictureCountLabel(hGameControl::sharedInstance()->m_nNowStage);
    transparent(count, win.width / 2, 0.44f * coverHeight);
    Sprite* go = Sprite::create(kGoText);
    transparent(go, win.width / 2, 0.54f * coverHeight);

    clear->runAction(Sequence::create({fadeIn(), fadeOut()}));
    count->runAction(Sequence::create({fadeIn(), wait(0.8f), fadeOut()}));
    // "Go" takes the place of "clear" once that has faded at 0.8 s, and the next stage is called
    // at 1.6 s, when the count has faded too.
    go->runAction(
        Sequence::create({wait(0.8f), fadeIn(), fadeOut(), CallFunc::create([this] { nextStage_TwoPlayMode(); })}));
}

// --- Multi waiting panel ---------------------------------------------------------------

void GameUI::standbyPannel() {
    Size win = Director::getInstance()->getWinSize();
    hNetworkMessage* bridge = hNetworkMessage::SharedInstance();
    bridge->JniMessage(65, 4);
    bridge->JniMessage(53, 0);

    // The waiting panel has its own tag, so clearing kGameTag_Panel leaves it standing.
    addChild(makeDimmer(80), kGameZ_PanelText, kGameTag_Waiting);
    LayerColor* bar = LayerColor::create(Color4B{0, 0, 0, 200}, win.width, 60);
    bar->setPosition(0, win.height / 2 - 30);
    addChild(bar, kGameZ_PanelText, kGameTag_Waiting);

    const char* word = hGameControl::sharedInstance()->getNationWord(eNationWord_EnemyWaiting);
    // The word may be null, and a std::string must not be built from a null pointer.
    Label* text = makeLabel(word ? word : "", 26);
    text->setPosition(win.width / 2, win.height / 2);
    addChild(text, kGameZ_PanelText, kGameTag_Waiting);

    Sprite* loading = Sprite::create("game/game_img_loading.webp");
    loading->setPosition(text->getPositionX() + text->getContentSize().width / 2 + 30, win.height / 2);
    addChild(loading, kGameZ_PanelText, kGameTag_Waiting);
    loading->runAction(RepeatForever::create(RotateBy::create(0.1f, -30)));

    // The way out, on screen: the back button does what the back key does (the forfeit question).
    MenuItemSprite* back =
        makeButton("global/global_btn_back.webp", 0, [this](Node*) { onKeyPressed(engine::KeyCode::Back); });
    Menu* leave = Menu::createWithItem(back);
    // At the right end of the waiting bar, beside what it cancels.
    leave->setPosition(win.width - back->getContentSize().width / 2 - 20, win.height / 2);
    addChild(leave, kGameZ_PanelText, kGameTag_Waiting);

    // Clearing the key first gives a repeated call a full 30 s again. The timer is the layer's
    // own, so updateLayerHold stops it during a hold.
    unschedule(kWaitingTimeoutKey);
    scheduleOnce([this](float elapsed) { delayTimeOver(elapsed); }, 30.0f, kWaitingTimeoutKey);
}

void GameUI::delayTimeOver(float) {
    // Once the result is up the timeout has nothing to report. In any other order the message is
    // sent, so a wait that ends sooner needs kWaitingTimeoutKey unscheduled.
    if (hGameControl::sharedInstance()->m_tGameOrder == eGameOrder_Result)
        return;
    hNetworkMessage::SharedInstance()->JniMessage(66, 0);
}

// The item-help popup and the waiting panel have other tags and are not touched.
void GameUI::removeAllPopup() {
    removeChildrenByTag(this, kGameTag_Popup);
    removeChildrenByTag(this, kGameTag_Notice);
}
