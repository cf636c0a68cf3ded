// The match race display; every length on the bars is a twentieth of the
// bar image's width per find.
#include "game/bridge/MultiScoreLayer.h"

#include "engine/action/EaseElasticOut.h"
#include "engine/action/MoveTo.h"
#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/ProgressTo.h"
#include "engine/render/Sprite.h"
#include "game/bridge/hNetworkMessage.h"

using namespace engine;

namespace {

// Makes a bar that fills from left to right: the midpoint's x of 0 pins the left edge, and the
// change rate (1, 0) lets only the width follow the percentage. It starts empty.
ProgressTimer* makeGauge(const char* file, const Vec2& position) {
    ProgressTimer* gauge = ProgressTimer::create(Sprite::create(file));
    gauge->setType(ProgressTimer::Type::Bar);
    gauge->setMidpoint(Vec2(0, 1));
    gauge->setBarChangeRate(Vec2(1, 0));
    gauge->setAnchorPoint(Vec2(0.5f, 0.5f));
    gauge->setPosition(position);
    gauge->setPercentage(0);
    return gauge;
}

} // namespace

MultiScoreLayer* MultiScoreLayer::create() {
    return engine::initAndAutorelease(new MultiScoreLayer());
}

// The order matters: the gauges are placed relative to the background, and getArrayImgPos reads
// both gauges, so the markers can only be positioned once the gauges exist.
bool MultiScoreLayer::init() {
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();

    Sprite* title =
        Sprite::create(hNetworkMessage::SharedInstance()->languageImageName("mainmenu/mainmenu_text_title"));
    title->setPosition(0.09f * win.width, 0.91f * win.height);
    title->setScale(0.45f);
    addChild(title);

    m_pGaugeBg = Sprite::create("game/multi_img_gaugebg.webp");
    m_pGaugeBg->setPosition(0.55f * win.width, 0.91f * win.height);
    addChild(m_pGaugeBg);
    Vec2 centre = m_pGaugeBg->getPosition();

    m_pMeGauge = makeGauge("game/multi_img_gauge0.webp", Vec2(centre.x, centre.y + 6));
    addChild(m_pMeGauge);
    m_pEnemyGauge = makeGauge("game/multi_img_gauge1.webp", Vec2(centre.x, centre.y - 6));
    addChild(m_pEnemyGauge);

    m_pMeInfoLayer = infoLayer::createWithInfoLayer(eWhoPlayer_Me);
    m_pEnemyInfoLayer = infoLayer::createWithInfoLayer(eWhoPlayer_Enemy);
    // Fails here because setMeScore, setEnemyScore and setEnemyInfo use the markers without a null
    // test.
    if (!m_pMeInfoLayer || !m_pEnemyInfoLayer)
        return false;
    m_pMeInfoLayer->setPosition(getArrayImgPos(eWhoPlayer_Me, 0));
    addChild(m_pMeInfoLayer);
    m_pEnemyInfoLayer->setPosition(getArrayImgPos(eWhoPlayer_Enemy, 0));
    addChild(m_pEnemyInfoLayer);

    Sprite* goal = Sprite::create("game/multi_img_goal.webp");
    // Half the background's width reaches its right edge; the goal mark sits 38 units beyond that.
    goal->setPosition(centre.x + m_pGaugeBg->getContentSize().width / 2 + 38, centre.y);
    addChild(goal);
    return true;
}

// Goes from the gauge's centre back to its left edge, then one step per find. With a gauge 400
// wide centred at x 500, a step is 20: score 0 gives 300, score 5 gives 400 and score 20 gives
// 700. My marker rides 35 above its bar, the opponent's 35 below.
Vec2 MultiScoreLayer::getArrayImgPos(tWhoPlayer who, int score) const {
    float step = m_pMeGauge->getContentSize().width / kMultiFullScore;
    if (who == eWhoPlayer_Me) {
        return Vec2(m_pMeGauge->getPositionX() - m_pMeGauge->getContentSize().width / 2 + step * score,
                    m_pMeGauge->getPositionY() + 35);
    }
    return Vec2(m_pEnemyGauge->getPositionX() - m_pEnemyGauge->getContentSize().width / 2 + step * score,
                m_pEnemyGauge->getPositionY() - 35);
}

// Sends marker and bar to the same fraction of the race in the same 0.2 seconds, so they stay
// together. Expects a score from 0 to kMultiFullScore, since both targets grow linearly with it.
void MultiScoreLayer::moveMarker(infoLayer* marker, ProgressTimer* gauge, tWhoPlayer who, int score) {
    marker->setScore(score);
    // A burst of scores: each move starts from where the last one got to.
    marker->stopAllActions();
    marker->runAction(EaseElasticOut::create(MoveTo::create(0.2f, getArrayImgPos(who, score))));
    gauge->stopAllActions();
    // The cast keeps the fraction: 5 finds give 5 / 20 * 100 = 25 percent, where integer division
    // would give 0.
    float percentage = static_cast<float>(score) / kMultiFullScore * 100.0f;
    gauge->runAction(EaseElasticOut::create(ProgressTo::create(0.2f, percentage)));
}

void MultiScoreLayer::setMeScore(int score) {
    moveMarker(m_pMeInfoLayer, m_pMeGauge, eWhoPlayer_Me, score);
}

void MultiScoreLayer::setEnemyScore(int score) {
    moveMarker(m_pEnemyInfoLayer, m_pEnemyGauge, eWhoPlayer_Enemy, score);
    // Runs for 17, 18 and 19 finds, when the opponent is close to winning; at 20 the race is over.
    if (score > 16 && score != kMultiFullScore)
        m_pEnemyInfoLayer->setEffect();
}

// Uses the same animated moves as a normal score, so the markers slide back instead of jumping.
void MultiScoreLayer::resetScore() {
    setMeScore(0);
    setEnemyScore(0);
}

void MultiScoreLayer::setEnemyInfo() {
    m_pEnemyInfoLayer->setEnemyFlag();
    hNetworkMessage* bridge = hNetworkMessage::SharedInstance();
    // Without an opponent record the name is set to an empty text, which replaces the previous
    // opponent's.
    m_pEnemyInfoLayer->setEnemyName(bridge->m_pEnemyInfo ? bridge->m_pEnemyInfo->m_sName : std::string());
}
