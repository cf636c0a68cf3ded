// The browser's MQTT packets: the reader cuts any split of the stream into the same packets,
// refuses damage, and the encoders' bytes are understood by the real broker and matchd (over
// TCP here; the page sends the same bytes inside WebSocket frames).
#include "desktop/host/MqttPacket.h"
#include "server/match/LocalMatchServer.h"
#include "server/match/MatchProtocol.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

using Bytes = MqttPacket::Bytes;

Bytes concatenated(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(MqttPacket, ReadsTheSamePacketsHoweverTheStreamIsSplit) {
    const std::string big(300, 'x'); // a two-byte remaining length
    const Bytes stream = concatenated({{0x20, 0x02, 0x00, 0x00},
                                       MqttPacket::publish("a/down", big, 1, 77),
                                       MqttPacket::publish("svc", "{}", 0, 0),
                                       {0xD0, 0x00}});
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, stream.size()}) {
        MqttPacket reader;
        std::vector<MqttPacket::Received> packets;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            reader.feed(stream.data() + at, std::min(chunk, stream.size() - at));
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
        EXPECT_TRUE(reader.isDamaged()) << c.what;
    }
}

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
            while (auto packet = m_reader.next())
                if (packet->type == type)
                    return packet;
            pollfd poll{m_fd, POLLIN, 0};
            if (::poll(&poll, 1, 100) <= 0)
                continue;
            std::uint8_t buffer[4096];
            ssize_t got = ::read(m_fd, buffer, sizeof buffer);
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

TEST(MqttPacket, TheMatchServiceAnswersThesePackets) {
    match::LocalMatchServer server;
    match::LocalMatchServer::Options options;
    options.matchdPath = DIFFARO_MATCHD_PATH;
    std::string error;
    ASSERT_TRUE(server.start(options, error)) << error;
    Socket socket(server.port());
    ASSERT_TRUE(socket.connected());
    const std::string clientId = match::randomHex(128);
    match::Message gone;
    gone.op = "gone";
    gone.session = match::randomHex(64);
    socket.send(MqttPacket::connect(clientId, 5, match::upTopic(clientId), match::encode(gone)));
    auto accepted = socket.await(MqttPacket::ConnAck);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->returnCode, 0);
    socket.send(MqttPacket::subscribe(1, {match::downTopic(clientId), match::kServiceTopic}, 1));
    ASSERT_TRUE(socket.await(MqttPacket::SubAck));

    match::Message hello;
    hello.op = "hello";
    hello.version = match::kProtocolVersion;
    hello.session = gone.session;
    hello.name = "Browser";
    hello.nation = "us";
    socket.send(MqttPacket::publish(match::upTopic(clientId), match::encode(hello), 1, 2));
    ASSERT_TRUE(socket.await(MqttPacket::PubAck));
    std::optional<match::Message> welcome;
    while (!welcome) {
        auto packet = socket.await(MqttPacket::Publish);
        ASSERT_TRUE(packet) << "no welcome from matchd; its log:\n" << server.matchdLog();
        if (packet->qos == 1)
            socket.send(MqttPacket::pubAck(packet->packetId));
        if (packet->topic == match::downTopic(clientId))
            welcome = match::decode(packet->payload, match::kMaxDownPayloadBytes);
    }
    EXPECT_EQ(welcome->op, "welcome");
    socket.send(MqttPacket::pingReq());
    EXPECT_TRUE(socket.await(MqttPacket::PingResp));
    socket.send(MqttPacket::disconnect());
}

} // namespace
