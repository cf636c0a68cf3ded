// Multi games fed through the bridge's message interpreter: the waiting
// panel, the start gate, scores, the end by win, loss, draw and departure.
#include "IngameFixture.h"

#include "engine/render/Label.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/MultiScoreLayer.h"
#include "game/scenes/NoticeLayer.h"
#include "game/scenes/SceneRoutes.h"
#include "tests/support/GlyphCheck.h"

using namespace engine;

namespace {

// Plays Multi matches in which the own moves are real taps and the opponent's are messages put
// into hNetworkMessage by receive(). Messages wait in a queue, and the game takes at most one from
// the front per frame, so tests step single frames and read queued() to see what was taken. An
// entry that does not fit the present order can stay at the front and hold back those behind it.
// Five finds finish a picture and four pictures make 20, the goal at which the match ends. The
// score display is also tested without a game at the end.
class MultiFlowTest : public IngameFixture {
protected:
    // Looked up by tag on each call, so it gives null once the display has been removed from the
    // game.
    MultiScoreLayer* score() { return dynamic_cast<MultiScoreLayer*>(game->getChildByTag(kGameTag_MultiScore)); }
    // Messages received but not yet taken by the game.
    size_t queued() { return hNetworkMessage::SharedInstance()->m_aReceiveMessage.size(); }
};

// Without a start message the game stays in Ready. After 30 s it sends the host one timeout
// request and goes on waiting.
TEST_F(MultiFlowTest, WaitingPanelAndItsThirtySecondTimeout) {
    startGame(eGameKind_MultiPlay);
    // A match with another player cannot be paused, so neither the pause layer nor its button is
    // made.
    EXPECT_EQ(game->m_pPauseLayer, nullptr);
    EXPECT_EQ(game->m_pPauseButton, nullptr);
    EXPECT_NE(score(), nullptr);
    EXPECT_GT(countChildren(kGameTag_Waiting), 0);
    EXPECT_TRUE(requested("65 4 0"));
    EXPECT_TRUE(requested("53 0 0"));
    advance(29.9f);
    EXPECT_FALSE(requested("66 0 0"));
    // 29.9 + 0.2 = 30.1 s, just past the limit.
    advance(0.2f);
    EXPECT_EQ(requestCount("66 0 0"), 1);
    // Long enough for a second timeout, so a repeating timer would show as a count of 2.
    advance(31.0f);
    EXPECT_EQ(requestCount("66 0 0"), 1);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Ready);
    EXPECT_GT(countChildren(kGameTag_Waiting), 0); // it stays until the match starts
}

TEST_F(MultiFlowTest, StartOpensTheReadyPanelAndCancelsTheTimeout) {
    startGame(eGameKind_MultiPlay);
    advance(5.0f);
    receive('s');
    // The start is queued by receive() and handled by the game in the next frame.
    frames(1);
    EXPECT_EQ(countChildren(kGameTag_Waiting), 0);
    EXPECT_GT(countChildren(kGameTag_Panel), 0);
    EXPECT_EQ(queued(), 0u);
    float untilPlay = secondsUntilOrder(eGameOrder_Play, 3.0f);
    EXPECT_NEAR(untilPlay, 2.1f, 0.06f); // 1.6 s panel + 0.5 s fill
    // More than 35 s have passed since the scene began, so a timeout still running would have
    // fired.
    advance(30.0f);
    EXPECT_FALSE(requested("66 0 0"));
}

// A start is not taken during play and stays at the front of the queue. The score behind it is not
// reached either, though five frames would be enough for both entries.
TEST_F(MultiFlowTest, StartWhilePlayingBlocksEveryLaterEntry) {
    startPlaying(eGameKind_MultiPlay);
    receive('s');
    receive('p', 3);
    frames(5);
    EXPECT_EQ(queued(), 2u);
    EXPECT_EQ(game->m_nEnemyScore, 0);
}

// Each find sends the new own total, and the totals run on across the pictures: 4 x 5 = 20 ends
// the match as a win.
TEST_F(MultiFlowTest, OwnFindsAreSentAndTheFourthPictureWins) {
    startPlaying(eGameKind_MultiPlay);
    for (int picture = 1; picture <= 4; ++picture) {
        SCOPED_TRACE(picture);
        ASSERT_EQ(control->m_nNowStage, picture);
        EXPECT_EQ(board()->m_tGameLv, eGameLv_Normal);
        findAll();
        if (picture < 4) {
            // The wait after the last find, the clear banner, and a little slack before the next
            // picture is in play.
            advance(0.6f + 0.5f + 0.05f);
            ASSERT_EQ(control->m_tGameOrder, eGameOrder_Play);
        }
    }
    // Each total must go out exactly once; a repeat or a gap would leave the opponent's display
    // wrong or late.
    for (int total = 1; total <= 20; ++total)
        EXPECT_EQ(requestCount("54 " + std::to_string(total) + " 0"), 1);
    EXPECT_EQ(score()->m_pMeInfoLayer->m_pScoreLabel->getString(), "20");
    // After the fourth picture no banner follows: the result opens after the 0.6 s wait.
    advance(0.65f);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->m_tGameResult, eGameResult_Win);
    EXPECT_EQ(result()->m_nGetPoint, 20);
}

TEST_F(MultiFlowTest, OpponentScoresOneEntryPerFrameAndTwentyIsALoss) {
    startPlaying(eGameKind_MultiPlay);
    // One own point makes the check for 0 points below meaningful: a loss gives nothing even with
    // a score.
    findOne();
    for (int v = 1; v <= 20; ++v)
        receive('p', v);
    // receive() runs no frames, so all 20 messages are still waiting.
    EXPECT_EQ(queued(), 20u);
    frames(1);
    EXPECT_EQ(game->m_nEnemyScore, 1);
    EXPECT_EQ(queued(), 19u);
    // One entry per frame: 1 + 18 = 19, one short of the goal.
    frames(18);
    EXPECT_EQ(game->m_nEnemyScore, 19);
    EXPECT_EQ(result(), nullptr);
    frames(1);
    EXPECT_EQ(game->m_nEnemyScore, 20);
    // Reaching 20 ends the match in the same frame, without the delay that follows an own last
    // find.
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Result);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->m_tGameResult, eGameResult_Lose);
    EXPECT_EQ(result()->m_nGetPoint, 0);
    EXPECT_EQ(score()->m_pEnemyInfoLayer->m_pScoreLabel->getString(), "20");

    // The same message once the result shows is dropped.
    receive('p', 20);
    frames(1);
    // During the result a score is taken off the queue and ignored, unlike a start, which stays
    // there.
    EXPECT_EQ(queued(), 0u);
    int results = countChildren(kGameTag_Result);
    EXPECT_EQ(results, 1);
}

// When the opponent leaves, the match ends at once and the player keeps the points made so far.
TEST_F(MultiFlowTest, OpponentLeavingDuringPlayIsAWinWithTheOwnScore) {
    startPlaying(eGameKind_MultiPlay);
    findOne();
    findOne();
    receive('z');
    // The request goes out while the message is being received, before the game has run a frame.
    EXPECT_TRUE(requested("59 0 0"));
    frames(1);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->m_tGameResult, eGameResult_EnemyLeft);
    EXPECT_EQ(result()->m_nGetPoint, 2);
    // The layer can be there before the order says Result, and the queue check below needs the
    // order settled.
    EXPECT_TRUE(waitForOrder(eGameOrder_Result, 0.5f));
    // Draining stopped: later entries stay queued.
    receive('p', 4);
    frames(3);
    EXPECT_EQ(queued(), 1u);
}

TEST_F(MultiFlowTest, OpponentLeavingBetweenPicturesEndsBeforeTheNextPicture) {
    // Seconds after the last find: early in the 0.5 s clear banner, and so late that
    // the banner ends while the covers are still closing (the order is not yet Result).
    for (float at : {0.65f, 1.02f}) {
        SCOPED_TRACE(at);
        startPlaying(eGameKind_MultiPlay);
        findAll();
        // The banner shows from 0.6 to 1.1 s after the last find, so 1.02 s leaves 0.08 s of it.
        advance(at);
        ASSERT_GT(countChildren(kGameTag_Panel), 0);
        receive('z');
        frames(1);
        ASSERT_NE(result(), nullptr);
        EXPECT_EQ(result()->m_tGameResult, eGameResult_EnemyLeft);
        EXPECT_EQ(result()->m_nGetPoint, 5);
        // The panel's end does not start picture 2 under the result.
        for (int frame = 0; frame < 60; ++frame) {
            // Single frames, so that even a short change to Play would be seen.
            frames(1);
            ASSERT_NE(control->m_tGameOrder, eGameOrder_Play) << "frame " << frame;
        }
        EXPECT_EQ(control->m_nNowStage, 1);
        // Boards are tagged by stage, so this looks for the second picture's board.
        EXPECT_EQ(countChildren(kGameTag_BoardBase + 2), 0);
        EXPECT_EQ(control->m_tGameOrder, eGameOrder_Result);
        EXPECT_EQ(countChildren(kGameTag_Result), 1);
        leaveGame();
    }
}

// Once the result shows, both departure messages open a notice instead of ending the match again.
TEST_F(MultiFlowTest, DepartureOnTheResultShowsTheNotice) {
    for (char message : {'z', 'e'}) {
        SCOPED_TRACE(message);
        startPlaying(eGameKind_MultiPlay);
        for (int v = 1; v <= 20; ++v)
            receive('p', v);
        // One frame for each of the 20 scores; the last one brings the order to Result.
        frames(20);
        ASSERT_EQ(control->m_tGameOrder, eGameOrder_Result);
        receive(message);
        frames(1);
        auto* notice = dynamic_cast<NoticeLayer*>(game->getChildByTag(kGameTag_Notice));
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->m_tNationWord, eNationWord_EnemyExit);
        EXPECT_EQ(queued(), 0u);
        leaveGame();
    }
}

// When time runs out the higher total wins. Only a win gives points, namely the own total; a loss
// and a draw give 0.
TEST_F(MultiFlowTest, TimeOverComparesTotals) {
    struct Case {
        int own, opponent;
        _gameResult result;
        int points;
    };
    const Case cases[] = {{2, 1, eGameResult_Win, 2}, {1, 2, eGameResult_Lose, 0}, {1, 1, eGameResult_Draw, 0}};
    for (const Case& c : cases) {
        // Names the case by its two scores, for example 21 for 2 against 1.
        SCOPED_TRACE(c.own * 10 + c.opponent);
        startPlaying(eGameKind_MultiPlay);
        for (int i = 0; i < c.own; ++i)
            findOne();
        // The message carries the opponent's total and not an increase, so one message is enough
        // for 2.
        receive('p', c.opponent);
        // The score must be taken from the queue before the time runs out, or it would be missing
        // from the comparison.
        frames(1);
        game->m_nRemainTime = 0;
        // Covers about 5 s of emptying gauge, up to 1 s until the next tick and 0.7 s of banner.
        advance(7.0f);
        ASSERT_NE(result(), nullptr);
        EXPECT_EQ(result()->m_tGameResult, c.result);
        EXPECT_EQ(result()->m_nGetPoint, c.points);
        leaveGame();
    }
}

// In Classic a wrong tap costs 12 seconds; here the penalty is a longer lock on the board.
TEST_F(MultiFlowTest, WrongTapCostsNoTimeButLocksTheBoardForTwoPointSix) {
    startPlaying(eGameKind_MultiPlay);
    int time = game->m_nRemainTime;
    Vec2 wrong = wrongPoint();
    tap(wrong.x, wrong.y);
    EXPECT_EQ(game->m_nRemainTime, time);
    advance(2.45f);
    // Taps a real difference at 2.45 s, still inside the lock, so it must not count.
    findOne();
    EXPECT_EQ(board()->getRestImg(), 0);
    // 2.45 + 0.2 = 2.65 s, just past the lock's end.
    advance(0.2f);
    findOne();
    EXPECT_EQ(board()->getRestImg(), 1);
}

// A player who finds nothing for 15 ticks gets a hint without asking, and the count then starts
// again.
TEST_F(MultiFlowTest, FreeHintAfterFifteenSecondsWithoutAFind) {
    startPlaying(eGameKind_MultiPlay);
    // The run started 0.5 s before play: the 15th tick is 14.5 s into play.
    advance(14.3f);
    EXPECT_FALSE(board()->isHintRunning());
    // 14.3 and 14.7 s lie on either side of the 15th tick at 14.5 s.
    advance(0.4f);
    EXPECT_TRUE(board()->isHintRunning());
    EXPECT_EQ(effectCount("sound/08.ogg"), 1);
    // The second hint is due at 14.5 + 15 = 29.5 s, and this step ends at 29.7 s.
    advance(15.0f);
    EXPECT_EQ(effectCount("sound/08.ogg"), 2);
}

// Name and country come through separate calls on the bridge; the country code picks the flag's
// image file.
TEST_F(MultiFlowTest, OpponentInfoFillsTheMarker) {
    startGame(eGameKind_MultiPlay);
    hNetworkMessage::SharedInstance()->RiceiveEnemyName("Rival");
    hNetworkMessage::SharedInstance()->setEnemyNation("fr");
    frames(2);
    EXPECT_EQ(score()->m_pEnemyInfoLayer->m_pNameLabel->getString(), "Rival");
    ASSERT_NE(score()->m_pEnemyInfoLayer->m_pFlag->getTexture(), nullptr);
    EXPECT_NE(score()->m_pEnemyInfoLayer->m_pFlag->getTexture()->getPath().find("flag/fr.webp"), std::string::npos);
}

// Opponents from anywhere: their names are drawn from faces that have the glyphs, never as boxes.
TEST_F(MultiFlowTest, OpponentNamesInAnyScriptDrawWithoutMissingGlyphs) {
    startGame(eGameKind_MultiPlay);
    for (const char* name : {"김민준", "สมชาย", "🎮", "김민준 สมชาย 🎮", "Ana 🎮"}) {
        SCOPED_TRACE(name);
        hNetworkMessage::SharedInstance()->RiceiveEnemyName(name);
        hNetworkMessage::SharedInstance()->setEnemyNation("kr");
        frames(2);
        Label* label = score()->m_pEnemyInfoLayer->m_pNameLabel;
        ASSERT_EQ(label->getString(), name);
        // Each character without a glyph is reported as a failure of its own, so one run shows
        // them all.
        for (const std::string& problem : testsupport::charactersWithoutGlyph(*label))
            ADD_FAILURE() << problem;
        ASSERT_TRUE(render());
        ASSERT_NE(label->getTexture(), nullptr);
    }
}

// The opponent's name and country may come while the room is being entered,
// before the match scene and its score display exist: the queued entry fills
// the marker once the display is there.
TEST_F(MultiFlowTest, OpponentInfoBeforeTheScoreDisplayExistsFillsItLater) {
    // Stands for the time before the match scene; startGame sets the kind to Multi.
    control->m_tNowPlayGameKind = eGameKind_MainMenu;
    hNetworkMessage::SharedInstance()->RiceiveEnemyName("Early");
    hNetworkMessage::SharedInstance()->setEnemyNation("jp");
    // The name and the country together make one entry, not two.
    EXPECT_EQ(queued(), 1u);
    startGame(eGameKind_MultiPlay);
    frames(2);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(score()->m_pEnemyInfoLayer->m_pNameLabel->getString(), "Early");
    ASSERT_NE(score()->m_pEnemyInfoLayer->m_pFlag->getTexture(), nullptr);
    EXPECT_NE(score()->m_pEnemyInfoLayer->m_pFlag->getTexture()->getPath().find("flag/jp.webp"), std::string::npos);
    // A display that could not be made: the entry is still taken, and nothing breaks.
    game->removeChildByTag(kGameTag_MultiScore);
    hNetworkMessage::SharedInstance()->setEnemyNation("fr");
    // The display is gone, so score() gives null from here on and only the queue is checked.
    frames(2);
    EXPECT_EQ(queued(), 0u);
}

// The first press asks whether to give up and the second takes the question away. The match is not
// paused for it, so the order is Play afterwards.
TEST_F(MultiFlowTest, BackKeyAsksTheForfeitQuestionAndASecondPressRemovesIt) {
    startPlaying(eGameKind_MultiPlay);
    pressBack();
    auto* notice = dynamic_cast<NoticeLayer*>(game->getChildByTag(kGameTag_Notice));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->m_tNationWord, eNationWord_GiveupMultiGame);
    pressBack();
    frames(1);
    EXPECT_EQ(game->getChildByTag(kGameTag_Notice), nullptr);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Play);
}

TEST_F(MultiFlowTest, TheWaitingPanelShowsItsWayOutAndItAsksTheForfeitQuestion) {
    startGame(eGameKind_MultiPlay);
    engine::Node* back = nullptr;
    // Several nodes may carry the waiting tag and the button has no member to reach it by, so it
    // is found by its image name.
    for (engine::Node* child : game->getChildren())
        if (child->getTag() == kGameTag_Waiting)
            for (engine::Node* item : child->getChildren())
                if (auto* sprite = dynamic_cast<engine::MenuItemSprite*>(item);
                    sprite && sprite->getNormalImageName() == "global/global_btn_back.webp")
                    back = sprite;
    ASSERT_NE(back, nullptr) << "a back button on the waiting panel";
    Rect box = back->getBoundingBox();
    // The box is in the parent's coordinates, so its centre is converted to the world before the
    // tap.
    tap(back->getParent()->convertToWorldSpace(Vec2(box.getMidX(), box.getMidY())));
    frames(1);
    auto* notice = dynamic_cast<NoticeLayer*>(game->getChildByTag(kGameTag_Notice));
    ASSERT_NE(notice, nullptr) << "the tap reaches it through the dimmer";
    EXPECT_EQ(notice->m_tNationWord, eNationWord_GiveupMultiGame);
}

// Checks that a seed received before the start replaces the picture numbers drawn when the scene
// was built, that without a seed those numbers stay, and that equal seeds give equal boards down
// to the patches.
TEST_F(MultiFlowTest, TheServicesSeedRedrawsTheFourPicturesAtTheStart) {
    struct Case {
        std::optional<std::uint32_t> seed;
    };
    // Every board's patches, by frame name: the same seed must give the same on both devices.
    auto patches = [](ImgLayer* board) {
        // An empty slot is kept as "-", so that two lists compare slot by slot.
        std::vector<std::string> names;
        for (DifferenceImg* patch : board->m_aDiffImg)
            names.push_back(patch ? patch->getFrameName() : "-");
        return names;
    };
    // Filled by the first run with 12345 and compared by the second. Its size also shifts the seed
    // of the shared generator below: 99 while it is empty and 104 once it holds five names, so the
    // two equal runs begin from different generators.
    std::vector<std::string> firstPatches;
    // 12345 comes twice with another seed between them, so that nothing left from the run just
    // before can make the boards equal.
    for (const Case& c : {Case{std::nullopt}, Case{12345u}, Case{0xfffffffeu}, Case{12345u}}) {
        startGame(eGameKind_MultiPlay);
        // Each device's own generator stands elsewhere: the seed alone must decide.
        Random::shared().seed(firstPatches.size() + 99);
        std::array<int, 4> drawnHere = game->m_aMultiStageNum;
        // The seed has to be in place before the start message, because the pictures are drawn
        // again when the start is handled.
        hNetworkMessage::SharedInstance()->m_oMatchSeed = c.seed;
        receive('s');
        frames(1);
        std::array<int, 4> expected = drawnHere;
        if (c.seed) {
            // A separate generator, so that working out the expected numbers does not move the
            // shared one the game uses.
            Random match;
            match.seed(*c.seed);
            std::vector<int> fromSeed = DifferenceGame::drawStageNumbers(4, match);
            std::copy(fromSeed.begin(), fromSeed.end(), expected.begin());
        }
        EXPECT_EQ(game->m_aMultiStageNum, expected) << (c.seed ? "drawn from the seed" : "no seed: as drawn");
        ImgLayer* board = game->getNowPlayImg();
        ASSERT_NE(board, nullptr);
        // Stage numbers count from 0 through the themes and pictures from 1 within a theme, so
        // number 0 is picture 1.
        EXPECT_EQ(board->m_nImgNum, expected[0] % kPicturesPerTheme + 1) << "the first board shows picture 1";
        EXPECT_FALSE(hNetworkMessage::SharedInstance()->m_oMatchSeed) << "a seed serves one match";
        if (c.seed && *c.seed == 12345u) {
            if (firstPatches.empty())
                firstPatches = patches(board);
            else
                EXPECT_EQ(patches(board), firstPatches) << "the same seed, the same patches";
        }
        leaveGame();
    }
}

// A rematch goes back to waiting for a start. One that came early, while the result was open, is
// kept in the queue and used then.
TEST_F(MultiFlowTest, RematchWaitsForTheOpponentAgain) {
    startPlaying(eGameKind_MultiPlay);
    for (int v = 1; v <= 20; ++v)
        receive('p', v);
    frames(20);
    ASSERT_NE(result(), nullptr);
    // A start that comes while the result still shows waits in the queue.
    receive('s');
    frames(3);
    EXPECT_EQ(queued(), 1u);
    // Here the test itself closes the result before it calls the retry.
    result()->removeFromParent();
    game->retry_MultiMode();
    EXPECT_EQ(game->m_nMyScore, 0);
    EXPECT_EQ(game->m_nEnemyScore, 0);
    frames(2);
    // Now that the game waits again, the kept start is taken and the ready panel opens.
    EXPECT_EQ(queued(), 0u);
    EXPECT_GT(countChildren(kGameTag_Panel), 0);
    EXPECT_TRUE(waitForOrder(eGameOrder_Play, 3.0f));
}

TEST_F(MultiFlowTest, ReturnFromTheBackgroundLeavesForTheMainMenu) {
    SceneRoutes::Routes routes;
    // An empty scene stands in for the main menu, so the test depends only on the change of scene.
    routes.mainMenuScene = [] { return engine::Scene::create(); };
    SceneRoutes::setRoutes(routes);
    startPlaying(eGameKind_MultiPlay);
    // Kept for the comparison below and not dereferenced after the change.
    engine::Scene* gameScene = runningScene();
    game->sceneChangeDelay1();
    frames(3);
    EXPECT_NE(runningScene(), gameScene);
    EXPECT_EQ(DifferenceGame::existingInstance(), nullptr);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_None);
    // The layer is destroyed and leaveGame() returns early without an instance, so the pointer has
    // to be cleared here.
    game = nullptr;
    // The routes are shared by the whole program and must not reach later tests.
    SceneRoutes::setRoutes({});
}

// --- the score display on its own ---------------------------------------------------------

class MultiScoreLayerTest : public IngameFixture {};

// A marker's place is the gauge's left edge plus score / 20 of its width; the own marker sits 35
// above its gauge and the opponent's 35 below. The opponent's flag pulses from 17 to 19, the last
// points before the goal, and stops at 20.
TEST_F(MultiScoreLayerTest, MarkersRideTheirGaugesAndTheOpponentPulsesNearTheGoal) {
    MultiScoreLayer* layer = MultiScoreLayer::create();
    ASSERT_NE(layer, nullptr);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    runScene(scene);

    float width = layer->m_pMeGauge->getContentSize().width;
    Vec2 start = layer->getArrayImgPos(eWhoPlayer_Me, 0);
    // The gauge is placed by its centre, so half the width to the left is the place for score 0.
    EXPECT_FLOAT_EQ(start.x, layer->m_pMeGauge->getPositionX() - width / 2);
    EXPECT_FLOAT_EQ(start.y, layer->m_pMeGauge->getPositionY() + 35);
    EXPECT_FLOAT_EQ(layer->getArrayImgPos(eWhoPlayer_Me, 10).x, start.x + width / 2);
    EXPECT_FLOAT_EQ(layer->getArrayImgPos(eWhoPlayer_Enemy, 0).y, layer->m_pEnemyGauge->getPositionY() - 35);

    layer->setMeScore(10);
    // Gauge and marker move to the new score over time, so they are read after half a second; 10
    // of 20 is 50 %.
    advance(0.5f);
    EXPECT_NEAR(layer->m_pMeGauge->getPercentage(), 50.0f, 0.5f);
    EXPECT_NEAR(layer->m_pMeInfoLayer->getPositionX(), start.x + width / 2, 0.5f);

    for (int s : {16, 17, 18, 19, 20}) {
        SCOPED_TRACE(s);
        layer->setEnemyScore(s);
        // Read before any time is stepped: the score change itself must start or stop the pulse.
        bool pulsing = layer->m_pEnemyInfoLayer->m_pFlag->getNumberOfRunningActions() > 0;
        EXPECT_EQ(pulsing, s >= 17 && s <= 19);
        advance(1.5f);
    }

    layer->resetScore();
    // The reset also moves gauges and markers back over time, not at once.
    advance(0.5f);
    EXPECT_NEAR(layer->m_pMeGauge->getPercentage(), 0.0f, 0.5f);
    EXPECT_NEAR(layer->m_pEnemyGauge->getPercentage(), 0.0f, 0.5f);
    EXPECT_NEAR(layer->m_pMeInfoLayer->getPositionX(), start.x, 0.5f);
    EXPECT_EQ(layer->m_pEnemyInfoLayer->m_pScoreLabel->getString(), "0");
}

} // namespace
