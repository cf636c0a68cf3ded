// The wire format's own checks, without a broker: what a name, a nation and a
// payload become on the way in.
#include "server/match/MatchProtocol.h"
#include "server/match/BrokerNotice.h"

#include <gtest/gtest.h>

namespace {

// Feeds raw text to the match protocol's parsing functions and compares what comes out. Bad input
// is met in two ways: names, nations and single fields fall back to a default, while a payload
// that is malformed, too large or without a text op is refused whole. Encoded messages are decoded
// again to show that nothing is lost between the two. The last tests cover the broker's log lines,
// addresses and topics, where a text that does not match in full yields no client or no address.
TEST(MatchProtocolTest, NamesKeepWholeCharactersAndLoseControlsAndBrokenBytes) {
    struct Case {
        std::string in, out;
    };
    // The limit is 32 characters, not bytes: 31 letters and two three-byte characters come back as
    // 31 letters and one such character, 34 bytes in all. The name with a NUL is built with its
    // length because a C string would stop at the NUL, and the "CSI" literal is split because the
    // hex escape before it would otherwise take in the C. A name with nothing left becomes
    // "Player".
    const Case cases[] = {
        {"Alice", "Alice"},
        {std::string(33, 'a'), std::string(32, 'a')},
        {std::string(31, 'a') + "\xe6\x97\xa5\xe6\x9c\xac", std::string(31, 'a') + "\xe6\x97\xa5"},
        {std::string("a\0z", 3), "az"},
        {"tab\there", "tabhere"},
        {"\xc2\x9b"
         "CSI",
         "CSI"},
        {"line\xe2\x80\xa8sep", "linesep"},
        {"\xe0\x80\xaf", "Player"}, // overlong '/'
        {"\xed\xa0\x80", "Player"}, // a lone surrogate
        {"cut\xe6\x97", "cut"},     // a sequence cut short
        {"  spaced  ", "spaced"},
        {"", "Player"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(match::cleanName(c.in), c.out) << c.in;
}

TEST(MatchProtocolTest, NationsAreTwoLowerCaseLetters) {
    EXPECT_EQ(match::cleanNation("kr"), "kr");
    // Upper case is refused and not converted, so "KR" ends as "zz" just like a text of the wrong
    // length.
    for (const char* bad : {"KR", "k", "kor", "k1", "../", ""})
        EXPECT_EQ(match::cleanNation(bad), "zz") << bad;
}

TEST(MatchProtocolTest, DecodeTakesOnlySmallObjectsWithAnOp) {
    // The unknown field "extra" is passed over, so a message with fields this decoder does not
    // know is still read.
    std::optional<match::Message> good = match::decode(R"({"op":"score","room":"r1","total":7,"extra":[1,2]})");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->op, "score");
    EXPECT_EQ(good->room, "r1");
    EXPECT_EQ(good->total, 7);
    // In order: empty text, an array, a bare string, an op that is a number, no op, an object left
    // open, an overlong payload and an array nested too deep.
    for (const std::string& bad :
         {std::string(""), std::string("[]"), std::string("\"op\""), std::string(R"({"op":3})"),
          std::string(R"({"room":"r"})"), std::string(R"({"op":"x")"),
          std::string("{\"op\":\"x\",\"name\":\"") + std::string(600, 'a') + "\"}",
          std::string(R"({"op":"x","a":[[[[[[[[[[[[1]]]]]]]]]]]]})")})
        EXPECT_FALSE(match::decode(bad)) << bad;
    // A wrong type in total costs that field alone, whereas a wrong type in op refuses the whole
    // message.
    EXPECT_EQ(match::decode(R"({"op":"score","total":"5"})")->total, 0) << "a text is no total";
}

TEST(MatchProtocolTest, EncodeAndDecodeAgree) {
    match::Message message;
    message.op = "players";
    // The quotes need escaping in JSON and the last character is three bytes long, so both must
    // survive the round trip.
    message.entries.push_back({"h1", "Bob \"B\" \xea\xb9\x80", "kr"});
    std::optional<match::Message> back = match::decode(match::encode(message));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->entries.size(), 1u);
    EXPECT_EQ(back->entries[0].name, "Bob \"B\" \xea\xb9\x80");
}

TEST(MatchProtocolTest, SeedsKeepAllThirtyTwoBitsAndBadOnesReadAsNone) {
    // Zero is left out because it stands for no seed. From 0x80000000 on, a seed no longer fits a
    // signed 32-bit integer and would come back changed if it passed through one.
    for (std::uint32_t seed : {1u, 0x7fffffffu, 0x80000000u, 0xffffffffu}) {
        match::Message start;
        start.op = "start";
        start.seed = seed;
        std::optional<match::Message> back = match::decode(match::encode(start), match::kMaxDownPayloadBytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->seed, seed);
    }
    // A plain conversion would turn -1 into 0xffffffff and 1.5 into 1, seeds nobody sent.
    // 4294967296 is 2^32, one past the largest seed. The message itself is still accepted, with
    // seed 0.
    for (const char* bad : {R"({"op":"start","seed":-1})", R"({"op":"start","seed":4294967296})",
                            R"({"op":"start","seed":"7"})", R"({"op":"start","seed":1.5})"}) {
        std::optional<match::Message> back = match::decode(bad);
        ASSERT_TRUE(back) << bad;
        EXPECT_EQ(back->seed, 0u) << bad;
    }
}

TEST(MatchProtocolTest, OnlyWholeLeaveNoticesNameAClient) {
    const std::string id(32, 'a');
    const std::string other(32, 'b');
    struct Case {
        std::string notice;
        std::string client;
    };
    // The time in front may be missing, but the rest must match to the end of the line. A
    // connection notice is no leave, and neither is "already connected", where the same id goes on
    // under the new connection. The last two ids are 32 characters long yet not lower-case hex, so
    // they name no client.
    const Case cases[] = {
        {"1799049532: Client " + id + " disconnected.", id},
        {"1799049532: Client " + id + " closed its connection.", id},
        {"1799049532: Client " + id + " has exceeded timeout, disconnecting.", id},
        {"1799049532: Socket error on client " + id + ", disconnecting.", id},
        {"Client " + id + " disconnected.", id},
        {"1799049532: New client connected from 127.0.0.1:1 as " + id + " (p2, c1, k5, u'" + id + "').", ""},
        {"1799049532: Client " + id + " already connected, closing old connection.", ""},
        // A client id chosen to make the line name another client.
        {"1799049532: Client " + other + " disconnected. closed its connection.", ""},
        {"1799049532: Client " + id + " disconnected.\nClient " + other + " disconnected.", ""},
        {"1799049532: Client n-" + id.substr(2) + " disconnected.", ""},
        {"1799049532: Client " + std::string(32, 'G') + " disconnected.", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(match::clientOfLeaveNotice(c.notice), c.client) << c.notice;
}

TEST(MatchProtocolTest, HostPortAndClientIds) {
    std::string host;
    int port = 0;
    EXPECT_TRUE(match::parseHostPort("192.168.1.20:1883", host, port));
    EXPECT_EQ(host, "192.168.1.20");
    EXPECT_EQ(port, 1883);
    // The brackets keep the colons of an IPv6 address apart from the one before the port, and they
    // are not part of the host returned.
    EXPECT_TRUE(match::parseHostPort("[::1]:9", host, port));
    EXPECT_EQ(host, "::1");
    // Both parts are required, and the port must be digits alone from 1 to 65535: 0 and 65536 lie
    // just outside, and "12a" is not read as 12.
    for (const char* bad : {"host", "host:", ":1883", "host:0", "host:65536", "host:12a"})
        EXPECT_FALSE(match::parseHostPort(bad, host, port)) << bad;
    EXPECT_TRUE(match::isClientId(match::randomHex(128)));
    EXPECT_NE(match::randomHex(128), match::randomHex(128));
    EXPECT_FALSE(match::isClientId("+"));
    EXPECT_FALSE(match::isClientId(std::string(32, 'G')));
    EXPECT_EQ(match::clientOfUpTopic("diffaro/up/" + std::string(32, 'a')), std::string(32, 'a'));
    // A further topic level after the id gives no client, so a longer topic cannot pass for the
    // client's own.
    EXPECT_EQ(match::clientOfUpTopic("diffaro/up/" + std::string(32, 'a') + "/x"), "");
}

} // namespace
