// The time label: minutes and seconds of two digits each around a colon.
#include "game/result/MyTimeNumberLayer.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/Sprite.h"

#include <cstdio>

// Draws a count of seconds as two minute digits, a colon sprite and two second digits. The create
// call passes a new layer to the init method, which stores the glyph size and image files, caps
// the time and draws for the first time. setScore stores another time and draws again. Each draw
// throws away the three tagged children and rebuilds them from m_nTime, so the files must have
// been stored before it runs.
MyTimeNumberLayer* MyTimeNumberLayer::createWithResultLayer(unsigned seconds, const std::string& fontFile,
                                                            const std::string& colonFile, unsigned glyphWidth,
                                                            unsigned glyphHeight) {
    return engine::initAndAutorelease(new MyTimeNumberLayer(), [&](MyTimeNumberLayer* layer) {
        return layer->initWithResultLayer(seconds, fontFile, colonFile, glyphWidth, glyphHeight);
    });
}

bool MyTimeNumberLayer::initWithResultLayer(unsigned seconds, const std::string& fontFile, const std::string& colonFile,
                                            unsigned glyphWidth, unsigned glyphHeight) {
    if (!Layer::init())
        return false;
    if (glyphWidth == 0 || glyphHeight == 0) {
        ENGINE_LOG_WARN("MyTimeNumberLayer: glyph size %ux%u of %s is empty", glyphWidth, glyphHeight,
                        fontFile.c_str());
        return false;
    }
    m_nGlyphWidth = glyphWidth;
    m_nGlyphHeight = glyphHeight;
    m_sFontFile = fontFile;
    m_sColonFile = colonFile;
    // The comparison is made on the unsigned value before the cast, so a count too large for int
    // is capped at 5999 instead of turning negative.
    m_nTime =
        seconds > static_cast<unsigned>(kTimeNumberMaxSeconds) ? kTimeNumberMaxSeconds : static_cast<int>(seconds);
    drawTime();
    return true;
}

void MyTimeNumberLayer::setScore(int seconds) {
    m_nTime = seconds;
    drawTime();
}

void MyTimeNumberLayer::drawTime() {
    // The inner loop runs until no child has the tag, so repeated draws cannot stack labels on top
    // of each other.
    for (int tag : {kTimeNumberColonTag, kTimeNumberMinuteTag, kTimeNumberSecondTag})
        while (getChildByTag(tag))
            removeChildByTag(tag);

    auto* colon = engine::Sprite::create(m_sColonFile);
    colon->setPosition(0, 0);
    addChild(colon, 0, kTimeNumberColonTag);

    // setScore writes m_nTime unchecked, so both ends of the range are enforced here: 6000 shows
    // as 99:59.
    if (m_nTime > kTimeNumberMaxSeconds)
        m_nTime = kTimeNumberMaxSeconds;
    if (m_nTime < 0) {
        // Not expected from the refill countdown; shown as 00:00 rather than "-1:-5".
        ENGINE_LOG_WARN("MyTimeNumberLayer: negative time %d shown as 0", m_nTime);
        m_nTime = 0;
    }
    char minutes[16];
    char seconds[16];
    // 125 seconds gives "02" and "05"; the cap keeps the minutes to two digits.
    std::snprintf(minutes, sizeof minutes, "%02d", m_nTime / 60);
    std::snprintf(seconds, sizeof seconds, "%02d", m_nTime % 60);

    const int width = static_cast<int>(m_nGlyphWidth);
    const int height = static_cast<int>(m_nGlyphHeight);
    auto* minuteLabel = engine::LabelAtlas::create(minutes, m_sFontFile, width, height, '0');
    auto* secondLabel = engine::LabelAtlas::create(seconds, m_sFontFile, width, height, '0');
    if (!minuteLabel || !secondLabel)
        return;
    // Both labels sit the same distance from the colon: a label 40 wide is centred 30 to its left
    // or right, leaving 10 between its inner edge and the colon's centre.
    const float offset = 0.75f * minuteLabel->getContentSize().width;
    minuteLabel->setAnchorPoint({0.5f, 0.5f});
    minuteLabel->setPosition(colon->getPositionX() - offset, colon->getPositionY());
    addChild(minuteLabel, 0, kTimeNumberMinuteTag);
    secondLabel->setAnchorPoint({0.5f, 0.5f});
    secondLabel->setPosition(colon->getPositionX() + offset, colon->getPositionY());
    addChild(secondLabel, 0, kTimeNumberSecondTag);
}
