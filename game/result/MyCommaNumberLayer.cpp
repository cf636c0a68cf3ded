// The comma number label: groups of three digits right to left, and the
// odometer count-up that raises the lowest differing digit one unit a step.
#include "game/result/MyCommaNumberLayer.h"

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/Sprite.h"
#include "game/sound/hSound.h"

#include <string>

namespace {

// The running count-up chain, so a new count-up replaces the old one.
constexpr int kCountUpActionTag = 3001;
constexpr float kCountUpStepDelay = 0.01f;

} // namespace

MyCommaNumberLayer* MyCommaNumberLayer::createWithResultLayer(unsigned value, const std::string& fontFile,
                                                              const std::string& commaFile, unsigned glyphWidth,
                                                              unsigned glyphHeight, float scale) {
    return engine::initAndAutorelease(new MyCommaNumberLayer(), [&](MyCommaNumberLayer* layer) {
        return layer->initWithResultLayer(value, fontFile, commaFile, glyphWidth, glyphHeight, scale);
    });
}

bool MyCommaNumberLayer::initWithResultLayer(unsigned value, const std::string& fontFile, const std::string& commaFile,
                                             unsigned glyphWidth, unsigned glyphHeight, float scale) {
    if (!Layer::init())
        return false;
    if (glyphWidth == 0 || glyphHeight == 0) {
        ENGINE_LOG_WARN("MyCommaNumberLayer: glyph size %ux%u of %s is empty", glyphWidth, glyphHeight,
                        fontFile.c_str());
        return false;
    }
    m_nGlyphWidth = glyphWidth;
    m_nGlyphHeight = glyphHeight;
    m_sFontFile = fontFile;
    m_sCommaFile = commaFile;
    m_fScale = scale;
    m_nNowNum = static_cast<int>(value);
    m_nLastNum = m_nNowNum;
    m_bAnimating = false;
    drawNumber();
    return true;
}

void MyCommaNumberLayer::drawNumber() {
    while (getChildByTag(kCommaNumberPartTag))
        removeChildByTag(kCommaNumberPartTag);
    m_fWidth = 0;
    m_fHeight = 0;
    float penX = 0;

    const std::string text = std::to_string(m_nNowNum);
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t begin = end >= 3 ? end - 3 : 0;
        auto* group =
            engine::LabelAtlas::create(text.substr(begin, end - begin), m_sFontFile, static_cast<int>(m_nGlyphWidth),
                                       static_cast<int>(m_nGlyphHeight), '0');
        if (!group)
            return;
        group->setScale(m_fScale);
        group->setAnchorPoint({1, 0});
        group->setPosition(penX, 0);
        addChild(group, 0, kCommaNumberPartTag);
        const float groupWidth = group->getContentSize().width * m_fScale;
        m_fWidth += groupWidth;
        m_fHeight = group->getContentSize().height * m_fScale;
        end = begin;
        if (end > 0) {
            penX -= groupWidth;
            auto* comma = engine::Sprite::create(m_sCommaFile);
            comma->setScale(m_fScale);
            comma->setAnchorPoint({1, 0});
            // A quarter of its drawn height below the baseline, so the hang keeps its
            // proportion at every scale.
            comma->setPosition(penX, -0.25f * comma->getContentSize().height * m_fScale);
            addChild(comma, 0, kCommaNumberPartTag);
            const float commaWidth = comma->getContentSize().width * m_fScale;
            penX -= commaWidth;
            m_fWidth += commaWidth;
        }
    }
    setContentSize({m_fWidth, m_fHeight});
}

void MyCommaNumberLayer::setAniScore(unsigned target) {
    stopActionByTag(kCountUpActionTag);
    m_bAnimating = true;
    m_nLastNum = static_cast<int>(target);
    m_nNowNum = -1;
    aniStep();
}

// One step of the count-up. Digits are compared from the right; the first
// position where the shown number differs from the target (or is missing)
// goes up by one unit of that position, carries included.
void MyCommaNumberLayer::aniStep() {
    if (m_nNowNum == m_nLastNum) {
        m_bAnimating = false;
        return;
    }
    hSound::sharedInstand()->Sound_Effect("sound/17.wav");
    const std::string shown = std::to_string(m_nNowNum);
    const std::string target = std::to_string(m_nLastNum);
    int unit = 1;
    for (std::size_t i = 1; i <= target.size(); ++i, unit *= 10) {
        const bool differs = shown.size() < i || shown[shown.size() - i] != target[target.size() - i];
        if (differs || m_nNowNum == -1) {
            m_nNowNum += unit;
            drawNumber();
            auto* next = engine::Sequence::create(
                {engine::DelayTime::create(kCountUpStepDelay), engine::CallFunc::create([this] { aniStep(); })});
            next->setTag(kCountUpActionTag);
            runAction(next);
            return;
        }
    }
    // Every digit matches but the values differ (a shown value above the
    // target): nothing more to count.
    ENGINE_LOG_WARN("MyCommaNumberLayer: count-up from %d cannot reach %d", m_nNowNum, m_nLastNum);
    m_bAnimating = false;
}
