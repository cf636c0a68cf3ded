// The Google Play side bar: the signed-out and signed-in looks, what each
// button sends, and sliding in and out.
#include "tests/game/scenes/MenuSceneFixture.h"

#include "engine/render/Scale9Sprite.h"
#include "game/scenes/GoogleSidebarLayer.h"

namespace {

class GoogleSidebarLayerTest : public MenuSceneFixture {
protected:
    // Returns with the panel at rest and an empty host record. A test that wants the signed-in
    // look from the start sets m_bGoogleLogin before calling this.
    GoogleSidebarLayer* open() {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B{90, 140, 200, 255}), -1);
        sidebar = GoogleSidebarLayer::create();
        scene->addChild(sidebar, 4, kMainLayerTag);
        runScene(scene);
        sidebar->setLayerlVisible(true);
        // Ten frames outlast the slide, so later calls to show or hide are not ignored.
        frames(10);
        host().clear();
        return sidebar;
    }
    // The buttons that depend on being signed in. The sign-in button and the close button are left
    // out because they work in both states.
    std::vector<engine::MenuItemSprite*> features() {
        return {sidebar->m_pMultiItem, sidebar->m_pAchieveItem, sidebar->m_pLeaderItem, sidebar->m_pFriendsItem,
                sidebar->m_pInviteItem};
    }
    // Checks the whole look at once. Signing in and out share one button, which swaps its value,
    // its picture and its caption, so exactly one of the two captions may be present.
    void expectSignedInLook(bool signedIn) {
        for (engine::MenuItemSprite* item : features()) {
            EXPECT_EQ(item->isEnabled(), signedIn) << item->getUserData();
            EXPECT_EQ(item->getColor(), signedIn ? engine::Color3B::white() : engine::Color3B::gray());
        }
        EXPECT_EQ(sidebar->m_pSignItem->getUserData(), signedIn ? eSidebar_SignOut : eSidebar_SignIn);
        EXPECT_EQ(sidebar->m_pSignItem->getNormalImageName(),
                  signedIn ? "mainmenu/slidebar_btn_signout.webp" : "mainmenu/slidebar_btn_sign.webp");
        EXPECT_EQ(sidebar->m_pSignItem->getChildByTag(GoogleSidebarLayer::kSignOutCaptionTag) != nullptr, signedIn);
        EXPECT_EQ(sidebar->m_pSignItem->getChildByTag(GoogleSidebarLayer::kSignInCaptionTag) != nullptr, !signedIn);
    }

    // The scene owns the layer. The pointer must not be used once another scene has replaced that
    // one.
    GoogleSidebarLayer* sidebar = nullptr;
};

TEST_F(GoogleSidebarLayerTest, SignedOutOnlyTheSignInButtonWorks) {
    open();
    expectSignedInLook(false);
    captureFrame("sidebar_signedout");
    // The taps land on disabled buttons inside the panel, so they must neither send a request nor
    // count as touches beside the panel that close it.
    for (engine::MenuItemSprite* item : features())
        tap(centreOf(item));
    EXPECT_TRUE(host().requests().empty());
    tapItem(sidebar->m_pSignItem);
    EXPECT_EQ(host().requests(), std::vector<std::string>{"40 0 0"});
    // Gives the layer time to change its look too early, if it reacted to the tap instead of the
    // login flag.
    frames(2);
    // The look waits for the host's report.
    expectSignedInLook(false);
    EXPECT_TRUE(sidebar->isLayerVisible());
}

TEST_F(GoogleSidebarLayerTest, ASignInReportSwitchesTheLookWithinAFrame) {
    open();
    // Setting the flag directly plays the part of the host's report. The layer has to notice it by
    // itself, as no method of the layer is called here.
    network->m_bGoogleLogin = true;
    frames(1);
    expectSignedInLook(true);
    captureFrame("sidebar_signedin");
    tapItem(sidebar->m_pSignItem);
    EXPECT_EQ(host().requests(), std::vector<std::string>{"41 0 0"});
    frames(2);
    // Asking to sign out changes nothing yet; the look follows only when the flag drops below.
    expectSignedInLook(true);
    network->m_bGoogleLogin = false;
    frames(1);
    expectSignedInLook(false);
}

// One row per feature button: the value that finds it, the request it must send and the analytics
// event it must log.
struct FeatureCase {
    int value;
    std::string request;
    std::string event;
};

TEST_F(GoogleSidebarLayerTest, SignedInFeaturesSendTheirRequests) {
    const std::vector<FeatureCase> cases = {
        {eSidebar_Multi, "52 0 0", "SIDEBAR SELECT SIDE_MULTIPLAY"},
        {eSidebar_Achieve, "71 0 0", "SIDEBAR SELECT SIDE_ACHIEVEMENTS"},
        {eSidebar_Leader, "70 0 0", "SIDEBAR SELECT SIDE_LEADERBOARDS"},
        {eSidebar_Friends, "60 0 0", "SIDEBAR SELECT SIDE_INVITEFRIEND"},
        {eSidebar_Invite, "61 0 0", "SIDEBAR SELECT SIDE_INVITATION"},
    };
    network->m_bGoogleLogin = true;
    open();
    expectSignedInLook(true);
    for (const FeatureCase& c : cases) {
        SCOPED_TRACE(c.value);
        host().clear();
        // The click is counted per button, so the sounds of the earlier rounds have to go first.
        audio().clear();
        tapItem(button(sidebar, c.value));
        EXPECT_EQ(host().requests(), std::vector<std::string>{c.request});
        EXPECT_EQ(events(), std::vector<std::string>{c.event});
        EXPECT_EQ(effectCount("sound/04.ogg"), 1);
        // A feature leaves the panel open, which also lets the next round tap its button.
        EXPECT_TRUE(sidebar->isLayerVisible());
    }
}

TEST_F(GoogleSidebarLayerTest, SlidingInAndOut) {
    engine::Scene* scene = engine::Scene::create();
    sidebar = GoogleSidebarLayer::create();
    scene->addChild(sidebar, 0, kMainLayerTag);
    runScene(scene);
    EXPECT_FALSE(sidebar->isLayerVisible());
    sidebar->setLayerlVisible(true);
    sidebar->setLayerlVisible(false); // still sliding: ignored
    frames(10);
    EXPECT_TRUE(sidebar->isLayerVisible());
    // One pair of requests only, as the hide during the slide sent nothing.
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"80 0 0", "65 2 0"}));
    // 1280 - 240 gives a resting centre at x = 1040.
    EXPECT_FLOAT_EQ(sidebar->m_pPopupBg->getPositionX(), 1280 - 0.4f * 600);
    EXPECT_EQ(effectCount("sound/15.ogg"), 1);

    host().clear();
    tapItem(button(sidebar, eSidebar_Close));
    frames(10);
    EXPECT_FALSE(sidebar->isLayerVisible());
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"81 0 0", "65 1 0"}));
    // The centre ends at x = 1880, a full 600 beyond the right edge of the screen.
    EXPECT_FLOAT_EQ(sidebar->m_pPopupBg->getPositionX(), 1280 + 600);
}

TEST_F(GoogleSidebarLayerTest, TouchingBesideThePanelClosesItEvenAtTheScreenEdge) {
    open();
    // Four units from the corner, to show that the closing area reaches the border of the screen.
    tap(4, 4);
    frames(10);
    EXPECT_FALSE(sidebar->isLayerVisible());
}

TEST_F(GoogleSidebarLayerTest, DestructionTellsTheHostThePopupClosed) {
    open();
    // Replaces the scene while the panel is still open, so the closing requests have to come from
    // the layer's destruction and not from a button.
    runScene(engine::Scene::create());
    // The switch of scenes and the release of the old one need frames to take place.
    frames(2);
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"81 0 0", "83 0 0"}));
}

} // namespace
