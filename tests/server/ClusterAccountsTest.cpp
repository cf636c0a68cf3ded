// The cluster's logins as files: what auth.conf grants each login, what a flush
// keeps, and that registration ids follow from the proposed secret. The nodes'
// reload itself is e2e_cluster's (real nodes).
#include "server/match/ClusterAccounts.h"
#include "server/match/MatchProtocol.h"
#include "server/match/Registration.h"

#include <gtest/gtest.h>

#include <crypt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Checks the login files that ClusterAccounts writes into a directory, with no NATS node running.
// SetUp has writeAuth create the first set in a fresh temporary directory; the tests then add,
// suspend or restore players, call flush, and search the text of auth.conf for what must and must
// not be there. Changes to accounts are looked for after a flush, and its false return is expected
// here because no node reloads the files. A last test covers how a player's id is derived from its
// secret.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ClusterAccountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/diffaro-cluster-accounts-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::string error;
        ASSERT_TRUE(match::ClusterAccounts::writeAuth(dir, error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string auth() const { return readAll(dir + "/auth.conf"); }

    std::string dir;
};

TEST_F(ClusterAccountsTest, MatchdSecretIsPrivateAndOnlyItsHashReachesTheNodes) {
    std::string secret = readAll(dir + "/matchd.secret");
    // The file ends in a newline that is not part of the secret; left on, it would spoil the shape
    // check and the hash below.
    secret.pop_back();
    EXPECT_TRUE(match::isClientId(secret));
    struct stat info {};
    ASSERT_EQ(::stat((dir + "/matchd.secret").c_str(), &info), 0);
    // No permission bit for group or others may be set: mode 0600 gives 0 here, while 0640 would
    // leave 040.
    EXPECT_EQ(info.st_mode & 077, 0u);
    std::string text = auth();
    EXPECT_EQ(text.find(secret), std::string::npos);
    std::string hash = readAll(dir + "/matchd.hash");
    hash.pop_back();
    crypt_data data{};
    // Hashing the secret with the stored hash as the setting reuses its method and salt, so a
    // matching pair returns the very same hash. crypt_data is zeroed above because crypt_r
    // requires that before its first use.
    EXPECT_EQ(std::string(crypt_r(secret.c_str(), hash.c_str(), &data)), hash);
    EXPECT_NE(text.find("user: matchd, password: \"" + hash + "\""), std::string::npos);
}

TEST_F(ClusterAccountsTest, EachPlayerIsGrantedItsOwnSubjectsOnly) {
    match::ClusterAccounts accounts(dir);
    const std::string alice = match::randomHex(128), bob = match::randomHex(128);
    accounts.add(alice, "alice-secret-0123456789abcdef0123");
    accounts.add(bob, "bob-secret-0123456789abcdef012345");
    // The same id with another secret: the search below must still find a single user entry for
    // it.
    accounts.add(alice, "a second registration of the same id");
    std::string error;
    // No node runs: the files are written and the flush says that nothing reloaded them.
    EXPECT_FALSE(accounts.flush(error));
    EXPECT_NE(error.find("no node"), std::string::npos) << error;
    std::string text = auth();
    for (const std::string& id : {alice, bob}) {
        // The id stands in both the up and the down subject, so a player can neither publish as
        // another nor listen to another's messages. The service and heartbeat subjects are shared
        // by all players.
        std::string grant = "publish: [\"diffaro.up." + id + "\"], subscribe: [\"diffaro.down." + id +
                            "\", \"diffaro.service\", \"diffaro.heartbeat.*\", \"$MQTT.sub.>\"]";
        EXPECT_NE(text.find(grant), std::string::npos) << id;
        // NATS refuses a configuration naming a user twice.
        std::size_t first = text.find("user: \"" + id + "\"");
        EXPECT_NE(first, std::string::npos);
        EXPECT_EQ(text.find("user: \"" + id + "\"", first + 1), std::string::npos);
    }
    // This piece is common to both players' secrets, so one search shows that neither reached the
    // file in plain text.
    EXPECT_EQ(text.find("secret-0123"), std::string::npos);
    // The register login has no password, as a new player has none yet; it is limited to MQTT
    // connections and to the subjects for asking for an account and receiving the answer.
    EXPECT_NE(text.find("{ user: register, allowed_connection_types: [\"MQTT\"], permissions: { publish: "
                        "[\"diffaro.register.*\"], subscribe: [\"diffaro.issued.*\", \"$MQTT.sub.>\"] } }"),
              std::string::npos);
}

TEST_F(ClusterAccountsTest, SuspendedLoginLeavesUntilRestoredAndBadLinesAreLeftOut) {
    match::ClusterAccounts accounts(dir);
    const std::string alice = match::randomHex(128);
    accounts.add(alice, "alice-secret-0123456789abcdef0123");
    std::string error;
    accounts.flush(error);
    {
        // The inner block closes the stream, so both lines are on disk before the next flush. The
        // first has a bad id; the second has a good id, but its password is no hash and holds a
        // quote that would end the quoted string in auth.conf early.
        std::ofstream players(dir + "/players", std::ios::app);
        players << "not-an-id:$2b$06$x\n" << match::randomHex(128) << ":plain\"password\n";
    }
    accounts.suspend(alice);
    accounts.flush(error);
    // The whole id is searched for, so a suspended player must be gone from the subjects as well
    // as from the user entry.
    EXPECT_EQ(auth().find(alice), std::string::npos);
    accounts.restore(alice);
    accounts.flush(error);
    std::string text = auth();
    EXPECT_NE(text.find("user: \"" + alice + "\""), std::string::npos);
    EXPECT_EQ(text.find("not-an-id"), std::string::npos);
    EXPECT_EQ(text.find("plain"), std::string::npos);
}

TEST(ClusterPlayerIdTest, FollowsFromTheSecretAlone) {
    // SHA-256("0123456789abcdef0123456789abcdef"), its first 16 bytes.
    EXPECT_EQ(match::clusterPlayerId("0123456789abcdef0123456789abcdef"), "3eb1bd439947eb762998e566ccc2e099");
    // 16 bytes written as hex give 32 digits, which is the shape isClientId accepts.
    EXPECT_TRUE(match::isClientId(match::clusterPlayerId(match::randomHex(128))));
    // The two secrets differ in their last digit alone, so the whole secret must count.
    EXPECT_NE(match::clusterPlayerId("0123456789abcdef0123456789abcdef"),
              match::clusterPlayerId("0123456789abcdef0123456789abcdee"));
}

} // namespace
