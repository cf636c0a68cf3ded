// The options popup: sliding in and out, and switches that are saved.
#include "tests/game/scenes/MenuSceneFixture.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Scale9Sprite.h"
#include "game/scenes/OptionLayer.h"
#include "game/sound/hSound.h"
#include "game/state/SaveGameDataKey.h"
#include "game/state/ShowMissedOption.h"

#include <string>
#include <utility>

namespace {

class OptionLayerTest : public MenuSceneFixture {
protected:
    // Builds a new scene around a new popup and waits ten frames for the slide, so callers get a
    // panel at rest. The scene must be running before the popup is shown, or the slide would have
    // no frames to move in. Each call replaces options, and pointers to an earlier popup's items
    // should not be used after it.
    OptionLayer* open() {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B{90, 140, 200, 255}), -1);
        options = OptionLayer::create();
        scene->addChild(options, 4, kMainLayerTag);
        runScene(scene);
        options->setLayerlVisible(true);
        frames(10);
        return options;
    }
    // Reads the saved file itself, not the value in memory, so it shows what a new start would
    // find. The result -1 means the key is missing and cannot be confused with the stored 0 or 1.
    int savedSoundOption() {
        engine::ValueMap saved = engine::FileUtils::getInstance()->getValueMapFromFile(control->etcGameDataPath());
        auto found = saved.find(saveGameDataKey(eSaveKind_SoundOption));
        return found == saved.end() ? -1 : found->second.asInt();
    }

    OptionLayer* options = nullptr;
};

TEST_F(OptionLayerTest, ItIsBuiltHiddenOffTheRightEdge) {
    options = OptionLayer::create();
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->isLayerVisible());
    // Half the panel's width of 500 is taken off its centre, so it is the left edge that must lie
    // beyond the screen's 1280.
    EXPECT_GT(options->m_pPopupBg->getPositionX() - 250, 1280);
    EXPECT_FLOAT_EQ(options->m_fShowRatio, 0.6f);
}

TEST_F(OptionLayerTest, OpeningSlidesThePanelInAndTellsTheHost) {
    open();
    EXPECT_TRUE(options->isLayerVisible());
    // Opening sends 80 and then "65 2 0". Closing answers with 81 and "65 1 0", as the test of the
    // links and the close button shows.
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"80 0 0", "65 2 0"}));
    EXPECT_EQ(effectCount("sound/15.ogg"), 1);
    // The centre comes to rest at 1280 - 300 = 980, which puts the left edge at 730.
    EXPECT_FLOAT_EQ(options->m_pPopupBg->getPositionX(), 1280 - 500 * 0.6f);
    for (engine::MenuItem* item : buttons(options)) {
        engine::Vec2 centre = centreOf(item);
        EXPECT_TRUE(centre.x > 0 && centre.x < 1280) << item->getNormalImageName();
    }
    captureFrame("options");
}

TEST_F(OptionLayerTest, ASecondRequestWhileSlidingIsIgnored) {
    engine::Scene* scene = engine::Scene::create();
    options = OptionLayer::create();
    scene->addChild(options, 0, kMainLayerTag);
    runScene(scene);
    options->setLayerlVisible(true);
    // No frame runs between the three calls, so the last two arrive during the first slide and
    // must be dropped, not queued. If the hide were obeyed, 81 would be sent; if the second show
    // were, 80 would appear twice.
    options->setLayerlVisible(false);
    options->setLayerlVisible(true);
    frames(10);
    EXPECT_TRUE(options->isLayerVisible());
    EXPECT_EQ(requestCount("80 0 0"), 1);
    EXPECT_EQ(requestCount("81 0 0"), 0);
}

TEST_F(OptionLayerTest, TheSoundSwitchFlipsAndIsSaved) {
    open();
    engine::MenuItem* sound = options->m_pSoundItem;
    EXPECT_EQ(sound->getUserData(), eOption_SoundOn);
    tapItem(sound);
    EXPECT_EQ(sound->getUserData(), eOption_SoundOff);
    EXPECT_EQ(sound->getNormalImageName(), "mainmenu/option_btn_soundoff.webp");
    EXPECT_FALSE(hSound::sharedInstand()->m_bSoundOn);
    EXPECT_EQ(savedSoundOption(), 0);
    EXPECT_TRUE(options->isLayerVisible());

    // The next start reads the option back; a new popup shows it.
    hGameControl::destroyInstance();
    hSound::destroyInstance();
    control = hGameControl::sharedInstance();
    EXPECT_FALSE(hSound::sharedInstand()->m_bSoundOn);
    OptionLayer* rebuilt = OptionLayer::create();
    EXPECT_EQ(rebuilt->m_pSoundItem->getUserData(), eOption_SoundOff);
    EXPECT_EQ(rebuilt->m_pSoundItem->getNormalImageName(), "mainmenu/option_btn_soundoff.webp");

    // This item belongs to the first popup, which is still in the running scene. Its switch must
    // also work with the newly created singletons.
    tapItem(sound);
    EXPECT_EQ(sound->getUserData(), eOption_SoundOn);
    EXPECT_EQ(sound->getNormalImageName(), "mainmenu/option_btn_soundon.webp");
    EXPECT_TRUE(hSound::sharedInstand()->m_bSoundOn);
    EXPECT_EQ(savedSoundOption(), 1);
}

TEST_F(OptionLayerTest, ThePushSwitchFlipsTheSubscription) {
    CrossManager* cross = CrossManager::getInstance();
    cross->setLanguage("en");
    // Set before open(), because the first check expects the picture to match the state the popup
    // was built with.
    cross->setNotiOn(true);
    open();
    EXPECT_EQ(options->m_pPushItem->getNormalImageName(), "mainmenu/option_btn_pushon.webp");
    host().clear();
    tapItem(options->m_pPushItem);
    EXPECT_FALSE(cross->getNotiOn());
    EXPECT_EQ(options->m_pPushItem->getNormalImageName(), "mainmenu/option_btn_pushoff.webp");
    // A lower bound: the test does not fix how many topics one flip unsubscribes.
    EXPECT_GE(hostCallCount("cross_setUnsubscribeTopic"), 1);
    EXPECT_TRUE(options->isLayerVisible());
    tapItem(options->m_pPushItem);
    EXPECT_TRUE(cross->getNotiOn());
    EXPECT_EQ(options->m_pPushItem->getNormalImageName(), "mainmenu/option_btn_pushon.webp");
    EXPECT_GE(hostCallCount("cross_setSubscribeTopic"), 1);
}

// The worded button follows the language (the pack draws it in every language);
// the choice is stored at once and read back.
TEST_F(OptionLayerTest, TheShowMissedSwitchFlipsIsStoredAndFollowsTheLanguage) {
    const std::pair<int, int> languages[] = {{0, 0}, {1, 1}, {2, 2}, {7, 7}};
    for (const auto& [language, variant] : languages) {
        SCOPED_TRACE(language);
        // The language must be set before open(), which builds the popup and its worded button.
        // Code 7, for example, gives "mainmenu/option_btn_missedon_7.webp".
        network->m_nLanguageCode = language;
        std::string on = "mainmenu/option_btn_missedon_" + std::to_string(variant) + ".webp";
        std::string off = "mainmenu/option_btn_missedoff_" + std::to_string(variant) + ".webp";
        open();
        engine::MenuItemSprite* item = options->m_pShowMissedItem;
        EXPECT_EQ(item->getNormalImageName(), on);
        tapItem(item);
        EXPECT_FALSE(showmissed::isOn());
        EXPECT_EQ(item->getNormalImageName(), off);
        EXPECT_TRUE(options->isLayerVisible());

        // Drops the instance in memory, so the rebuilt popup has to take the choice from storage.
        engine::UserDefault::destroyInstance(); // a new start
        OptionLayer* rebuilt = OptionLayer::create();
        EXPECT_EQ(rebuilt->m_pShowMissedItem->getNormalImageName(), off);
        // Besides testing the way back, this tap leaves the option on, which the next language's
        // pass expects at its start.
        tapItem(item);
        EXPECT_TRUE(showmissed::isOn());
        EXPECT_EQ(item->getNormalImageName(), on);
    }
}

// Five buttons in a panel made for four: each lies inside the panel, clear of the others.
TEST_F(OptionLayerTest, TheFiveButtonsFitThePanel) {
    open();
    engine::Rect panel = options->m_pPopupBg->getBoundingBox();
    std::vector<engine::Rect> boxes;
    for (int value : {eOption_SoundOn, eOption_Review, eOption_Facebook, eOption_Push, eOption_ShowMissed}) {
        engine::MenuItem* item = button(options, value);
        ASSERT_NE(item, nullptr) << value;
        engine::Size size = item->getContentSize();
        // Opposite corners are converted because an item's own coordinates start at its lower left
        // corner. In world space the boxes can be compared with the panel and with one another.
        engine::Vec2 low = item->convertToWorldSpace(engine::Vec2(0, 0));
        engine::Vec2 high = item->convertToWorldSpace(engine::Vec2(size.width, size.height));
        engine::Rect box(low.x, low.y, high.x - low.x, high.y - low.y);
        EXPECT_TRUE(panel.containsPoint(box.origin) && panel.containsPoint({box.getMaxX(), box.getMaxY()}))
            << value << " lies outside the panel";
        // Each box is tested against those before it, so the five buttons give 0 + 1 + 2 + 3 + 4 =
        // 10 pairs, each compared once.
        for (const engine::Rect& other : boxes)
            EXPECT_FALSE(box.intersectsRect(other)) << value << " overlaps another button";
        boxes.push_back(box);
    }
}

struct CloseCase {
    int value;
    std::vector<std::string> requests;
};

// A link sends its own code first, 102 or 90, and then the same two codes as a plain close. The
// popup is opened anew for each case, since the tap hides it.
TEST_F(OptionLayerTest, LinksAndCloseHideThePopup) {
    const std::vector<CloseCase> cases = {
        {eOption_Review, {"102 0 0", "81 0 0", "65 1 0"}},
        {eOption_Facebook, {"90 0 0", "81 0 0", "65 1 0"}},
        {eOption_Close, {"81 0 0", "65 1 0"}},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.value);
        open();
        host().clear();
        tapItem(button(options, c.value));
        // Gives the panel time to slide out before its position is checked.
        frames(10);
        EXPECT_FALSE(options->isLayerVisible());
        EXPECT_EQ(host().requests(), c.requests);
        EXPECT_GT(options->m_pPopupBg->getPositionX() - 250, 1280);
    }
}

TEST_F(OptionLayerTest, TouchingBesideThePanelClosesIt) {
    open();
    // x = 100 is far left of the open panel, whose left edge is at 730.
    tap(100, 360);
    frames(10);
    EXPECT_FALSE(options->isLayerVisible());
}

TEST_F(OptionLayerTest, TheVersionLabelShowsTheReportedVersion) {
    options = OptionLayer::create();
    std::vector<engine::Label*> texts = labels(options);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->getString(), "1.0.0");
    // The label is read from a popup built after the version has arrived; the test asks nothing of
    // the one already made. Before any report the text is "1.0.0".
    network->RiceiveVer("2.3.1");
    options = OptionLayer::create();
    EXPECT_EQ(labels(options)[0]->getString(), "2.3.1");
}

} // namespace
