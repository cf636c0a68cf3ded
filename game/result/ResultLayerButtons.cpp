// The result popup's Two-player and Multi results, its button sets, the
// button actions with the advertisement rules, and the back key.
#include "game/result/ResultLayer.h"

#include "engine/action/CallFunc.h"
#include "engine/action/CallFuncN.h"
#include "engine/action/DelayTime.h"
#include "engine/action/FadeIn.h"
#include "engine/action/JumpTo.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/ingame/DifferenceGame.h"
#include "game/result/MyCommaNumberLayer.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/ReviewLayer.h"
#include "game/scenes/SelectThemeScene.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Shows the Two-player and Multi results, puts up the buttons for each game kind and carries out
// what they do. Both results end in delayMenuBtn, which shows a due review popup and builds the
// menus on the black panel. A press, or the back key through cancleResult, reaches onButton, which
// locks out further presses for actions that leave the popup. The action then runs at once or
// through adStepThen, and delayEventAction performs the delayed kinds. The shared review state
// decides both the review popup and when an advertisement comes.
constexpr const char* kNumFont = "global/global_text_num.webp";
constexpr const char* kNumComma = "global/global_text_comma.webp";
// The same key has to be used for scheduling and unscheduling the check.
constexpr const char* kMultiCheckKey = "ResultLayer.multiCheck";
// A Multi win with 20 or more pictures found earns these points instead.
constexpr int kFullWinPoints = 40;

// Button user values.
enum : int {
    // These values are stored in the menu items by makeButton and read back in buttonCallback, so
    // each needs its own case in onButton.
    kButton_ClassicRetry = 0,
    kButton_TwoPlayRetry = 1,
    kButton_TimeRetry = 2,
    kButton_MultiRetry = 3,
    kButton_MultiMenu = 4,
    kButton_Share = 5,
    kButton_Menu = 6,
    kButton_Next = 8,
    kButton_MasterOpen = 9,
};

// Delayed action numbers (delayEventAction).
enum : int {
    // This is a separate set of numbers from the button values: 4 is the Multi menu button above
    // but the way to the main menu here. Passing a button value to delayEventAction can therefore
    // pick the wrong action.
    kLeave_TwoPlayRetry = 1,
    kLeave_TimeRetry = 2,
    kLeave_MainMenu = 4,
    kLeave_NextStage = 8,
    kLeave_SelectTheme = 9,
};

void click() {
    hSound::sharedInstand()->Sound_Effect("sound/04.ogg");
}

// The result may be null, so each caller tests it and skips the next round.
DifferenceGame* runningGame() {
    DifferenceGame* game = DifferenceGame::existingInstance();
    if (!game)
        ENGINE_LOG_WARN("ResultLayer: no game layer to continue with");
    return game;
}

// The label may be null, which callers must check before placing it. It is anchored at its centre,
// so scores of different lengths stay centred on the same x.
engine::LabelAtlas* scoreLabel(int score) {
    const engine::Size font = engine::Sprite::create(kNumFont)->getContentSize();
    auto* label = engine::LabelAtlas::create(std::to_string(score), kNumFont, static_cast<int>(font.width / 10),
                                             static_cast<int>(font.height), '0');
    if (label) {
        label->setAnchorPoint({0.5f, 0.5f});
        label->setScale(0.8f);
    }
    return label;
}

// makeButton creates items fully transparent, so a menu that is not passed through here stays
// invisible.
void fadeInButtons(engine::Menu* menu) {
    for (engine::Node* item : menu->getChildren())
        item->runAction(engine::FadeIn::create(0.5f));
}

} // namespace

void ResultLayer::setTwoPlayerResult() {
    // All positions are fractions of the blue panel, so the layout follows the size of its image.
    const engine::Size panel = m_pBlueBg->getContentSize();
    hSound::sharedInstand()->Sound_Effect("sound/11.ogg");

    auto* first = engine::Sprite::create("result/result_img_1p.webp");
    first->setPosition(0.28f * panel.width, 0.68f * panel.height);
    m_pBlueBg->addChild(first);
    if (auto* label = scoreLabel(m_n1pScore)) {
        label->setPosition(0.5f * panel.width, first->getPositionY());
        m_pBlueBg->addChild(label);
    }
    auto* second = engine::Sprite::create("result/result_img_2p.webp");
    // The second row reuses the x of the first and lies as far below the middle as the first lies
    // above it, 0.32 against 0.68.
    second->setPosition(first->getPositionX(), 0.32f * panel.height);
    m_pBlueBg->addChild(second);
    if (auto* label = scoreLabel(m_n2pScore)) {
        label->setPosition(0.5f * panel.width, second->getPositionY());
        m_pBlueBg->addChild(label);
    }

    const float textX = 0.73f * panel.width;
    // Takes the row's height from the caller and keeps the x fixed, so the verdicts line up under
    // each other.
    auto place = [&](const char* file, float y) {
        auto* text = engine::Sprite::create(file);
        text->setPosition(textX, y);
        m_pBlueBg->addChild(text);
        return text;
    };
    // Scores of 5 and 3 put "win" in the first row and "lose" in the second; equal scores,
    // including 0 and 0, reach the last branch.
    if (m_n1pScore > m_n2pScore) {
        place("result/result_text_win.webp", first->getPositionY());
        place("result/result_text_lose.webp", second->getPositionY());
    } else if (m_n1pScore < m_n2pScore) {
        place("result/result_text_lose.webp", first->getPositionY());
        place("result/result_text_win.webp", second->getPositionY());
    } else {
        // A draw puts the same image in both rows, at half size and tinted.
        for (float y : {first->getPositionY(), second->getPositionY()}) {
            auto* draw = place("result/result_text_draw.webp", y);
            draw->setScale(0.5f);
            draw->setColor({121, 208, 231});
        }
    }
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.8f), engine::CallFunc::create([this] { delayMenuBtn(); })}));
}

void ResultLayer::setMultiResult() {
    hGameControl* control = hGameControl::sharedInstance();
    const engine::Size panel = m_pBlueBg->getContentSize();
    // Open popups of the game display are closed first; under another parent this step is skipped.
    if (auto* game = dynamic_cast<GameUI*>(getParent()))
        game->removeAllPopup();

    // The win text is the default because two cases need it: a normal win and an opponent who
    // left.
    const char* text = "result/result_text_win.webp";
    switch (m_tGameResult) {
    case eGameResult_Win:
    case eGameResult_EnemyLeft:
        hSound::sharedInstand()->Sound_Effect("sound/13.ogg");
        // The popup becomes due here but is not shown on this result, because delayMenuBtn skips
        // it for Multi games. It waits for the result of another kind.
        if (control->m_nReviewState == eReviewState_NotAsked)
            control->etcGameData_Save(eSaveKind_Review, eReviewState_Due);
        break;
    case eGameResult_Lose:
        hSound::sharedInstand()->Sound_Effect("sound/14.ogg");
        text = "result/result_text_lose.webp";
        break;
    case eGameResult_Draw:
        hSound::sharedInstand()->Sound_Effect("sound/14.ogg");
        text = "result/result_text_draw.webp";
        break;
    }
    // 19 points stay 19, and 20 become 40. The member itself is changed, so the save below and
    // multiModeCheck both work with the raised value.
    if (m_nGetPoint > 19)
        m_nGetPoint = kFullWinPoints;

    auto* title = engine::Sprite::create(text);
    title->setScale(1.5f);
    title->setPosition(0.5f * panel.width, 0.75f * panel.height);
    m_pBlueBg->addChild(title);
    auto* leader = engine::Sprite::create("result/result_img_leader.webp");
    leader->setPosition(0.25f * panel.width, 0.45f * panel.height);
    m_pBlueBg->addChild(leader);

    const engine::Size font = engine::Sprite::create(kNumFont)->getContentSize();
    // The label is built from the total before this game's points are saved, so that it can count
    // up from the old sum.
    if (auto* points = MyCommaNumberLayer::createWithResultLayer(
            static_cast<unsigned>(std::max(control->m_nMultiWinScore, 0)), kNumFont, kNumComma,
            static_cast<unsigned>(font.width / 10), static_cast<unsigned>(font.height), 0.6f)) {
        points->setPosition(0.55f * panel.width, 0.39f * panel.height);
        m_pBlueBg->addChild(points, 0, kResultPointTag);
    }
    // The save call is given the points gained, not the new total.
    control->savedGameData_Save(eSaveKind_MultiPoint, m_nGetPoint);
    schedule([this](float delta) { multiModeCheck(delta); }, kMultiCheckKey);
}

void ResultLayer::multiModeCheck(float) {
    // The check runs once: it removes itself before anything else, so points and item cannot be
    // given twice.
    unschedule(kMultiCheckKey);
    auto* points = dynamic_cast<MyCommaNumberLayer*>(m_pBlueBg->getChildByTag(kResultPointTag));
    // With no points gained the total stays as it is, and there is no extra item and no gain text.
    if (!points || m_nGetPoint < 1) {
        // Without the label the buttons still come, so the player is never stuck.
        if (!points)
            ENGINE_LOG_WARN("ResultLayer: Multi points label missing");
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.8f), engine::CallFunc::create([this] { delayMenuBtn(); })}));
        return;
    }
    const engine::Size panel = m_pBlueBg->getContentSize();
    // With 120 shown and 40 gained, the label counts up to 160.
    points->setAniScore(static_cast<unsigned>(points->getIntValue() + m_nGetPoint));

    char plus[32];
    std::snprintf(plus, sizeof plus, "+ %d", m_nGetPoint);
    auto* gain = engine::Label::createWithSystemFont(plus, "Helvetica", 36);
    gain->setColor({248, 94, 109});
    // The gain is placed from the label's position and size, so it depends on the label having
    // been positioned in setMultiResult.
    const engine::Vec2 spot(points->getPositionX() + points->getSizeWidth(),
                            points->getPositionY() + points->getSizeHeight() / 2);
    gain->setPosition(spot);
    m_pBlueBg->addChild(gain);
    // The jump ends on the spot where it began, so the text hops in place: 0.5 s of jump and 1 s
    // of rest, for as long as the popup stays.
    gain->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::JumpTo::create(0.5f, spot, 30, 1), engine::DelayTime::create(1.0f)})));

    // The wait is longer than the 0.8 s used without points, which leaves time for the counting to
    // be seen.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(2.0f), engine::CallFunc::create([this] { delayMenuBtn(); })}));

    auto* plusOne = engine::Sprite::create("result/result_img_plusone.webp");
    // kFullWinPoints also serves as the sign that the bonus applies, so no second flag is needed.
    if (m_nGetPoint == kFullWinPoints) {
        auto* bonus = engine::Sprite::create("result/result_img_bounspoint.webp");
        const engine::Size size = bonus->getContentSize();
        // The two images share the row around the middle: with a bonus image 100 wide their
        // centres lie 70 to the right and 70 to the left.
        bonus->setPosition(0.5f * panel.width + 0.7f * size.width, points->getPositionY() - size.height);
        m_pBlueBg->addChild(bonus);
        plusOne->setPosition(0.5f * panel.width - 0.7f * size.width, points->getPositionY() - size.height);
    } else {
        plusOne->setPosition(0.5f * panel.width, points->getPositionY() - plusOne->getContentSize().height);
    }
    m_pBlueBg->addChild(plusOne);

    hGameControl* control = hGameControl::sharedInstance();
    // One item is added whatever the number of points; the early return above keeps this from
    // happening when none were gained.
    control->etcGameData_Save(eSaveKind_ItemNum, control->m_nItemNum + 1);
}

// Normal and pressed state use the same image, the pressed one in grey. The item comes back
// transparent and must be put in a menu and faded in by the caller.
engine::MenuItem* ResultLayer::makeButton(const std::string& file, int userValue, bool pulse) {
    auto* normal = engine::Sprite::create(file);
    auto* selected = engine::Sprite::create(file);
    selected->setColor(engine::Color3B::gray());
    auto* item =
        engine::MenuItemSprite::create(normal, selected, [this](engine::MenuItem* sender) { buttonCallback(sender); });
    item->setUserData(userValue);
    item->setOpacity(0);
    // The pulse runs on the inner sprite and not on the item, so it does not get in the way of the
    // fade that fadeInButtons runs on the item.
    if (pulse)
        normal->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::ScaleTo::create(0.2f, 1.03f), engine::ScaleTo::create(0.2f, 0.97f)})));
    return item;
}

void ResultLayer::delayMenuBtn() {
    // The menu tag on the black panel marks the buttons as up. It prevents a second set here and
    // tells cancleResult that the back key may act.
    if (m_pBlackBg->getChildByTag(kResultMenuTag)) {
        ENGINE_LOG_WARN("ResultLayer: buttons are already up");
        return;
    }
    hGameControl* control = hGameControl::sharedInstance();
    const _gameKind kind = control->m_tNowPlayGameKind;
    // The state moves on to shown even if the review popup could not be created, so it is tried
    // once.
    if (control->m_nReviewState == eReviewState_Due && kind != eGameKind_MultiPlay) {
        if (auto* review = ReviewLayer::create())
            addChild(review, 1001, kResultReviewTag);
        control->etcGameData_Save(eSaveKind_Review, eReviewState_Shown);
    }

    const engine::Size panel = m_pBlackBg->getContentSize();
    const int theme = control->m_tThemeKind;
    // An unusable theme gives 0, which leads to the normal buttons.
    const int count = theme >= 0 && theme < kThemeCount ? control->m_aThemeClear[theme] : 0;
    // The stage just played was a master stage (the count was already raised on a clear).
    const bool master = kind == eGameKind_Classic && ((m_bClassicClear && count > kThemeMasterOpen) ||
                                                      (!m_bClassicClear && count >= kThemeMasterOpen));
    // Clearing the last normal stage leaves the count at exactly kThemeMasterOpen, and the strict
    // comparison keeps the normal images for it. A fail at the same count was played on the first
    // master stage and gets the master images.
    std::string menuFile = master ? "result/result_btn_mastermenu.webp" : "result/result_btn_menu.webp";
    std::string nextFile = master ? "result/result_btn_masternext.webp" : "result/result_btn_next.webp";

    // The layout below handles one or two buttons, so each case must fill in at least one, top
    // button first; a third would not be placed.
    std::vector<engine::MenuItem*> column;
    bool share = false;
    switch (kind) {
    case eGameKind_Classic:
        // A failed stage offers no share button.
        share = m_bClassicClear;
        // The order of these tests matters: a fail repeats the stage, reaching the master level
        // leads to the theme selection, a finished theme leaves just the menu, and anything else
        // goes to the next stage.
        if (!m_bClassicClear)
            column = {makeButton(menuFile, kButton_Menu, false), makeButton(nextFile, kButton_ClassicRetry, true)};
        else if (count == kThemeMasterOpen)
            column = {makeButton(menuFile, kButton_Menu, false), makeButton(nextFile, kButton_MasterOpen, true)};
        else if (count == kThemeAllClear)
            column = {makeButton(menuFile, kButton_Menu, false)};
        else
            column = {makeButton(menuFile, kButton_Menu, false), makeButton(nextFile, kButton_Next, true)};
        break;
    case eGameKind_TwoPlay:
        share = true;
        column = {makeButton(menuFile, kButton_Menu, false),
                  makeButton("result/result_btn_retry.webp", kButton_TwoPlayRetry, true)};
        break;
    case eGameKind_Time:
        share = true;
        column = {makeButton(menuFile, kButton_Menu, false),
                  makeButton("result/result_btn_retry.webp", kButton_TimeRetry, true)};
        break;
    case eGameKind_MultiPlay:
        // With the opponent gone a rematch is not offered.
        if (m_tGameResult == eGameResult_EnemyLeft)
            column = {makeButton(menuFile, kButton_MultiMenu, false)};
        else
            column = {makeButton(menuFile, kButton_MultiMenu, false),
                      makeButton("result/result_btn_retry.webp", kButton_MultiRetry, true)};
        break;
    default:
        // Returning here leaves no menu and no tag, so the back key stays without effect too.
        ENGINE_LOG_WARN("ResultLayer: no buttons for game kind %d", static_cast<int>(kind));
        return;
    }

    if (share) {
        auto* shareMenu =
            engine::Menu::createWithItem(makeButton("result/result_btn_share.webp", kButton_Share, false));
        shareMenu->setPosition(0.08f * panel.width, 0.17f * panel.height);
        // The share menu carries the same tag as the main menu; it is added first, and either one
        // is enough for the checks on that tag.
        m_pBlackBg->addChild(shareMenu, 10, kResultMenuTag);
        fadeInButtons(shareMenu);
    }
    auto* menu = engine::Menu::createWithArray(column);
    // A single button sits at 0.8 of the height and needs no offset of its own.
    if (column.size() == 1) {
        menu->setPosition(0.9f * panel.width, 0.8f * panel.height);
    } else {
        // First on top, centres 0.4 of the panel height apart.
        menu->setPosition(0.9f * panel.width, 0.5f * panel.height);
        column[0]->setPosition(0, 0.2f * panel.height);
        column[1]->setPosition(0, -0.2f * panel.height);
    }
    m_pBlackBg->addChild(menu, 10, kResultMenuTag);
    fadeInButtons(menu);
}

void ResultLayer::buttonCallback(engine::MenuItem* sender) {
    if (!sender)
        return;
    // The value stored in the item is all that is passed on, which lets the back key use the same
    // path without an item.
    onButton(sender->getUserData());
}

void ResultLayer::onButton(int value) {
    // Once an action that leaves the popup has begun, every later press is dropped, also during
    // the advertisement delay and the slide out.
    if (m_bNextEvent)
        return;
    ENGINE_LOG_DEBUG("ResultLayer: button %d", value);
    hGameControl* control = hGameControl::sharedInstance();
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    switch (value) {
    case kButton_ClassicRetry:
        click();
        m_bNextEvent = true;
        // The popup begins to slide out and the next try starts in the same call, so both overlap
        // for 0.3 s. This path never asks for an advertisement.
        disableResultBg();
        if (DifferenceGame* game = runningGame())
            game->retry_ClassicMode();
        break;
    case kButton_TwoPlayRetry:
    case kButton_Next: {
        click();
        m_bNextEvent = true;
        const int leave = value == kButton_Next ? kLeave_NextStage : kLeave_TwoPlayRetry;
        // Once the review popup was shown, every second press brings an advertisement.
        if (control->m_nReviewState == eReviewState_AdNext) {
            // From the shown state, one press moves on to eReviewState_AdNext and continues
            // directly. The next press finds that state, sets it back and takes the advertisement
            // step.
            control->etcGameData_Save(eSaveKind_Review, eReviewState_Shown);
            adStepThen(leave);
        } else {
            // Before the review popup has been shown the state is left alone, so these presses do
            // not count towards an advertisement.
            if (control->m_nReviewState == eReviewState_Shown)
                control->etcGameData_Save(eSaveKind_Review, eReviewState_AdNext);
            delayEventAction(this, leave);
        }
        break;
    }
    case kButton_TimeRetry:
        click();
        m_bNextEvent = true;
        // There is no alternation here: once the review popup was shown, every retry after more
        // than 30 finds brings an advertisement. The comparison relies on the order of the review
        // states.
        if (control->m_nReviewState >= eReviewState_Shown && m_nFindNum > 30) {
            control->etcGameData_Save(eSaveKind_Review, eReviewState_Shown);
            adStepThen(kLeave_TimeRetry);
        } else {
            delayEventAction(this, kLeave_TimeRetry);
        }
        break;
    case kButton_MultiRetry:
        click();
        m_bNextEvent = true;
        // If there is no running game, the popup still closes and the rematch request is still
        // sent.
        if (DifferenceGame* game = runningGame())
            game->retry_MultiMode();
        disableResultBg();
        network->JniMessage(eRequest_Rematch, 0);
        break;
    case kButton_MultiMenu:
    case kButton_Menu:
        click();
        m_bNextEvent = true;
        // Only the Multi menu button tells the other side about leaving; the rest of the path is
        // shared with the ordinary menu button.
        if (value == kButton_MultiMenu)
            network->JniMessage(eRequest_Leave, 0);
        if (control->m_nReviewState >= eReviewState_Shown) {
            // Setting the state back to shown restarts the alternation used by the next and
            // Two-player retry buttons.
            control->etcGameData_Save(eSaveKind_Review, eReviewState_Shown);
            adStepThen(kLeave_MainMenu);
        } else {
            delayEventAction(this, kLeave_MainMenu);
        }
        break;
    // The latch is not set, so the popup stays and its other buttons keep working after sharing.
    case kButton_Share:
        click();
        network->JniMessage(eRequest_Share, 0);
        break;
    case kButton_MasterOpen:
        click();
        m_bNextEvent = true;
        delayEventAction(this, kLeave_SelectTheme);
        break;
    default:
        disableResultBg();
        break;
    }
}

void ResultLayer::viewFullAd() {
    hNetworkMessage::SharedInstance()->JniMessage(eRequest_FullAd, 0);
}

void ResultLayer::adStepThen(int action) {
    viewFullAd();
    // The wait runs as an action on the popup, so it is dropped if the popup goes away first.
    // Callers set m_bNextEvent beforehand, which blocks presses in between.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.4f),
         engine::CallFuncN::create([this, action](engine::Node* node) { delayEventAction(node, action); })}));
}

// The node is not used; the parameter lets the method be called in the same form from adStepThen
// and directly.
void ResultLayer::delayEventAction(engine::Node*, int action) {
    ENGINE_LOG_DEBUG("ResultLayer: delayed action %d", action);
    hGameControl* control = hGameControl::sharedInstance();
    switch (action) {
    case kLeave_TwoPlayRetry:
        disableResultBg();
        if (DifferenceGame* game = runningGame())
            game->retry_TwoPlayMode();
        break;
    case kLeave_TimeRetry:
        disableResultBg();
        if (DifferenceGame* game = runningGame())
            game->retry_TimeMode();
        break;
    case kLeave_MainMenu:
        // Changing the scene takes the popup with it, so there is no slide out on this path.
        engine::Director::getInstance()->replaceScene(MainMenuScene::scene());
        control->setGameExitInfo();
        break;
    case kLeave_NextStage:
        disableResultBg();
        if (DifferenceGame* game = runningGame())
            game->nextStage_ClassicMode();
        break;
    case kLeave_SelectTheme:
        // The theme selection plays its master-open effect for this theme.
        control->m_tMasterOpenTheme = control->m_tThemeKind;
        // The theme is noted above before the scene is built, so that the selection can find it
        // from the start.
        engine::Director::getInstance()->replaceScene(SelectThemeScene::scene());
        control->setGameExitInfo();
        break;
    default:
        ENGINE_LOG_WARN("ResultLayer: no delayed action %d", action);
        break;
    }
}

bool ResultLayer::isDestroyPopup() {
    // The return value tells the back key handler whether the press has been used up.
    if (!getChildByTag(kResultReviewTag))
        return false;
    click();
    removeChildByTag(kResultReviewTag);
    return true;
}

void ResultLayer::cancleResult() {
    // The first back press closes an open review popup and does nothing else; the next one acts as
    // the menu button.
    if (isDestroyPopup())
        return;
    int button = 0;
    // The back key stands for the menu button of the current kind. Going through onButton gives it
    // the same latch, leave request and advertisement rules as a touch.
    switch (hGameControl::sharedInstance()->m_tNowPlayGameKind) {
    case eGameKind_Classic:
    case eGameKind_TwoPlay:
    case eGameKind_Time:
        button = kButton_Menu;
        break;
    case eGameKind_MultiPlay:
        button = kButton_MultiMenu;
        break;
    default:
        return;
    }
    // Before the buttons are up the back key does nothing.
    if (m_pBlackBg->getChildByTag(kResultMenuTag))
        onButton(button);
}
