/*
 * Checks the item popup in its two uses: the daily bonus on a plain scene, and the out-of-items
 * panels, on a plain scene or over a running game. The game cases first bring the game to zero
 * items with its covers shut and the order at Pause, then leave the popup by a button, the back
 * key or a direct call. They then follow the item count, the saved file, the host requests and the
 * covers. Close, back and cancel must resume play without giving items, while Ok adds five and
 * leads into the pause popup. Time is advanced in fixed steps, so the checks depend on the lengths
 * of the animations.
 */
#include "game/scenes/itemHelpLayer.h"
#include "engine/core/Action.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/scenes/PauseLayer.h"
#include "tests/game/scenes/InGamePopupFixture.h"

namespace {

class itemHelpLayerTest : public InGamePopupFixture {
protected:
    // Fetched anew on each call, so no test keeps a pointer to an instance that has been replaced.
    hGameControl* control() { return hGameControl::sharedInstance(); }

    // Reads the file itself and not the value in memory, so it proves that the popup has saved. A
    // missing key gives an empty string.
    std::string savedValue(const std::string& key) {
        engine::ValueMap map;
        engine::FileUtils::getInstance()->readValueMapFromFile(writablePath("etcGameData.txt"), map);
        auto it = map.find(key);
        return it == map.end() ? "" : it->second.asString();
    }

    // Looks at direct children only and returns the first ring, or null when there is none.
    static engine::ProgressTimer* findRing(engine::Node* root) {
        for (engine::Node* child : root->getChildren())
            if (auto* ring = dynamic_cast<engine::ProgressTimer*>(child))
                return ring;
        return nullptr;
    }

    // The out-of-items state of the game: covers shut by the hint button, order pause.
    itemHelpLayer* runOutOfItems(DifferenceGame* game, _itemHelpType type) {
        // Set before the popup is made, so the tests can tell given items from items already
        // there: 0 stays 0, or becomes 5.
        control()->m_nItemNum = 0;
        game->setBlind(true, eGameOrder_Pause);
        itemHelpLayer* help = itemHelpLayer::createWithItemHelp(type);
        game->addChild(help, 10, kItemHelpTag);
        // The order is checked 0.3 s after the covers were told to shut. With the next step 0.9 s
        // have passed, which is also enough for the buttons to be there and pressable.
        advance(0.3f);
        EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Pause);
        advance(0.6f); // the panel has arrived and the buttons faded in
        return help;
    }
};

TEST_F(itemHelpLayerTest, UnknownTypeMakesNoPopup) {
    // A value with no popup gives null and a log line, so callers have to check the result.
    EXPECT_EQ(itemHelpLayer::createWithItemHelp(static_cast<_itemHelpType>(13)), nullptr);
    EXPECT_TRUE(logged("itemHelpLayer: no popup of type 13"));
}

TEST_F(itemHelpLayerTest, DailyBonusStoresTheItemsAndTurnsItsRing) {
    // The checks below depend on picture sizes and on taps at drawn buttons, so the test ends
    // early when requireAssets() returns false.
    if (!requireAssets())
        return;
    engine::Layer* holder = runPlainScene();
    control()->m_tNowPlayGameKind = eGameKind_MainMenu;
    control()->m_nItemNum = 4; // the main menu has already added the bonus
    host().clear();
    itemHelpLayer* bonus = itemHelpLayer::createWithItemHelp(eItemHelpType_Bonus);
    ASSERT_NE(bonus, nullptr);
    holder->addChild(bonus, 5, 104);
    EXPECT_EQ(host().requests(), std::vector<std::string>{"65 2 0"});
    // The popup saves the count as it finds it. Had it added the bonus again, the value would be
    // above 4.
    EXPECT_EQ(savedValue("eSaveKind_ItemNum"), "4");
    EXPECT_EQ(buttonValues(bonus), std::vector<int>{eItemHelpButton_Get});
    EXPECT_NEAR(centreOf(button(bonus, eItemHelpButton_Get)).y, 0.2f * 720, 0.5);

    engine::ProgressTimer* ring = findRing(bonus);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getPosition(), engine::Vec2(640, 360));
    // One turn every 0.2 s: still for 0.1 s, then 200 degrees; the fill swings 45 -> 90 -> 45.
    advance(0.05f);
    EXPECT_NEAR(ring->getRotation(), 0, 0.01);
    // The fill is halfway from 45 to 90 after half of its 0.1 s rise: 45 + 45 / 2 = 67.5.
    EXPECT_NEAR(ring->getPercentage(), 67.5, 3);
    advance(0.05f);
    EXPECT_NEAR(ring->getPercentage(), 90, 3);
    advance(0.1f);
    EXPECT_NEAR(ring->getRotation(), 200, 5);
    EXPECT_NEAR(ring->getPercentage(), 45, 3);
    advance(1.0f);
    // Each 0.2 s cycle adds 200 degrees. 1.2 s have passed in total, so six cycles make 1200.
    EXPECT_NEAR(ring->getRotation(), 1200, 5);
    // After six cycles the ring still has an action running, so the turning has not stopped by
    // itself.
    EXPECT_GT(ring->getNumberOfRunningActions(), 0u);
    captureFrame("daily_bonus");

    // Get only closes the popup: the items were already counted.
    host().clear();
    tapItem(button(bonus, eItemHelpButton_Get));
    EXPECT_EQ(holder->getChildByTag(104), nullptr);
    EXPECT_EQ(control()->m_nItemNum, 4);
    EXPECT_EQ(savedValue("eSaveKind_ItemNum"), "4");
    EXPECT_TRUE(host().requests().empty());
    // The audio record was not cleared in this test, so the count also shows that opening the
    // bonus did not play the button sound.
    EXPECT_EQ(effectCount("sound/04.ogg"), 1);
}

TEST_F(itemHelpLayerTest, OutOfItemsPanelsSlideInThenTheButtonsFadeIn) {
    if (!requireAssets())
        return;
    // Both types have Close; only the item type also offers Ok.
    const std::vector<std::pair<_itemHelpType, std::vector<int>>> cases = {
        {eItemHelpType_ForgetFree, {eItemHelpButton_Close}},
        {eItemHelpType_ForgetItem, {eItemHelpButton_Close, eItemHelpButton_Ok}},
    };
    for (const auto& [type, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(type));
        engine::Layer* holder = runPlainScene();
        audio().clear();
        itemHelpLayer* help = itemHelpLayer::createWithItemHelp(type);
        holder->addChild(help, 10, kItemHelpTag);
        EXPECT_EQ(effectCount("sound/15.ogg"), 1);
        ASSERT_NE(help->m_pBlackBg, nullptr);
        ASSERT_NE(help->m_pBlueBg, nullptr);
        float blackWidth = help->m_pBlackBg->getContentSize().width;
        // The black panel's centre starts half its width left of the screen, so its right edge
        // just touches x = 0. The blue one starts at x = 1920, beyond the right edge of the
        // 1280-wide screen.
        EXPECT_EQ(help->m_pBlackBg->getPosition(), engine::Vec2(-blackWidth / 2, 360));
        EXPECT_EQ(help->m_pBlueBg->getPosition(), engine::Vec2(1.5f * 1280, 360));
        EXPECT_EQ(help->m_pBlueBg->getChildrenCount(), 1u); // the picture of the type
        // No button exists while the panels move, so nothing can be pressed early.
        EXPECT_TRUE(buttons(help).empty());

        // The panels arrive one after the other: black within 0.25 s, blue within 0.55 s, and the
        // buttons are fully visible by 0.9 s.
        advance(0.25f);
        EXPECT_EQ(help->m_pBlackBg->getPosition(), engine::Vec2(640, 360));
        EXPECT_TRUE(buttons(help).empty()) << "buttons before the blue panel arrived";
        advance(0.3f);
        EXPECT_EQ(help->m_pBlueBg->getPosition(), engine::Vec2(640, 360));
        EXPECT_EQ(buttonValues(help), expected);
        // The fade is on the menu, the buttons' common parent. It sits on the black panel, so its
        // place is relative to that panel.
        engine::Node* menu = buttons(help).front()->getParent();
        EXPECT_EQ(menu->getParent(), help->m_pBlackBg);
        EXPECT_LT(menu->getOpacity(), 255);
        advance(0.35f);
        EXPECT_EQ(menu->getOpacity(), 255);
        captureFrame(type == eItemHelpType_ForgetFree ? "forget_free" : "forget_item");
    }
}

TEST_F(itemHelpLayerTest, CloseReopensTheCoversAndPlayContinues) {
    if (!requireAssets())
        return;
    for (_itemHelpType type : {eItemHelpType_ForgetFree, eItemHelpType_ForgetItem}) {
        SCOPED_TRACE(static_cast<int>(type));
        DifferenceGame* game = startPlaying(eGameKind_Classic);
        ASSERT_NE(game, nullptr);
        itemHelpLayer* help = runOutOfItems(game, type);
        ASSERT_TRUE(coversClosed(game));
        // Cleared after the set-up, so the empty list further down speaks for Close alone.
        host().clear();
        tapItem(button(help, eItemHelpButton_Close));
        EXPECT_EQ(game->getChildByTag(kItemHelpTag), nullptr);
        // Play resumes only after the covers have been told to open, so the order is waited for
        // and not read at once.
        EXPECT_TRUE(waitForOrder(eGameOrder_Play, 0.5f));
        advance(0.1f);
        EXPECT_TRUE(coversOpen(game));
        EXPECT_EQ(control()->m_nItemNum, 0);
        EXPECT_TRUE(host().requests().empty());
        // Ends this game and puts an empty scene in its place before the next type starts a new
        // one. The two frames let the change take effect.
        hGameControl::sharedInstance()->setGameExitInfo();
        runScene(engine::Scene::create());
        frames(2);
    }
}

TEST_F(itemHelpLayerTest, OkGivesFiveItemsAndOpensThePausePopup) {
    if (!requireAssets())
        return;
    DifferenceGame* game = startPlaying(eGameKind_Time);
    ASSERT_NE(game, nullptr);
    itemHelpLayer* help = runOutOfItems(game, eItemHelpType_ForgetItem);
    host().clear();
    tapItem(button(help, eItemHelpButton_Ok));
    EXPECT_EQ(game->getChildByTag(kItemHelpTag), nullptr);
    EXPECT_EQ(control()->m_nItemNum, 5);
    EXPECT_EQ(savedValue("eSaveKind_ItemNum"), "5");
    auto lines = host().requests();
    ASSERT_FALSE(lines.empty());
    // Only the first request is compared, because the pause popup that opens next may send its
    // own.
    EXPECT_EQ(lines.front(), "90 0 0");
    EXPECT_TRUE(game->m_pPauseLayer->isLayerVisible());
    // Half a second is as long as Close is given to resume play. Here the order must still be
    // Pause and the covers shut.
    advance(0.5f);
    EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Pause);
    EXPECT_TRUE(coversClosed(game));
}

TEST_F(itemHelpLayerTest, BackKeyOnAnOutOfItemsPopupContinuesPlay) {
    if (!requireAssets())
        return;
    DifferenceGame* game = startPlaying(eGameKind_Classic);
    ASSERT_NE(game, nullptr);
    runOutOfItems(game, eItemHelpType_ForgetFree);
    pressBack();
    EXPECT_EQ(game->getChildByTag(kItemHelpTag), nullptr);
    EXPECT_TRUE(waitForOrder(eGameOrder_Play, 0.5f));
    advance(0.1f);
    EXPECT_TRUE(coversOpen(game));
    // The popup uses up the key press, so the game under it must not open its pause popup as well.
    EXPECT_FALSE(game->m_pPauseLayer->isLayerVisible());
}

TEST_F(itemHelpLayerTest, CancelActsAsTheCloseButton) {
    if (!requireAssets())
        return;
    DifferenceGame* game = startPlaying(eGameKind_Classic);
    ASSERT_NE(game, nullptr);
    // The item type is the stricter case, since it also has an Ok that would give items. The count
    // must stay at 0.
    itemHelpLayer* help = runOutOfItems(game, eItemHelpType_ForgetItem);
    audio().clear();
    help->cancleCallback();
    EXPECT_EQ(game->getChildByTag(kItemHelpTag), nullptr);
    EXPECT_EQ(effectCount("sound/04.ogg"), 1);
    EXPECT_EQ(control()->m_nItemNum, 0);
    EXPECT_TRUE(waitForOrder(eGameOrder_Play, 0.5f));
}

} // namespace
