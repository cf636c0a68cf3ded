// Deterministic random numbers for the generator: a seed plus a file path
// give the same stream on every machine and thread count.
#pragma once

#include <cstdint>
#include <string_view>

namespace assetgen {

class Rng {
public:
    explicit Rng(std::uint64_t seed);
    // Stream for one file: mixes the global seed with the file's pack path.
    Rng(std::uint64_t seed, std::string_view path);

    std::uint64_t next();
    double uniform();                     // [0, 1)
    double uniform(double lo, double hi); // [lo, hi)
    int range(int lo, int hiInclusive);   // [lo, hi]
    bool chance(double probability);
    // Child stream, independent of later draws from this one.
    Rng fork(std::string_view label);

private:
    std::uint64_t m_state[4];
};

std::uint64_t hashString(std::string_view text); // FNV-1a 64

} // namespace assetgen
