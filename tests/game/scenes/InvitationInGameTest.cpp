/*
 * Checks how an invitation interrupts a running single-device game. A raw message goes into the
 * network singleton, the installed hook puts a notice on the game, and the game stands still until
 * a button answers. Closing the notice resumes the same game, while accepting it leads to the main
 * menu. The hook must be installed before the message arrives, and time must pass before the
 * notice is looked up.
 */
#include "game/scenes/NoticeLayer.h"
#include "game/scenes/PauseLayer.h"
#include "tests/game/scenes/InGamePopupFixture.h"

#include <cstdint>

namespace {

class InvitationInGameTest : public InGamePopupFixture {
protected:
    // Builds the two byte message the bridge would deliver: the kind, then a zero.
    void receive(char kind) {
        const std::int8_t message[] = {static_cast<std::int8_t>(kind), 0};
        hNetworkMessage::SharedInstance()->RiceiveGooglePlayMsg(message, sizeof message);
    }
};

TEST_F(InvitationInGameTest, AnInvitationPausesTheGameUntilItIsClosed) {
    if (!requireAssets())
        return;
    DifferenceGame* game = startPlaying(eGameKind_Classic);
    ASSERT_NE(game, nullptr);
    NoticeLayer::installInviteHook();
    ASSERT_TRUE(render());
    // Taken from a frame drawn without the notice, as the reference for the darkening below.
    engine::Color4B before = pixel(300, 220);
    receive('i');
    advance(0.2f);
    auto* invite = dynamic_cast<NoticeLayer*>(game->getChildByTag(kInvitePopupTag));
    ASSERT_NE(invite, nullptr);
    EXPECT_TRUE(game->isPaused());
    ASSERT_TRUE(render());
    engine::Color4B after = pixel(300, 220);
    // The factor applies twice: 135 / 255 is about 0.53, and its square about 0.28, so a red value
    // of 200 must drop to about 56.
    EXPECT_NEAR(after.r, before.r * (135.0 / 255) * (135.0 / 255), 3) << "the game is not darkened";
    int remain = game->m_nRemainTime;
    advance(2.0f);
    EXPECT_EQ(game->m_nRemainTime, remain) << "the gauge ran under the invitation";
    captureFrame("invitation_in_game");

    host().clear();
    tapItem(button(invite, eNoticeButton_Close));
    EXPECT_EQ(game->getChildByTag(kInvitePopupTag), nullptr);
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"57 0 0", "82 0 0"}));
    advance(2.0f);
    // The gauge must run again from where it stood, which shows that closing really resumed the
    // game.
    EXPECT_LT(game->m_nRemainTime, remain);
    EXPECT_EQ(sceneName(), "");
}

TEST_F(InvitationInGameTest, AcceptingLeavesTheGameForTheMainMenu) {
    if (!requireAssets())
        return;
    DifferenceGame* game = startPlaying(eGameKind_Time);
    ASSERT_NE(game, nullptr);
    NoticeLayer::installInviteHook();
    receive('i');
    advance(0.2f);
    auto* invite = dynamic_cast<NoticeLayer*>(game->getChildByTag(kInvitePopupTag));
    ASSERT_NE(invite, nullptr);
    host().clear();
    tapItem(button(invite, eNoticeButton_Ok));
    EXPECT_EQ(requestCount("64 0 0"), 1);
    frames(2);
    EXPECT_EQ(sceneName(), "MainMenuScene");
    // With the game gone, the fixture's tear-down has no game left to leave.
    EXPECT_EQ(DifferenceGame::existingInstance(), nullptr);
    EXPECT_EQ(hGameControl::sharedInstance()->m_tGameOrder, eGameOrder_None);
}

} // namespace
