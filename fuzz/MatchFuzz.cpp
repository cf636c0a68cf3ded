// matchd's referee fed what hostile clients could send: one message per input line, its
// first byte picking one of sixteen clients (the last with a malformed id) and how far the
// clock moves. Room, invitation and
// handle ids are random, so "$R", "$I" and "$H" in a line stand for the last ones that
// client was told; without them the fuzzer would never get past the lobby.
#include "server/match/MatchProtocol.h"
#include "server/match/Referee.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Seen {
    std::string room, invite, handle;
};

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kCount = 16;
    static const std::vector<std::string> kClients = [] {
        std::vector<std::string> ids;
        for (int i = 0; i + 1 < kCount; ++i)
            ids.push_back(std::string(31, '0') + "0123456789abcdef"[i]);
        ids.push_back("not-a-client-id");
        return ids;
    }();
    match::Referee referee(match::Referee::Limits{}, [](const std::string&) {});
    Seen seen[kCount];
    double now = 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        std::string line = input.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        const auto selector = static_cast<unsigned char>(line[0]);
        const int client = selector % kCount;
        now += (selector / kCount) * 4.0; // up to 60 s a line: reaches the ready and forget timeouts
        std::string payload = line.substr(1);
        replaceAll(payload, "$R", seen[client].room);
        replaceAll(payload, "$I", seen[client].invite);
        replaceAll(payload, "$H", seen[(client + 1) % kCount].handle);

        match::Referee::Output out;
        referee.handle(kClients[client], payload, now, out);
        referee.tick(now, out);
        for (const auto& sent : out.messages) {
            for (int i = 0; i < kCount; ++i) {
                if (sent.clientId != kClients[i])
                    continue;
                if (!sent.message.room.empty())
                    seen[i].room = sent.message.room;
                if (!sent.message.invite.empty())
                    seen[i].invite = sent.message.invite;
                if (!sent.message.handle.empty())
                    seen[i].handle = sent.message.handle;
            }
            // What matchd sends must always be something its clients can read back.
            if (!match::decode(match::encode(sent.message), match::kMaxDownPayloadBytes))
                __builtin_trap();
        }
    }
    return 0;
}
