// The desktop host's match client against a real broker and matchd: the game's
// request codes go out as protocol messages, and what the other player does
// comes back to the game as letters and inbound calls, in order. The other
// player is a raw protocol client.
#include "desktop/host/DesktopHost.h"

#include "server/match/LocalMatchServer.h"
#include "tests/game/state/StateFixture.h"
#include "tests/support/MatchTestClient.h"
#include "tests/support/RealTime.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Stands in for the player's screen. A choice list is not answered when it is shown: the callback
// is stored in pick, and a test answers later by calling pick with a line index. Until a list has
// been shown pick is empty, which lets a test wait for the list by testing pick.
class ChoosingView : public HostView {
public:
    void showToast(const std::string& text) override { toasts.push_back(text); }
    void showOverlay(const std::string& title, const std::vector<std::string>&) override { overlays.push_back(title); }
    void showChoices(const std::string& title, const std::vector<std::string>& lines,
                     std::function<void(int)> picked) override {
        choiceTitle = title;
        choiceLines = lines;
        pick = std::move(picked);
    }
    // Searches the whole history, so it says that a toast came at some point, not that it was the
    // latest. Nothing in these tests clears the list.
    bool toasted(const std::string& text) const {
        return std::find(toasts.begin(), toasts.end(), text) != toasts.end();
    }
    std::vector<std::string> toasts, overlays;
    std::string choiceTitle;
    std::vector<std::string> choiceLines;
    std::function<void(int)> pick;
};

class DesktopHostMatchTest : public StateFixture {
protected:
    // The order matters: the recorder goes before the desktop host is installed, and the server
    // starts before the host is built because the host's options need the port that the running
    // server reports.
    void SetUp() override {
        StateFixture::SetUp();
        dropRecordingHost();
        match::LocalMatchServer::Options options;
        options.matchdPath = DIFFARO_MATCHD_PATH;
        // Totals here go out at machine speed, faster than the referee lets a person find.
        options.matchdArgs = {"--limit", "findSeconds=0", "--limit", "pictureSeconds=0", "--limit", "reloadSeconds=0"};
        std::string error;
        ASSERT_TRUE(server.start(options, error)) << error;
        DesktopHost::Options hostOptions;
        hostOptions.dataFolder = path("");
        hostOptions.country = "kr";
        hostOptions.matchServer = "127.0.0.1:" + std::to_string(server.port());
        hostOptions.playerName = "Desk";
        host = std::make_unique<DesktopHost>(hostOptions, &view);
        JavaLayer::install(host.get());
        network = hNetworkMessage::SharedInstance();
        control = hGameControl::sharedInstance();
        control->m_tNowPlayGameKind = eGameKind_MainMenu;
    }
    // The host goes first, while the broker it talks to is still running, then the server, then
    // the base fixture. If SetUp stopped early the host is still null, and reset() accepts that.
    void TearDown() override {
        host.reset();
        server.stop();
        StateFixture::TearDown();
    }
    // Reads the kinds in arrival order without removing anything, so messages from earlier steps
    // stay in the result. Tests that compare against a single later message clear
    // m_aReceiveMessage first.
    std::vector<int> queued() const {
        std::vector<int> kinds;
        for (std::size_t i = 0; i < network->m_aReceiveMessage.size(); ++i)
            kinds.push_back(network->m_aReceiveMessage.at(i)->m_nMessageKind);
        return kinds;
    }
    void request(int code, int value = 0) { network->JniMessage(code, value); }
    // The host waits in a quick-match room; bob joins it and both get ready.
    void playBob(MatchTestClient& bob) {
        // The host must be in its room before Bob asks for a quick match, so that Bob is the one
        // who joins. The helper stops once each side has heard of the other. It sends no ready
        // itself; the start is left to the test. It returns void because the ASSERT macros need
        // that.
        request(eRequest_QuickMatch);
        ASSERT_TRUE(pumpUntil([&] { return network->m_bMultiEnter; })) << "room entered ('w')";
        control->m_tNowPlayGameKind = eGameKind_MultiPlay;
        ASSERT_TRUE(bob.signIn("Bob", "jp"));
        bob.send(op("quick"));
        ASSERT_TRUE(bob.waitFor("opponent"));
        // An exact comparison: the game's queue must hold the opponent's details and nothing else,
        // so the helper has to be called while the queue is still empty.
        ASSERT_TRUE(pumpUntil([&] { return queued() == std::vector<int>{eMessageKind_EnemyInfo}; }));
    }

    match::LocalMatchServer server;
    // Declared before host, so it is destroyed after it; the host is given a plain pointer to this
    // view and shows toasts through it.
    ChoosingView view;
    std::unique_ptr<DesktopHost> host;
    hNetworkMessage* network = nullptr;
    hGameControl* control = nullptr;
};

TEST_F(DesktopHostMatchTest, QuickMatchBringsRoomOpponentStartAndTotalsInOrder) {
    EXPECT_FALSE(host->isSignedIn());
    MatchTestClient bob(server.port());
    playBob(bob);
    EXPECT_TRUE(host->isSignedIn()) << "52 signed in first";
    EXPECT_EQ(network->m_pEnemyInfo->m_sName, "Bob");
    EXPECT_EQ(network->m_pEnemyInfo->m_sNation, "jp");
    EXPECT_EQ(network->m_pMeInfo->m_sNation, "kr");

    request(eRequest_WaitEnemy);
    bob.send(op("ready", bob.room));
    ASSERT_TRUE(bob.waitFor("start"));
    bob.send(op("score", bob.room, 1));
    bob.send(op("score", bob.room, 2));
    // The queue was not cleared after playBob, so four means its EnemyInfo, then Start, then the
    // two scores. Waiting for the count first lets the next check report a wrong order instead of
    // a timeout.
    ASSERT_TRUE(pumpUntil([&] { return queued().size() == 4; }));
    EXPECT_EQ(queued(), (std::vector<int>{eMessageKind_EnemyInfo, eMessageKind_Start, eMessageKind_EnemyScore,
                                          eMessageKind_EnemyScore}));
    // Index 3 is the second score. Bob sent 1 and then 2, and the value here is 2 rather than 3:
    // scores travel as running totals and are not added up on arrival.
    EXPECT_EQ(network->m_aReceiveMessage.at(3)->m_nMessageValue, 2);

    request(eRequest_MyScore, 1);
    std::optional<match::Message> total = bob.waitFor("score");
    ASSERT_TRUE(total);
    EXPECT_EQ(total->total, 1);
    request(eRequest_Leave);
    EXPECT_TRUE(bob.waitFor("left")) << "57 in a room leaves it";
}

TEST_F(DesktopHostMatchTest, WaitingTimeoutKeepsSearching) {
    request(eRequest_QuickMatch);
    // The timeout is requested only after the room is entered, so it meets a host that is already
    // waiting. Bob's later match then shows that the timeout changed nothing but the toast.
    ASSERT_TRUE(pumpUntil([&] { return network->m_bMultiEnter; }));
    request(eRequest_WaitTimeout);
    EXPECT_TRUE(view.toasted("Still looking for an opponent..."));
    MatchTestClient bob(server.port());
    ASSERT_TRUE(bob.signIn("Bob"));
    bob.send(op("quick"));
    EXPECT_TRUE(bob.waitFor("opponent")) << "the seat stayed in the queue";
}

TEST_F(DesktopHostMatchTest, AFrameStallLongerThanTheAnswerTimeKeepsThePendingRequest) {
    request(eRequest_QuickMatch);
    // The game stalls past the 4 s answer time at once: sign-in and welcome wait in the task queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));
    // Nothing is pumped during the sleep, so this first pump meets both the expired answer time,
    // 4.5 s against 4 s, and the answers that arrived meanwhile. The request survives only if
    // those answers count before the host gives up.
    ASSERT_TRUE(pumpUntil([&] { return network->m_bMultiEnter; })) << "the quick match still went out";
    EXPECT_FALSE(view.toasted("The match server is not answering"));
}

TEST_F(DesktopHostMatchTest, InvitationsAreDeclinedByThePopupAndAcceptedFromTheList) {
    request(eRequest_SignIn);
    MatchTestClient bob(server.port());
    ASSERT_TRUE(bob.signIn("Bob"));
    std::string handle;
    // The host's sign-in finishes only while the loop pumps, so Bob's first lists may be empty. He
    // asks again on each round and waits just 0.2 s, which keeps the host running between
    // questions.
    ASSERT_TRUE(pumpUntil([&] {
        bob.send(op("players"));
        std::optional<match::Message> list = bob.waitFor("players", 0.2);
        if (list && !list->entries.empty())
            handle = list->entries[0].handle;
        return !handle.empty();
    })) << "the signed-in host is listed";
    match::Message invite = op("invite");
    invite.handle = handle;

    bob.send(invite);
    ASSERT_TRUE(pumpUntil([&] { return network->isRunning(); })) << "'i' reached the game (it wakes the bridge node)";
    // The same code leaves a room in the first test. Here the host is in no room and an invitation
    // is showing, so it becomes a refusal that Bob sees as "ended" with the reason "declined".
    request(eRequest_Leave); // the popup's close button
    std::optional<match::Message> ended = bob.waitFor("ended");
    ASSERT_TRUE(ended) << "57 with the popup declines";
    EXPECT_EQ(ended->reason, "declined");

    bob.send(invite);
    // A second invitation gives the test no new state to wait for, since the bridge node may
    // already be running from the first one. The fixed pump gives it time to arrive before the
    // list is requested.
    pumpFor(0.3);
    request(eRequest_Invitations);
    ASSERT_TRUE(pumpUntil([&] { return static_cast<bool>(view.pick); }));
    EXPECT_EQ(view.choiceTitle, "Invitations");
    EXPECT_EQ(view.choiceLines, (std::vector<std::string>{"Bob (us)"}));
    view.pick(0);
    ASSERT_TRUE(pumpUntil([&] { return network->m_bMultiEnter; })) << "accepting from the list enters the room";
    EXPECT_TRUE(bob.waitFor("opponent"));
}

TEST_F(DesktopHostMatchTest, TheServiceStoppingEndsTheRoom) {
    MatchTestClient bob(server.port());
    playBob(bob);
    // Drops the EnemyInfo left by playBob; with it still in front, the comparison with a lone
    // EnemyLeft could never hold.
    network->m_aReceiveMessage.clear();
    auto stopped = std::chrono::steady_clock::now();
    server.stopMatchd();
    ASSERT_TRUE(pumpUntil([&] { return queued() == std::vector<int>{eMessageKind_EnemyLeft}; }))
        << "'e' ends the match";
    std::printf("room ended %.2f s after matchd was stopped\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count());
    EXPECT_TRUE(view.toasted("The match server stopped"));
    request(eRequest_QuickMatch);
    // Checked without pumping in between, so the refusal has to be given inside the request call
    // itself and not after an answer time has run out.
    EXPECT_TRUE(view.toasted("The match server is not answering")) << "told at once: the service said it is down";

    std::string error;
    ASSERT_TRUE(server.startMatchd(error)) << error;
    // The test makes no sign-in request for the host after the restart: its client has to come
    // back by itself. Bob's raw client does not, so he signs in again below before he queues.
    ASSERT_TRUE(pumpUntil([&] { return host->matchClient().isServing(); })) << "signed in again to the new matchd";
    request(eRequest_QuickMatch);
    ASSERT_TRUE(bob.signIn("Bob", "jp"));
    bob.send(op("quick"));
    EXPECT_TRUE(bob.waitFor("opponent")) << "and matched again";
}

TEST_F(DesktopHostMatchTest, LosingTheBrokerEndsTheRoom) {
    MatchTestClient bob(server.port());
    playBob(bob);
    network->m_aReceiveMessage.clear();
    auto killed = std::chrono::steady_clock::now();
    server.killBroker();
    // Given a limit of 15 instead of the default. The toast below also differs from the one for a
    // stopped matchd, which shows that the host tells a lost broker from a service that said it
    // was going.
    ASSERT_TRUE(pumpUntil([&] { return queued() == std::vector<int>{eMessageKind_EnemyLeft}; }, 15))
        << "'e' ends the match";
    std::printf("room ended %.2f s after the broker was killed\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count());
    EXPECT_TRUE(view.toasted("Lost the connection to the match server"));
    EXPECT_TRUE(host->matchClient().room().empty());
}

} // namespace

namespace {

TEST_F(DesktopHostMatchTest, AFrozenServiceEndsTheRoomThroughItsMissingBeat) {
    MatchTestClient bob(server.port());
    playBob(bob);
    network->m_aReceiveMessage.clear();
    // Frozen, not gone: its socket stays open, so no will and no "down" comes.
    ASSERT_EQ(::kill(server.matchdPid(), SIGSTOP), 0);
    auto frozen = std::chrono::steady_clock::now();
    // The result is kept in a variable so that matchd can be woken before anything is asserted. A
    // failed ASSERT returns at once, and TearDown would then have to stop a process that is still
    // frozen.
    bool ended = pumpUntil([&] { return queued() == std::vector<int>{eMessageKind_EnemyLeft}; });
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - frozen).count();
    ::kill(server.matchdPid(), SIGCONT);
    ASSERT_TRUE(ended) << "'e' ends the match";
    EXPECT_TRUE(view.toasted("Lost the connection to the match server"));
    std::printf("room ended %.2f s after matchd froze\n", seconds);
}

} // namespace
