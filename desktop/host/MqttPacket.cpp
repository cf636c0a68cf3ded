/*
 * Builds outgoing MQTT packets as byte vectors and takes incoming ones back out of a growing
 * buffer. Each encoder is static: it fills a body and passes it to framed(), or returns two fixed
 * bytes when there is no body. On the reading side, feed() only appends bytes, and next() removes
 * one whole packet per call, so a caller repeats next() until it returns nullopt. Once next() has
 * marked the stream damaged, it returns nothing more from that object.
 */
#include "desktop/host/MqttPacket.h"

namespace {

// Writes seven bits per byte, lowest group first, with the top bit set while more follow: 321
// becomes 0xC1 0x02. The do-while makes a length of 0 still produce its one byte.
void appendLength(MqttPacket::Bytes& out, std::size_t length) {
    do {
        auto digit = static_cast<std::uint8_t>(length % 128);
        length /= 128;
        out.push_back(length > 0 ? static_cast<std::uint8_t>(digit | 0x80) : digit);
    } while (length > 0);
}

// The prefix is 16 bits, high byte first, so the text must not exceed 65535 bytes.
void appendString(MqttPacket::Bytes& out, const std::string& text) {
    out.push_back(static_cast<std::uint8_t>((text.size() >> 8) & 0xff));
    out.push_back(static_cast<std::uint8_t>(text.size() & 0xff));
    out.insert(out.end(), text.begin(), text.end());
}

void appendId(MqttPacket::Bytes& out, std::uint16_t id) {
    out.push_back(static_cast<std::uint8_t>(id >> 8));
    out.push_back(static_cast<std::uint8_t>(id & 0xff));
}

// The length precedes the body on the wire, so the body has to be complete before this is called.
MqttPacket::Bytes framed(std::uint8_t firstByte, const MqttPacket::Bytes& body) {
    MqttPacket::Bytes out{firstByte};
    appendLength(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace

MqttPacket::Bytes MqttPacket::connect(const std::string& clientId, int keepAliveSeconds, const std::string& willTopic,
                                      const std::string& willPayload, const std::string& userName,
                                      const std::string& password) {
    Bytes body;
    appendString(body, "MQTT");
    body.push_back(4); // protocol level 3.1.1
    constexpr std::uint8_t kCleanSession = 0x02, kWill = 0x04, kWillQos1 = 0x08, kPassword = 0x40, kUserName = 0x80;
    std::uint8_t flags = kCleanSession;
    if (!willTopic.empty())
        flags |= kWill | kWillQos1;
    // A password without a user name is not allowed in 3.1.1.
    if (!userName.empty())
        flags |= kUserName | kPassword;
    body.push_back(flags);
    appendId(body, static_cast<std::uint16_t>(keepAliveSeconds));
    appendString(body, clientId);
    // The fields carry no tags, so the receiver finds them by the flags and this fixed order:
    // client id, will topic, will payload, user name, password. These conditions must match those
    // that set the flags.
    if (!willTopic.empty()) {
        appendString(body, willTopic);
        appendString(body, willPayload);
    }
    if (!userName.empty()) {
        appendString(body, userName);
        appendString(body, password);
    }
    return framed(Connect << 4, body);
}

MqttPacket::Bytes MqttPacket::subscribe(std::uint16_t packetId, const std::vector<std::string>& topics, int qos) {
    Bytes body;
    appendId(body, packetId);
    for (const std::string& topic : topics) {
        appendString(body, topic);
        body.push_back(static_cast<std::uint8_t>(qos));
    }
    // MQTT 3.1.1 requires the low four bits to be 0010 for this packet type.
    return framed((Subscribe << 4) | 0x02, body);
}

MqttPacket::Bytes MqttPacket::unsubscribe(std::uint16_t packetId, const std::vector<std::string>& topics) {
    Bytes body;
    appendId(body, packetId);
    for (const std::string& topic : topics)
        appendString(body, topic);
    return framed((Unsubscribe << 4) | 0x02, body);
}

MqttPacket::Bytes MqttPacket::publish(const std::string& topic, const std::string& payload, int qos,
                                      std::uint16_t packetId) {
    Bytes body;
    appendString(body, topic);
    if (qos > 0)
        appendId(body, packetId);
    body.insert(body.end(), payload.begin(), payload.end());
    // QoS sits in bits 1 and 2, so QoS 1 gives 0x32; the retain and duplicate bits stay 0.
    return framed(static_cast<std::uint8_t>((Publish << 4) | (qos << 1)), body);
}

MqttPacket::Bytes MqttPacket::pubAck(std::uint16_t packetId) {
    Bytes body;
    appendId(body, packetId);
    return framed(PubAck << 4, body);
}

MqttPacket::Bytes MqttPacket::pingReq() {
    return {PingReq << 4, 0};
}

MqttPacket::Bytes MqttPacket::disconnect() {
    return {Disconnect << 4, 0};
}

void MqttPacket::feed(const std::uint8_t* data, std::size_t size) {
    m_buffer.insert(m_buffer.end(), data, data + size);
}

// An incomplete packet leaves the buffer untouched, and the next call decodes its header again
// from the start.
std::optional<MqttPacket::Received> MqttPacket::next() {
    if (m_damaged || m_buffer.size() < 2)
        return std::nullopt;
    std::size_t length = 0;
    std::size_t multiplier = 1;
    std::size_t pos = 1;
    for (;; ++pos) {
        if (pos >= m_buffer.size())
            return std::nullopt; // the length is not all here yet
        // The length may take at most four bytes, at positions 1 to 4.
        if (pos > 4) {
            m_damaged = true;
            return std::nullopt;
        }
        // For 0xC1 0x02 this adds 65, then 2 * 128, giving 321 with a header of 3 bytes.
        length += (m_buffer[pos] & 0x7f) * multiplier;
        multiplier *= 128;
        if ((m_buffer[pos] & 0x80) == 0)
            break;
    }
    const std::size_t headerSize = pos + 1;
    // Tested before waiting for the body, so an oversized packet is refused from its header alone.
    if (length > kMaxPacketBytes) {
        m_damaged = true;
        return std::nullopt;
    }
    if (m_buffer.size() < headerSize + length)
        return std::nullopt;
    Received packet;
    packet.type = static_cast<Type>(m_buffer[0] >> 4);
    packet.flags = m_buffer[0] & 0x0f;
    packet.body.assign(m_buffer.begin() + static_cast<std::ptrdiff_t>(headerSize),
                       m_buffer.begin() + static_cast<std::ptrdiff_t>(headerSize + length));
    // The body was copied out above, so erasing here leaves any following packet at the front of
    // the buffer.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(headerSize + length));

    const Bytes& body = packet.body;
    if (packet.type == ConnAck) {
        if (body.size() < 2) {
            m_damaged = true;
            return std::nullopt;
        }
        // The first body byte holds the acknowledge flags; the code is the second.
        packet.returnCode = body[1];
    } else if (packet.type == Publish) {
        packet.qos = (packet.flags >> 1) & 0x03;
        if (body.size() < 2) {
            m_damaged = true;
            return std::nullopt;
        }
        std::size_t topicLength = (static_cast<std::size_t>(body[0]) << 8) | body[1];
        // Offset of the payload: a 3-byte topic at QoS 1 gives 2 + 3 + 2 = 7. A body of exactly
        // that size has an empty payload.
        std::size_t at = 2 + topicLength + (packet.qos > 0 ? 2 : 0);
        // This bound must hold before the topic, packet id and payload are read below. QoS 3 fits
        // the two bits but is not a valid level.
        if (packet.qos > 2 || at > body.size()) {
            m_damaged = true;
            return std::nullopt;
        }
        packet.topic.assign(body.begin() + 2, body.begin() + static_cast<std::ptrdiff_t>(2 + topicLength));
        if (packet.qos > 0)
            packet.packetId = static_cast<std::uint16_t>((body[2 + topicLength] << 8) | body[3 + topicLength]);
        packet.payload.assign(body.begin() + static_cast<std::ptrdiff_t>(at), body.end());
    }
    return packet;
}
