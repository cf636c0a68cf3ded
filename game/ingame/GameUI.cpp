// The in-game display: background, covers, pause button, the counters of
// each kind of game and the item bar. The gauge and the panels live in
// GameUITimeGauge.cpp and GameUIPanels.cpp.
#include "game/ingame/GameUI.h"

#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/Repeat.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/MultiScoreLayer.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/ingame/GameUIParts.h"
#include "game/result/MyTimeNumberLayer.h"
#include "game/scenes/PauseLayer.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

#include <cstdio>

using namespace engine;

namespace ingame {

// Builds the layer a game is played on and keeps its counters current. init connects keys and
// touches to virtual handlers, then setCommonUI adds covers, pause button and music before the
// display of the game kind, because that display may restyle or extend those nodes. Later updates
// find their labels by tag and do nothing when the current kind has none. The item count and its
// refill share one timer: zero items start it, and it stops itself once items are back.
std::string format(const char* pattern, int value) {
    // The pattern must take exactly one int. Longer results are cut to 31 characters; "X %d" with
    // 7 gives "X 7".
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Two sprites are made from the same file because normal and pressed image are separate nodes, the
// pressed one tinted gray. The kind goes into the user data, where menuCallback reads it to tell
// the buttons apart.
MenuItemSprite* makeButton(const std::string& file, int kind, const std::function<void(Node*)>& callback) {
    Sprite* normal = Sprite::create(file);
    Sprite* pressed = Sprite::create(file);
    pressed->setColor(Color3B::gray());
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, [callback](MenuItem* sender) { callback(sender); });
    item->setUserData(kind);
    item->setNormalImageName(file);
    return item;
}

// The atlas is one row of ten equally wide digits, so a texture 320 wide gives cells of 32 at full
// height. A texture that fails to load gives a 1 by 1 cell instead of a null access.
Size digitCell(const std::string& atlasFile) {
    Texture* texture = TextureCache::getInstance()->addImage(atlasFile);
    if (!texture)
        return Size(1, 1);
    Size size = texture->getContentSize();
    return Size(size.width / 10, size.height);
}

// The atlas begins at '0' and holds ten cells, so the text may contain digits only; this is why
// Classic draws its "/5" with a label.
LabelAtlas* makeDigits(const std::string& text) {
    Size cell = digitCell(kDigitAtlas);
    return LabelAtlas::create(text, kDigitAtlas, static_cast<int>(cell.width), static_cast<int>(cell.height), '0');
}

Label* makeLabel(const std::string& text, float size) {
    Label* label = Label::createWithSystemFont(text, kFontName, size);
    label->setColor(Color3B::white());
    return label;
}

// The dark layer is the image of a menu item as large as the window. Its callback is empty, so
// choosing it does nothing.
Menu* makeDimmer(std::uint8_t alpha) {
    Size win = Director::getInstance()->getWinSize();
    LayerColor* dark = LayerColor::create(Color4B{0, 0, 0, alpha}, win.width, win.height);
    MenuItemSprite* item = MenuItemSprite::create(dark, nullptr, MenuCallback{});
    Menu* menu = Menu::createWithItem(item);
    menu->setPosition(win.width / 2, win.height / 2);
    return menu;
}

// getChildByTag returns one child at a time, so the loop runs until none is left; several children
// may share a tag.
void removeChildrenByTag(Node* parent, int tag) {
    while (Node* child = parent->getChildByTag(tag))
        parent->removeChild(child, true);
}

} // namespace ingame

using namespace ingame;

GameUI::~GameUI() = default;

bool GameUI::init() {
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();

    EventListenerKeyboard* keys = EventListenerKeyboard::create();
    // The lambdas call virtual methods, so keys and touches reach the overrides in DifferenceGame.
    keys->onKeyPressed = [this](KeyCode key) { onKeyPressed(key); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    // Set before any display is built: taps and hints are refused until the state becomes Play,
    // and a match start is accepted only in Ready.
    hGameControl::sharedInstance()->m_tGameOrder = eGameOrder_Ready;

    Sprite* background = Sprite::create("global/global_img_mainbg.webp");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 0, kGameTag_Background);

    EventListenerTouchOneByOne* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
    touches->onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
    touches->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    setCommonUI();
    return true;
}

// Empty defaults, so that a kind of game overrides only the steps it needs.
void GameUI::menuCallback(Node*) {}
void GameUI::nextStage_TwoPlayMode() {}
void GameUI::nextStage_TimeMode() {}
void GameUI::nextStage_MultiMode() {}
void GameUI::timeOutProcess() {}

// Claims the touch by default; DifferenceGame replaces this with the real tap handling.
bool GameUI::onTouchBegan(Touch*) {
    return true;
}
void GameUI::onTouchMoved(Touch*) {}
void GameUI::onTouchEnded(Touch*) {}
void GameUI::onKeyPressed(KeyCode key) {
    ENGINE_LOG_DEBUG("GameUI key %d", static_cast<int>(key));
}

void GameUI::setCommonUI() {
    Size win = Director::getInstance()->getWinSize();
    hGameControl* control = hGameControl::sharedInstance();

    // The covers are placed by their centres: half a cover's width in from each side puts them
    // flush with the left and right edges. They are kept as members because the master look and
    // the two-player cursors change them later.
    m_pLeftBlind = Sprite::create("game/game_img_cover.webp");
    Size cover = m_pLeftBlind->getContentSize();
    m_pLeftBlind->setPosition(cover.width / 2, cover.height / 2);
    addChild(m_pLeftBlind, kGameZ_Blind);
    m_pRightBlind = Sprite::create("game/game_img_cover.webp");
    m_pRightBlind->setPosition(win.width - cover.width / 2, cover.height / 2);
    addChild(m_pRightBlind, kGameZ_Blind);

    _gameKind kind = control->m_tNowPlayGameKind;
    // A match has no pause button and no pause popup. The back key relies on this split too: its
    // Multi branch returns before the pause popup is touched.
    if (kind != eGameKind_MultiPlay) {
        m_pPauseButton =
            makeButton("game/game_btn_pause.webp", kMenuKind_Pause, [this](Node* sender) { menuCallback(sender); });
        Menu* menu = Menu::createWithItem(m_pPauseButton);
        menu->setPosition(0.95f * win.width, 0.91f * win.height);
        addChild(menu, kGameZ_Hud);
        m_pPauseLayer = PauseLayer::create();
        if (m_pPauseLayer)
            addChild(m_pPauseLayer, kGameZ_PauseLayer);
        else
            ENGINE_LOG_ERROR("GameUI: the pause popup could not be made");
    }

    hSound* sound = hSound::sharedInstand();
    hNetworkMessage* bridge = hNetworkMessage::SharedInstance();
    // Each case starts the music, reports the screen name and then builds the counters. An unknown
    // kind is logged and keeps only the common parts.
    switch (kind) {
    case eGameKind_Classic:
        sound->Sound_StartBg(hGameControl::musicOfGameKind(kind));
        bridge->analytics_ScreenName("CLASSIC_MODE");
        setClassicUI();
        break;
    case eGameKind_TwoPlay:
        sound->Sound_StartBg(hGameControl::musicOfGameKind(kind));
        bridge->analytics_ScreenName("TWOPLAY_MODE");
        setTwoPlayUI();
        break;
    case eGameKind_Time:
        sound->Sound_StartBg(hGameControl::musicOfGameKind(kind));
        bridge->analytics_ScreenName("TIME_MODE");
        setTimePlayUI();
        break;
    case eGameKind_MultiPlay:
        sound->Sound_StartBg(hGameControl::musicOfGameKind(kind));
        bridge->analytics_ScreenName("MULTI_MODE");
        setMultiPlayUI();
        break;
    default:
        ENGINE_LOG_WARN("GameUI: game kind %d has no display", static_cast<int>(kind));
        break;
    }

    // A match first waits for the opponent; its ready panel comes from networkUpdate when the
    // start event arrives. The other kinds show it at once.
    if (kind == eGameKind_MultiPlay)
        standbyPannel();
    else
        setReadyPannel();
}

void GameUI::setClassicUI() {
    Size win = Director::getInstance()->getWinSize();
    hGameControl* control = hGameControl::sharedInstance();
    Sprite* panel = Sprite::create(kInfoPanel);
    panel->setPosition(0.65f * win.width, 0.91f * win.height);
    addChild(panel, kGameZ_Hud, kGameTag_InfoPanel);
    Vec2 centre = panel->getPosition();

    LabelAtlas* counter = makeDigits("0");
    if (counter) {
        counter->setScale(0.5f);
        // Anchored at its right edge, 4 left of the centre, while the total is anchored at its
        // left edge, 4 right of it. The gap therefore stays at 8 and a wider count grows to the
        // left.
        counter->setAnchorPoint(Vec2(1.0f, 0.5f));
        counter->setPosition(centre.x - 4, centre.y - 6);
        addChild(counter, kGameZ_Hud, kGameTag_ClassicCounter);
    }
    Label* total = makeLabel(format("/%d", 5), 32);
    total->setAnchorPoint(Vec2(0.0f, 0.5f));
    total->setPosition(centre.x + 4, centre.y - 8);
    addChild(total, kGameZ_Hud);

    // The range is tested before the theme is used as an index. The master look needs the
    // background, the pause button and the covers, which init and setCommonUI have already made.
    int theme = control->m_tThemeKind;
    if (theme >= 0 && theme < kThemeCount && control->m_aThemeClear[theme] >= kThemeMasterOpen)
        setClassicMasterModeUI();
    setHintUI();
}

// The record stands on the left panel and the number found on the right one. Both labels get their
// own tags, since resetTimeModeRecord and setTimeModeRightNum look them up by tag.
void GameUI::setTimePlayUI() {
    Size win = Director::getInstance()->getWinSize();
    hGameControl* control = hGameControl::sharedInstance();
    Sprite* recordPanel = Sprite::create(kInfoPanel);
    recordPanel->setPosition(0.6f * win.width, 0.91f * win.height);
    addChild(recordPanel, kGameZ_Hud, kGameTag_InfoPanel);
    Sprite* foundPanel = Sprite::create(kInfoPanel);
    foundPanel->setPosition(0.7f * win.width, 0.91f * win.height);
    addChild(foundPanel, kGameZ_Hud, kGameTag_InfoPanel);

    Sprite* title = Sprite::create("game/game_text_top.webp");
    title->setPosition(recordPanel->getPositionX(), recordPanel->getPositionY() + 18);
    addChild(title, kGameZ_Hud, kGameTag_InfoPanel);
    Label* record = makeLabel(format("%d", control->m_nTimeModeRecord), 32);
    record->setPosition(recordPanel->getPositionX(), recordPanel->getPositionY() - 8);
    addChild(record, kGameZ_Hud, kGameTag_TimeRecord);
    Label* found = makeLabel(format("%d", m_nTimeModeRightNum), 40);
    found->setPosition(foundPanel->getPositionX(), foundPanel->getPositionY() - 2);
    addChild(found, kGameZ_Hud, kGameTag_TimeFound);
    setHintUI();
}

// The arrays are indexed by player, 0 for 1p and 1 for 2p, and must stay in the same order. There
// is no hint button here; only Classic and Time call setHintUI.
void GameUI::setTwoPlayUI() {
    Size win = Director::getInstance()->getWinSize();
    hNetworkMessage::SharedInstance()->setAchievementRecode(eAchieveType_TwoPlay, 0);
    const float xs[2] = {0.65f, 0.8f};
    const char* titles[2] = {"game/game_text_twoplay0.webp", "game/game_text_twoplay1.webp"};
    const int tags[2] = {kGameTag_Score1p, kGameTag_Score2p};
    for (int player = 0; player < 2; ++player) {
        Sprite* panel = Sprite::create(kInfoPanel);
        panel->setPosition(xs[player] * win.width, 0.91f * win.height);
        addChild(panel, kGameZ_Hud, kGameTag_InfoPanel);
        // The title high in the panel and the score low: the 32-point digits' tops would
        // otherwise touch the title's outline.
        Sprite* title = Sprite::create(titles[player]);
        title->setPosition(panel->getPositionX(), panel->getPositionY() + 20);
        addChild(title, kGameZ_Hud, kGameTag_InfoPanel);
        Label* score = makeLabel("0", 32);
        score->setPosition(panel->getPositionX(), panel->getPositionY() - 12);
        addChild(score, kGameZ_Hud, tags[player]);
    }
    // Each player sees their side while the blind is closed.
    const char* cursors[2] = {"game/game_img_cursor1p.webp", "game/game_img_cursor2p.webp"};
    Sprite* covers[2] = {m_pLeftBlind, m_pRightBlind};
    for (int player = 0; player < 2; ++player) {
        Sprite* cursor = Sprite::create(cursors[player]);
        Size size = covers[player]->getContentSize();
        // The cursor is a child of the cover, so the position is in the cover's own coordinates
        // and the cursor moves with it.
        cursor->setPosition(0.5f * size.width, 0.9f * size.height);
        covers[player]->addChild(cursor);
    }
}

void GameUI::setMultiPlayUI() {
    MultiScoreLayer* score = MultiScoreLayer::create();
    if (score)
        addChild(score, kGameZ_Hud, kGameTag_MultiScore);
    else
        ENGINE_LOG_ERROR("GameUI: the match score display could not be made");
}

// Restyles existing nodes instead of adding new ones, so tags, callbacks and z order stay as they
// were.
void GameUI::setClassicMasterModeUI() {
    if (auto* background = dynamic_cast<Sprite*>(getChildByTag(kGameTag_Background)))
        background->setTexture("global/master_bg_masterbg.webp");
    if (auto* button = dynamic_cast<MenuItemSprite*>(m_pPauseButton)) {
        Sprite* pressed = Sprite::create("result/game_btn_masterpause.webp");
        pressed->setColor(Color3B::gray());
        // The stored image name is changed along with both images, so that it keeps naming what
        // the button shows.
        button->setNormalImage(Sprite::create("result/game_btn_masterpause.webp"));
        button->setSelectedImage(pressed);
        button->setNormalImageName("result/game_btn_masterpause.webp");
    }
    setBlindImage("game/game_img_mastercover.webp");
}

// Changes the texture of the existing covers, so their place and children remain; a cover not yet
// made is skipped.
void GameUI::setBlindImage(const std::string& file) {
    for (Sprite* cover : {m_pLeftBlind, m_pRightBlind})
        if (cover)
            cover->setTexture(file);
}

void GameUI::setClassicRestNum(int n) {
    if (auto* label = dynamic_cast<LabelAtlas*>(getChildByTag(kGameTag_ClassicCounter)))
        label->setString(format("%d", n));
}

void GameUI::setTimeModeRightNum(int n) {
    if (auto* label = dynamic_cast<Label*>(getChildByTag(kGameTag_TimeFound)))
        label->setString(format("%d", n));
    // Tested for equality, so only a call with exactly 50 or 100 reports; 51 does not make up for
    // a missed 50.
    if (n == 50 || n == 100)
        hNetworkMessage::SharedInstance()->setAchievementRecode(eAchieveType_TimeRightNum, n);
}

void GameUI::resetTimeModeRecord() {
    if (auto* label = dynamic_cast<Label*>(getChildByTag(kGameTag_TimeRecord)))
        label->setString(format("%d", hGameControl::sharedInstance()->m_nTimeModeRecord));
}

void GameUI::setTwoPlaypannel(int a, int b) {
    if (auto* label = dynamic_cast<Label*>(getChildByTag(kGameTag_Score1p)))
        label->setString(format("%d", a));
    if (auto* label = dynamic_cast<Label*>(getChildByTag(kGameTag_Score2p)))
        label->setString(format("%d", b));
}

void GameUI::setTwoPlaypannel() {
    setTwoPlaypannel(m_n1pScore, m_n2pScore);
}

// Sets both scores at once, so a caller that has news of one side must pass the current value of
// the other, as networkUpdate does with m_nMyScore.
void GameUI::setMultiScore(int own, int opponent) {
    if (auto* score = dynamic_cast<MultiScoreLayer*>(getChildByTag(kGameTag_MultiScore))) {
        score->setMeScore(own);
        score->setEnemyScore(opponent);
    }
}

void GameUI::resetMultiScore() {
    if (auto* score = dynamic_cast<MultiScoreLayer*>(getChildByTag(kGameTag_MultiScore)))
        score->resetScore();
}

void GameUI::setEnemyPannelInfo() {
    if (auto* score = dynamic_cast<MultiScoreLayer*>(getChildByTag(kGameTag_MultiScore)))
        score->setEnemyInfo();
}

// --- item bar ------------------------------------------------------------------

void GameUI::setHintUI() {
    Size win = Director::getInstance()->getWinSize();
    hGameControl* control = hGameControl::sharedInstance();
    if (control->m_nItemNum > kMaxItemNum)
        control->etcGameData_Save(eSaveKind_ItemNum, control->m_nItemNum);

    MenuItemSprite* hint =
        makeButton("game/game_btn_hint.webp", kMenuKind_Hint, [this](Node* sender) { menuCallback(sender); });
    hint->setTag(kGameTag_HintItem);
    Menu* menu = Menu::createWithItem(hint);
    menu->setPosition(0.8f * win.width, 0.91f * win.height);
    addChild(menu, kGameZ_Hud, kGameTag_HintMenu);

    Size button = hint->getContentSize();
    // Count and MAX share this spot at the lower right of the button, so only one of them may be
    // visible at a time. They are switched by opacity.
    Vec2 at(menu->getPositionX() + 0.65f * button.width, menu->getPositionY() - 0.3f * button.height);
    Label* count = makeLabel(format("X %d", control->m_nItemNum), 26);
    count->setPosition(at);
    // Stroked as the button's own art is, so the words read as part of it over any background.
    count->setOutline(kHudOutline, 2.5f);
    addChild(count, kGameZ_Hud, kGameTag_ItemCount);
    Label* max = makeLabel("MAX", 24);
    max->setOutline(kHudOutline, 2.5f);
    max->setPosition(at);
    max->setOpacity(0);
    addChild(max, kGameZ_Hud, kGameTag_ItemMax);
    if (control->m_nItemNum == kMaxItemNum) {
        max->setOpacity(255);
        count->setOpacity(0);
    }
    // Must come after the count label was added, because starting the refill display hides that
    // label.
    if (control->m_nItemNum == 0)
        setItemNum(0);
}

// Zero does not change the label but starts the refill countdown. Other values write the label and
// choose between number and MAX. The control's own count must be up to date before the call, since
// the refill and the MAX test read it rather than n.
void GameUI::setItemNum(int n) {
    hGameControl* control = hGameControl::sharedInstance();
    if (n == 0) {
        // The check keeps a second call with zero from starting another timer. The direct call
        // shows the countdown at once instead of after the first half second.
        if (!isScheduled(kItemDelayKey)) {
            setItemDelayTime(0);
            schedule([this](float elapsed) { setItemDelayTime(elapsed); }, 0.5f, kItemDelayKey);
        }
        return;
    }
    if (n > kMaxItemNum)
        control->etcGameData_Save(eSaveKind_ItemNum, n);
    Node* count = getChildByTag(kGameTag_ItemCount);
    Node* max = getChildByTag(kGameTag_ItemMax);
    if (auto* label = dynamic_cast<Label*>(count))
        label->setString(format("X %d", n));
    // At the maximum the number turns transparent and MAX opaque, below it the reverse. The refill
    // hides the number through setVisible instead, so the two ways of hiding do not overwrite each
    // other.
    bool full = control->m_nItemNum == kMaxItemNum;
    if (max)
        max->setOpacity(full ? 255 : 0);
    if (count)
        count->setOpacity(full ? 0 : 255);
}

// Runs every half second while there are no items and takes one of three paths: items are back, so
// the countdown is removed; the countdown exists, so its number is updated; or it has to be built.
// The elapsed time is unused, as the remaining seconds come from hGameControl.
void GameUI::setItemDelayTime(float) {
    Size win = Director::getInstance()->getWinSize();
    hGameControl* control = hGameControl::sharedInstance();
    if (control->m_nItemNum > 0) {
        unschedule(kItemDelayKey);
        removeChildrenByTag(this, kGameTag_RefillCountdown);
        removeChildrenByTag(this, kGameTag_RefillPanel);
        if (Node* count = getChildByTag(kGameTag_ItemCount))
            count->setVisible(true);
        // The count is above zero here, so this refreshes the label and cannot start the timer
        // again.
        setItemNum(control->m_nItemNum);
        return;
    }
    if (auto* countdown = dynamic_cast<MyTimeNumberLayer*>(getChildByTag(kGameTag_RefillCountdown))) {
        countdown->setScore(control->m_nItemDelayTime.load());
        return;
    }
    // A refill already under way is left alone, so building this display again shows the time that
    // remains instead of starting over.
    if (control->m_tItemThread == 0) {
        control->m_nItemDelayTime = kItemRefillSeconds;
        control->startItemDelay();
    }
    Sprite* panel = Sprite::create(kInfoPanel);
    panel->setColor(Color3B::black());
    panel->setPosition(0.8f * win.width, 0.91f * win.height);
    addChild(panel, kGameZ_Refill, kGameTag_RefillPanel);
    if (Node* count = getChildByTag(kGameTag_ItemCount))
        count->setVisible(false);

    int seconds = control->m_nItemDelayTime.load();
    // Clamped before the cast, because -1 as unsigned would become a huge number of seconds.
    MyTimeNumberLayer* countdown = MyTimeNumberLayer::createWithResultLayer(
        static_cast<unsigned>(seconds < 0 ? 0 : seconds), kDigitAtlas, "global/global_text_colon.webp", 57, 86);
    if (!countdown) {
        ENGINE_LOG_ERROR("GameUI: the refill countdown could not be made");
        return;
    }
    const float scale = 0.3f;
    Size content = countdown->getContentSize();
    countdown->setScale(scale);
    // Moves the layer by half of what the scaling takes away: content 200 wide loses 140 at 0.3,
    // so it goes 70 to the left, and the height is treated the same way.
    countdown->setPosition(panel->getPositionX() - content.width * 0.5f * (1 - scale),
                           panel->getPositionY() - content.height * 0.5f * (1 - scale));
    addChild(countdown, kGameZ_Refill, kGameTag_RefillCountdown);
    countdown->setScore(seconds);
}

// Pulses the hint button to draw attention to it. The button is a child of its menu, hence the
// lookup in two steps, and kinds of game without a hint button return early.
void GameUI::setItemNotice() {
    Node* menu = getChildByTag(kGameTag_HintMenu);
    if (!menu)
        return;
    Node* button = menu->getChildByTag(kGameTag_HintItem);
    if (!button)
        return;
    // A pulse still running would compete with the new one for the scale.
    button->stopAllActions();
    auto* pulse = Sequence::create({ScaleTo::create(0.3f, 0.9f), ScaleTo::create(0.3f, 1.1f)});
    // Three pulses of 0.6 s and a final 0.3 s make 2.1 s. The last step is needed because a pulse
    // ends at 1.1, not at normal size.
    button->runAction(Sequence::create({Repeat::create(pulse, 3), ScaleTo::create(0.3f, 1.0f)}));
}
