// The few MQTT 3.1.1 packets the browser's match connection speaks over a WebSocket (where the
// desktop has libmosquitto): encoders for what it sends, and a reader that cuts the received
// byte stream into whole packets, however the socket split or joined them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MqttPacket {
public:
    using Bytes = std::vector<std::uint8_t>;
    enum Type : std::uint8_t {
        Connect = 1,
        ConnAck = 2,
        Publish = 3,
        PubAck = 4,
        Subscribe = 8,
        SubAck = 9,
        Unsubscribe = 10,
        UnsubAck = 11,
        PingReq = 12,
        PingResp = 13,
        Disconnect = 14
    };

    // A clean session; a will (QoS 1, not retained) when willTopic is not empty, a login when
    // userName is not empty (the registration listener takes anonymous clients with no will).
    static Bytes connect(const std::string& clientId, int keepAliveSeconds, const std::string& willTopic,
                         const std::string& willPayload, const std::string& userName = {},
                         const std::string& password = {});
    static Bytes subscribe(std::uint16_t packetId, const std::vector<std::string>& topics, int qos);
    static Bytes unsubscribe(std::uint16_t packetId, const std::vector<std::string>& topics);
    // packetId is sent only for QoS 1.
    static Bytes publish(const std::string& topic, const std::string& payload, int qos, std::uint16_t packetId);
    static Bytes pubAck(std::uint16_t packetId);
    static Bytes pingReq();
    static Bytes disconnect();

    // One received packet.
    struct Received {
        Type type{};
        std::uint8_t flags = 0;
        Bytes body; // after the fixed header
        // Publish only.
        std::string topic;
        std::string payload;
        int qos = 0;
        std::uint16_t packetId = 0;
        // ConnAck only: the broker's return code (0 accepted).
        int returnCode = -1;
    };

    // Appends bytes from the socket.
    void feed(const std::uint8_t* data, std::size_t size);
    // The next whole packet, if one has arrived; nullopt also after damage (see isDamaged).
    std::optional<Received> next();
    // A malformed length or packet: the stream cannot be read on and the connection must go.
    bool isDamaged() const { return m_damaged; }
    // Packets larger than this are damage (the match service's messages are small).
    static constexpr std::size_t kMaxPacketBytes = 64 * 1024;

private:
    Bytes m_buffer;
    bool m_damaged = false;
};
