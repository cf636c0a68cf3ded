// One player's marker; positions are relative to the flag at the origin.
#include "game/bridge/infoLayer.h"

#include "engine/action/Repeat.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "game/bridge/hNetworkMessage.h"

#include <cstdio>

using namespace engine;

// An empty nation returns before the file check, so it is silent, while a nation without an image
// logs a warning. Both give kUnknownFlag, so a caller that must tell them apart has to test the
// nation itself, as setEnemyFlag does.
std::string flagImageName(const std::string& nation) {
    if (nation.empty())
        return kUnknownFlag;
    std::string name = "flag/" + nation + ".webp";
    if (!FileUtils::getInstance()->isFileExist(name)) {
        ENGINE_LOG_WARN("infoLayer: no flag image %s", name.c_str());
        return kUnknownFlag;
    }
    return name;
}

infoLayer* infoLayer::createWithInfoLayer(tWhoPlayer who) {
    return engine::initAndAutorelease(new infoLayer(), [&](infoLayer* layer) { return layer->initWithInfoLayer(who); });
}

bool infoLayer::initWithInfoLayer(tWhoPlayer who) {
    if (!Layer::init())
        return false;
    m_tWhoPlayer = who;
    bool me = who == eWhoPlayer_Me;
    hNetworkMessage* bridge = hNetworkMessage::SharedInstance();

    // Only the player's own nation is read here, and just this once. The opponent's marker starts
    // with the unknown flag and an empty name, which setEnemyFlag and setEnemyName fill in later.
    std::string flag = me && bridge->m_pMeInfo ? flagImageName(bridge->m_pMeInfo->m_sNation) : kUnknownFlag;
    m_pFlag = Sprite::create(flag);
    m_pFlag->setPosition(0, 0);
    addChild(m_pFlag, 1);

    Sprite* arrow = Sprite::create(me ? "game/multi_img_navi0.webp" : "game/multi_img_navi1.webp");
    arrow->setPosition(0, me ? -25.0f : 25.0f);
    addChild(arrow, 1);

    Sprite* plate = Sprite::create("game/multi_img_navibg.webp");
    plate->setPosition(-20, 0);
    addChild(plate, 0);

    m_pScoreLabel = Label::createWithSystemFont("0", "Helvetica", 30);
    m_pScoreLabel->setColor(Color3B::white());
    m_pScoreLabel->setPosition(-40, 0);
    addChild(m_pScoreLabel, 0);

    m_pNameLabel = Label::createWithSystemFont(me ? "Me" : "", "Helvetica", 30);
    m_pNameLabel->setColor(Color3B::white());
    if (me) {
        m_pNameLabel->setPosition(56, 0);
    } else {
        // The opponent's name has no known length, so it is anchored at its left edge: it starts
        // at x = 36 and grows away from the flag.
        m_pNameLabel->setAnchorPoint(Vec2(0, 0.5f));
        m_pNameLabel->setPosition(36, 0);
    }
    addChild(m_pNameLabel, 0);
    return true;
}

void infoLayer::setScore(int score) {
    // The longest int, "-2147483648", takes 11 characters and the terminator, so 16 hold any
    // score.
    char text[16];
    std::snprintf(text, sizeof text, "%d", score);
    m_pScoreLabel->setString(text);
}

void infoLayer::setEnemyName(const std::string& name) {
    m_pNameLabel->setString(name);
}

void infoLayer::setEnemyFlag() {
    hNetworkMessage* bridge = hNetworkMessage::SharedInstance();
    std::string nation = bridge->m_pEnemyInfo ? bridge->m_pEnemyInfo->m_sNation : std::string();
    std::string name = flagImageName(nation);
    // Without an image for the nation the flag shown so far stays.
    if (name == kUnknownFlag && !nation.empty())
        return;
    // Reached with a found image or with an empty nation; the latter puts the unknown flag back.
    m_pFlag->setTexture(name);
}

void infoLayer::setEffect() {
    // A pulse still running would fight the new one over the flag's scale. Stopping midway leaves
    // an odd size, but the scale targets are absolute, so the new pulse still ends at 1.0.
    m_pFlag->stopAllActions();
    // One round takes 0.2 + 0.2 + 0 = 0.4 seconds, so three take about 1.2.
    auto* pulse =
        Sequence::create({ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0, 1.0f)});
    m_pFlag->runAction(Repeat::create(pulse, 3));
}
