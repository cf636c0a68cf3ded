/*
 * Drives the notice popup and the review popup with taps, key calls and frames, and judges them by
 * outside effects: the code strings the host records, the name of the running scene, the exit
 * counter and the children left under the holder. The usual path is to run a plain scene, set game
 * kind, order or review state on the shared hGameControl, show a popup, clear the host's record
 * and then act, so the compared list holds the codes of that action alone. The clearing matters
 * because showing a popup sends a code of its own, and so does removing it.
 */
#include "game/scenes/NoticeLayer.h"
#include "game/scenes/ReviewLayer.h"
#include "tests/game/scenes/PopupFixture.h"

#include <cstdint>

namespace {

class NoticeLayerTest : public PopupFixture {
protected:
    // Hands the notice to holder and returns a plain pointer that keeps nothing alive. Once a tap
    // or removeFromParent() has taken the notice away the pointer must not be used, so later
    // checks look the popup up by kNoticeTag instead. The single frame lets the popup enter the
    // scene before a test measures or taps it.
    NoticeLayer* showNotice(engine::Layer* holder, noticeType type, _nationWord word) {
        NoticeLayer* notice = NoticeLayer::createWithNotice(type, word);
        holder->addChild(notice, kNoticeZOrder, kNoticeTag);
        frames(1);
        return notice;
    }
    hGameControl* control() { return hGameControl::sharedInstance(); }
};

struct NoticeCase {
    noticeType type;
    _nationWord word;
    const char* text;
    // The values are the buttons' user data, so {1, 0} means the close button comes before the OK
    // button. The images follow the same order, which lets both lists be compared whole.
    std::vector<int> buttons; // in tree order
    std::vector<std::string> images;
};

TEST_F(NoticeLayerTest, EveryNoticeShowsItsWordAndButtons) {
    if (!requireAssets())
        return;
    const std::vector<NoticeCase> cases = {
        {eNoticeType_Ok,
         eNationWord_EnemyExit,
         "Opponent connection lost.\nProceeding to main menu.",
         {0},
         {"global/global_btn_ok_0.webp"}},
        {eNoticeType_CloseOk,
         eNationWord_MultiInvited,
         "Your friend invited\nyou to multiplay.\nDo you agree?",
         {1, 0},
         {"global/global_btn_close.webp", "global/global_btn_ok_0.webp"}},
        {eNoticeType_YesNo,
         eNationWord_GiveupMultiGame,
         "Do you want to\nforfeit the game?",
         {3, 2},
         {"global/global_btn_no_0.webp", "global/global_btn_yes_0.webp"}},
    };
    engine::Layer* holder = runPlainScene();
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Removing the previous notice sends closing codes. Without this they would stand in front
        // of the opening code "80 0 0", and the comparison would fail from the second pass on.
        host().clear();
        NoticeLayer* notice = showNotice(holder, c.type, c.word);
        EXPECT_EQ(host().requests(), std::vector<std::string>{"80 0 0"});
        EXPECT_EQ(notice->m_tNationWord, c.word);
        // A fresh notice accepts a press. The flag turns true once OK has been taken and then
        // keeps a second press from acting.
        EXPECT_FALSE(notice->m_bBusy);
        auto texts = labels(notice);
        // An assertion rather than an expectation, because the next lines index texts[0].
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->getString(), c.text);
        EXPECT_EQ(texts[0]->getSystemFontName(), "Helvetica");
        EXPECT_EQ(texts[0]->getSystemFontSize(), 36);
        EXPECT_EQ(buttonValues(notice), c.buttons);
        std::vector<std::string> images;
        for (engine::MenuItem* item : buttons(notice))
            images.push_back(item->getNormalImageName());
        EXPECT_EQ(images, c.images);
        notice->removeFromParent();
    }
}

TEST_F(NoticeLayerTest, LayoutFollowsThePanel) {
    if (!requireAssets())
        return;
    engine::Layer* holder = runPlainScene();
    NoticeLayer* notice = showNotice(holder, eNoticeType_YesNo, eNationWord_GiveupMultiGame);
    // The panel's centre in a 1280 x 720 view: x = 0.78 * 1280 = 998.4, y = 360. The text is then
    // expected at y = 420 and the Yes and No buttons at y = 270.
    engine::Vec2 panel(0.78f * 1280, 360);
    EXPECT_NEAR(centreOf(labels(notice)[0]).x, panel.x, 0.5);
    EXPECT_NEAR(centreOf(labels(notice)[0]).y, panel.y + 60, 0.5);
    engine::Vec2 no = centreOf(button(notice, eNoticeButton_No));
    engine::Vec2 yes = centreOf(button(notice, eNoticeButton_Yes));
    EXPECT_LT(no.x, yes.x); // No on the left
    EXPECT_NEAR((no.x + yes.x) / 2, panel.x, 0.5);
    EXPECT_NEAR(no.y, panel.y - 90, 0.5);
    // The free space between the two buttons: the left edge of Yes minus the right edge of No.
    // Half widths are taken off because centreOf() gives centres. Expected are 8 % of the panel
    // width of 500, which is 40.
    float gap = (yes.x - button(notice, eNoticeButton_Yes)->getContentSize().width / 2) -
                (no.x + button(notice, eNoticeButton_No)->getContentSize().width / 2);
    EXPECT_NEAR(gap, 500 * 0.08f, 0.5);

    // The first notice is still under the holder with the same tag, so a lookup by tag would be
    // ambiguous here. The returned pointer is used instead.
    NoticeLayer* invite = showNotice(holder, eNoticeType_CloseOk, eNationWord_MultiInvited);
    engine::Vec2 close = centreOf(button(invite, eNoticeButton_Close));
    // The close button sits 10 inside the panel's upper right corner: 998.4 + 250 - 10 = 1238.4
    // across and 360 + 200 - 10 = 550 up.
    EXPECT_NEAR(close.x, panel.x + 250 - 10, 0.5);
    EXPECT_NEAR(close.y, panel.y + 200 - 10, 0.5);
}

TEST_F(NoticeLayerTest, EachLanguageUsesItsButtonPictures) {
    if (!requireAssets())
        return;
    engine::Layer* holder = runPlainScene();
    for (auto [language, suffix] :
         std::vector<std::pair<int, std::string>>{{0, "_0"}, {1, "_1"}, {2, "_2"}, {5, "_5"}}) {
        // The language has to be set before the notice is created, since the picture names are
        // checked on a notice built after the change. Code 5, for example, must give
        // "global/global_btn_yes_5.webp".
        hNetworkMessage::SharedInstance()->m_nLanguageCode = language;
        NoticeLayer* notice = showNotice(holder, eNoticeType_YesNo, eNationWord_GiveupMultiGame);
        EXPECT_EQ(button(notice, eNoticeButton_Yes)->getNormalImageName(), "global/global_btn_yes" + suffix + ".webp");
        // The name alone would match even if no such picture could be loaded; a width above zero
        // shows that there is one.
        EXPECT_GT(button(notice, eNoticeButton_Yes)->getContentSize().width, 0) << "missing picture for " << language;
        notice->removeFromParent();
    }
}

// The codes depend on the game kind at the moment of removal. The three single-device kinds give
// one code, 82; the main menu, multiplay and no game at all give 81 followed by 83. Both popups
// must keep to the same table.
TEST_F(NoticeLayerTest, ClosingSendsSinglePlayInAGameAndMenuScreenElsewhere) {
    const std::vector<std::pair<_gameKind, std::vector<std::string>>> cases = {
        {eGameKind_Classic, {"82 0 0"}},
        {eGameKind_TwoPlay, {"82 0 0"}},
        {eGameKind_Time, {"82 0 0"}},
        {eGameKind_MainMenu, {"81 0 0", "83 0 0"}},
        {eGameKind_MultiPlay, {"81 0 0", "83 0 0"}},
        {eGameKind_None, {"81 0 0", "83 0 0"}},
    };
    engine::Layer* holder = runPlainScene();
    for (const auto& [kind, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(kind));
        control()->m_tNowPlayGameKind = kind;
        NoticeLayer* notice = showNotice(holder, eNoticeType_Ok, eNationWord_EnemyExit);
        ReviewLayer* review = ReviewLayer::create();
        holder->addChild(review);
        frames(1); // the popups now live only in the scene
        host().clear();
        // Taking the popup out of the tree is enough to send the codes: no button is pressed, and
        // no frame runs before the check.
        notice->removeFromParent();
        EXPECT_EQ(host().requests(), expected);
        // Clears the notice's codes so that the review popup's list is judged by itself against
        // the same expectation.
        host().clear();
        review->removeFromParent();
        EXPECT_EQ(host().requests(), expected);
    }
}

TEST_F(NoticeLayerTest, OpponentLeftOkPressedTwiceReturnsOnceAfterTheAdvertisement) {
    if (!requireAssets())
        return;
    engine::Layer* holder = runPlainScene();
    control()->m_tNowPlayGameKind = eGameKind_MultiPlay;
    // Review state 5 selects the path with the advertisement: code 84 goes out and the change of
    // scene is delayed. State 4, used in the next test, goes straight to the main menu.
    control()->m_nReviewState = 5;
    NoticeLayer* notice = showNotice(holder, eNoticeType_Ok, eNationWord_EnemyExit);
    engine::MenuItem* ok = button(notice, eNoticeButton_Ok);
    host().clear();
    tapItem(ok);
    EXPECT_TRUE(notice->m_bBusy);
    // The notice is still on screen during the wait, so this press reaches the button again. It
    // makes its click sound but must start neither a second request nor a second return.
    tapItem(ok);
    EXPECT_EQ(effectCount("sound/04.ogg"), 2); // each press clicks
    EXPECT_EQ(requestCount("84 0 0"), 1);
    // The two steps bracket the delay: after 0.3 s the old scene must still run, and after 0.3 +
    // 0.4 = 0.7 s the main menu must have replaced it.
    advance(0.3f);
    EXPECT_EQ(sceneName(), "PlainScene");
    advance(0.4f);
    EXPECT_EQ(sceneName(), "MainMenuScene");
    // Counting scenes and exits catches a doubled return, which the scene's name alone would not
    // show.
    EXPECT_EQ(m_mainMenuScenes, 1);
    EXPECT_EQ(m_gameExits, 1);
    EXPECT_EQ(requestCount("84 0 0"), 1);
}

TEST_F(NoticeLayerTest, OpponentLeftWithoutTheAdvertisementReturnsAtOnce) {
    if (!requireAssets())
        return;
    // The RefPtr keeps the holder alive after the main menu replaces its scene; a plain pointer
    // would dangle at the last check.
    engine::RefPtr<engine::Layer> holder(runPlainScene()); // looked at after its scene went
    control()->m_nReviewState = 4;
    NoticeLayer* notice = showNotice(holder, eNoticeType_Ok, eNationWord_EnemyExit);
    host().clear();
    tapItem(button(notice, eNoticeButton_Ok));
    frames(2);
    EXPECT_EQ(sceneName(), "MainMenuScene");
    EXPECT_EQ(requestCount("84 0 0"), 0);
    EXPECT_EQ(m_gameExits, 1);
    EXPECT_EQ(holder->getChildByTag(kNoticeTag), nullptr);
}

TEST_F(NoticeLayerTest, ForfeitYesSendsLeaveInPlayOnlyDuringARound) {
    if (!requireAssets())
        return;
    // Play and Between count as a running round and send 55. Ready, Result and None send 57.
    const std::vector<std::pair<_gameOrder, std::string>> cases = {
        {eGameOrder_Play, "55 0 0"},   {eGameOrder_Between, "55 0 0"}, {eGameOrder_Ready, "57 0 0"},
        {eGameOrder_Result, "57 0 0"}, {eGameOrder_None, "57 0 0"},
    };
    for (const auto& [order, code] : cases) {
        SCOPED_TRACE(static_cast<int>(order));
        // Every pass ends in the main menu, so the next one needs a plain scene of its own.
        engine::Layer* holder = runPlainScene();
        // The exit counter runs on through the loop, so each pass compares it with its own
        // starting value.
        int exitsBefore = m_gameExits;
        control()->m_tNowPlayGameKind = eGameKind_MultiPlay;
        control()->m_tGameOrder = order;
        control()->m_nReviewState = 0;
        NoticeLayer* notice = showNotice(holder, eNoticeType_YesNo, eNationWord_GiveupMultiGame);
        host().clear();
        // The point is worked out before the first tap, because that tap may destroy the button
        // and a second centreOf() would then read a dead node.
        engine::Vec2 yes = centreOf(button(notice, eNoticeButton_Yes));
        tap(yes);
        tap(yes); // the notice may be gone already: then this lands on the scene
        frames(1);
        std::vector<std::string> lines = host().requests();
        // Stops the test before front() is called on an empty vector, which is undefined
        // behaviour.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), code);
        EXPECT_EQ(requestCount(code), 1);
        EXPECT_EQ(requestCount("84 0 0"), 0);
        EXPECT_EQ(sceneName(), "MainMenuScene");
        EXPECT_EQ(m_gameExits, exitsBefore + 1);
    }
}

TEST_F(NoticeLayerTest, ForfeitYesWaitsForTheAdvertisementAtReviewStateFive) {
    if (!requireAssets())
        return;
    engine::Layer* holder = runPlainScene();
    control()->m_tGameOrder = eGameOrder_Play;
    control()->m_nReviewState = 5;
    NoticeLayer* notice = showNotice(holder, eNoticeType_YesNo, eNationWord_GiveupMultiGame);
    host().clear();
    tapItem(button(notice, eNoticeButton_Yes));
    // The leave code goes out at once and ahead of the advertisement request, not after the wait.
    // No closing codes appear yet, because the notice stays up until the scene changes.
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"55 0 0", "84 0 0"}));
    // The change must fall between 0.4 s and 0.4 + 0.2 = 0.6 s after the tap.
    advance(0.4f);
    EXPECT_EQ(sceneName(), "PlainScene");
    advance(0.2f);
    EXPECT_EQ(sceneName(), "MainMenuScene");
}

TEST_F(NoticeLayerTest, ForfeitNoOnlyClosesTheQuestion) {
    if (!requireAssets())
        return;
    engine::Layer* holder = runPlainScene();
    control()->m_tNowPlayGameKind = eGameKind_MultiPlay;
    control()->m_tGameOrder = eGameOrder_Play;
    NoticeLayer* notice = showNotice(holder, eNoticeType_YesNo, eNationWord_GiveupMultiGame);
    host().clear();
    tapItem(button(notice, eNoticeButton_No));
    EXPECT_EQ(holder->getChildByTag(kNoticeTag), nullptr);
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"81 0 0", "83 0 0"})); // the closing codes only
    // A whole second is longer than the advertisement's wait, so a return that was wrongly
    // scheduled would show up in the checks below.
    advance(1);
    EXPECT_EQ(sceneName(), "PlainScene");
    EXPECT_EQ(m_gameExits, 0);
    EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Play);
}

TEST_F(NoticeLayerTest, InvitationOkOnTheMainMenuOnlyAccepts) {
    if (!requireAssets())
        return;
    engine::Layer* holder = runPlainScene();
    control()->m_tNowPlayGameKind = eGameKind_MainMenu;
    NoticeLayer* notice = NoticeLayer::createWithNotice(eNoticeType_CloseOk, eNationWord_MultiInvited);
    // Uses the tag and z order under which the bridge adds an invitation, not the ones in
    // showNotice(). The lookups below therefore have to use kInvitePopupTag.
    holder->addChild(notice, kInvitePopupZOrder, kInvitePopupTag);
    frames(1);
    engine::MenuItem* ok = button(notice, eNoticeButton_Ok);
    engine::Vec2 where = centreOf(ok);
    host().clear();
    tap(where);
    tap(where); // the popup is gone: the second tap lands on the plain scene
    // The acceptance code 64 comes before the closing codes and appears once in spite of two taps.
    // On the main menu no change of scene follows.
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"64 0 0", "81 0 0", "83 0 0"}));
    EXPECT_EQ(holder->getChildByTag(kInvitePopupTag), nullptr);
    advance(1);
    EXPECT_EQ(sceneName(), "PlainScene");
    EXPECT_EQ(m_gameExits, 0);
}

TEST_F(NoticeLayerTest, InvitationOkInASingleDeviceGameLeavesTheGame) {
    if (!requireAssets())
        return;
    for (_gameKind kind : {eGameKind_Classic, eGameKind_TwoPlay, eGameKind_Time}) {
        SCOPED_TRACE(static_cast<int>(kind));
        engine::Layer* holder = runPlainScene();
        int exitsBefore = m_gameExits;
        control()->m_tNowPlayGameKind = kind;
        holder->pause(); // as the bridge pauses the game layer
        NoticeLayer* notice = NoticeLayer::createWithNotice(eNoticeType_CloseOk, eNationWord_MultiInvited);
        holder->addChild(notice, kInvitePopupZOrder, kInvitePopupTag);
        frames(1);
        host().clear();
        tapItem(button(notice, eNoticeButton_Ok));
        // With a single-device game running, accepting sends 64 and the closing code is 82, in
        // line with the table for these kinds. The return to the main menu shows one frame later.
        EXPECT_EQ(host().requests(), (std::vector<std::string>{"64 0 0", "82 0 0"}));
        frames(1);
        EXPECT_EQ(sceneName(), "MainMenuScene");
        EXPECT_EQ(m_gameExits, exitsBefore + 1);
    }
}

TEST_F(NoticeLayerTest, InvitationCloseResumesThePausedGameAndDeclines) {
    if (!requireAssets())
        return;
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        engine::Layer* holder = runPlainScene();
        // The two passes have different game kinds and so different closing codes. That is why the
        // checks below count 57 and 64 instead of comparing the whole list.
        control()->m_tNowPlayGameKind = paused ? eGameKind_Classic : eGameKind_MainMenu;
        if (paused)
            holder->pause();
        NoticeLayer* notice = NoticeLayer::createWithNotice(eNoticeType_CloseOk, eNationWord_MultiInvited);
        holder->addChild(notice, kInvitePopupZOrder, kInvitePopupTag);
        frames(1);
        host().clear();
        engine::MenuItem* close = button(notice, eNoticeButton_Close);
        tapItem(close);
        // With paused true this proves that closing resumes the holder; with false it shows that
        // closing does not pause a running one.
        EXPECT_FALSE(holder->isPaused());
        EXPECT_EQ(requestCount("57 0 0"), 1);
        EXPECT_EQ(requestCount("64 0 0"), 0);
        EXPECT_EQ(holder->getChildByTag(kInvitePopupTag), nullptr);
        advance(1);
        EXPECT_EQ(sceneName(), "PlainScene");
        EXPECT_EQ(m_gameExits, 0);
    }
}

// The same key has three outcomes, chosen by the notice's word: the forfeit question ignores it,
// the invitation closes, and the lost-opponent notice returns to the main menu.
TEST_F(NoticeLayerTest, BackKeyActsByWord) {
    if (!requireAssets())
        return;
    engine::Layer* holder = runPlainScene();
    control()->m_tNowPlayGameKind = eGameKind_MainMenu;

    NoticeLayer* forfeit = showNotice(holder, eNoticeType_YesNo, eNationWord_GiveupMultiGame);
    forfeit->backkeyCallback();
    EXPECT_EQ(forfeit->getParent(), holder);
    // The question survived the key, so it is taken away by hand. Left in place, it would still
    // answer to kNoticeTag in the invitation's check below.
    forfeit->removeFromParent();

    holder->pause();
    NoticeLayer* invite = showNotice(holder, eNoticeType_CloseOk, eNationWord_MultiInvited);
    host().clear();
    invite->backkeyCallback();
    // The close button declines with 57, but the back key closes the invitation without an answer
    // to it.
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"81 0 0", "83 0 0"})); // no 57 or 64
    EXPECT_EQ(holder->getChildByTag(kNoticeTag), nullptr);
    EXPECT_FALSE(holder->isPaused());

    NoticeLayer* left = showNotice(holder, eNoticeType_Ok, eNationWord_EnemyExit);
    left->backkeyCallback();
    // No frame runs between the two calls, so the second one arrives before the scene has changed.
    // One scene and one exit must still come out.
    left->backkeyCallback();
    frames(2);
    EXPECT_EQ(sceneName(), "MainMenuScene");
    EXPECT_EQ(m_mainMenuScenes, 1);
    EXPECT_EQ(m_gameExits, 1);
}

TEST_F(NoticeLayerTest, TheBridgeShowsTheInvitationAsThisNotice) {
    if (!requireAssets())
        return;
    engine::Layer* holder = runPlainScene();
    int removeAllCalls = 0;
    hNetworkMessage::InviteHooks hooks;
    // A counting hook takes the place of removeAllPopup. It is set before installInviteHook(),
    // which must add its own hook and leave this one as it is.
    hooks.removeAllPopup = [&removeAllCalls](engine::Node*) { ++removeAllCalls; };
    hNetworkMessage::setInviteHooks(hooks);
    NoticeLayer::installInviteHook();
    ASSERT_TRUE(hNetworkMessage::inviteHooks().removeAllPopup) << "installing dropped the other hooks";

    control()->m_tNowPlayGameKind = eGameKind_MainMenu;
    const std::int8_t message[] = {'i', 0};
    hNetworkMessage::SharedInstance()->RiceiveGooglePlayMsg(message, sizeof message);
    // The invitation does not have to be there at once after the message; time is run on before
    // the popup is looked up.
    advance(0.2f);
    // The cast gives null both when nothing carries the tag and when another class does, so the
    // assertion below covers both cases.
    auto* notice = dynamic_cast<NoticeLayer*>(holder->getChildByTag(kInvitePopupTag));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getLocalZOrder(), kInvitePopupZOrder);
    EXPECT_EQ(notice->m_tNationWord, eNationWord_MultiInvited);
    EXPECT_EQ(buttonValues(notice), (std::vector<int>{1, 0}));
    EXPECT_EQ(removeAllCalls, 1);
    captureFrame("notice_invitation");

    // The invitation withdrawn: the popup goes.
    const std::int8_t withdrawn[] = {'d', 0};
    hNetworkMessage::SharedInstance()->RiceiveGooglePlayMsg(withdrawn, sizeof withdrawn);
    EXPECT_EQ(holder->getChildByTag(kInvitePopupTag), nullptr);
}

TEST_F(NoticeLayerTest, TheScreenIsDarkenedAndTouchesStayInThePopup) {
    if (!requireAssets())
        return;
    engine::Layer* holder = runPlainScene();
    int below = 0;
    auto* underneath = engine::MenuItem::create([&below](engine::MenuItem*) { ++below; });
    underneath->setContentSize(engine::Size(1280, 720));
    auto* menu = engine::Menu::create({underneath});
    holder->addChild(menu, 0);
    frames(1);
    // A first tap proves that the item can be reached at this point. Otherwise an unchanged count
    // under the popup would prove nothing.
    tap(100, 100);
    ASSERT_EQ(below, 1);

    showNotice(holder, eNoticeType_Ok, eNationWord_EnemyExit);
    tap(100, 100);
    EXPECT_EQ(below, 1);
    ASSERT_TRUE(render());
    // White under two blacks at opacity 120: 255 * (1 - 120/255)^2.
    engine::Color4B dim = pixel(100, 100);
    // Worked out, 135 * 135 / 255 is about 71.5, so red may lie between roughly 68.5 and 74.5. A
    // single layer of black would leave 135.
    EXPECT_NEAR(dim.r, 255.0 * (135.0 / 255) * (135.0 / 255), 3);
    // The panel is lighter than the dimmed screen.
    engine::Color4B panel = pixel(static_cast<int>(0.78f * 1280), 360 - 150);
    EXPECT_NE(panel.r, dim.r);
    captureFrame("notice_enemy_exit");
}

class ReviewLayerTest : public PopupFixture {};

TEST_F(ReviewLayerTest, OkAsksForTheReviewAndCloseOnlyCloses) {
    if (!requireAssets())
        return;
    engine::Layer* holder = runPlainScene();
    // The main menu kind fixes the closing codes of both passes at 81 and 83.
    hGameControl::sharedInstance()->m_tNowPlayGameKind = eGameKind_MainMenu;
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        host().clear();
        ReviewLayer* review = ReviewLayer::create();
        holder->addChild(review, 1001, 103);
        frames(1);
        EXPECT_EQ(host().requests(), std::vector<std::string>{"80 0 0"});
        auto texts = labels(review);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->getString(), "Did you enjoy the game?\nPlease review if you\nliked the game");
        EXPECT_EQ(texts[0]->getSystemFontSize(), 38);
        // The review popup is centred at 0.75 * 1280 = 960, a little further left than the notice
        // at 998.4.
        EXPECT_NEAR(centreOf(texts[0]).x, 0.75f * 1280, 0.5);
        EXPECT_EQ(buttonValues(review), (std::vector<int>{1, 0}));
        EXPECT_EQ(button(review, eReviewButton_Ok)->getNormalImageName(), "global/global_btn_ok_0.webp");
        if (ok)
            captureFrame("review");
        host().clear();
        tapItem(button(review, ok ? eReviewButton_Ok : eReviewButton_Close));
        EXPECT_EQ(holder->getChildByTag(103), nullptr);
        // Both ways out end with the closing codes; OK puts the review request 102 in front of
        // them.
        std::vector<std::string> expected = {"81 0 0", "83 0 0"};
        if (ok)
            expected.insert(expected.begin(), "102 0 0");
        EXPECT_EQ(host().requests(), expected);
        // The sound count is not reset by host().clear(). It adds up over the passes: 1 after OK,
        // then 2 after Close.
        EXPECT_EQ(effectCount("sound/04.ogg"), ok ? 1 : 2);
    }
}

TEST_F(ReviewLayerTest, OtherValuesDoNothing) {
    engine::Layer* holder = runPlainScene();
    ReviewLayer* review = ReviewLayer::create();
    holder->addChild(review);
    host().clear();
    engine::RefPtr<engine::Node> stranger(engine::Node::create());
    // The popup's buttons carry the values 1 and 0, so 7 matches neither. The callback is called
    // directly, as no button could send this value.
    stranger->setUserData(7);
    review->ButtonCallback(stranger.get());
    EXPECT_EQ(review->getParent(), holder);
    EXPECT_TRUE(host().requests().empty());
}

} // namespace
