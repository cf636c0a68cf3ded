// Attacks on the match service, one row each, against a real mosquitto and
// diffaro-matchd on a free loopback port. The attacker is a raw MQTT client;
// every row checks what the victim (or the broker) shows afterwards. matchd
// runs with short limits so that timeouts pass in seconds; the rules they
// stand for are the defaults of server/match/README.md.
#include "server/match/LocalMatchServer.h"
#include "tests/support/MatchTestClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Client = std::unique_ptr<MatchTestClient>;

// The suite hands these limits to matchd, and the rows that wait for one to pass compute their
// sleeps from the same constant, so a changed value moves both sides together.
constexpr double kFindSeconds = 0.3;
constexpr int kFindBurst = 3;
// Far longer than kMatchSeconds, so the second picture cannot come due within a match and five
// finds stay the ceiling in SixFindsInTheFirstPicture.
constexpr double kPictureSeconds = 30;
// Must outlast the play in the rows: TotalsFasterThanAPersonTaps sleeps 5 * 0.3 + 0.5 = 2 s and
// SixFindsInTheFirstPicture 6 * 0.35 = 2.1 s before the last total. A shorter match would end
// first and refuse totals for the wrong reason.
constexpr double kMatchSeconds = 4;
constexpr double kOpenSeconds = 2;
constexpr int kInvitedBurst = 3;

void sleepFor(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// What the rows share: sign-in, pairing and listening. It borrows the suite's server by reference,
// so the server must outlive it; one object is made per row.
class MatchdAttack {
public:
    explicit MatchdAttack(match::LocalMatchServer& server) : m_server(server) {}

    int port() const { return m_server.port(); }
    // Returns the client even when sign-in failed, because an ASSERT cannot be used in a function
    // that returns a value. The failure is recorded here and the row runs on.
    Client player(const std::string& name) {
        auto client = std::make_unique<MatchTestClient>(port());
        EXPECT_TRUE(client->signIn(name)) << name << " not welcomed";
        return client;
    }
    // Two players in a started match; the time it started, as the first of them heard it.
    std::chrono::steady_clock::time_point startMatch(MatchTestClient& a, MatchTestClient& b) {
        a.send(op("quick"));
        // Wait for the first room before the second player asks. Two connections have no fixed
        // order between them, and here a has to be the one whose room b joins.
        EXPECT_TRUE(a.waitFor("room"));
        b.send(op("quick"));
        EXPECT_TRUE(b.waitFor("room"));
        // Also fails when somebody left over from an earlier row was still queued, since the rows
        // share one matchd.
        EXPECT_EQ(a.room, b.room);
        a.send(op("ready", a.room));
        b.send(op("ready", b.room));
        EXPECT_TRUE(a.waitFor("start"));
        // Taken after a heard the start, so it lies slightly later than matchd's own start. A wait
        // counted from it cannot end too early.
        auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(b.waitFor("start"));
        return started;
    }
    // Every total the opponent hears within seconds, in order.
    static std::vector<int> totalsHeard(MatchTestClient& opponent, double seconds = 1) {
        std::vector<int> totals;
        // The timeout begins anew after each score, so the loop ends with the first wait that
        // brings none, not at a fixed time.
        while (std::optional<match::Message> score = opponent.waitFor("score", seconds))
            totals.push_back(score->total);
        return totals;
    }
    // Names are not unique, so this is true for anyone of that name who is online. Ask about a
    // name that a single row uses.
    static bool listed(MatchTestClient& asker, const std::string& name) {
        asker.send(op("players"));
        std::optional<match::Message> list = asker.waitFor("players");
        EXPECT_TRUE(list) << "no players list";
        // The conditional makes a copy that the range-for keeps alive. Without a list it is empty
        // and the result is false, but the expectation above has already failed, so a lost reply
        // cannot pass as an absent player.
        for (const match::Message::Entry& entry : list ? list->entries : std::vector<match::Message::Entry>{})
            if (entry.name == name)
                return true;
        return false;
    }
    match::LocalMatchServer& server() { return m_server; }

private:
    match::LocalMatchServer& m_server;
};

struct AttackCase {
    // Becomes part of the test's name in INSTANTIATE_TEST_SUITE_P, so it has to be unique in the
    // table and made of letters and digits.
    const char* name;
    std::function<void(MatchdAttack&)> run;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in AttackCase's namespace.
// Otherwise a failing row is printed as raw bytes.
void PrintTo(const AttackCase& attack, std::ostream* out) {
    *out << attack.name;
}

// An ASSERT in a row returns from its lambda alone; the clients made there are still destroyed on
// the way out.
const AttackCase kAttacks[] = {
    {"ForgedJumpToTwenty",
     [](MatchdAttack& t) {
         auto cheat = t.player("Cheat");
         auto victim = t.player("Victim");
         t.startMatch(*cheat, *victim);
         // More than three times kFindSeconds, so the honest 1 is not refused for its pace.
         sleepFor(1);
         cheat->send(op("score", cheat->room, 20));
         // Sent second on purpose: had the 20 counted, the victim would hear it, and this 1 would
         // be a step down.
         cheat->send(op("score", cheat->room, 1));
         EXPECT_EQ(MatchdAttack::totalsHeard(*victim), std::vector<int>{1})
             << "20 in one message is refused; the honest next total passes";
     }},
    {"TotalsFasterThanAPersonTaps",
     [](MatchdAttack& t) {
         auto cheat = t.player("Cheat");
         auto victim = t.player("Victim");
         t.startMatch(*cheat, *victim);
         sleepFor(5 * kFindSeconds + 0.5); // the start is long enough ago for five finds
         for (int total = 1; total <= 5; ++total)
             cheat->send(op("score", cheat->room, total));
         std::vector<int> heard = MatchdAttack::totalsHeard(*victim);
         ASSERT_FALSE(heard.empty()) << "the first finds of a burst pass";
         // Between one and 3 + 1 = 4 of the five may pass. The spare one allows for a find earned
         // while the messages travel.
         EXPECT_LE(heard.size(), static_cast<std::size_t>(kFindBurst) + 1) << "five finds at once do not";
     }},
    {"SixFindsInTheFirstPicture",
     [](MatchdAttack& t) {
         auto cheat = t.player("Cheat");
         auto victim = t.player("Victim");
         t.startMatch(*cheat, *victim);
         for (int total = 1; total <= 6; ++total) {
             // 0.35 s a find is slower than the pace limit, and the sixth goes out after about 2.1
             // s of a 4 s match. Neither pace nor time can be what refuses it.
             sleepFor(kFindSeconds + 0.05);
             cheat->send(op("score", cheat->room, total));
         }
         EXPECT_EQ(MatchdAttack::totalsHeard(*victim), (std::vector<int>{1, 2, 3, 4, 5}))
             << "a sixth find before the second picture can be up is refused";
     }},
    {"TotalAfterTheEnd",
     [](MatchdAttack& t) {
         auto cheat = t.player("Cheat");
         auto victim = t.player("Victim");
         auto started = t.startMatch(*cheat, *victim);
         // A first total of 1 would be fine in a running match, so half a second past the end
         // leaves the clock as the reason for refusing it.
         std::this_thread::sleep_until(started + std::chrono::duration<double>(kMatchSeconds + 0.5));
         cheat->send(op("score", cheat->room, 1));
         EXPECT_TRUE(MatchdAttack::totalsHeard(*victim).empty()) << "the match's time is over";
     }},
    {"GhostHelloWithoutBye",
     [](MatchdAttack& t) {
         auto ghost = t.player("Ghost");
         ghost->send(op("quick"));
         ASSERT_TRUE(ghost->waitFor("room"));
         std::string ghostRoom = ghost->room;
         // MQTT discards a client's will on a clean disconnect, so matchd gets neither a bye nor a
         // will from the ghost.
         ghost->leaveWithoutBye();
         auto watcher = t.player("Watcher");
         bool gone = false;
         // The departure reaches matchd in its own time, so ask up to 20 times, 0.1 s apart,
         // instead of once.
         for (int i = 0; i < 20 && !gone; ++i) {
             gone = !MatchdAttack::listed(*watcher, "Ghost");
             if (!gone)
                 sleepFor(0.1);
         }
         EXPECT_TRUE(gone) << "a clean disconnect without bye takes the player off the list";
         auto real = t.player("Real");
         real->send(op("quick"));
         ASSERT_TRUE(real->waitFor("room"));
         EXPECT_NE(real->room, ghostRoom) << "the next player is not paired with the ghost";
     }},
    {"OpenRoomThatNobodyJoins",
     [](MatchdAttack& t) {
         auto waiter = t.player("Waiter");
         waiter->send(op("quick"));
         ASSERT_TRUE(waiter->waitFor("room"));
         // The room should end after 2 s; the other 3 s are slack for a slow machine.
         std::optional<match::Message> ended = waiter->waitFor("ended", kOpenSeconds + 3);
         ASSERT_TRUE(ended) << "an open room expires";
         EXPECT_EQ(ended->reason, "timeout");
         auto next = t.player("Next");
         next->send(op("quick"));
         ASSERT_TRUE(next->waitFor("room"));
         // Were the old room still queued, Next would be paired with Waiter at once. 0.3 s is well
         // inside the new room's own 2 s.
         EXPECT_FALSE(next->waitFor("opponent", 0.3)) << "the expired room is out of the queue";
     }},
    {"InvitationFloodFromManyIds",
     [](MatchdAttack& t) {
         auto victim = t.player("Victim");
         auto asker = t.player("Asker");
         asker->send(op("players"));
         std::optional<match::Message> list = asker->waitFor("players");
         ASSERT_TRUE(list);
         // Invitations are addressed by the handle from the players list, so it is fetched the way
         // an ordinary client would. It stays empty if the victim is not listed.
         std::string handle;
         for (const match::Message::Entry& entry : list->entries)
             if (entry.name == "Victim")
                 handle = entry.handle;
         ASSERT_FALSE(handle.empty());
         // Holds the flooders online until their refusals have been read below.
         std::vector<Client> flooders;
         int refusedSenders = 0;
         for (int id = 0; id < 20; ++id) {
             flooders.push_back(t.player("Flooder"));
             match::Message invite = op("invite");
             invite.handle = handle;
             for (int i = 0; i < 10; ++i)
                 flooders.back()->send(invite);
         }
         // A flooder counts once, however many of its ten invitations were refused.
         for (Client& flooder : flooders)
             refusedSenders += flooder->waitFor("refused", 1) ? 1 : 0;
         // Counted last, when the flood is over; half a second without a further invitation ends
         // the count. At most 3 + 1 = 4 of the 200 may show.
         int popups = 0;
         while (victim->waitFor("invited", 0.5))
             ++popups;
         EXPECT_LE(popups, kInvitedBurst + 1) << "200 invitations from 20 ids";
         EXPECT_EQ(refusedSenders, 20) << "every flooder is told";
     }},
    {"SubscribingToOthersTopics",
     [](MatchdAttack& t) {
         auto alice = t.player("Alice");
         auto bob = t.player("Bob");
         // Eve connects but does not sign in, so matchd has no reason to address anything to her.
         MatchTestClient eve(t.port());
         ASSERT_EQ(eve.connect(), 0);
         // "$SYS/#" is listed separately because in MQTT a plain "#" does not match topics that
         // begin with "$".
         for (const char* topic : {"diffaro/down/#", "diffaro/up/#", "$SYS/#", "#"})
             eve.subscribe(topic);
         // Played after her subscriptions, so that the messages of a whole match, from pairing to
         // departure, pass while she listens.
         t.startMatch(*alice, *bob);
         alice->send(op("leave", alice->room));
         ASSERT_TRUE(bob->waitFor("left"));
         sleepFor(0.3);
         // The service notice and matchd's beat are for everyone; nothing else may reach her.
         for (const std::string& payload : eve.payloads()) {
             // A payload that does not decode fails too, so nothing slips by as unreadable.
             std::optional<match::Message> message = match::decode(payload, match::kMaxDownPayloadBytes);
             EXPECT_TRUE(message && (message->op == "service" || message->op == "beat")) << "Eve read " << payload;
         }
     }},
    {"AnothersIdWithoutItsSecret",
     [](MatchdAttack& t) {
         auto alice = t.player("Alice");
         auto bob = t.player("Bob");
         t.startMatch(*alice, *bob);
         for (const std::string& guess : {std::string("guessed"), std::string(), match::randomHex(128)}) {
             MatchTestClient impostor(t.port(), MatchTestClient::as(alice->clientId(), guess, alice->clientId()));
             EXPECT_GT(impostor.connect(), 0) << "Alice's id with the password \"" << guess << "\"";
         }
         // Offering her id as the MQTT client id would take her connection over: refused on both listeners.
         for (int port : {t.port(), t.server().registrationPort()}) {
             // An MQTT broker drops the old connection when a client with the same id is let in,
             // so here a refusal has to come before the takeover.
             MatchTestClient::Login offered;
             offered.offeredId = alice->clientId();
             offered.playerId = alice->clientId();
             MatchTestClient thief(port, offered);
             EXPECT_GT(thief.connect(), 0) << "offering Alice's id on port " << port;
         }
         EXPECT_FALSE(alice->waitDisconnected(0.1)) << "nobody took Alice's connection over";
         alice->send(op("leave", alice->room));
         // Uses next() and not waitFor("left"), so anything else reaching Bob first would fail the
         // row.
         std::optional<match::Message> heard = bob->next();
         ASSERT_TRUE(heard) << "Alice still acts as herself";
         EXPECT_EQ(heard->op, "left");
     }},
    {"AnonymousConnection",
     [](MatchdAttack& t) {
         MatchTestClient::Login anonymous;
         anonymous.playerId = match::randomHex(128);
         MatchTestClient stranger(t.port(), anonymous);
         EXPECT_GT(stranger.connect(), 0) << "the play listener takes logins only";
         // On the registration listener an anonymous client can ask for an id and nothing else.
         MatchTestClient newcomer(t.server().registrationPort(), anonymous);
         ASSERT_EQ(newcomer.connect(), 0);
         match::Message hello = op("hello");
         hello.version = match::kProtocolVersion;
         hello.session = newcomer.session();
         newcomer.send(hello);
         newcomer.subscribe(match::kServiceTopic);
         // next() takes whatever arrives, so a welcome and a service notice would both fail this.
         EXPECT_FALSE(newcomer.next(0.5)) << "no welcome, no service notice";
     }},
    {"RetainedMessageOnAnUpTopic",
     [](MatchdAttack& t) {
         MatchTestClient squatter(t.port());
         ASSERT_EQ(squatter.connect(), 0);
         match::Message hello = op("hello");
         hello.version = match::kProtocolVersion;
         hello.session = squatter.session();
         hello.name = "Squatter";
         // The last argument sets the retain flag. The hello is otherwise complete, so that flag
         // is what it is refused for.
         squatter.sendRaw(match::upTopic(squatter.clientId()), match::encode(hello), true);
         EXPECT_FALSE(squatter.waitFor("welcome", 1)) << "a retained request is not handled";
         // Had the broker kept it, a new matchd would be handed it at once: it is gone.
         std::string before = t.server().matchdLog();
         t.server().stopMatchd();
         std::string error;
         ASSERT_TRUE(t.server().startMatchd(error)) << error;
         // Gives the new matchd time to receive and log whatever the broker, which kept running,
         // still holds.
         sleepFor(0.5);
         std::string after = t.server().matchdLog().substr(before.size());
         // Looks for the first eight characters, so a shortened id in the log is found as well.
         EXPECT_EQ(after.find(squatter.clientId().substr(0, 8)), std::string::npos) << after;
     }},
};

class MatchdAttackTest : public ::testing::TestWithParam<AttackCase> {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<match::LocalMatchServer>();
        match::LocalMatchServer::Options options;
        options.matchdPath = DIFFARO_MATCHD_PATH;
        // Appends one pair of arguments, for example "--limit" and "findSeconds=0.300000";
        // std::to_string writes six decimals.
        auto limit = [&](const std::string& name, double value) {
            options.matchdArgs.push_back("--limit");
            options.matchdArgs.push_back(name + "=" + std::to_string(value));
        };
        limit("findSeconds", kFindSeconds);
        limit("findBurst", kFindBurst);
        limit("pictureSeconds", kPictureSeconds);
        limit("matchSeconds", kMatchSeconds);
        limit("openSeconds", kOpenSeconds);
        limit("invitedBurst", kInvitedBurst);
        limit("registerBurst", 100000); // the suite's own players; rationing has a test of its own
        limit("reloadSeconds", 0);
        std::string error;
        if (!server->start(options, error)) {
            // Leaves the pointer null, so that every row stops at the check in IsRefused and does
            // not use a server that is not running.
            server.reset();
            FAIL() << error;
        }
    }
    static void TearDownTestSuite() { server.reset(); }

    static std::unique_ptr<match::LocalMatchServer> server;
};

std::unique_ptr<match::LocalMatchServer> MatchdAttackTest::server;

TEST_P(MatchdAttackTest, IsRefused) {
    ASSERT_TRUE(server) << "no broker and matchd";
    MatchdAttack attack(*server);
    GetParam().run(attack);
}

// Many fresh ids at once: a few are issued, the rest wait their turn.
TEST(MatchdRegistrationTest, FreshIdsInBulkAreRationed) {
    // A server of its own, because the suite's has its registration limit raised out of the way.
    match::LocalMatchServer server;
    match::LocalMatchServer::Options options;
    options.matchdPath = DIFFARO_MATCHD_PATH;
    // At 0.01 a second the next id comes due after 100 s, far beyond the 1.5 s an asker waits. The
    // count is therefore exactly the burst of 3.
    options.matchdArgs = {"--limit", "registerBurst=3", "--limit", "registersPerSecond=0.01"};
    std::string error;
    ASSERT_TRUE(server.start(options, error)) << error;
    std::atomic<int> issued{0};
    std::vector<std::thread> askers;
    for (int i = 0; i < 12; ++i) {
        // The threads capture the server and the counter by reference. Both outlive them because
        // the threads are joined below; the counter is atomic because twelve threads may raise it.
        askers.emplace_back([&] {
            match::RegistrationOptions registration;
            registration.port = server.registrationPort();
            registration.seconds = 1.5;
            std::string ignored;
            if (match::registerPlayer(registration, ignored).credentials)
                ++issued;
        });
    }
    for (std::thread& asker : askers)
        asker.join();
    EXPECT_EQ(issued, 3) << "of 12 asking at once";
}

// The row's name becomes the test's, as in Attacks/MatchdAttackTest.IsRefused/ForgedJumpToTwenty,
// so one attack can be run by filter.
INSTANTIATE_TEST_SUITE_P(Attacks, MatchdAttackTest, ::testing::ValuesIn(kAttacks),
                         [](const ::testing::TestParamInfo<AttackCase>& row) { return row.param.name; });

} // namespace
