// The result popup: creation, the sliding frame, the dispatch by game kind,
// and the Classic and Time results. Buttons and the other modes live in
// ResultLayerButtons.cpp.
#include "game/result/ResultLayer.h"

#include "engine/action/Blink.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseElasticOut.h"
#include "engine/action/FadeIn.h"
#include "engine/action/MoveTo.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/ProgressTo.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/ingame/GameUI.h"
#include "game/result/MyCommaNumberLayer.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

#include <algorithm>
#include <cstdio>

namespace {

// Builds the popup shown after a game and plays the Classic and Time results on it. A create
// method records the game kind in hGameControl, runs init(), which starts the panels sliding in,
// and then fills in the result fields. When the blue panel has settled, setResultInfo picks the
// result method by that shared kind. Each result method draws on the blue panel, saves progress or
// a record, and ends in delayMenuBtn through a chain of timed actions or a scheduled check. The
// callbacks capture the popup itself and rely on both panels existing, so init() has to have
// succeeded before they run.
constexpr const char* kNumFont = "global/global_text_num.webp";
constexpr const char* kNumComma = "global/global_text_comma.webp";
// The firework chain runs on the popup (finished bursts remove themselves).
constexpr int kFireworkChainTag = 3030;
constexpr const char* kTimeCheckKey = "ResultLayer.timeCheck";

// Guards every use of the theme as an array index here; callers must test it before reading
// m_aThemeClear.
bool validTheme(int theme) {
    return theme >= 0 && theme < kThemeCount;
}

// Glyph cell of the digit strip: ten cells side by side.
void numberGlyphSize(unsigned& width, unsigned& height) {
    // The sprite is created just to measure the image: a strip 300 wide gives cells 30 wide, and
    // any fraction is cut off by the cast.
    const engine::Size size = engine::Sprite::create(kNumFont)->getContentSize();
    width = static_cast<unsigned>(size.width / 10);
    height = static_cast<unsigned>(size.height);
}

// The theme's progress gauge on the panel: its back, the theme icon and the bar (empty).
struct ClassicGauge {
    engine::Sprite* back;
    engine::ProgressTimer* bar;
};

// The layers on the panel are the back at 0, the bar at 1 and the icon at 2, so the bar covers its
// back and the icon stays visible over both. The caller gets the two parts it needs for filling
// the bar and placing the effect.
ClassicGauge addClassicGauge(engine::Sprite* panel, int theme) {
    const engine::Size size = panel->getContentSize();
    auto* back = engine::Sprite::create("result/result_img_gauge0.webp");
    back->setPosition(0.5f * size.width, 0.3f * size.height);
    panel->addChild(back);
    char icon[48];
    std::snprintf(icon, sizeof icon, "result/result_img_icon%d.webp", theme);
    auto* themeIcon = engine::Sprite::create(icon);
    themeIcon->setPosition(0.17f * size.width, 0.3f * size.height);
    panel->addChild(themeIcon, 2);
    auto* bar = engine::ProgressTimer::create(engine::Sprite::create("result/result_img_gauge1.webp"));
    bar->setType(engine::ProgressTimer::Type::Bar);
    // With the midpoint at x 0 and change along x only, the bar fills from its left edge, which is
    // also where showClassicClear measures the effect position from.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPosition(back->getPosition());
    panel->addChild(bar, 1, kResultBarTag);
    return {back, bar};
}

// The cast comes before the division, since an integer division would give 0 for every count below
// kPicturesPerTheme.
float gaugePercent(int shown) {
    return static_cast<float>(shown) / kPicturesPerTheme * 100.0f;
}

// "Clear" or "fail" above the gauge.
void addClassicText(engine::Sprite* panel, const char* file) {
    const engine::Size size = panel->getContentSize();
    auto* text = engine::Sprite::create(file);
    text->setPosition(0.5f * size.width, 0.65f * size.height);
    panel->addChild(text, 0, kResultClearTextTag);
}

// One more fail of the theme; the failed picture goes to the back of the order, so the next try
// at this stage shows another one.
void saveClassicFail(int theme, int stored) {
    hGameControl* control = hGameControl::sharedInstance();
    // The save kind is the first theme's kind plus the theme number, so the kinds must stay
    // consecutive and in theme order.
    const auto failKind = static_cast<_saveGameDataKind>(eSaveKind_Classic_AnimalFail + theme);
    control->etcGameData_Save(failKind, control->m_aThemeFail[theme] + 1);
    std::vector<int>& order = control->m_aStageInfo[theme];
    // Master progress continues counting from kThemeMasterOpen but uses the same order list from
    // its start, so the offset is taken off: kThemeMasterOpen + 3 means entry 3.
    const auto index = static_cast<std::size_t>(stored >= kThemeMasterOpen ? stored - kThemeMasterOpen : stored);
    // A short or empty list leaves the order untouched; the fail count above has been saved by
    // then.
    if (index >= order.size()) {
        ENGINE_LOG_WARN("ResultLayer: no stage %zu in the order of theme %d (%zu entries)", index, theme, order.size());
        return;
    }
    // Appending first leaves the old index valid for the erase. With the order 4, 7, 9 and index 1
    // the list becomes 4, 7, 9, 7 and then 4, 9, 7. The last entry moves onto its own place, so
    // nothing changes for it.
    const int picture = order[index];
    order.push_back(picture);
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(index));
    control->saveStageInfo(static_cast<_themeKind>(theme));
}

// The progress moves on; completing the normal level starts the master level on a fresh order.
void saveClassicClear(int theme, int stored) {
    hGameControl* control = hGameControl::sharedInstance();
    // The cap keeps a clear on a finished theme at kThemeAllClear.
    const int next = std::min(stored + 1, kThemeAllClear);
    // The equality holds just on the step that reaches the master level, so later master clears
    // keep their order.
    if (next == kThemeMasterOpen)
        control->resetStageInfo(static_cast<_themeKind>(theme));
    control->savedGameData_Save(static_cast<_saveGameDataKind>(eSaveKind_Classic_AnimalClear + theme), next);
}

} // namespace

// The game kind comes first: init() reads it for the master panels.
ResultLayer* ResultLayer::createForKind(_gameKind kind, const std::function<void(ResultLayer&)>& setFields) {
    hGameControl::sharedInstance()->m_tNowPlayGameKind = kind;
    // The fields are set after init(), so init() and enableResultBg must not read them. That is
    // early enough for the result methods, because setResultInfo is called by an action that ends
    // about a second later.
    return engine::initAndAutorelease(new ResultLayer(), [&setFields](ResultLayer* layer) {
        if (!layer->init())
            return false;
        setFields(*layer);
        return true;
    });
}

ResultLayer* ResultLayer::createWithClassicMode(bool clear) {
    return createForKind(eGameKind_Classic, [clear](ResultLayer& layer) { layer.m_bClassicClear = clear; });
}

ResultLayer* ResultLayer::createWithTimeMode(int findNum) {
    return createForKind(eGameKind_Time, [findNum](ResultLayer& layer) { layer.m_nFindNum = findNum; });
}

ResultLayer* ResultLayer::createWith2pMode(int score1p, int score2p) {
    return createForKind(eGameKind_TwoPlay, [score1p, score2p](ResultLayer& layer) {
        layer.m_n1pScore = score1p;
        layer.m_n2pScore = score2p;
    });
}

// The result decides the title and the buttons, while getPoint may still be raised by
// setMultiResult before it is saved.
ResultLayer* ResultLayer::createWithMultiMode(_gameResult result, int getPoint) {
    return createForKind(eGameKind_MultiPlay, [result, getPoint](ResultLayer& layer) {
        layer.m_tGameResult = result;
        layer.m_nGetPoint = getPoint;
    });
}

bool ResultLayer::init() {
    if (!Layer::init())
        return false;
    // This is a latch: onButton ignores further presses once it is set, so one popup leads to one
    // way out.
    m_bNextEvent = false;
    enableResultBg();
    return true;
}

void ResultLayer::enableResultBg() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Two full-screen blockers are stacked under the same tag, which is why disableResultBg
    // removes them in a loop.
    for (std::uint8_t alpha : {std::uint8_t{255}, std::uint8_t{120}}) {
        auto* shade = engine::LayerColor::create(engine::Color4B{0, 0, 0, alpha}, win.width, win.height);
        // An item without a callback: the menu claims and swallows every touch on it.
        auto* item = engine::MenuItemSprite::create(shade, nullptr);
        auto* menu = engine::Menu::createWithItem(item);
        menu->setPosition(0, 0);
        item->setPosition(win.width / 2, win.height / 2);
        addChild(menu, 0, kResultBlockerTag);
    }

    m_pBlackBg = engine::Sprite::create("result/result_img_blackbg.webp");
    // The panel starts with its right edge on the left border of the screen: a panel 600 wide is
    // centred at -300.
    m_pBlackBg->setPosition(-m_pBlackBg->getContentSize().width / 2, win.height / 2);
    addChild(m_pBlackBg);
    auto* title = engine::Sprite::create("result/result_text_result.webp");
    title->setPosition(0.53f * title->getContentSize().width, 0.46f * win.height);
    m_pBlackBg->addChild(title);

    m_pBlueBg = engine::Sprite::create("result/result_img_bluebg.webp");
    // The blue panel waits on the other side: on a screen 1000 wide its centre is at 1500, which
    // hides a panel up to 1000 wide.
    m_pBlueBg->setPosition(1.5f * win.width, win.height / 2);
    addChild(m_pBlueBg);

    hGameControl* control = hGameControl::sharedInstance();
    // The theme check must stand before the array read, as the short circuit is what prevents an
    // index out of range. Choosing the master images here lets the panels slide in with them
    // already on.
    if (control->m_tNowPlayGameKind == eGameKind_Classic && validTheme(control->m_tThemeKind) &&
        control->m_aThemeClear[control->m_tThemeKind] >= kThemeMasterOpen)
        setMasterPanels();

    // The black panel arrives after 0.5 s and the blue one after 1 s. The result is chained to the
    // slower one, so it is drawn on a panel that has stopped moving.
    m_pBlackBg->runAction(engine::MoveTo::create(0.5f, {win.width / 2, win.height / 2}));
    m_pBlueBg->runAction(engine::Sequence::create(
        {engine::EaseElasticOut::create(engine::MoveTo::create(1.0f, {win.width / 2, win.height / 2})),
         engine::CallFunc::create([this] { setResultInfo(); })}));
}

void ResultLayer::setMasterPanels() {
    // Swapping the texture keeps the panel's position and children. The method may run twice for
    // one result, from enableResultBg and from setClassicResult, with the same outcome.
    m_pBlackBg->setTexture("result/result_img_masterbg0.webp");
    m_pBlueBg->setTexture("result/result_img_masterbg1.webp");
}

void ResultLayer::disableResultBg() {
    // The blockers go at once and not with the panels, so the layers below can receive touches
    // while the popup is still sliding out.
    while (getChildByTag(kResultBlockerTag))
        removeChildByTag(kResultBlockerTag);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Both panels take 0.3 s, and the removal is chained to the blue one, so the popup stays in
    // the tree until the slide is over.
    m_pBlackBg->runAction(engine::MoveTo::create(0.3f, {-m_pBlackBg->getContentSize().width / 2, win.height / 2}));
    m_pBlueBg->runAction(engine::Sequence::create({engine::MoveTo::create(0.3f, {1.5f * win.width, win.height / 2}),
                                                   engine::CallFunc::create([this] { removeResultLayer(); })}));
}

void ResultLayer::removeResultLayer() {
    // The parent may hold the last reference to the popup, so nothing may use its members after
    // this call.
    removeFromParent();
}

void ResultLayer::setResultInfo() {
    // The kind is read from the shared control and not from the popup, so it must not change
    // between creation and the end of the slide.
    switch (hGameControl::sharedInstance()->m_tNowPlayGameKind) {
    case eGameKind_Classic:
        setClassicResult();
        break;
    case eGameKind_TwoPlay:
        setTwoPlayerResult();
        break;
    case eGameKind_Time:
        setTimeResult();
        break;
    case eGameKind_MultiPlay:
        setMultiResult();
        break;
    default:
        break;
    }
}

void ResultLayer::setClassicResult() {
    hGameControl* control = hGameControl::sharedInstance();
    const int theme = control->m_tThemeKind;
    // Without a valid theme there is no gauge and nothing is saved, but the buttons still appear
    // so that the player can leave.
    if (!validTheme(theme)) {
        ENGINE_LOG_WARN("ResultLayer: Classic result without a theme (%d); only the buttons are shown", theme);
        delayMenuBtn();
        return;
    }
    // This is the progress before the stage just played is counted. The gauge, the fail handling
    // and the save all work from this one copy.
    const int stored = control->m_aThemeClear[theme];
    const ClassicGauge gauge = addClassicGauge(m_pBlueBg, theme);

    // A stored progress of 7 or more makes the review popup due; delayMenuBtn, which runs later,
    // is what shows it.
    if (control->m_nReviewState == eReviewState_NotAsked && stored > 6)
        control->etcGameData_Save(eSaveKind_Review, eReviewState_Due);

    // The gauge shows the progress within the level being played.
    int shown = stored;
    // Progress kThemeMasterOpen + 5 is drawn as 5, so the master level starts again with an empty
    // bar.
    if (shown >= kThemeMasterOpen) {
        const engine::Size panel = m_pBlueBg->getContentSize();
        auto* master = engine::Sprite::create("selecttheme/selecttheme_text_master.webp");
        master->setPosition(0.5f * panel.width, 0.4f * panel.height);
        m_pBlueBg->addChild(master, 0, kResultMasterTextTag);
        shown -= kThemeMasterOpen;
        setMasterPanels();
    }

    if (m_bClassicClear) {
        // The animation is only started here, and the save follows in the same call.
        // classicNexAction runs after the bar has filled and therefore reads the raised progress,
        // which it needs to recognise a completed level.
        showClassicClear(gauge.back, gauge.bar, shown);
        saveClassicClear(theme, stored);
    } else {
        showClassicFail(gauge.bar, shown);
        // At this one progress value a fail changes neither the fail count nor the picture order.
        if (stored != kThemeLastNormalStage)
            saveClassicFail(theme, stored);
    }
}

void ResultLayer::showClassicFail(engine::ProgressTimer* bar, int shown) {
    hSound::sharedInstand()->Sound_Effect("sound/10.ogg");
    addClassicText(m_pBlueBg, "result/result_text_fail.webp");
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.8f), engine::CallFunc::create([this] { delayMenuBtn(); })}));
    bar->setPercentage(gaugePercent(shown));
}

void ResultLayer::showClassicClear(const engine::Sprite* gaugeBack, engine::ProgressTimer* bar, int shown) {
    hSound::sharedInstand()->Sound_Effect("sound/09.ogg");
    addClassicText(m_pBlueBg, "result/result_text_clear.webp");
    // The bar starts from the progress before this clear. The 2.5 added below equals one stage
    // only while kPicturesPerTheme is 40, so the two must change together.
    const float percent = gaugePercent(shown);
    bar->setPercentage(percent);
    // The effect is optional: when it cannot be created, the bar still fills and the chain to the
    // buttons goes on.
    if (auto* effect = engine::ParticleSystem::create("effect/effect_plist_classicbar.plist")) {
        const float width = gaugeBack->getContentSize().width;
        // This is the tip of the filled part: the left edge of the gauge plus one step per
        // finished stage. For a gauge 400 wide centred at 300, half the stages give 100 + 200 =
        // 300.
        const float x = gaugeBack->getPositionX() - width / 2 + width / kPicturesPerTheme * static_cast<float>(shown);
        // The effect's own x offset is kept and added, while its y is replaced by that of the
        // gauge.
        effect->setPosition(x + effect->getPositionX(), gaugeBack->getPositionY());
        m_pBlueBg->addChild(effect, 0, kResultBarEffectTag);
    }
    // The bar then grows by one stage.
    bar->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.8f), engine::ProgressTo::create(0.5f, percent + 2.5f),
                                  engine::CallFunc::create([this] { classicNexAction(); })}));
}

void ResultLayer::classicNexAction() {
    m_pBlueBg->removeChildByTag(kResultBarEffectTag);
    hGameControl* control = hGameControl::sharedInstance();
    const int theme = control->m_tThemeKind;
    // An unusable theme counts as 0 and so takes the plain path to the buttons.
    const int count = validTheme(theme) ? control->m_aThemeClear[theme] : 0;
    // The test is for equality, so stages in the middle of either level skip the celebration.
    // Progress that stays at the cap, kThemeAllClear, celebrates again on another clear.
    if (count != kThemeMasterOpen && count != kThemeAllClear) {
        delayMenuBtn();
        return;
    }
    // A level has just been completed: crown, all-clear text and fireworks.
    m_pBlueBg->removeChildByTag(kResultClearTextTag);
    const engine::Size panel = m_pBlueBg->getContentSize();
    auto* crown = engine::Sprite::create("result/result_img_crown.webp");
    crown->setPosition(0.5f * panel.width, 0.85f * panel.height);
    // Starting at opacity 0 keeps the crown from flashing up before its fade begins.
    crown->setOpacity(0);
    m_pBlueBg->addChild(crown);
    crown->runAction(engine::FadeIn::create(0.8f));

    auto* allClear = engine::Sprite::create("result/result_text_allclear.webp");
    allClear->setPosition(0.5f * panel.width, 0.62f * panel.height);
    allClear->setOpacity(0);
    m_pBlueBg->addChild(allClear);
    // The buttons follow after 0.8 + 0.2 + 0.2 = 1.2 s, when the text is back at its normal size.
    allClear->runAction(engine::Sequence::create({engine::FadeIn::create(0.8f), engine::ScaleTo::create(0.2f, 1.2f),
                                                  engine::ScaleTo::create(0.2f, 1.0f),
                                                  engine::CallFunc::create([this] { delayMenuBtn(); })}));
    fireCracker();
}

void ResultLayer::fireCracker() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Random& random = engine::Random::shared();
    // The random part covers 0.8 of the screen and a tenth is added: on a width of 1000, up to 800
    // plus 100, which keeps the bursts away from the border.
    const float x = static_cast<float>(random.nextInt(0, static_cast<int>(0.8f * win.width))) + 0.1f * win.width;
    const float y = static_cast<float>(random.nextInt(0, static_cast<int>(0.8f * win.height))) + 0.1f * win.height;
    // Background and burst share one random position; if either file fails to load, the other is
    // still shown.
    for (const char* file : {"effect/effect_plist_firecrackerbg.plist", "effect/effect_plist_firecracker.plist"}) {
        auto* effect = engine::ParticleSystem::create(file);
        if (!effect)
            continue;
        effect->setPosition(x, y);
        // Each burst is finite; letting it go keeps a long stay on the result light.
        effect->setAutoRemoveOnFinish(true);
        addChild(effect, 110, kResultFireworkTag);
    }
    // The wait is at least 0.5 s and grows in tenths: a draw of 4 gives 0.9 s.
    const float wait = static_cast<float>(random.nextInt(0, 9)) / 10.0f + 0.5f;
    // Each burst queues one follow-up instead of repeating a fixed action, so every burst gets a
    // new place and wait. The chain has no end of its own and stops with the popup.
    auto* chain = engine::Sequence::create(
        {engine::DelayTime::create(wait), engine::CallFunc::create([this] { fireCracker(); })});
    chain->setTag(kFireworkChainTag);
    runAction(chain);
}

void ResultLayer::setTimeResult() {
    hGameControl* control = hGameControl::sharedInstance();
    const engine::Size panel = m_pBlueBg->getContentSize();
    hSound::sharedInstand()->Sound_Effect("sound/11.ogg");

    // Equalling the record does not count as a new one.
    if (m_nFindNum > control->m_nTimeModeRecord) {
        auto* newRecord = engine::Sprite::create("result/result_text_new.webp");
        newRecord->setPosition(0.345f * panel.width, 0.655f * panel.height);
        m_pBlueBg->addChild(newRecord);
        newRecord->runAction(engine::Blink::create(5.0f, 10));
        // The record is saved before the game display is told to refresh, so the order of these
        // two calls matters.
        control->savedGameData_Save(eSaveKind_Time_RightNum, m_nFindNum);
        // The popup must already be a child of the game display here; with another parent the
        // record is still saved, but the display is not refreshed.
        if (auto* game = dynamic_cast<GameUI*>(getParent()))
            game->resetTimeModeRecord();
        else
            ENGINE_LOG_WARN("ResultLayer: no game display to refresh the Time record on");
    }
    if (control->m_nReviewState == eReviewState_NotAsked && m_nFindNum > 30)
        control->etcGameData_Save(eSaveKind_Review, eReviewState_Due);

    unsigned glyphWidth = 0;
    unsigned glyphHeight = 0;
    numberGlyphSize(glyphWidth, glyphHeight);
    // The number starts at 0 and counts up to the result.
    if (auto* score =
            MyCommaNumberLayer::createWithResultLayer(0, kNumFont, kNumComma, glyphWidth, glyphHeight, 0.8f)) {
        score->setPosition(0.49f * panel.width, 0.5f * panel.height);
        m_pBlueBg->addChild(score, 0, kResultScoreTag);
        // A negative count is raised to 0 before the cast, since -1 as unsigned would count up to
        // about four billion.
        score->setAniScore(static_cast<unsigned>(std::max(m_nFindNum, 0)));
    }
    auto* top = engine::Sprite::create("result/result_text_top.webp");
    top->setPosition(0.41f * panel.width, 0.26f * panel.height);
    m_pBlueBg->addChild(top);
    if (auto* record =
            MyCommaNumberLayer::createWithResultLayer(static_cast<unsigned>(std::max(control->m_nTimeModeRecord, 0)),
                                                      kNumFont, kNumComma, glyphWidth, glyphHeight, 0.4f)) {
        record->setPosition(0.55f * panel.width, 0.21f * panel.height);
        m_pBlueBg->addChild(record, 0, kResultRecordTag);
    }
    // From here timeModeCheck decides when the buttons come, by polling the two numbers until both
    // are at rest.
    schedule([this](float delta) { timeModeCheck(delta); }, kTimeCheckKey);
}

// Works as a small sequence spread over many calls: wait for the score, raise the record if it is
// lower, wait for the record, then ask for the buttons. An early return means "look again next
// time".
void ResultLayer::timeModeCheck(float) {
    const engine::Size panel = m_pBlueBg->getContentSize();
    auto* score = dynamic_cast<MyCommaNumberLayer*>(m_pBlueBg->getChildByTag(kResultScoreTag));
    // Without a score label there is nothing to wait for, so the check ends on its first call.
    if (score) {
        if (score->isAnimating()) {
            // Its left end stays put while it grows to the left of its origin.
            score->setPosition(0.44f * panel.width + score->getSizeWidth(), 0.5f * panel.height);
            return;
        }
        if (auto* record = dynamic_cast<MyCommaNumberLayer*>(m_pBlueBg->getChildByTag(kResultRecordTag))) {
            if (record->isAnimating()) {
                record->setPosition(0.48f * panel.width + record->getSizeWidth(), 0.21f * panel.height);
                return;
            }
            // With a score of 35 and a record label at 20, the record now counts up to 35. Later
            // calls wait for it, and once it shows 35 this test fails and the check ends.
            if (record->getIntValue() < score->getIntValue()) {
                record->setAniScore(static_cast<unsigned>(score->getIntValue()));
                return;
            }
        }
    }
    // Unscheduling comes first, otherwise every further call would queue another request for the
    // buttons.
    unschedule(kTimeCheckKey);
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f), engine::CallFunc::create([this] { delayMenuBtn(); })}));
}
