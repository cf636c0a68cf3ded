// The terms agreement: the two texts, the check boxes and the back key.
#include "tests/game/scenes/MenuSceneFixture.h"

#include "engine/platform/FileUtils.h"
#include "engine/ui/ScrollView.h"
#include "game/scenes/AgreeLayer.h"
#include "game/scenes/IntroScene.h"
#include "game/sound/hSound.h"
#include "game/state/SaveGameDataKey.h"

namespace {

// Runs the agreement scene and drives it by box taps, direct handler calls and keys, then checks
// the ticks, the saved agreement and the scene that follows. Ticking both boxes starts a short
// delay; only when it ends with both still ticked is the agreement saved and the intro opened. The
// back key takes the other path: it destroys the singletons at once and ends the app a little
// later. Each test calls enter() first, because it sets the agree pointer that the lookup helpers
// read.
class AgreeLayerTest : public MenuSceneFixture {
protected:
    AgreeLayer* enter() {
        runScene(AgreeLayer::createScene());
        agree = mainLayer<AgreeLayer>();
        EXPECT_NE(agree, nullptr);
        return agree;
    }
    std::vector<engine::ScrollView*> views() {
        std::vector<engine::ScrollView*> out;
        for (engine::Node* child : agree->getChildren())
            if (auto* view = dynamic_cast<engine::ScrollView*>(child))
                out.push_back(view);
        return out;
    }
    engine::MenuItem* box(int tag) {
        for (engine::MenuItem* item : buttons(agree))
            if (item->getTag() == tag)
                return item;
        return nullptr;
    }
    // Reads the file again instead of the flag in memory, so it proves that the agreement was
    // written. A missing entry counts as not agreed.
    bool agreementSaved() {
        engine::ValueMap saved = engine::FileUtils::getInstance()->getValueMapFromFile(control->etcGameDataPath());
        auto found = saved.find(saveGameDataKey(eSaveKind_Agree));
        return found != saved.end() && found->second.asInt() == 1;
    }

    AgreeLayer* agree = nullptr;
};

TEST_F(AgreeLayerTest, TheTextsFillTwoScrollingPanelsFirstParagraphOnTop) {
    enter();
    engine::ValueMap texts = engine::FileUtils::getInstance()->getValueMapFromFile(AgreeLayer::kTermsFile);
    // Checked before the loop because operator[] adds an empty value for a missing key instead of
    // reporting it.
    ASSERT_EQ(texts.count("agree_cotent_14"), 1u);
    std::vector<engine::ScrollView*> panels = views();
    ASSERT_EQ(panels.size(), 2u);
    // First and last paragraph of each panel, both included: 0 to 10 makes 11 labels, 11 to 14
    // makes 4.
    const std::vector<std::pair<int, int>> ranges = {{0, 10}, {11, 14}};
    for (std::size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        std::vector<engine::Label*> shown = labels(panels[p]->getContainer());
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(ranges[p].second - ranges[p].first + 1));
        // Made from the last paragraph up: the first one lies highest.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // Child order runs backwards through the paragraphs: in the second panel child 0 holds
            // paragraph 14 and child 3 holds paragraph 11.
            int n = ranges[p].second - static_cast<int>(i);
            EXPECT_EQ(shown[i]->getString(), texts["agree_cotent_" + std::to_string(n)].asString()) << n;
            if (i > 0) {
                EXPECT_GT(shown[i]->getPositionY(), shown[i - 1]->getPositionY());
            }
        }
        // The view opens on the top of its text.
        EXPECT_FLOAT_EQ(panels[p]->getContentOffset().y, panels[p]->getMinOffsetY());
    }
    captureFrame("agree");
}

TEST_F(AgreeLayerTest, TickingOneBoxTwiceUnticksItAndStartsNothing) {
    enter();
    tapItem(box(0));
    EXPECT_TRUE(agree->m_bAgreeTerms);
    EXPECT_TRUE(agree->m_pCheckMark1->isVisible());
    EXPECT_FALSE(agree->m_pCheckMark2->isVisible());
    captureFrame("agree_one_ticked");
    tapItem(box(0));
    EXPECT_FALSE(agree->m_bAgreeTerms);
    EXPECT_FALSE(agree->m_pCheckMark1->isVisible());
    // Longer than the 0.2 s within which the intro opens after two ticks, so a wrongly started
    // change of scene would show here.
    advance(0.5f);
    EXPECT_EQ(mainLayer<AgreeLayer>(), agree);
    EXPECT_FALSE(control->m_bAgree);
    EXPECT_EQ(effectCount("sound/04.ogg"), 2);
}

TEST_F(AgreeLayerTest, BothBoxesInEitherOrderSaveTheAgreementAndOpenTheIntro) {
    for (const std::vector<int>& order : {std::vector<int>{0, 1}, std::vector<int>{1, 0}}) {
        SCOPED_TRACE(order[0]);
        // The first order leaves a saved agreement behind, so it is cleared before the second
        // order is tried.
        control->etcGameData_Save(eSaveKind_Agree, 0);
        enter();
        tapItem(box(order[0]));
        tapItem(box(order[1]));
        EXPECT_TRUE(agree->m_pCheckMark1->isVisible());
        EXPECT_TRUE(agree->m_pCheckMark2->isVisible());
        // Right after the second tick nothing is agreed yet; the flag changes only when the delay
        // has run out.
        EXPECT_FALSE(control->m_bAgree);
        EXPECT_TRUE(runUntil([this] { return mainLayer<IntroScene>() != nullptr; }, 0.2f));
        EXPECT_TRUE(control->m_bAgree);
        EXPECT_TRUE(agreementSaved());
        leaveScenes();
    }
}

TEST_F(AgreeLayerTest, UntickingWithinTheDelayIsNoAgreement) {
    enter();
    // The handler is called directly with no frames in between, so all three touches fall inside
    // the delay. The second touch on box 1 takes its tick away again before the delay ends.
    agree->cb_checkbtn_touched(box(0));
    agree->cb_checkbtn_touched(box(1));
    agree->cb_checkbtn_touched(box(1));
    advance(0.3f);
    EXPECT_EQ(mainLayer<AgreeLayer>(), agree);
    EXPECT_FALSE(control->m_bAgree);
}

TEST_F(AgreeLayerTest, OtherKeysOnlyClick) {
    enter();
    audio().clear();
    // A key other than back plays the same click, but the scene stays and the game control lives
    // on.
    engine::Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(engine::KeyCode::Enter);
    frames(10);
    EXPECT_EQ(effectCount("sound/04.ogg"), 1);
    EXPECT_EQ(mainLayer<AgreeLayer>(), agree);
    EXPECT_FALSE(engine::Director::getInstance()->isEnding());
    EXPECT_NE(hGameControl::existingInstance(), nullptr);
}

TEST_F(AgreeLayerTest, TheBackKeyReleasesTheSingletonsAndEndsTheApp) {
    enter();
    audio().clear();
    pressBack();
    EXPECT_EQ(effectCount("sound/04.ogg"), 1);
    // The singletons are gone as soon as the key is handled, while the director starts ending only
    // within the next 0.15 s. They are asked for through existingInstance(), which can answer
    // null.
    EXPECT_EQ(hGameControl::existingInstance(), nullptr);
    EXPECT_EQ(hSound::existingInstance(), nullptr);
    EXPECT_EQ(hNetworkMessage::existingInstance(), nullptr);
    EXPECT_FALSE(engine::Director::getInstance()->isEnding());
    advance(0.15f);
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
    // A second back key finds no listener.
    audio().clear();
    pressBack();
    EXPECT_EQ(effectCount("sound/04.ogg"), 0);
}

TEST_F(AgreeLayerTest, NothingBringsTheSingletonsBackWhileTheAppCloses) {
    enter();
    // The path is copied now because the back key destroys the game control that control points
    // to.
    const std::string dataFile = control->etcGameDataPath();
    // Both boxes ticked just before the back key: the agreement is still pending.
    tapItem(box(0));
    tapItem(box(1));
    // The key arrives while the delay of the two ticks is still running. When that time passes,
    // the pending step must neither save the agreement nor open the intro.
    pressBack();
    // A box tapped in the frames before the loop ends.
    agree->cb_checkbtn_touched(box(0));
    // Lets both the pending agreement and the delayed end of the app come due before the checks.
    advance(0.15f);
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
    EXPECT_EQ(hGameControl::existingInstance(), nullptr);
    EXPECT_EQ(hSound::existingInstance(), nullptr);
    EXPECT_EQ(hNetworkMessage::existingInstance(), nullptr);
    EXPECT_EQ(mainLayer<AgreeLayer>(), agree) << "no intro after quitting";
    engine::ValueMap saved = engine::FileUtils::getInstance()->getValueMapFromFile(dataFile);
    auto agreed = saved.find(saveGameDataKey(eSaveKind_Agree));
    // A file without the entry and an entry of 0 both mean that no agreement was saved.
    EXPECT_TRUE(agreed == saved.end() || agreed->second.asInt() == 0);
}

} // namespace
