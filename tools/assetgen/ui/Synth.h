// A tiny deterministic synthesiser for the game's sounds: voices with
// envelopes, drums and noise, mixed into a buffer that can wrap around so
// music loops without a seam.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen::ui {

enum class Voice { Sine, Soft, Square, Pluck, Bell, Bass, Brass };

class SoundBuffer {
public:
    SoundBuffer(int rate, int channels, double seconds, bool wrap);

    int rate() const { return m_rate; }
    int channels() const { return m_channels; }
    std::size_t frames() const { return m_frames; }
    double seconds() const { return static_cast<double>(m_frames) / m_rate; }
    const std::vector<float>& samples() const { return m_samples; } // interleaved

    // A pitched note: frequency in Hz, an optional glide to `endFreq`
    // (0 = none), attack and release in seconds, pan -1..1.
    void note(double start, double length, double freq, Voice voice, double gain, double pan = 0, double endFreq = 0,
              double attack = 0.005, double release = 0.08);
    void kick(double start, double gain);
    void snare(double start, double gain);
    void hat(double start, double gain, bool open = false);
    // Band-limited noise swept from one brightness to another (a swoosh).
    void noiseSweep(double start, double length, double fromBright, double toBright, double gain, double pan = 0);

    // Scales the mix so its peak is `peak`.
    void normalize(double peak);

private:
    void add(long long frame, float left, float right);

    int m_rate;
    int m_channels;
    std::size_t m_frames;
    bool m_wrap;
    std::vector<float> m_samples;
    std::uint32_t m_noise = 0x12345678u;
};

// Equal-tempered frequency of a MIDI note number.
double midiToHz(double note);

} // namespace assetgen::ui
