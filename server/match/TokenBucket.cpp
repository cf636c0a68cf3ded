#include "server/match/TokenBucket.h"

#include <algorithm>

namespace match {

bool TokenBucket::take(double now, double burst, double perSecond) {
    if (tokens < 0)
        refill(now, burst);
    // A clock that goes back (it never should) refills nothing.
    if (now > at)
        tokens = std::min(burst, tokens + (now - at) * perSecond);
    at = std::max(at, now);
    if (tokens < 1)
        return false;
    tokens -= 1;
    return true;
}

} // namespace match
