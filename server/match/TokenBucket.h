// A rate limit: up to burst at once, then perSecond. Starts full at its first use.
#pragma once

namespace match {

struct TokenBucket {
    double tokens = -1; // below 0: not used yet
    double at = 0;

    // Takes one token at now when there is one; false when the limit is reached.
    bool take(double now, double burst, double perSecond);
    void refill(double now, double burst) {
        tokens = burst;
        at = now;
    }
};

} // namespace match
