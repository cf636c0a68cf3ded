// The browser's MQTT packets: the reader cuts any split of the stream into the same packets,
// refuses damage, and the encoders' bytes are understood by the real broker and matchd (over
// TCP here; the page sends the same bytes inside WebSocket frames): a registration, logins
// the broker refuses, and one it takes.
#include "desktop/host/MqttPacket.h"
#include "server/match/LocalMatchServer.h"
#include "server/match/MatchProtocol.h"
#include "server/match/Registration.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

using Bytes = MqttPacket::Bytes;

// Joins the parts in order, so that hand-written bytes and encoder output can form one stream.
Bytes concatenated(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(MqttPacket, ReadsTheSamePacketsHoweverTheStreamIsSplit) {
    // The publish body is 2 + 6 bytes of topic, 2 of packet id and 300 of payload, 310 in all.
    // Over 127 the length needs two bytes, 0xB6 0x02, so small chunks cut through the length field
    // itself and not only through the payload.
    const std::string big(300, 'x'); // a two-byte remaining length
    const Bytes stream = concatenated({{0x20, 0x02, 0x00, 0x00},
                                       MqttPacket::publish("a/down", big, 1, 77),
                                       MqttPacket::publish("svc", "{}", 0, 0),
                                       {0xD0, 0x00}});
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, stream.size()}) {
        MqttPacket reader;
        std::vector<MqttPacket::Received> packets;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            // The last chunk may be short: the stream is 328 bytes, so chunks of 7 end with one of
            // 6, and min() keeps the read inside the buffer.
            reader.feed(stream.data() + at, std::min(chunk, stream.size() - at));
            // Drained after each feed because one feed may complete several packets; with the
            // whole stream as a single chunk, all four come out here.
            while (auto packet = reader.next())
                packets.push_back(*packet);
        }
        ASSERT_EQ(packets.size(), 4u) << "chunks of " << chunk;
        EXPECT_EQ(packets[0].type, MqttPacket::ConnAck);
        EXPECT_EQ(packets[0].returnCode, 0);
        EXPECT_EQ(packets[1].type, MqttPacket::Publish);
        EXPECT_EQ(packets[1].topic, "a/down");
        EXPECT_EQ(packets[1].payload, big);
        EXPECT_EQ(packets[1].qos, 1);
        EXPECT_EQ(packets[1].packetId, 77);
        EXPECT_EQ(packets[2].topic, "svc");
        EXPECT_EQ(packets[2].payload, "{}");
        EXPECT_EQ(packets[2].qos, 0);
        EXPECT_EQ(packets[3].type, MqttPacket::PingResp);
        EXPECT_FALSE(reader.isDamaged());
    }
}

TEST(MqttPacket, DamagedStreamsStopTheReader) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Each row breaks one rule. The cap row announces 0xff 0xff 0x7f, which is 2097151 bytes, and
    // must be refused from the header alone because no body follows. The topic row claims 9
    // characters in a body of 4 bytes. In 0x36 both QoS bits are set, which gives 3.
    const Case cases[] = {
        {"a length of five bytes", {0x30, 0x80, 0x80, 0x80, 0x80, 0x01}},
        {"a packet over the cap", {0x30, 0xff, 0xff, 0x7f}},
        {"a topic longer than the packet", {0x30, 0x04, 0x00, 0x09, 'a', 'b'}},
        {"a publish of QoS 3", {0x36, 0x03, 0x00, 0x01, 'a'}},
        {"a short connection answer", {0x20, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        MqttPacket reader;
        reader.feed(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(reader.next().has_value()) << c.what;
        // next() also returns nothing when a packet is merely incomplete, so this flag is what
        // separates damage from waiting for more bytes.
        EXPECT_TRUE(reader.isDamaged()) << c.what;
    }
}

// A blocking TCP client on the loopback address. It owns its descriptor and closes it in the
// destructor, so copying is deleted: a copy would close the same descriptor twice. A failed
// connect does not throw; callers check connected() before they send.
class Socket {
public:
    explicit Socket(int port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Socket() { ::close(m_fd); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    bool connected() const { return m_connected; }
    void send(const Bytes& bytes) { ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // The next packet of a type, skipping others; nullopt after ten seconds.
    std::optional<MqttPacket::Received> await(MqttPacket::Type type) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // Packets already buffered are looked at before polling, since one read can bring
            // several and poll() knows nothing of bytes already taken. Packets of other types are
            // dropped for good, so answers have to be awaited in the order they arrive.
            while (auto packet = m_reader.next())
                if (packet->type == type)
                    return packet;
            pollfd poll{m_fd, POLLIN, 0};
            // Waits at most 100 ms at a time so that the deadline is checked again even when the
            // peer stays silent.
            if (::poll(&poll, 1, 100) <= 0)
                continue;
            std::uint8_t buffer[4096];
            ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            // Zero means the peer closed the connection and a negative value is an error; no
            // further packet can come either way, so the wait ends early.
            if (got <= 0)
                return std::nullopt;
            m_reader.feed(buffer, static_cast<std::size_t>(got));
        }
        return std::nullopt;
    }

private:
    int m_fd;
    bool m_connected = false;
    MqttPacket m_reader;
};

// The page's registration: a fresh offered id, anonymous and with no will, on the play port + 1.
std::optional<match::Credentials> registerOver(int port, std::string& why) {
    Socket socket(port);
    if (!socket.connected()) {
        why = "no registration listener";
        return std::nullopt;
    }
    const std::string offered = std::string(match::kOfferedIdPrefix) + match::randomHex(128);
    socket.send(MqttPacket::connect(offered, 10, {}, {}));
    auto accepted = socket.await(MqttPacket::ConnAck);
    if (!accepted || accepted->returnCode != 0) {
        why = "the registration listener refused us";
        return std::nullopt;
    }
    socket.send(MqttPacket::subscribe(1, {match::kIssuedPrefix + offered}, 1));
    // The subscription is confirmed before the request goes out. An answer published before that
    // could miss this client.
    if (!socket.await(MqttPacket::SubAck)) {
        why = "no subscription to the answer";
        return std::nullopt;
    }
    socket.send(MqttPacket::publish(match::kRegisterPrefix + offered, match::registrationRequest(), 1, 2));
    auto answer = socket.await(MqttPacket::Publish);
    if (!answer || answer->topic != match::kIssuedPrefix + offered) {
        why = "no answer on our issued topic";
        return std::nullopt;
    }
    if (answer->qos == 1)
        socket.send(MqttPacket::pubAck(answer->packetId));
    socket.send(MqttPacket::disconnect());
    std::optional<match::Credentials> issued = match::issuedCredentials(answer->payload);
    if (!issued)
        why = "an answer that is no id and secret: " + answer->payload;
    return issued;
}

TEST(MqttPacket, TheMatchServiceAnswersThesePackets) {
    match::LocalMatchServer server;
    match::LocalMatchServer::Options options;
    options.matchdPath = DIFFARO_MATCHD_PATH;
    std::string error;
    ASSERT_TRUE(server.start(options, error)) << error;
    std::string why;
    std::optional<match::Credentials> issued = registerOver(server.registrationPort(), why);
    ASSERT_TRUE(issued) << why << "; matchd's log:\n" << server.matchdLog();
    ASSERT_EQ(server.registrationPort(), match::registrationPort(server.port()));

    // The play listener takes only logins, and the transports count 4 and 5 as refusals.
    struct Refused {
        const char* what;
        std::string clientId, userName, password;
    };
    const std::string offered = std::string(match::kOfferedIdPrefix) + match::randomHex(128);
    // Each row spoils one part of a working login: no name or secret at all, the issued id with a
    // wrong secret of the right length, and the issued secret under a different id. Every row uses
    // a new connection.
    const Refused refused[] = {
        {"no login", offered, "", ""},
        {"a wrong secret", offered, issued->id, std::string(issued->secret.size(), 'x')},
        {"another player's name", offered, match::randomHex(128), issued->secret},
    };
    for (const Refused& c : refused) {
        Socket socket(server.port());
        ASSERT_TRUE(socket.connected()) << c.what;
        socket.send(MqttPacket::connect(c.clientId, 5, {}, {}, c.userName, c.password));
        auto answer = socket.await(MqttPacket::ConnAck);
        ASSERT_TRUE(answer) << c.what;
        EXPECT_TRUE(answer->returnCode == 4 || answer->returnCode == 5) << c.what << ": " << answer->returnCode;
    }

    Socket socket(server.port());
    ASSERT_TRUE(socket.connected());
    const std::string& playerId = issued->id;
    match::Message gone;
    gone.op = "gone";
    gone.session = match::randomHex(64);
    // The encoded "gone" message is the will: the broker publishes it on the player's up topic if
    // the connection drops without a disconnect. It has to be handed over at connect time, so the
    // session is chosen before "hello" and reused there.
    socket.send(
        MqttPacket::connect(offered, 5, match::upTopic(playerId), match::encode(gone), playerId, issued->secret));
    auto accepted = socket.await(MqttPacket::ConnAck);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->returnCode, 0);
    // Both topics are subscribed before "hello" is sent, so that the welcome finds a subscriber.
    socket.send(MqttPacket::subscribe(1, {match::downTopic(playerId), match::kServiceTopic}, 1));
    ASSERT_TRUE(socket.await(MqttPacket::SubAck));

    match::Message hello;
    hello.op = "hello";
    hello.version = match::kProtocolVersion;
    hello.session = gone.session;
    hello.name = "Browser";
    hello.nation = "us";
    socket.send(MqttPacket::publish(match::upTopic(playerId), match::encode(hello), 1, 2));
    ASSERT_TRUE(socket.await(MqttPacket::PubAck));
    std::optional<match::Message> welcome;
    // Messages on the service topic may come before the welcome. They are acknowledged when their
    // QoS asks for it and otherwise skipped; only the player's own down topic is decoded. Each
    // await has its own ten seconds.
    while (!welcome) {
        auto packet = socket.await(MqttPacket::Publish);
        ASSERT_TRUE(packet) << "no welcome from matchd; its log:\n" << server.matchdLog();
        if (packet->qos == 1)
            socket.send(MqttPacket::pubAck(packet->packetId));
        if (packet->topic == match::downTopic(playerId))
            welcome = match::decode(packet->payload, match::kMaxDownPayloadBytes);
    }
    EXPECT_EQ(welcome->op, "welcome");
    // In a room the page listens to matchd's beat and may stop again.
    socket.send(MqttPacket::subscribe(3, {match::heartbeatTopic(playerId)}, 0));
    EXPECT_TRUE(socket.await(MqttPacket::SubAck));
    socket.send(MqttPacket::unsubscribe(4, {match::heartbeatTopic(playerId)}));
    EXPECT_TRUE(socket.await(MqttPacket::UnsubAck));
    socket.send(MqttPacket::pingReq());
    EXPECT_TRUE(socket.await(MqttPacket::PingResp));
    // A clean disconnect makes the broker discard the will, so no "gone" is published for this
    // session.
    socket.send(MqttPacket::disconnect());
}

} // namespace
