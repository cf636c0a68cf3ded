// A notice reads "<unix time>: Client <id> disconnected." and the like. Client
// ids are chosen by clients, so the whole line must match one known wording:
// an id with spaces in it cannot make a line that names another client.
#include "server/match/BrokerNotice.h"

#include "server/match/MatchProtocol.h"

#include <cstddef>

namespace match {

namespace {

struct Wording {
    const char* before;
    const char* after;
};

// mosquitto 2.0's wording for each way a connection ends.
constexpr Wording kLeaveWordings[] = {
    {"Client ", " disconnected."},
    {"Client ", " closed its connection."},
    {"Client ", " has exceeded timeout, disconnecting."},
    {"Client ", " disconnected due to protocol error."},
    {"Client ", " disconnected due to out of memory."},
    {"Socket error on client ", ", disconnecting."},
};

constexpr std::size_t kIdLength = 32;

} // namespace

std::string clientOfLeaveNotice(const std::string& notice) {
    // The timestamp prefix, when the broker adds one.
    std::size_t start = 0;
    if (std::size_t colon = notice.find(": ");
        colon != std::string::npos && colon > 0 && notice.find_first_not_of("0123456789") == colon)
        start = colon + 2;
    std::string line = notice.substr(start);
    for (const Wording& wording : kLeaveWordings) {
        std::string before = wording.before;
        std::string after = wording.after;
        if (line.size() != before.size() + kIdLength + after.size())
            continue;
        if (line.compare(0, before.size(), before) != 0 ||
            line.compare(before.size() + kIdLength, std::string::npos, after) != 0)
            continue;
        std::string id = line.substr(before.size(), kIdLength);
        if (isClientId(id))
            return id;
    }
    return {};
}

} // namespace match
