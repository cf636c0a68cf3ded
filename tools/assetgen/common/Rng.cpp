// xoshiro256** seeded through splitmix64: fast, portable, and the same stream
// on every platform.
#include "tools/assetgen/common/Rng.h"

namespace assetgen {
namespace {

// Produces repeatable pseudo-random streams from a 64-bit seed. The constructor expands the seed
// into four state words, and next advances them; the other draws are built on it. The order of
// calls therefore matters, as one extra draw shifts every later value.
std::uint64_t splitmix(std::uint64_t& x) {
    x += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

std::uint64_t hashString(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

Rng::Rng(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (auto& s : m_state)
        s = splitmix(x);
}

Rng::Rng(std::uint64_t seed, std::string_view path) : Rng(seed ^ rotl(hashString(path), 17)) {}

std::uint64_t Rng::next() {
    const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

double Rng::uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53; the largest
    // result stays just below 1.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

double Rng::uniform(double lo, double hi) {
    return lo + (hi - lo) * uniform();
}

int Rng::range(int lo, int hiInclusive) {
    // An empty or reversed range returns lo without using a draw.
    if (hiInclusive <= lo)
        return lo;
    const auto span = static_cast<std::uint64_t>(hiInclusive - lo) + 1;
    return lo + static_cast<int>(next() % span);
}

bool Rng::chance(double probability) {
    return uniform() < probability;
}

Rng Rng::fork(std::string_view label) {
    // Forking uses one draw of the parent, so the same label forked twice gets different seeds.
    return Rng(next() ^ hashString(label));
}

} // namespace assetgen
