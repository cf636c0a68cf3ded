// A theme card: picture, gauge counting up to the theme's progress, markers.
#include "game/scenes/ThemeInfoLayer.h"

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseBounceOut.h"
#include "engine/action/EaseExponentialOut.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/JumpTo.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/Repeat.h"
#include "engine/action/RotateBy.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/ProgressTo.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "game/state/hGameControl.h"

#include <cstdio>

namespace {

constexpr const char* kNumberFont = "global/global_text_num.webp";
constexpr float kGaugeX = 0.19f; // of the card width, right of the picture's centre

// The pattern must hold exactly one %d, which takes the theme number. A name longer than 95
// characters is cut short by snprintf() instead of running over the buffer.
std::string themeFile(const char* pattern, int theme) {
    char file[96];
    std::snprintf(file, sizeof file, pattern, theme);
    return file;
}

} // namespace

ThemeInfoLayer* ThemeInfoLayer::createWithThemeLayer(_themeKind theme) {
    return engine::initAndAutorelease(new ThemeInfoLayer(),
                                      [&](ThemeInfoLayer* card) { return card->initWithThemeLayer(theme); });
}

ThemeInfoLayer::~ThemeInfoLayer() {
    unscheduleUpdate();
}

float ThemeInfoLayer::targetPercentFor(int clearCount) {
    if (clearCount > kThemeAllClear - 1)
        return 100;
    // Counts above 40 begin a second round: 50 gives 125, which is returned as 25. A count of 40
    // comes out as exactly 100, which the wrap below leaves alone, so the full first round needs
    // its own case to start again at 0.
    if (clearCount == kPicturesPerTheme)
        return 0;
    // Single precision on purpose: the shown number is the truncated value (97 for 39).
    float percent = static_cast<float>(clearCount) / 40.0f * 100.0f;
    return percent > 100 ? percent - 100 : percent;
}

// Children are placed relative to the picture's centre, which is the card's origin. On a card 200
// wide the gauge sits at x = 38.
engine::Vec2 ThemeInfoLayer::gaugePosition() const {
    return {getContentSize().width * kGaugeX, 0};
}

bool ThemeInfoLayer::initWithThemeLayer(_themeKind theme) {
    if (!Layer::init())
        return false;
    // The theme is used as an index into m_aThemeClear and in the file names, so it is checked
    // before either use.
    if (theme < 0 || theme >= kThemeCount) {
        ENGINE_LOG_WARN("ThemeInfoLayer: no theme %d", static_cast<int>(theme));
        return false;
    }
    m_tThemeKind = theme;
    hGameControl* control = hGameControl::sharedInstance();
    const int clear = control->m_aThemeClear[theme];

    m_pThemeImg = engine::Sprite::create(themeFile("selecttheme/selecttheme_img_theme%d.webp", theme));
    m_pThemeImg->setPosition(0, 0);
    addChild(m_pThemeImg, 0);
    // The card takes over the picture's size. This must come before the first gaugePosition()
    // call, which works from that width, and SelectThemeScene::ImgForTouch() uses it as the touch
    // area.
    setContentSize(m_pThemeImg->getContentSize());

    engine::Sprite* gaugeBg = engine::Sprite::create("selecttheme/selecttheme_img_gaugebg.webp");
    gaugeBg->setPosition(gaugePosition());
    addChild(gaugeBg, 2, kThemeCardTag_GaugeBg);
    m_pGauge = engine::ProgressTimer::create(engine::Sprite::create("selecttheme/selecttheme_img_gauge.webp"));
    m_pGauge->setType(engine::ProgressTimer::Type::Radial);
    m_pGauge->setReverseDirection(true);
    m_pGauge->setPosition(gaugePosition());
    addChild(m_pGauge, 2);

    // Decides whether update() runs. It stays off only when the count equals kPicturesPerTheme:
    // the target is then 0 and the label already reads "0".
    bool counting = true;
    if (clear > kThemeAllClear - 1) {
        engine::Sprite* allClear = engine::Sprite::create("selecttheme/selecttheme_text_allclear.webp");
        allClear->setPosition(gaugePosition());
        addChild(allClear, 2, kThemeCardTag_AllClearText);
        // The scene starts no game from such a card and calls setTouchEvent_AllMaster() on a touch
        // instead.
        m_bPlayable = false;
    } else if (clear == kPicturesPerTheme) {
        counting = false; // master just opened: the gauge starts over at 0
    }
    m_fTargetPercent = targetPercentFor(clear);
    if (counting)
        scheduleUpdate();
    // This action alone moves the gauge; update() reads the gauge's percentage in each frame and
    // copies it into the number.
    m_pGauge->runAction(engine::EaseExponentialOut::create(engine::ProgressTo::create(1.0f, m_fTargetPercent)));

    // Ten digit cells side by side, '0' first.
    engine::Texture* digits = engine::TextureCache::getInstance()->addImage(kNumberFont);
    // The cell size comes from the texture itself. If the texture is missing both sizes stay 0, no
    // label is made, and the card works without a number, which is why later code tests
    // m_pPercentNum and m_pPercentSign.
    int cellWidth = digits ? digits->getPixelsWide() / 10 : 0;
    int cellHeight = digits ? digits->getPixelsHigh() : 0;
    if (cellWidth > 0 && cellHeight > 0) {
        m_pPercentNum = engine::LabelAtlas::create("0", kNumberFont, cellWidth, cellHeight, '0');
    }
    if (m_pPercentNum) {
        m_pPercentNum->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        m_pPercentNum->setScale(0.5f);
        m_pPercentNum->setPosition(gaugePosition().x - 12, gaugePosition().y - 8);
        addChild(m_pPercentNum, 2);
        m_pPercentSign = engine::Sprite::create("global/global_text_percent.webp");
        // The sign is a child of the number, so this is in the number's own unscaled space and the
        // sign shrinks with it. A number 20 wide puts the sign at x = 36.
        m_pPercentSign->setPosition(m_pPercentNum->getContentSize().width * 1.3f + 10,
                                    m_pPercentSign->getContentSize().height / 3);
        m_pPercentSign->setScale(0.4f);
        m_pPercentNum->addChild(m_pPercentSign, 2);
    } else {
        ENGINE_LOG_WARN("ThemeInfoLayer: no digits in %s", kNumberFont);
    }

    const std::string masterFile = themeFile("selecttheme/selecttheme_img_mastertheme%d.webp", theme);
    if (clear > kThemeAllClear - 1) {
        // Hidden rather than removed, because update() is scheduled for this card too and goes on
        // writing to both.
        if (m_pPercentNum)
            m_pPercentNum->setVisible(false);
        if (m_pPercentSign)
            m_pPercentSign->setVisible(false);
        m_pThemeImg->setTexture(masterFile);
    } else if (clear >= kPicturesPerTheme) {
        engine::Sprite* master = engine::Sprite::create("selecttheme/selecttheme_text_master.webp");
        float signWidth = m_pPercentSign ? m_pPercentSign->getContentSize().width : 0;
        // The text is raised above the gauge's centre by about a third of the sign's width, 17 for
        // a sign 50 wide. Without a sign it sits on the centre.
        master->setPosition(gaugeBg->getPositionX(), gaugeBg->getPositionY() + 0.34f * signWidth);
        addChild(master, 2, kThemeCardTag_MasterText);
        m_pThemeImg->setTexture(masterFile);
        if (control->m_tMasterOpenTheme == theme) {
            // setMasterEffect() cross-fades from this normal picture to the master one.
            engine::Sprite* normal =
                engine::Sprite::create(themeFile("selecttheme/selecttheme_img_theme%d.webp", theme));
            addChild(normal, 1, kThemeCardTag_NormalPicture);
            // The master picture starts invisible beneath the normal one and stays so until
            // setMasterEffect() fades it in, so whoever leaves m_tMasterOpenTheme set to this
            // theme must call that method, as SelectThemeScene::init() does.
            m_pThemeImg->setOpacity(0);
        }
    }
    return true;
}

void ThemeInfoLayer::update(float /*delta*/) {
    if (!m_pGauge)
        return;
    // Once the gauge has caught up, polling ends and the gauge is set to the whole number below
    // the target, so that it agrees with the text: a target of 97.5 ends at 97. The code then runs
    // on to write that last value.
    if (m_fTargetPercent <= m_pGauge->getPercentage()) {
        unscheduleUpdate();
        m_pGauge->stopAllActions();
        m_pGauge->setPercentage(static_cast<float>(static_cast<int>(m_fTargetPercent)));
    }
    if (!m_pPercentNum)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(m_pGauge->getPercentage()));
    m_pPercentNum->setString(text);
    if (m_pPercentSign) {
        // The number grows wider when it gains a digit, so the sign is moved along with each new
        // text.
        m_pPercentSign->setPosition(m_pPercentNum->getContentSize().width * 1.3f + 10,
                                    m_pPercentSign->getContentSize().height * 0.25f);
    }
}

void ThemeInfoLayer::setMasterEffect() {
    // The master text exists only from kPicturesPerTheme up to all clear, so for other cards the
    // call does nothing.
    engine::Node* text = getChildByTag(kThemeCardTag_MasterText);
    if (!text)
        return;
    engine::Sprite* burst = engine::Sprite::create("selecttheme/selecttheme_text_master.webp");
    burst->setPosition(text->getPosition());
    addChild(burst, 0, kThemeCardTag_MasterText);
    // The copy waits 0.8 s, as long as the pictures take to cross-fade, then grows to three times
    // its size while fading for 0.5 s and removes itself. The permanent text stays where it is.
    burst->runAction(engine::Sequence::create({
        engine::DelayTime::create(0.8f),
        engine::Spawn::create({engine::FadeOut::create(0.5f), engine::ScaleTo::create(0.5f, 3.0f)}),
        engine::RemoveSelf::create(),
    }));
    m_pThemeImg->runAction(engine::FadeIn::create(0.8f));
    if (engine::Node* normal = getChildByTag(kThemeCardTag_NormalPicture)) {
        // The normal picture is not removed afterwards; it remains a child at opacity 0.
        normal->runAction(engine::FadeOut::create(0.8f));
    }
}

void ThemeInfoLayer::newTheme() {
    m_pThemeImg->setOpacity(0);
    m_pThemeImg->runAction(engine::FadeIn::create(1.0f));

    engine::Sprite* marker = engine::Sprite::create("selecttheme/selecttheme_img_new.png");
    engine::Size picture = m_pThemeImg->getContentSize();
    engine::Size size = marker->getContentSize();
    // Near the picture's upper left corner, partly inside it: with a picture of 200 x 160 and a
    // marker of 60 x 30 this is (-80, 70).
    marker->setPosition(-picture.width / 2 + size.width / 3, picture.height / 2 - size.height / 3);
    marker->setOpacity(0);
    addChild(marker, 10, kThemeCardTag_NewMarker);
    // The marker waits out the picture's 1 s fade, appears in 0.5 s and then wobbles through eight
    // steps of 0.1 s, 2.3 s in all. The swings get smaller and the last step must be 1.0 to leave
    // it at its normal size.
    std::vector<engine::FiniteTimeAction*> steps = {engine::DelayTime::create(1.0f), engine::FadeIn::create(0.5f)};
    for (float scale : {1.2f, 0.8f, 1.1f, 0.9f, 1.05f, 0.95f, 1.02f, 1.0f}) {
        steps.push_back(engine::ScaleTo::create(0.1f, scale));
    }
    marker->runAction(engine::Sequence::create(steps));
}

void ThemeInfoLayer::setTouchEvent_AllMaster() {
    // A running action means the gauge is still filling or an earlier effect is still playing. The
    // touch is then ignored, so repeated taps do not restart the effect.
    if (m_pGauge->getNumberOfRunningActions() > 0)
        return;
    stopTouchEvent_AllMaster();
    engine::ProgressTimer* gauge = m_pGauge;
    // Fills the gauge, turns it by 80 degrees five times in 1.5 s and then resets everything. The
    // turning is the longest part, so the reset does not cut off the 0.5 s growth or the 1 s jump
    // started below. The actions run on children of this card, and the callbacks use the gauge and
    // the card directly.
    m_pGauge->runAction(engine::Sequence::create({
        engine::CallFunc::create([gauge] { gauge->setPercentage(100); }),
        engine::Repeat::create(engine::RotateBy::create(0.3f, 80), 5),
        engine::CallFunc::create([this] { stopTouchEvent_AllMaster(); }),
    }));
    m_pGauge->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(0.5f, 1.1f)));
    if (engine::Node* gaugeBg = getChildByTag(kThemeCardTag_GaugeBg)) {
        gaugeBg->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(0.5f, 1.1f)));
    }
    if (engine::Node* allClear = getChildByTag(kThemeCardTag_AllClearText)) {
        // The jump ends at the same point it starts from, so the text hops up by 40 once and lands
        // back on the gauge.
        allClear->setPosition(gaugePosition());
        allClear->runAction(engine::Spawn::create({
            engine::EaseBounceOut::create(engine::JumpTo::create(1.0f, gaugePosition(), 40, 1)),
            engine::EaseBounceOut::create(engine::ScaleTo::create(1.0f, 1.2f)),
        }));
    }
}

// Runs before an effect starts and again as the last step of the gauge's own sequence. It restores
// scale and text position but leaves the gauge's percentage and rotation as they are. Stopping the
// gauge's actions also lets the next touch through the test in setTouchEvent_AllMaster().
void ThemeInfoLayer::stopTouchEvent_AllMaster() {
    m_pGauge->stopAllActions();
    m_pGauge->setScale(1);
    if (engine::Node* gaugeBg = getChildByTag(kThemeCardTag_GaugeBg)) {
        gaugeBg->stopAllActions();
        gaugeBg->setScale(1);
    }
    if (engine::Node* allClear = getChildByTag(kThemeCardTag_AllClearText)) {
        allClear->stopAllActions();
        allClear->setScale(1);
        allClear->setPosition(gaugePosition());
    }
}
