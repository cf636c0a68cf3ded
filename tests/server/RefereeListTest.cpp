// The referee's lists on their own: however full the lobby, what it sends stays within what a
// client reads and the broker carries.
#include "server/match/MatchProtocol.h"
#include "server/match/Referee.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string clientId(int i) {
    std::string hex = std::to_string(100000 + i);
    return std::string(32 - hex.size(), 'a') + hex;
}

TEST(RefereeListTest, AFullLobbyOfLongNamesIsCutToFitNotDropped) {
    match::Referee referee(match::Referee::Limits{}, [](const std::string&) {});
    // 32 emoji a name: the longest a name gets once escaped for the wire.
    std::string longName;
    for (int c = 0; c < 32; ++c)
        longName += "\xf0\x9f\x98\x80";
    for (int i = 0; i < 80; ++i) {
        match::Message hello;
        hello.op = "hello";
        hello.version = 1;
        hello.session = "s" + std::to_string(i);
        hello.name = longName;
        hello.nation = "th";
        match::Referee::Output ignored;
        referee.handle(clientId(i), match::encode(hello), i * 0.01, ignored);
    }
    match::Referee::Output out;
    referee.handle(clientId(0), R"({"op":"players"})", 1.0, out);
    ASSERT_EQ(out.messages.size(), 1u);
    const std::string wire = match::encode(out.messages[0].message);
    EXPECT_LE(wire.size(), match::kMaxDownPayloadBytes);
    std::optional<match::Message> read = match::decode(wire, match::kMaxDownPayloadBytes);
    ASSERT_TRUE(read) << "a client could not read the list";
    EXPECT_GE(read->entries.size(), 20u) << "cut to fit, not emptied";
    EXPECT_LE(read->entries.size(), match::kMaxListedPlayers);
}

} // namespace
