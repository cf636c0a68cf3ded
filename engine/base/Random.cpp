/*
 * Draws integers and floats from one 64-bit Mersenne Twister, so seeding it with the same value
 * repeats the sequence.
 */
#include "engine/base/Random.h"

namespace engine {

Random& Random::shared() {
    static Random random;
    return random;
}

void Random::seed(std::uint64_t value) {
    m_engine.seed(value);
}

int Random::nextInt(int low, int high) {
    // An empty or reversed range gives low without using up a draw.
    if (high <= low)
        return low;
    std::uniform_int_distribution<int> dist(low, high);
    return dist(m_engine);
}

float Random::nextFloat() {
    // 24 random bits give every float step in [0, 1) without ever reaching 1.
    return static_cast<float>(m_engine() >> 40) / static_cast<float>(1u << 24);
}

float Random::nextFloat(float low, float high) {
    return low + (high - low) * nextFloat();
}

float Random::nextMinus1To1() {
    // Maps 0 to -1 and 0.5 to 0.
    return nextFloat() * 2.0f - 1.0f;
}

} // namespace engine
