// A theme card: the gauge, the number and the markers for a clear count, and
// its one-shot effects.
#include "tests/game/scenes/MenuSceneFixture.h"

#include "engine/render/LabelAtlas.h"
#include "engine/render/ProgressTimer.h"
#include "game/scenes/SelectThemeScene.h"
#include "game/scenes/ThemeInfoLayer.h"

namespace {

// Unlike the selection suite, enter() here lets no extra time pass, so tests can see the first
// state of a fade or a count-up and advance the clock themselves.
class ThemeInfoLayerTest : public MenuSceneFixture {
protected:
    // The theme selection with stored progress, read back as a new start would.
    void storeProgress(const std::vector<int>& clears) {
        // Entry i is saved under the Animal key plus i, which relies on the clear keys following
        // each other in theme order. Themes past the end of the list are not written.
        for (std::size_t theme = 0; theme < clears.size(); ++theme)
            control->savedGameData_Save(static_cast<_saveGameDataKind>(eSaveKind_Classic_AnimalClear + theme),
                                        clears[theme]);
        // The new instance has to read the counts back from storage. The old pointer is dead after
        // this, and fields set on control before the call are lost, so tests set them after
        // storeProgress().
        hGameControl::destroyInstance();
        control = hGameControl::sharedInstance();
    }
    SelectThemeScene* enterWithProgress(const std::vector<int>& clears) {
        storeProgress(clears);
        return enter();
    }
    SelectThemeScene* enter() {
        runScene(SelectThemeScene::scene());
        return mainLayer<SelectThemeScene>();
    }
};

// What one card must show for a clear count once its gauge has settled.
struct CardCase {
    int clear;
    float gauge;
    std::string number;
    bool numberVisible;
    bool master;
    bool allClear;
    bool playable;
    std::string picture;
};

TEST_F(ThemeInfoLayerTest, TheCardFollowsTheClearCount) {
    // The share restarts at each level of 40 stages. 39 clears are 97.5 percent and show 97, 40
    // clears open Master at 0, and 41 clears are 2.5 percent of Master and show 2. At 80 the
    // number is hidden and the card can no longer be played.
    const std::vector<CardCase> cases = {
        {0, 0, "0", true, false, false, true, "selecttheme/selecttheme_img_theme0.webp"},
        {20, 50, "50", true, false, false, true, "selecttheme/selecttheme_img_theme0.webp"},
        {39, 97, "97", true, false, false, true, "selecttheme/selecttheme_img_theme0.webp"},
        {40, 0, "0", true, true, false, true, "selecttheme/selecttheme_img_mastertheme0.webp"},
        {41, 2, "2", true, true, false, true, "selecttheme/selecttheme_img_mastertheme0.webp"},
        {79, 97, "97", true, true, false, true, "selecttheme/selecttheme_img_mastertheme0.webp"},
        {80, 100, "100", false, false, true, false, "selecttheme/selecttheme_img_mastertheme0.webp"},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.clear);
        SelectThemeScene* scene = enterWithProgress({c.clear});
        ASSERT_NE(scene, nullptr);
        // The gauge runs up from zero, so the end values can only be read after it has finished.
        advance(1.5f);
        ThemeInfoLayer* card = scene->m_aThemeCard[eThemeKind_Animal];
        ASSERT_NE(card, nullptr);
        // The settled gauge stands on the whole percent, for example 97 for 39 clears, although
        // targetPercentFor() gives 97.5.
        EXPECT_FLOAT_EQ(card->m_pGauge->getPercentage(), c.gauge);
        ASSERT_NE(card->m_pPercentNum, nullptr);
        EXPECT_EQ(card->m_pPercentNum->getString(), c.number);
        EXPECT_EQ(card->m_pPercentNum->isVisible(), c.numberVisible);
        // The two markers exclude each other: at 80 clears the all-clear text stands in place of
        // the master text, while the master picture stays.
        EXPECT_EQ(card->getChildByTag(kThemeCardTag_MasterText) != nullptr, c.master);
        EXPECT_EQ(card->getChildByTag(kThemeCardTag_AllClearText) != nullptr, c.allClear);
        EXPECT_EQ(card->m_bPlayable, c.playable);
        EXPECT_EQ(textureFile(card->m_pThemeImg), c.picture);
        if (c.clear == 41)
            captureFrame("selecttheme_master_progress");
        leaveScenes();
    }
}

TEST_F(ThemeInfoLayerTest, TheNumberCountsUpWithTheGauge) {
    SelectThemeScene* scene = enterWithProgress({39});
    ThemeInfoLayer* card = scene->m_aThemeCard[0];
    // Short enough to catch the gauge on its way, strictly between 0 and its target.
    advance(0.2f);
    float part = card->m_pGauge->getPercentage();
    EXPECT_GT(part, 0);
    EXPECT_LT(part, 97.5f);
    // The number follows the gauge (it may be a frame behind).
    int shown = std::stoi(card->m_pPercentNum->getString());
    EXPECT_GT(shown, 0);
    EXPECT_LE(shown, static_cast<int>(part));
    // One frame later the number must have reached the value the gauge had before, which limits
    // its lag to a single frame.
    frames(1);
    EXPECT_GE(std::stoi(card->m_pPercentNum->getString()), static_cast<int>(part));
}

TEST_F(ThemeInfoLayerTest, TargetsAreTheTruncatedShareOfTheLevel) {
    // 41 clears give (41 - 40) / 40 = 2.5 percent. 40 falls back to 0 because it begins the Master
    // level, while 80 stays at 100 because no level follows.
    const std::vector<std::pair<int, float>> cases = {{0, 0},     {1, 2.5f},   {39, 97.5f}, {40, 0},
                                                      {41, 2.5f}, {79, 97.5f}, {80, 100}};
    for (const auto& [clear, target] : cases)
        EXPECT_FLOAT_EQ(ThemeInfoLayer::targetPercentFor(clear), target) << clear;
}

TEST_F(ThemeInfoLayerTest, TheMasterOpenEffectPlaysOnceOnItsTheme) {
    // Two themes stand at the Master threshold, so the count alone cannot be what triggers the
    // effect.
    storeProgress({0, 0, 40, 40});
    // Has to follow storeProgress(), which replaces the control object.
    control->m_tMasterOpenTheme = eThemeKind_Scenery;
    SelectThemeScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    // Building the scene uses the field up, which is what makes the effect play once.
    EXPECT_EQ(control->m_tMasterOpenTheme, eThemeKind_None);
    ThemeInfoLayer* scenery = scene->m_aThemeCard[eThemeKind_Scenery];
    // During the effect the normal picture is an extra child that fades out while the master
    // picture fades in. It stays in the tree afterwards at opacity 0.
    engine::Node* normal = scenery->getChildByTag(kThemeCardTag_NormalPicture);
    ASSERT_NE(normal, nullptr);
    EXPECT_LT(scenery->m_pThemeImg->getOpacity(), 30); // fading in from transparent
    EXPECT_EQ(scene->m_aThemeCard[eThemeKind_Object]->getChildByTag(kThemeCardTag_NormalPicture), nullptr);
    advance(0.4f);
    captureFrame("selecttheme_masteropen");
    advance(1.2f);
    EXPECT_EQ(scenery->m_pThemeImg->getOpacity(), 255);
    EXPECT_EQ(normal->getOpacity(), 0);
    // The burst copy of the master text removed itself; the text stays.
    int masterTexts = 0;
    // Counted by hand because getChildByTag() returns a single node and would hide a leftover copy
    // with the same tag.
    for (engine::Node* child : scenery->getChildren())
        if (child->getTag() == kThemeCardTag_MasterText)
            ++masterTexts;
    EXPECT_EQ(masterTexts, 1);

    // The progress is unchanged but the field is now None, so the second visit shows no crossfade.
    scene = enter();
    EXPECT_EQ(scene->m_aThemeCard[eThemeKind_Scenery]->getChildByTag(kThemeCardTag_NormalPicture), nullptr);
}

TEST_F(ThemeInfoLayerTest, NoMasterEffectBelowTheMasterLevelButTheFieldIsReset) {
    // 12 clears are below the 40 that open Master, so the request must be dropped without playing
    // and must not wait for a later visit.
    storeProgress({0, 0, 12});
    control->m_tMasterOpenTheme = eThemeKind_Scenery;
    SelectThemeScene* scene = enter();
    EXPECT_EQ(control->m_tMasterOpenTheme, eThemeKind_None);
    ThemeInfoLayer* scenery = scene->m_aThemeCard[eThemeKind_Scenery];
    EXPECT_EQ(scenery->getChildByTag(kThemeCardTag_NormalPicture), nullptr);
    // Read with no time passed: full opacity means that no fade was started.
    EXPECT_EQ(scenery->m_pThemeImg->getOpacity(), 255);
    // A card that was never asked for the effect serves as the measure, so any extra node left by
    // a half-started effect would show.
    EXPECT_EQ(scenery->getChildrenCount(), scene->m_aThemeCard[eThemeKind_Food]->getChildrenCount());
}

TEST_F(ThemeInfoLayerTest, OnlyTheNewestThemesCarryTheNewMarkerAfterAnUpdate) {
    for (int info : {0, 1, 2}) {
        SCOPED_TRACE(info);
        control->m_tUpdataInfo = info;
        SelectThemeScene* scene = enter();
        for (int theme = 0; theme < kThemeCount; ++theme) {
            // Both conditions are needed: only value 2 marks cards, and then only these two
            // themes.
            bool expected = info == 2 && (theme == eThemeKind_Traffic || theme == eThemeKind_Water);
            EXPECT_EQ(scene->m_aThemeCard[theme]->getChildByTag(kThemeCardTag_NewMarker) != nullptr, expected) << theme;
        }
        if (info != 2)
            continue;
        engine::Node* marker = scene->m_aThemeCard[eThemeKind_Water]->getChildByTag(kThemeCardTag_NewMarker);
        // The marker exists from the start but is transparent. It is opaque by 1.6 s and back at
        // normal scale a second later.
        EXPECT_EQ(marker->getOpacity(), 0);
        advance(1.6f);
        EXPECT_EQ(marker->getOpacity(), 255);
        captureFrame("selecttheme_new");
        advance(1.0f);
        EXPECT_FLOAT_EQ(marker->getScale(), 1.0f);
        leaveScenes();
    }
}

TEST_F(ThemeInfoLayerTest, TouchingAnAllClearCardSpinsItOnceAndStartsNothing) {
    SelectThemeScene* scene = enterWithProgress({80});
    // Lets the gauge fill up first, so the spin starts from a settled card.
    advance(1.5f);
    ThemeInfoLayer* card = scene->m_aThemeCard[0];
    engine::Vec2 at = card->getPosition();
    tap(at.x, at.y);
    advance(0.5f);
    captureFrame("selecttheme_allclear_spin");
    // Half a second after the tap the spin is under way: the gauge has turned and the text is
    // enlarged.
    EXPECT_GT(card->m_pGauge->getRotation(), 0);
    EXPECT_GT(card->getChildByTag(kThemeCardTag_AllClearText)->getScale(), 1.0f);
    // A second touch while it spins changes nothing.
    tap(at.x, at.y);
    advance(2.0f);
    // The turn ends at 400 degrees and is not wrapped to 40. The second tap came in the middle of
    // the spin and must not have changed this end value.
    EXPECT_FLOAT_EQ(card->m_pGauge->getRotation(), 400);
    EXPECT_FLOAT_EQ(card->m_pGauge->getScale(), 1);
    EXPECT_FLOAT_EQ(card->m_pGauge->getPercentage(), 100);
    // The text has to come back to the gauge's place, so the card looks as it did before.
    EXPECT_EQ(card->getChildByTag(kThemeCardTag_AllClearText)->getPosition(), card->m_pGauge->getPosition());
    EXPECT_EQ(mainLayer<SelectThemeScene>(), scene);
    EXPECT_FALSE(scene->m_bSceneChange);
}

} // namespace
