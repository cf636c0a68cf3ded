// The time gauge of GameUI: limits, the per-second tick, bonuses and
// penalties (truncated toward zero), the low-time warning and time over.
#include "game/ingame/GameUI.h"

#include "engine/action/CallFunc.h"
#include "engine/action/CallFuncN.h"
#include "engine/action/CardinalSplineTo.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseExponentialOut.h"
#include "engine/action/FadeOut.h"
#include "engine/action/FadeTo.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/ProgressTo.h"
#include "engine/render/Sprite.h"
#include "game/board/ImgLayer.h"
#include "game/ingame/DifferenceGame.h"
#include "game/ingame/GameUIParts.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

using namespace engine;
using namespace ingame;

namespace {

// The level of the picture being played; Classic's limit and penalty depend on it.
_gameLv currentLevel(GameUI* layer) {
    // The level belongs to the board on show, so it can be read only when the layer is a
    // DifferenceGame with a current picture. Otherwise Classic falls back to the Normal rules: 120
    // seconds and a penalty of 12.
    if (auto* game = dynamic_cast<DifferenceGame*>(layer))
        if (ImgLayer* board = game->getNowPlayImg())
            return board->m_tGameLv;
    return eGameLv_Normal;
}

} // namespace

int GameUI::getMaxGameTime() {
    // The result is the starting time, the cap for bonuses and the 100% mark of the bar alike. In
    // Classic it follows the current picture, so it is asked for afresh and not kept.
    switch (hGameControl::sharedInstance()->m_tNowPlayGameKind) {
    case eGameKind_Classic:
        return currentLevel(this) == eGameLv_Master ? 85 : 120;
    case eGameKind_TwoPlay:
        return 160;
    case eGameKind_Time:
        return 130;
    case eGameKind_MultiPlay:
        return 120;
    default:
        return 120;
    }
}

double GameUI::timeModeBonus(int foundNum) {
    // The bounds are inclusive: the 70th find still earns 32.5, the 71st earns 26. The bonus
    // shrinks with progress while timeModePenalty grows over the same steps.
    if (foundNum <= 70)
        return 32.5;
    if (foundNum <= 100)
        return 26.0;
    if (foundNum <= 500)
        return 13.0;
    return 6.5;
}

double GameUI::timeModePenalty(int foundNum) {
    // Same steps as timeModeBonus, in the other direction. Past 100 finds a mistake costs 39
    // seconds and a find brings 13, so one error eats three finds.
    if (foundNum <= 70)
        return 13.0;
    if (foundNum <= 100)
        return 19.5;
    if (foundNum <= 500)
        return 39.0;
    return 58.5;
}

void GameUI::initTimeGauge() {
    Size win = Director::getInstance()->getWinSize();
    // The hint counter starts over here and not in resetTimeGauge, so a refill alone leaves it
    // running.
    if (hGameControl::sharedInstance()->m_tNowPlayGameKind == eGameKind_MultiPlay)
        m_nMultiHintTime = 0;
    // The bar is built once; later calls keep the node and just refill it through resetTimeGauge.
    if (!m_pTimeGauge) {
        m_nRemainTime = getMaxGameTime();
        m_bTimeWarning = false;
        m_pTimeGauge = ProgressTimer::create(Sprite::create(kGaugeImage));
        m_pTimeGauge->setType(ProgressTimer::Type::Bar);
        // Midpoint at the bottom and a change rate of zero in x make the bar grow upward at full
        // width.
        m_pTimeGauge->setMidpoint(Vec2(0, 0));
        m_pTimeGauge->setBarChangeRate(Vec2(0, 1));
        m_pTimeGauge->setAnchorPoint(Vec2(0.5f, 0.5f));
        float height = m_pTimeGauge->getContentSize().height;
        m_pTimeGauge->setPosition(win.width / 2, height / 2);
        addChild(m_pTimeGauge, 0);
    }
    resetTimeGauge();
}

void GameUI::resetTimeGauge() {
    if (!m_pTimeGauge)
        return;
    Size win = Director::getInstance()->getWinSize();
    m_nIdleTime = 0;
    hSound::sharedInstand()->Sound_Effect("sound/20.ogg");

    // Drops an unfinished fill too, with the callback at its end, so a quick second reset reports
    // the start of play once.
    m_pTimeGauge->stopAllActions();
    m_pTimeGauge->setColor(Color3B::white());
    // A blink stopped half-way would leave the bar dim.
    m_pTimeGauge->setOpacity(255);
    m_nRemainTime = getMaxGameTime();
    m_bTimeWarning = false;
    refreshTimeGaugeImage(kGaugeImage);

    m_pTimeGauge->setPercentage(0);
    // The bar fills in half a second and then callbackEvent is told eGameOrder_Play.
    // timeGaugeSchedule ignores its calls until the order is eGameOrder_Play, so the fill costs no
    // time.
    m_pTimeGauge->runAction(Sequence::create({
        ProgressTo::create(0.5f, 100),
        CallFuncN::create([this](Node* node) { callbackEvent(node, eGameOrder_Play); }),
    }));

    float height = m_pTimeGauge->getContentSize().height;
    if (ParticleSystem* sparks = ParticleSystem::create("effect/effect_plist_timestart.plist")) {
        sparks->setPosition(win.width / 2, 0);
        sparks->setAutoRemoveOnFinish(true);
        addChild(sparks, 0);
        // The sparks climb the height of the bar in the same half second as the fill.
        sparks->runAction(CardinalSplineTo::create(0.5f, {Vec2(win.width / 2, 0), Vec2(win.width / 2, height)}, 1.0f));
    }

    // Re-scheduled from scratch so a retry ticks a whole second after the fill.
    unschedule(kTimeGaugeKey);
    schedule([this](float elapsed) { timeGaugeSchedule(elapsed); }, 1.0f, kTimeGaugeKey);
}

void GameUI::refreshTimeGaugeImage(const std::string& file) {
    if (!m_pTimeGauge)
        return;
    Sprite* sprite = m_pTimeGauge->getSprite();
    if (sprite)
        sprite->setTexture(file);
    else
        m_pTimeGauge->setSprite(Sprite::create(file));
}

void GameUI::timeGaugeSchedule(float elapsed) {
    hGameControl* control = hGameControl::sharedInstance();
    // Outside eGameOrder_Play nothing is counted, drawn or ended, whether the call comes from the
    // timer or from a bonus or penalty.
    if (control->m_tGameOrder != eGameOrder_Play || !m_pTimeGauge)
        return;

    // Time is over only when the seconds are used up and the bar has visibly run empty, so the
    // drain is seen before the panel. Unscheduling first keeps a later tick from opening a second
    // panel.
    if (m_nRemainTime <= 0 && !(m_pTimeGauge->getPercentage() > 0)) {
        unschedule(kTimeGaugeKey);
        refreshTimeGaugeImage(kGaugeWarningImage);
        timeOverPannel();
        return;
    }

    _gameKind kind = control->m_tNowPlayGameKind;
    // The timer passes the elapsed time and costs one second; rightTimeGauge and errorTimeGauge
    // pass 0 to move the bar without counting a second.
    if (elapsed != 0) {
        m_nRemainTime -= 1;
        if (kind == eGameKind_MultiPlay) {
            m_nMultiHintTime += 1;
            // The counter reaches 15 here, so the hint comes on every 15th counted second.
            if (m_nMultiHintTime > 14) {
                m_nMultiHintTime = 0;
                hSound::sharedInstand()->Sound_Effect("sound/08.ogg");
                if (auto* game = dynamic_cast<DifferenceGame*>(this))
                    if (ImgLayer* board = game->getNowPlayImg())
                        board->setHintEffect();
            }
        } else if ((kind == eGameKind_Classic || kind == eGameKind_Time) && control->m_nItemNum > 0) {
            // Counts seconds since the last refill or mistake. The test for exactly 12 shows the
            // notice once per stretch, as the counter then runs past it.
            m_nIdleTime += 1;
            if (m_nIdleTime == 12)
                setItemNotice();
        }
    }

    float current = m_pTimeGauge->getPercentage();
    if (current <= 0)
        return;

    // With 100 of 130 seconds left the bar stands near 77%. A 39-second penalty sets the target
    // near 47%, a drop of 30 points, which takes 30 * 0.05 = 1.5 seconds. A normal tick drops less
    // than 10 points and glides for one second, until the next tick.
    float target = static_cast<float>(m_nRemainTime) / static_cast<float>(getMaxGameTime()) * 100.0f;
    float difference = current - target;
    float duration = difference > 10 ? difference * 0.05f : 1.0f;
    // The seconds can go below zero while the bar still drains, so the target is held at 0. From
    // 8% the drain takes 0.4 seconds.
    if (target <= 0) {
        target = 0;
        duration = current * 0.05f;
    }
    // The tag picks out the previous glide alone, so the untagged blink goes on while the bar
    // moves.
    m_pTimeGauge->stopActionByTag(kTimeGaugeActionTag);
    Action* update = ProgressTo::create(duration, target);
    update->setTag(kTimeGaugeActionTag);
    m_pTimeGauge->runAction(update);

    // The flag lets the sound and the three one-second blinks play once. It is cleared by a refill
    // or by a bonus that lifts the time above 20.
    if (m_nRemainTime <= 19 && !m_bTimeWarning) {
        hSound::sharedInstand()->Sound_Effect("sound/07.ogg");
        m_bTimeWarning = true;
        auto* blink = Sequence::create({FadeTo::create(0.5f, 100), FadeTo::create(0.5f, 255)});
        m_pTimeGauge->runAction(Repeat::create(blink, 3));
        refreshTimeGaugeImage(kGaugeWarningImage);
    }
}

void GameUI::rightTimeGauge() {
    hSound::sharedInstand()->Sound_Effect("sound/18.ogg");
    double bonus = timeModeBonus(m_nTimeModeRightNum);
    // 50 seconds and a bonus of 32.5 give 82.
    m_nRemainTime = static_cast<int>(static_cast<double>(m_nRemainTime) + bonus);
    if (m_nRemainTime > 20) {
        m_bTimeWarning = false;
        refreshTimeGaugeImage(kGaugeImage);
    }
    timeGaugeSchedule(0);
    // A bonus never stores more than a full bar: 110 + 32.5 becomes 142 and is cut to 130.
    if (m_nRemainTime >= getMaxGameTime())
        m_nRemainTime = getMaxGameTime();
}

void GameUI::errorTimeGauge() {
    hGameControl* control = hGameControl::sharedInstance();
    // Kinds without a case, multiplayer among them, lose no time but still get the flash.
    double penalty = 0;
    switch (control->m_tNowPlayGameKind) {
    case eGameKind_TwoPlay:
        penalty = 13.0;
        break;
    case eGameKind_Time:
        m_nIdleTime = 0;
        penalty = timeModePenalty(m_nTimeModeRightNum);
        break;
    case eGameKind_Classic:
        m_nIdleTime = 0;
        penalty = currentLevel(this) == eGameLv_Master ? 17.0 : 12.0;
        break;
    default:
        break;
    }
    m_nRemainTime = static_cast<int>(static_cast<double>(m_nRemainTime) - penalty);
    // 10 seconds less 13 would be -3 and is stored as 0. The call below then starts the drain, and
    // a later tick ends the game once the bar is empty.
    if (m_nRemainTime <= 0)
        m_nRemainTime = 0;
    timeGaugeSchedule(0);

    Size win = Director::getInstance()->getWinSize();
    Sprite* flash = Sprite::create("game/game_effect_waring.webp");
    flash->setPosition(win.width / 2, win.height / 2);
    flash->setScale(1.4f, 1.2f);
    flash->setOpacity(150);
    addChild(flash, 0);
    // The flash removes itself after its one-second fade, so repeated mistakes leave no sprites
    // behind.
    flash->runAction(Sequence::create({FadeOut::create(1.0f), RemoveSelf::create()}));
}

void GameUI::setTimeZero() {
    if (!m_pTimeGauge)
        return;
    // Empties the bar only; m_nRemainTime is left alone. Sharing the tag of the tick's glide keeps
    // two actions from pulling the bar in different directions.
    m_pTimeGauge->stopActionByTag(kTimeGaugeActionTag);
    Action* empty = ProgressTo::create(0.5f, 0);
    empty->setTag(kTimeGaugeActionTag);
    m_pTimeGauge->runAction(empty);
}

void GameUI::timeOverPannel() {
    Size win = Director::getInstance()->getWinSize();
    // Leaving eGameOrder_Play first makes later timeGaugeSchedule calls return at once. A pause
    // from here on also goes back to this order.
    hGameControl::sharedInstance()->m_tGameOrder = eGameOrder_Between;
    Sprite* strip = Sprite::create(kClearBar);
    strip->setPosition(win.width / 2, win.height / 2);
    addChild(strip, kGameZ_TimeOver, kGameTag_TimeOver);

    Sprite* text = Sprite::create("game/game_text_timeover.webp");
    text->setPosition(1.2f * win.height, win.height / 2);
    addChild(text, kGameZ_TimeOver, kGameTag_TimeOver);
    // The text slides in for 0.2 seconds and rests for 0.5, so timeOutProcess runs about 0.7
    // seconds after the panel appears.
    text->runAction(Sequence::create({
        EaseExponentialOut::create(MoveTo::create(0.2f, Vec2(win.width / 2, win.height / 2))),
        DelayTime::create(0.5f),
        CallFunc::create([this] { timeOutProcess(); }),
    }));
}

void GameUI::blindSound(float) {
    hSound::sharedInstand()->Sound_Effect("sound/19.ogg");
}
