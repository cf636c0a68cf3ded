// matchd's rules through a real broker: one mosquitto and one diffaro-matchd on a
// free loopback port for the suite, fresh client ids for every test. A dropped
// message is shown by the next good one arriving first: one sender's messages
// keep their order through the broker and matchd.
#include "server/match/LocalMatchServer.h"
#include "tests/support/MatchTestClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The tests share one matchd and so one quick-match queue. A player left waiting by one test could
// be paired in the next; the clients belong to the test body and leave when it ends.
class MatchdRulesTest : public ::testing::Test {
protected:
    // With findSeconds and pictureSeconds at 0, neither pace nor picture holds a total back.
    // race() depends on that when it sends twenty totals without a pause.
    static void SetUpTestSuite() {
        server = std::make_unique<match::LocalMatchServer>();
        match::LocalMatchServer::Options options;
        options.matchdPath = DIFFARO_MATCHD_PATH;
        // These tests send totals at machine speed; the pace of a person is MatchdAttackTest's.
        // One server for the suite: its many new players are not the registration limit's test.
        options.matchdArgs = {"--limit", "findSeconds=0",        "--limit", "pictureSeconds=0",
                              "--limit", "registerBurst=100000", "--limit", "reloadSeconds=0"};
        std::string error;
        if (!server->start(options, error)) {
            // Null tells SetUp to fail each test at once, before a test body uses the server.
            server.reset();
            FAIL() << error;
        }
    }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override { ASSERT_TRUE(server) << "no broker and matchd"; }

    // Hands back a client even if the welcome failed: the failure is recorded, and the pointer is
    // not null.
    std::unique_ptr<MatchTestClient> player(const std::string& name, const std::string& nation = "us") {
        auto client = std::make_unique<MatchTestClient>(server->port());
        EXPECT_TRUE(client->signIn(name, nation)) << name << " not welcomed";
        return client;
    }
    // Two signed-in players through quick match into a started match.
    static void startMatch(MatchTestClient& a, MatchTestClient& b) {
        a.send(op("quick"));
        ASSERT_TRUE(a.waitFor("room"));
        b.send(op("quick"));
        ASSERT_TRUE(b.waitFor("room"));
        ASSERT_EQ(a.room, b.room);
        // Reads the pairing messages before the start, so that after this helper next() shows what
        // the match itself brings.
        ASSERT_TRUE(a.waitFor("opponent"));
        ASSERT_TRUE(b.waitFor("opponent"));
        a.send(op("ready", a.room));
        b.send(op("ready", b.room));
        ASSERT_TRUE(a.waitFor("start"));
        ASSERT_TRUE(b.waitFor("start"));
    }
    // Every total from 1 to 20, one find at a time, as a fast player's device sends them.
    static void race(MatchTestClient& client) {
        for (int total = 1; total <= match::kWinningTotal; ++total)
            client.send(op("score", client.room, total));
    }
    // Looks at the next score and passes over other messages. Where nothing else may come first,
    // the tests call next() instead.
    static void expectScore(MatchTestClient& client, int total, const std::string& why) {
        std::optional<match::Message> message = client.waitFor("score");
        ASSERT_TRUE(message) << why;
        EXPECT_EQ(message->total, total) << why;
    }

    static std::unique_ptr<match::LocalMatchServer> server;
};

std::unique_ptr<match::LocalMatchServer> MatchdRulesTest::server;

TEST_F(MatchdRulesTest, QuickMatchPairsInArrivalOrderAndRelaysTotalsWithoutIds) {
    auto alice = player("Alice", "kr");
    auto bob = player("Bob", "jp");
    auto carol = player("Carol");
    startMatch(*alice, *bob);
    carol->send(op("quick"));
    ASSERT_TRUE(carol->waitFor("room"));
    // Alice's room is full, so the third player must be given a new one.
    EXPECT_NE(carol->room, alice->room);
    EXPECT_FALSE(carol->waitFor("opponent", 0.3)) << "the third player waits for a fourth";

    alice->send(op("score", alice->room, 1));
    expectScore(*bob, 1, "a total reaches the opponent");
    bob->send(op("score", bob->room, 1));
    expectScore(*alice, 1, "and the other way");
    // Searches the raw text of what the client received, so an id would be found in whatever field
    // it stood.
    for (const std::string& payload : alice->payloads())
        EXPECT_EQ(payload.find(bob->clientId()), std::string::npos);
    for (const std::string& payload : bob->payloads())
        EXPECT_EQ(payload.find(alice->clientId()), std::string::npos);
}

TEST_F(MatchdRulesTest, OpponentLearnsNameAndNationOnPairing) {
    auto alice = player("Alice", "kr");
    auto bob = player("Bob", "jp");
    alice->send(op("quick"));
    ASSERT_TRUE(alice->waitFor("room"));
    bob->send(op("quick"));
    std::optional<match::Message> toBob = bob->waitFor("opponent");
    std::optional<match::Message> toAlice = alice->waitFor("opponent");
    // Stops here if either message is missing, as both are dereferenced below. Names and nations
    // differ, so a player shown its own data would be noticed.
    ASSERT_TRUE(toBob && toAlice);
    EXPECT_EQ(toBob->name, "Alice");
    EXPECT_EQ(toBob->nation, "kr");
    EXPECT_EQ(toAlice->name, "Bob");
    EXPECT_EQ(toAlice->nation, "jp");
}

TEST_F(MatchdRulesTest, BadTotalsAreDroppedAndGoodOnesStillPass) {
    auto alice = player("Alice");
    auto bob = player("Bob");
    startMatch(*alice, *bob);
    const std::string room = alice->room;
    // Brings Alice to 5, which gives the cases below their meaning: 4 goes down and 5 repeats.
    for (int total = 1; total <= 5; ++total)
        alice->send(op("score", room, total));
    for (int total = 1; total <= 5; ++total)
        expectScore(*bob, total, "one find at a time");
    struct Case {
        const char* payload;
        const char* why;
    };
    // The room's id is known only at run time, so ROOM in the payloads stands for this field. With
    // the right room, the total is what is wrong in those cases.
    const std::string roomField = "\"room\":\"" + room + "\"";
    const Case cases[] = {
        {"{\"op\":\"score\",ROOM,\"total\":0}", "zero"},
        {"{\"op\":\"score\",ROOM,\"total\":21}", "above 20"},
        {"{\"op\":\"score\",ROOM,\"total\":-3}", "negative"},
        {"{\"op\":\"score\",ROOM,\"total\":4}", "going down"},
        {"{\"op\":\"score\",ROOM,\"total\":5}", "the same again"},
        {"{\"op\":\"score\",ROOM,\"total\":\"9\"}", "a text"},
        {"{\"op\":\"score\",ROOM,\"total\":7.5}", "a fraction"},
        {"{\"op\":\"score\",ROOM}", "missing"},
        {"{\"op\":\"score\",ROOM,\"total\":1e9}", "huge"},
        {"not json at all", "not JSON"},
    };
    for (const Case& bad : cases) {
        std::string payload = bad.payload;
        // "not json at all" holds no ROOM and is sent as it is.
        if (std::size_t at = payload.find("ROOM"); at != std::string::npos)
            payload.replace(at, 4, roomField);
        // Sent raw because these payloads, such as a total in quotes or a fraction, are not ones
        // op() is used to build.
        alice->sendRaw(match::upTopic(alice->clientId()), payload);
    }
    alice->send(op("score", room, 6));
    // Scores keep their order, so a 21 that got through would be read here in place of the 6.
    expectScore(*bob, 6, "the first thing Bob hears after the bad totals is the good one");
    for (int total = 7; total <= 20; ++total)
        alice->send(op("score", room, total));
    for (int total = 7; total <= 20; ++total)
        expectScore(*bob, total, "on to the winning total");
    alice->send(op("score", room, 20));
    // Bob has not scored yet, so in a running match his 1 would be a good total. Only the end of
    // the match can hold it back.
    bob->send(op("score", room, 1));
    EXPECT_FALSE(alice->waitFor("score", 0.3)) << "the match is over: no more totals";
}

TEST_F(MatchdRulesTest, MessagesForAnotherRoomOrTheWrongStateAreDropped) {
    auto alice = player("Alice");
    auto bob = player("Bob");
    // Two matches side by side: this one is running while Mallory's is taken through its states
    // one at a time.
    startMatch(*alice, *bob);
    auto mallory = player("Mallory");
    auto trent = player("Trent");
    mallory->send(op("quick"));
    ASSERT_TRUE(mallory->waitFor("room"));
    mallory->send(op("score", mallory->room, 1)); // alone in the room
    trent->send(op("quick"));
    // Reading as far as "opponent" means that Trent's next() below shows the first thing sent
    // after the pairing.
    ASSERT_TRUE(trent->waitFor("opponent"));
    mallory->send(op("score", mallory->room, 2)); // paired, not started
    mallory->send(op("rematch", mallory->room));  // no match to repeat
    mallory->send(op("ready", mallory->room));
    trent->send(op("ready", trent->room));
    // Mallory's messages are handled in the order sent, so a total or a rematch that got through
    // would arrive ahead of the start.
    std::optional<match::Message> toTrent = trent->next();
    ASSERT_TRUE(toTrent);
    EXPECT_EQ(toTrent->op, "start") << "totals and a rematch before the start never reach the opponent";

    // Mallory in her own match aims at Alice and Bob's room.
    for (const char* name : {"score", "rematch", "ready", "leave"})
        mallory->send(op(name, alice->room, 3));
    mallory->send(op("score", "", 3));
    alice->send(op("score", alice->room, 1));
    // With next(), a rematch or departure caused by Mallory would show here in place of Alice's
    // total.
    std::optional<match::Message> heard = bob->next();
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->op, "score") << "Bob hears only Alice";
    EXPECT_EQ(heard->total, 1);
    bob->send(op("score", bob->room, 1));
    heard = alice->next();
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->op, "score") << "and Alice only Bob: their match goes on";
    mallory->send(op("score", mallory->room, 1));
    // Sent after the misdirected messages by the same player: had the 3 or the "leave" been
    // applied to Mallory's own room, this 1 would not get through.
    expectScore(*trent, 1, "Mallory's own match is unharmed");
}

TEST_F(MatchdRulesTest, FloodingClientIsDisconnectedAndItsOpponentTold) {
    auto alice = player("Alice");
    auto flooder = player("Flooder");
    startMatch(*alice, *flooder);
    // A harmless request, so it is the number sent without a pause, not the content, that gets the
    // client thrown off.
    for (int i = 0; i < 300; ++i)
        flooder->send(op("players"));
    // The refusal is read before the disconnect is checked, since the reason has to arrive while
    // the connection still stands.
    EXPECT_TRUE(flooder->waitFor("refused", 5)) << "told why";
    EXPECT_TRUE(flooder->waitDisconnected(5)) << "thrown off the broker";
    EXPECT_TRUE(alice->waitFor("left", 5)) << "the opponent hears of it as a departure";
    // Back at once with the same id: ignored while the ban lasts.
    MatchTestClient again(server->port(), flooder->credentials());
    // Waits one second for a welcome that must not come. The login is the flooder's own, so a
    // wrong password is not the reason.
    EXPECT_FALSE(again.signIn("Flooder", "us", 1)) << "no welcome while banned";
    // The real check is inside player(), which expects a welcome from the matchd that has just
    // thrown somebody off.
    auto bob = player("Bob");
    EXPECT_TRUE(bob) << "matchd keeps serving others";
}

TEST_F(MatchdRulesTest, NamesAreCutToThirtyTwoCharactersWithoutControlCharacters) {
    struct Case {
        std::string sent;
        std::string nation;
        std::string shown;
        std::string shownNation;
    };
    // The limit counts characters, not bytes: one three-byte letter and 31 y make 32 characters in
    // 34 bytes. Control characters are removed one by one, so an escape sequence loses its first
    // byte and "[31mRed" remains. A name with nothing left, or only blanks, becomes "Player"; the
    // nations "xx1", "US" and an empty one become "zz".
    const Case cases[] = {
        {std::string(40, 'x'), "fr", std::string(32, 'x'), "fr"},
        {"\xea\xb9\x80" + std::string(40, 'y'), "kr", "\xea\xb9\x80" + std::string(31, 'y'), "kr"},
        {"Ev\x01il\n\tName\x7f\xc2\x85", "de", "EvilName", "de"},
        {"\x1b[31mRed", "xx1", "[31mRed", "zz"},
        {"\xe2\x80\xa8\x1f", "US", "Player", "zz"},
        {"   ", "", "Player", "zz"},
    };
    for (const Case& c : cases) {
        auto host = player("Host");
        auto guest = player(c.sent, c.nation);
        host->send(op("quick"));
        ASSERT_TRUE(host->waitFor("room"));
        guest->send(op("quick"));
        ASSERT_TRUE(guest->waitFor("room"));
        // The name is judged by what the host is shown, as that is where another player would see
        // it.
        std::optional<match::Message> seen = host->waitFor("opponent");
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->name, c.shown) << "sent as " << c.sent;
        EXPECT_EQ(seen->nation, c.shownNation) << "sent as " << c.nation;
        guest->send(op("leave", guest->room));
        // Waits until the departure is through, so the room is finished before the next case uses
        // the queue.
        ASSERT_TRUE(host->waitFor("left"));
    }
}

TEST_F(MatchdRulesTest, PlayersListOfAFullLobbyReachesTheAskerWhole) {
    // Long names in scripts outside ASCII make the biggest lists: a list of them must still
    // fit what the broker carries and what a client reads.
    const std::string thai = "\xe0\xb8\xaa";      // one Thai letter, 3 bytes
    const std::string emoji = "\xf0\x9f\x98\x80"; // one emoji, 4 bytes
    // Keeps the twelve clients alive, and so online, until the list has been read.
    std::vector<std::unique_ptr<MatchTestClient>> lobby;
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        // Two digits and 15 letters make 17 characters, under the limit of 32, so no name is cut
        // and each is unique. In bytes they are 2 + 45 = 47 in Thai and 2 + 60 = 62 in emoji,
        // together 6 * 47 + 6 * 62 = 654.
        std::string name = std::to_string(10 + i);
        for (int c = 0; c < 15; ++c)
            name += (i % 2 ? thai : emoji);
        names.push_back(name);
        lobby.push_back(player(name, "th"));
    }
    auto asker = player("Asker");
    asker->send(op("players"));
    std::optional<match::Message> list = asker->waitFor("players");
    ASSERT_TRUE(list) << "the list never arrived";
    for (const std::string& name : names) {
        // Looks up each name instead of comparing sizes, since the list may hold other players as
        // well.
        bool listed = false;
        for (const auto& entry : list->entries)
            listed |= entry.name == name;
        EXPECT_TRUE(listed) << name << " missing from a list of " << list->entries.size();
    }
    // A second sign-in on the same connection needs a fresh answer, so it shows that matchd
    // survived building the long list.
    EXPECT_TRUE(asker->signIn("Asker again")) << "matchd is still there for the next request";
}

TEST_F(MatchdRulesTest, ReconnectingWithTheSameIdEndsTheOldSession) {
    auto alice = player("Alice");
    auto bob = player("Bob");
    startMatch(*alice, *bob);
    // Alice's app starts again: same client id, new connection and session.
    MatchTestClient restarted(server->port(), alice->credentials());
    ASSERT_TRUE(restarted.signIn("Alice again", "us"));
    EXPECT_TRUE(alice->waitDisconnected()) << "the broker drops the old connection";
    EXPECT_TRUE(bob->waitFor("left")) << "the old session's match ends";
    // The old session's will arrives late: it must not end the new session.
    match::Message staleWill = op("gone");
    // The session is what tells the two apart, as the id is the same. This "gone" names the old
    // one.
    staleWill.session = alice->session();
    restarted.send(staleWill);
    // Follows the stale will from the same sender, so it is handled after it. Had the will ended
    // the new session, no room would be given.
    restarted.send(op("quick"));
    ASSERT_TRUE(restarted.waitFor("room"));
    bob->send(op("quick"));
    std::optional<match::Message> opponent = bob->waitFor("opponent");
    ASSERT_TRUE(opponent) << "the new session is signed in and can be paired";
    // The name given at the second sign-in proves that Bob meets the new session and not a remnant
    // of the old.
    EXPECT_EQ(opponent->name, "Alice again");
}

TEST_F(MatchdRulesTest, AccessControlKeepsEveryClientToItsOwnTopics) {
    auto alice = player("Alice");
    auto bob = player("Bob");
    startMatch(*alice, *bob);
    // Signed in like anyone else, so she is tested with the rights of an ordinary player.
    auto eve = player("Eve");
    eve->subscribe(std::string(match::kDownPrefix) + "#");
    // Asks for Bob's topic by its exact name too, as a rule that stops the wildcard need not stop
    // this.
    eve->subscribe(match::downTopic(bob->clientId()));
    // Eve writes as Alice (her up topic) and as matchd (Bob's down topic).
    eve->sendRaw(match::upTopic(alice->clientId()), match::encode(op("leave", alice->room)));
    eve->sendRaw(match::downTopic(bob->clientId()), match::encode(op("left", bob->room)));
    alice->send(op("score", alice->room, 1));
    // Either forgery would show here: the "leave" as a departure sent by matchd, the "left" as Eve
    // wrote it.
    std::optional<match::Message> heard = bob->next();
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->op, "score") << "nothing Eve wrote reached matchd or Bob";
    EXPECT_FALSE(eve->next(0.3)) << "Eve read nothing of Bob's";

    // (With the right one the broker would name the connection "matchd" and drop matchd's own.)
    MatchTestClient impostor(server->port(), MatchTestClient::as(match::kDaemonUser, "guessed"));
    EXPECT_GT(impostor.connect(), 0) << "the matchd login needs its password";
}

TEST_F(MatchdRulesTest, InvitationsArriveAndAreWithdrawnOrDeclined) {
    auto alice = player("Alice");
    auto bob = player("Bob", "kr");
    alice->send(op("players"));
    std::optional<match::Message> list = alice->waitFor("players");
    ASSERT_TRUE(list);
    std::string bobHandle;
    for (const match::Message::Entry& entry : list->entries)
        if (entry.name == "Bob")
            bobHandle = entry.handle;
    ASSERT_FALSE(bobHandle.empty()) << "Bob is listed as online";
    // Handles are shown to everybody who asks for the list, so they must not carry the client id.
    EXPECT_EQ(bobHandle.find(bob->clientId()), std::string::npos) << "by a handle, not his id";

    match::Message invite = op("invite");
    // Kept and sent again in the loop below: the handle names Bob, while each invitation has an id
    // of its own.
    invite.handle = bobHandle;
    alice->send(invite);
    ASSERT_TRUE(alice->waitFor("room")) << "the inviter waits in a room of its own";
    std::optional<match::Message> invited = bob->waitFor("invited");
    ASSERT_TRUE(invited);
    EXPECT_EQ(invited->name, "Alice");
    // Leaving the room is what withdraws the invitation; there is no separate message for it.
    alice->send(op("leave", alice->room));
    std::optional<match::Message> withdrawn = bob->waitFor("withdrawn");
    ASSERT_TRUE(withdrawn);
    // The id has to match, so that Bob's client can tell which of its invitations is gone.
    EXPECT_EQ(withdrawn->invite, invited->invite);
    // Bob answers an invitation (accept or decline) by its id.
    auto answer = [&](const char* what, const std::string& invitation) {
        match::Message message = op(what);
        message.invite = invitation;
        bob->send(message);
    };
    answer("accept", invited->invite);
    EXPECT_TRUE(bob->waitFor("refused")) << "a withdrawn invitation cannot be accepted";

    // The decline must come first: it ends Alice's room, so she can invite again. The accept comes
    // last because the checks after the loop need the room it fills.
    for (const char* what : {"decline", "accept"}) {
        alice->send(invite);
        ASSERT_TRUE(alice->waitFor("room"));
        invited = bob->waitFor("invited");
        ASSERT_TRUE(invited);
        answer(what, invited->invite);
        if (std::string(what) == "decline") {
            std::optional<match::Message> ended = alice->waitFor("ended");
            ASSERT_TRUE(ended) << "the decline ends Alice's room";
            EXPECT_EQ(ended->reason, "declined");
        }
    }
    ASSERT_TRUE(bob->waitFor("room")) << "the accept puts Bob in her room";
    // Alice's room is the one from the second round, as she was given a new one with each
    // invitation.
    EXPECT_EQ(bob->room, alice->room);
    EXPECT_TRUE(alice->waitFor("opponent"));
}

TEST_F(MatchdRulesTest, RematchStartsOnlyWhenBothAsk) {
    auto alice = player("Alice");
    auto bob = player("Bob");
    startMatch(*alice, *bob);
    // The match has to be finished first: a rematch asked for before the start is dropped, as an
    // earlier test shows.
    race(*alice);
    // Bob reads all twenty totals, so the 1 he expects at the end cannot be one left over from
    // this match.
    for (int total = 1; total <= match::kWinningTotal; ++total)
        expectScore(*bob, total, "Alice races to 20");
    bob->send(op("rematch", bob->room));
    ASSERT_TRUE(alice->waitFor("rematch")) << "Alice is asked";
    // Bob has asked and Alice has not, so a start within this time would come from one request.
    EXPECT_FALSE(bob->waitFor("start", 0.3)) << "one side alone starts nothing";
    alice->send(op("rematch", alice->room));
    EXPECT_TRUE(alice->waitFor("start"));
    EXPECT_TRUE(bob->waitFor("start"));
    alice->send(op("score", alice->room, 1));
    // If the old totals still counted, a 1 after Alice's 20 would be dropped as going down.
    expectScore(*bob, 1, "totals start again from 1");
}

TEST_F(MatchdRulesTest, RetainedRequestsAreNotReplayedWhenMatchdRestarts) {
    // Random, because names are not unique and the server is shared: an entry with this name can
    // only be this ghost.
    std::string ghostName = "Ghost " + match::randomHex(32);
    {
        MatchTestClient ghost(server->port());
        ASSERT_EQ(ghost.connect(), 0);
        match::Message hello = op("hello");
        hello.version = match::kProtocolVersion;
        hello.session = ghost.session();
        hello.name = ghostName;
        // A complete hello, retained by the last argument. It is sent raw, so no ordinary hello
        // goes with it.
        ghost.sendRaw(match::upTopic(ghost.clientId()), match::encode(hello), true);
        EXPECT_FALSE(ghost.waitFor("welcome", 0.5)) << "a retained hello is refused while matchd runs";
    } // gone, saying bye
    // Stopped at once: even a retained message matchd has not cleared yet must not come back.
    server->stopMatchd();
    std::string error;
    // Started on the suite's own server, which the later tests go on using.
    ASSERT_TRUE(server->startMatchd(error)) << error;
    // player() waits for a welcome, so the new matchd is up and handling messages before the list
    // is asked for.
    auto alice = player("Alice");
    alice->send(op("players"));
    std::optional<match::Message> list = alice->waitFor("players");
    ASSERT_TRUE(list);
    for (const match::Message::Entry& entry : list->entries)
        EXPECT_NE(entry.name, ghostName) << "a retained hello brought a player back who is not there";
}

TEST_F(MatchdRulesTest, VanishedPlayerEndsTheMatchThroughItsWill) {
    auto alice = player("Alice");
    auto bob = player("Bob");
    startMatch(*alice, *bob);
    // Unlike a clean disconnect, a lost connection makes the broker publish the client's will.
    // That is how matchd learns of it and tells Alice.
    bob->crash();
    EXPECT_TRUE(alice->waitFor("left", 5));
}

} // namespace

namespace {

TEST(MatchdTlsTest, PlayersRegisterAndPlayOverTlsWithTheRunDirectorysCertificate) {
    // Its own server, started with TLS and without any --limit, so matchd runs here on its default
    // limits.
    match::LocalMatchServer server;
    match::LocalMatchServer::Options options;
    options.matchdPath = DIFFARO_MATCHD_PATH;
    options.tls = true;
    std::string error;
    ASSERT_TRUE(server.start(options, error)) << error;
    // Registers over TLS and returns the login together with the certificate to trust, which the
    // copies below then change.
    MatchTestClient::Login login = MatchTestClient::registered(server.tlsPort(), server.certificatePath());
    ASSERT_FALSE(login.password.empty()) << "registered over TLS";
    MatchTestClient player(server.tlsPort(), login);
    EXPECT_TRUE(player.signIn("Far away")) << "signed in over TLS";

    MatchTestClient::Login plain = login;
    // Without a certificate file the client does not use TLS. The id and password stay right, so
    // the transport is the one thing left to refuse.
    plain.caFile.clear();
    MatchTestClient cleartext(server.tlsPort(), plain);
    // Any nonzero result will do, because the attempt can fail before the broker gives an MQTT
    // answer.
    EXPECT_NE(cleartext.connect(), 0) << "no MQTT in the clear on the TLS port";
    // A certificate the client does not trust: refused before any secret goes out.
    MatchTestClient::Login wrongAuthority = login;
    // The system's bundle of public authorities, which does not vouch for a certificate made in
    // the run directory.
    wrongAuthority.caFile = "/etc/ssl/certs/ca-certificates.crt";
    MatchTestClient misled(server.tlsPort(), wrongAuthority);
    EXPECT_NE(misled.connect(), 0);
}

} // namespace
