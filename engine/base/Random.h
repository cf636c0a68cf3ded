// The shared random generator: one seedable stream for the whole process.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static Random& shared();

    void seed(std::uint64_t value);
    // Uniform integer in [low, high], both ends included.
    int nextInt(int low, int high);
    // Uniform float in [0, 1).
    float nextFloat();
    // Uniform float in [low, high).
    float nextFloat(float low, float high);
    // Uniform float in [-1, 1), as particle variances use.
    float nextMinus1To1();
    std::mt19937_64& engine() { return m_engine; }

private:
    std::mt19937_64 m_engine{5489u};
};

} // namespace engine
