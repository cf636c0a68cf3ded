// Voices are sums of a few harmonics (or a two-operator FM pair for bells)
// under an attack-decay-release envelope. In a wrapping buffer every sample
// past the end lands at the start, so a loop's tails feed its beginning.
#include "tools/assetgen/ui/Synth.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace assetgen::ui {

// Synthesises sounds one sample at a time and sums them into an interleaved float buffer. Each
// generator turns its start and length into frames, computes its waveform and hands the result to
// add(), which alone decides whether a frame wraps, is dropped or is mixed in. snare(), hat() and
// noiseSweep() share the m_noise state, so reordering those calls changes the noise, while the
// same sequence always repeats it. Sums may exceed 1, so normalize() belongs after the last
// generator. Pitches come from note 69 at 440 Hz, doubling every 12 notes: 81 gives 880 Hz.
double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// The frame count is rounded, so 0.09 s at 44100 Hz gives 3969 frames. m_samples is sized from
// m_frames, which therefore has to stay declared before it in the class.
SoundBuffer::SoundBuffer(int rate, int channels, double seconds, bool wrap)
    : m_rate(rate), m_channels(channels), m_frames(static_cast<std::size_t>(std::llround(seconds * rate))),
      m_wrap(wrap), m_samples(m_frames * channels, 0.0f) {}

void SoundBuffer::add(long long frame, float left, float right) {
    if (m_wrap) {
        const long long n = static_cast<long long>(m_frames);
        // The remainder of a negative number is negative in C++, hence the second step. With 100
        // frames, -1 becomes 99 and 250 becomes 50. A wrapping buffer needs at least one frame.
        frame = ((frame % n) + n) % n;
    } else if (frame < 0 || frame >= static_cast<long long>(m_frames)) {
        return;
    }
    const std::size_t i = static_cast<std::size_t>(frame) * m_channels;
    if (m_channels == 1) {
        // Mono takes the average of both sides, so a drum sent equally to both keeps its level,
        // while a centred note arrives at about 0.707 of its gain.
        m_samples[i] += 0.5f * (left + right);
    } else {
        m_samples[i] += left;
        m_samples[i + 1] += right;
    }
}

namespace {

// Equal-power panning: the left and right gains for pan -1 (left) .. 1 (right).
std::pair<double, double> panned(double gain, double pan) {
    // The squares of the two gains add up to gain squared, so loudness holds as pan moves: 0 gives
    // 0.707 on each side, 1 gives 0 and 1. A pan outside -1..1 would take the root of a negative
    // number.
    return {gain * std::sqrt(0.5 * (1 - pan)), gain * std::sqrt(0.5 * (1 + pan))};
}

} // namespace

void SoundBuffer::note(double start, double length, double freq, Voice voice, double gain, double pan, double endFreq,
                       double attack, double release) {
    const double total = length + release;
    const long long first = std::llround(start * m_rate);
    const long long count = std::llround(total * m_rate);
    const auto [leftGain, rightGain] = panned(gain, pan);
    double phase = 0, modPhase = 0;
    for (long long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / m_rate;
        // The glide is exponential, so equal times cover equal musical intervals: 220 to 880 Hz
        // over 0.5 s passes 440 Hz at 0.25 s. The min holds the end pitch during the release.
        const double f = endFreq > 0 ? freq * std::pow(endFreq / freq, std::min(1.0, t / length)) : freq;
        // Phase is accumulated instead of computed as frequency times time, so a changing
        // frequency bends the wave without jumps.
        phase += 2 * M_PI * f / m_rate;
        double env = t < attack ? t / attack : 1.0;
        if (t > length)
            env *= std::max(0.0, 1.0 - (t - length) / release);
        double s = 0;
        switch (voice) {
        case Voice::Sine:
            s = std::sin(phase);
            break;
        case Voice::Soft:
            s = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
            env *= 0.75 + 0.25 * std::exp(-t * 4);
            break;
        case Voice::Square:
            // The first four odd harmonics at 1/n strength approximate a square wave while leaving
            // out the higher ones.
            s = std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5 + std::sin(7 * phase) / 7;
            s *= 0.8;
            break;
        case Voice::Pluck:
            // The upper harmonics fade faster than the fundamental, so the tone starts bright and
            // dulls as it rings.
            s = std::sin(phase) + 0.5 * std::exp(-t * 12) * std::sin(2 * phase) +
                0.25 * std::exp(-t * 20) * std::sin(3 * phase);
            env *= std::exp(-t * 3.5);
            break;
        case Voice::Bell:
            // The modulator runs at 3.5 times the note, and this non-integer ratio adds partials
            // off the harmonic series. Their strength decays with the 2.2 factor, leaving a nearly
            // pure tone.
            modPhase += 2 * M_PI * f * 3.5 / m_rate;
            s = std::sin(phase + 2.2 * std::exp(-t * 6) * std::sin(modPhase));
            env *= std::exp(-t * 4);
            break;
        case Voice::Bass:
            s = std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
            env *= 0.6 + 0.4 * std::exp(-t * 6);
            break;
        case Voice::Brass: {
            // Harmonics above the fundamental fade in over the first 0.05 s, so the tone opens up
            // after its attack.
            const double bright = std::min(1.0, t / 0.05);
            s = std::sin(phase) + 0.6 * bright * std::sin(2 * phase) + 0.4 * bright * std::sin(3 * phase) +
                0.2 * bright * std::sin(4 * phase);
            s *= 0.6;
            break;
        }
        }
        const double v = s * env;
        add(first + k, static_cast<float>(v * leftGain), static_cast<float>(v * rightGain));
    }
}

void SoundBuffer::kick(double start, double gain) {
    const long long first = std::llround(start * m_rate);
    const long long count = std::llround(0.3 * m_rate);
    double phase = 0;
    for (long long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / m_rate;
        // The pitch drops from 155 Hz towards 45 Hz, which gives the thump. The 2 ms ramp below
        // avoids a click at the start.
        phase += 2 * M_PI * (45 + 110 * std::exp(-t * 30)) / m_rate;
        const double v = std::sin(phase) * std::exp(-t * 9) * gain * std::min(1.0, t / 0.002);
        add(first + k, static_cast<float>(v), static_cast<float>(v));
    }
}

void SoundBuffer::snare(double start, double gain) {
    const long long first = std::llround(start * m_rate);
    const long long count = std::llround(0.22 * m_rate);
    double low = 0;
    for (long long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / m_rate;
        m_noise = m_noise * 1664525u + 1013904223u;
        // The top 24 bits of the generator are mapped to -1 up to just under 1.
        const double n = (m_noise >> 8) / 8388608.0 - 1.0;
        low += 0.5 * (n - low);
        const double v =
            ((n - low) * 0.8 * std::exp(-t * 18) + 0.5 * std::sin(2 * M_PI * 190 * t) * std::exp(-t * 25)) * gain *
            std::min(1.0, t / 0.001);
        add(first + k, static_cast<float>(v), static_cast<float>(v));
    }
}

void SoundBuffer::hat(double start, double gain, bool open) {
    const long long first = std::llround(start * m_rate);
    // The lengths fit the decay rates: open falls to about 1.5 percent at 0.3 s and closed to
    // under 1 percent at 0.08 s, so cutting there is barely audible.
    const double decay = open ? 14 : 60;
    const long long count = std::llround((open ? 0.3 : 0.08) * m_rate);
    double prev = 0;
    for (long long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / m_rate;
        m_noise = m_noise * 1664525u + 1013904223u;
        const double n = (m_noise >> 8) / 8388608.0 - 1.0;
        const double high = n - prev; // first difference: a crude high-pass
        prev = n;
        const double v = high * 0.5 * std::exp(-t * decay) * gain;
        add(first + k, static_cast<float>(v * 0.8), static_cast<float>(v));
    }
}

void SoundBuffer::noiseSweep(double start, double length, double fromBright, double toBright, double gain, double pan) {
    const long long first = std::llround(start * m_rate);
    const long long count = std::llround(length * m_rate);
    const auto [leftGain, rightGain] = panned(gain, pan);
    double low = 0, band = 0;
    for (long long k = 0; k < count; ++k) {
        const double u = static_cast<double>(k) / count;
        m_noise = m_noise * 1664525u + 1013904223u;
        const double n = (m_noise >> 8) / 8388608.0 - 1.0;
        const double a = fromBright + (toBright - fromBright) * u; // one-pole coefficient, 0..1
        low += a * (n - low);
        // Filtering the low-passed noise again and subtracting it leaves a band that moves up as
        // the coefficient grows. The half-sine envelope is zero at the start and near zero at the
        // end, so no attack or release is needed.
        band += a * (low - band);
        const double env = std::sin(M_PI * u);
        const double v = (low - band) * 3.0 * env;
        add(first + k, static_cast<float>(v * leftGain), static_cast<float>(v * rightGain));
    }
}

void SoundBuffer::normalize(double peak) {
    float maxValue = 0;
    for (float s : m_samples)
        maxValue = std::max(maxValue, std::fabs(s));
    // Silence stays as it is, since there is no peak to divide by. Otherwise the mix is scaled up
    // or down: a peak of 1.6 with a target of 0.8 halves every sample.
    if (maxValue <= 0)
        return;
    const float scale = static_cast<float>(peak / maxValue);
    for (float& s : m_samples)
        s *= scale;
}

} // namespace assetgen::ui
