// Sound roles and their short effects. Effects are mono 44.1 kHz; each is
// shaped after what the player just did (a bright chime for a find, a dull
// buzz for a miss, fanfares for results).
#include "tools/assetgen/ui/SoundBank.h"

#include "tools/assetgen/ui/AudioFiles.h"

#include <algorithm>
#include <cmath>

namespace assetgen::ui {
namespace {

// Renders the short effects, lists all sounds in one table and checks the written files against
// it. An effect function takes a silent mono buffer from effect(), mixes notes, drums or noise
// into it, and normalizes last, because scaling before the mix is complete would leave the final
// peak unknown. allSounds() stores the functions without calling them, so nothing is synthesised
// until a SoundDef's render is invoked. verifySoundFile() later decodes a file and holds it to the
// same SoundDef, using loopSeamRatio() for the music.
constexpr int kRate = 44100;

// The buffer does not wrap, so samples past the end are dropped. A note takes its length plus its
// release: in find() the last one ends at 0.08 + 0.5 + 0.25 = 0.83 s, inside the 0.9 s asked for.
SoundBuffer effect(double seconds) {
    return SoundBuffer(kRate, 1, seconds, false);
}

// The step runs from one note's start to the next, while hold excludes the default 0.08 s release,
// so notes overlap when hold plus release exceeds step. In hint() each note sounds for 0.23 s but
// a new one starts every 0.06 s, which blurs them into a shimmer.
void arpeggio(SoundBuffer& b, double start, double step, std::initializer_list<int> notes, Voice voice, double gain,
              double hold) {
    double t = start;
    for (int n : notes) {
        b.note(t, hold, midiToHz(n), voice, gain);
        t += step;
    }
}

SoundBuffer click() {
    SoundBuffer b = effect(0.09);
    // The values after the gain are pan, end frequency, attack and release. This one falls from
    // 1500 to 700 Hz in 0.03 s and is silent by 0.07 s.
    b.note(0, 0.03, 1500, Voice::Sine, 0.6, 0, 700, 0.001, 0.04);
    b.note(0, 0.01, 3200, Voice::Sine, 0.15, 0, 0, 0.001, 0.02);
    b.normalize(0.7);
    return b;
}

SoundBuffer find() {
    SoundBuffer b = effect(0.9);
    b.note(0, 0.12, midiToHz(88), Voice::Bell, 0.5);
    b.note(0.08, 0.5, midiToHz(95), Voice::Bell, 0.55, 0, 0, 0.005, 0.25);
    b.note(0.08, 0.3, midiToHz(100), Voice::Sine, 0.12, 0, 0, 0.005, 0.2);
    b.normalize(0.8);
    return b;
}

SoundBuffer miss() {
    SoundBuffer b = effect(0.45);
    b.note(0, 0.25, 200, Voice::Square, 0.5, 0, 120, 0.005, 0.12);
    // The second voice is slightly detuned: it starts 3 Hz above the first and ends 2 Hz below it,
    // so the pair beats roughly instead of sounding as one clean tone.
    b.note(0, 0.25, 203, Voice::Square, 0.3, 0, 118, 0.005, 0.12);
    b.normalize(0.75);
    return b;
}

SoundBuffer warning() {
    SoundBuffer b = effect(1.0);
    // Beeps start 0.28 s apart and last 0.17 s with their release, leaving 0.11 s of silence
    // between them. The third ends at 0.73 s.
    for (int i = 0; i < 3; ++i) {
        b.note(i * 0.28, 0.14, 880, Voice::Square, 0.4, 0, 0, 0.004, 0.03);
        b.note(i * 0.28, 0.14, 1320, Voice::Sine, 0.15, 0, 0, 0.004, 0.03);
    }
    b.normalize(0.75);
    return b;
}

SoundBuffer hint() {
    SoundBuffer b = effect(1.0);
    arpeggio(b, 0, 0.06, {79, 83, 86, 91, 95, 98}, Voice::Bell, 0.3, 0.15);
    b.note(0, 0.6, 2000, Voice::Sine, 0.05, 0, 4000, 0.2, 0.2);
    b.normalize(0.75);
    return b;
}

SoundBuffer clearFanfare() {
    SoundBuffer b = effect(1.6);
    arpeggio(b, 0, 0.1, {72, 76, 79}, Voice::Brass, 0.35, 0.09);
    // The chord enters at 0.3 s, the next 0.1 s step after the arpeggio's notes at 0, 0.1 and 0.2
    // s, so it lands on the beat. Bell and kick share that start and must move with it.
    for (int n : {72, 76, 79, 84})
        b.note(0.3, 0.8, midiToHz(n), Voice::Brass, 0.25, 0, 0, 0.01, 0.4);
    b.note(0.3, 0.9, midiToHz(96), Voice::Bell, 0.2, 0, 0, 0.005, 0.3);
    b.kick(0.3, 0.4);
    b.normalize(0.8);
    return b;
}

SoundBuffer failPhrase() {
    SoundBuffer b = effect(1.7);
    const int notes[4] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        const double len = i == 3 ? 0.6 : 0.22;
        const double hz = midiToHz(notes[i]);
        // Only the last note glides, down to 0.94 of its pitch, which is about a semitone. It
        // starts at 0.84 s and ends at 1.69 s, so the 1.7 s buffer has almost no room for a longer
        // tail.
        b.note(i * 0.28, len, hz, Voice::Brass, 0.4, 0, i == 3 ? hz * 0.94 : 0, 0.02, 0.25);
    }
    b.normalize(0.75);
    return b;
}

SoundBuffer resultJingle() {
    SoundBuffer b = effect(1.3);
    arpeggio(b, 0, 0.09, {67, 72, 76, 79, 84}, Voice::Pluck, 0.4, 0.2);
    // The chord starts at 0.45 s, one 0.09 s step after the fifth plucked note at 0.36 s.
    for (int n : {72, 76, 79})
        b.note(0.45, 0.5, midiToHz(n), Voice::Soft, 0.18, 0, 0, 0.02, 0.3);
    b.normalize(0.75);
    return b;
}

SoundBuffer coin() {
    SoundBuffer b = effect(0.45);
    b.note(0, 0.06, midiToHz(83), Voice::Square, 0.3, 0, 0, 0.002, 0.02);
    b.note(0.07, 0.2, midiToHz(88), Voice::Square, 0.3, 0, 0, 0.002, 0.15);
    b.normalize(0.7);
    return b;
}

SoundBuffer win() {
    SoundBuffer b = effect(1.9);
    arpeggio(b, 0, 0.12, {67, 67, 67}, Voice::Brass, 0.35, 0.08);
    // This note takes the fourth 0.12 s slot after the three repeated ones. The closing chord and
    // bell both end at 1.88 s, just inside the 1.9 s buffer.
    b.note(0.36, 0.3, midiToHz(72), Voice::Brass, 0.4, 0, 0, 0.01, 0.1);
    b.note(0.7, 0.14, midiToHz(76), Voice::Brass, 0.4, 0, 0, 0.01, 0.05);
    for (int n : {72, 76, 79, 84})
        b.note(0.88, 0.7, midiToHz(n), Voice::Brass, 0.25, 0, 0, 0.01, 0.3);
    b.note(0.88, 0.8, midiToHz(96), Voice::Bell, 0.2, 0, 0, 0.005, 0.2);
    b.kick(0.88, 0.5);
    b.snare(0.88, 0.3);
    b.normalize(0.8);
    return b;
}

SoundBuffer lose() {
    SoundBuffer b = effect(1.6);
    const int notes[4] = {69, 65, 64, 57};
    for (int i = 0; i < 4; ++i)
        b.note(i * 0.25, i == 3 ? 0.7 : 0.2, midiToHz(notes[i]), Voice::Soft, 0.4, 0, 0, 0.02, 0.25);
    b.normalize(0.7);
    return b;
}

SoundBuffer popup() {
    SoundBuffer b = effect(0.35);
    b.noiseSweep(0, 0.25, 0.05, 0.5, 0.5);
    b.note(0.12, 0.08, midiToHz(84), Voice::Bell, 0.3, 0, 0, 0.003, 0.1);
    b.normalize(0.7);
    return b;
}

SoundBuffer bubble() {
    SoundBuffer b = effect(0.3);
    b.note(0, 0.08, 300, Voice::Sine, 0.6, 0, 900, 0.003, 0.1);
    b.normalize(0.7);
    return b;
}

SoundBuffer tick() {
    SoundBuffer b = effect(0.03);
    // The whole note lasts 0.023 s, so attack and release are far shorter than the defaults; the
    // default 0.08 s release alone would outlast the buffer.
    b.note(0, 0.008, 2200, Voice::Sine, 0.5, 0, 1800, 0.0005, 0.015);
    b.normalize(0.6);
    return b;
}

SoundBuffer timeBonus() {
    SoundBuffer b = effect(0.9);
    b.note(0, 0.25, 500, Voice::Sine, 0.3, 0, 1500, 0.01, 0.05);
    arpeggio(b, 0.2, 0.07, {84, 88, 91}, Voice::Bell, 0.35, 0.1);
    // Continues the arpeggio by hand, as 0.2 + 3 * 0.07 = 0.41 s, to give the top note a longer
    // hold and release.
    b.note(0.41, 0.3, midiToHz(96), Voice::Bell, 0.4, 0, 0, 0.003, 0.15);
    b.normalize(0.75);
    return b;
}

SoundBuffer swoosh() {
    SoundBuffer b = effect(0.45);
    b.noiseSweep(0, 0.4, 0.02, 0.35, 0.9);
    b.normalize(0.7);
    return b;
}

SoundBuffer gaugeFill() {
    SoundBuffer b = effect(0.7);
    // Both voices climb by a factor of four in the same time, so they keep their 3:2 ratio
    // throughout the glide. The bell enters at 0.48 s, just before the rise stops at 0.5 s.
    b.note(0, 0.5, 220, Voice::Soft, 0.4, 0, 880, 0.02, 0.12);
    b.note(0, 0.5, 330, Voice::Sine, 0.2, 0, 1320, 0.02, 0.12);
    b.note(0.48, 0.05, midiToHz(93), Voice::Bell, 0.3, 0, 0, 0.002, 0.12);
    b.normalize(0.7);
    return b;
}

// Effects share one accepted range, from 0.01 s up to but not including 2 s, and are not music, so
// the seam check skips them. An effect lengthened to 2 s would fail verification.
SoundDef fx(const char* path, const char* role, SoundBuffer (*render)()) {
    return SoundDef{path, role, false, 0.01, 2.0, render};
}

} // namespace

std::vector<SoundDef> allSounds() {
    // The path's extension matters: verifySoundFile() picks its decoder from it, so the one .wav
    // entry must really be written as PCM.
    return {
        SoundDef{"sound/01.ogg", "menu music", true, 20, 60, composeMenuMusic},
        SoundDef{"sound/02.ogg", "single-device play music", true, 20, 60, composePlayMusic},
        SoundDef{"sound/03.ogg", "Multi music", true, 20, 60, composeMultiMusic},
        fx("sound/04.ogg", "button click", click),
        fx("sound/05.ogg", "difference found", find),
        fx("sound/06.ogg", "wrong tap", miss),
        fx("sound/07.ogg", "low time warning", warning),
        fx("sound/08.ogg", "hint", hint),
        fx("sound/09.ogg", "Classic clear", clearFanfare),
        fx("sound/10.ogg", "Classic fail", failPhrase),
        fx("sound/11.ogg", "Time and Two-player result", resultJingle),
        fx("sound/12.ogg", "spare chime", coin),
        fx("sound/13.ogg", "Multi win", win),
        fx("sound/14.ogg", "Multi loss or draw", lose),
        fx("sound/15.ogg", "sliding popup", popup),
        fx("sound/16.ogg", "spare pop", bubble),
        fx("sound/17.wav", "counting tick", tick),
        fx("sound/18.ogg", "time bonus", timeBonus),
        fx("sound/19.ogg", "cover swoosh", swoosh),
        fx("sound/20.ogg", "gauge fill", gaugeFill),
    };
}

// Takes the largest first-to-last jump of any channel and divides it by the largest mean step of
// any channel. For mono samples 0, 0.1, 0.2, 0.3 the jump is 0.3 and the mean step 0.1, giving 3.
double loopSeamRatio(const std::vector<float>& samples, int channels) {
    // Fewer than four frames, or no channels, counts as a broken seam. This also keeps the
    // divisions by channels and by frames - 1 below from being by zero.
    if (channels <= 0 || samples.size() < static_cast<std::size_t>(channels) * 4)
        return 1e9;
    const std::size_t frames = samples.size() / channels;
    double seam = 0, typical = 0;
    for (int c = 0; c < channels; ++c) {
        seam = std::max(seam, static_cast<double>(std::fabs(samples[c] - samples[(frames - 1) * channels + c])));
        double sum = 0;
        for (std::size_t i = 1; i < frames; ++i)
            sum += std::fabs(samples[i * channels + c] - samples[(i - 1) * channels + c]);
        typical = std::max(typical, sum / (frames - 1));
    }
    // A silent or constant track has no steps to compare with, so it yields 0 and passes.
    return typical > 0 ? seam / typical : (seam > 0 ? 1e9 : 0);
}

// Checks run in the order decode, length, seam, and the first failure is returned, since the later
// checks need decoded samples.
std::string verifySoundFile(const SoundDef& def, const std::string& fullPath) {
    DecodedAudio audio;
    std::string error;
    // The size test keeps the subtraction from going below zero. The match is case-sensitive, and
    // any other ending is decoded as Ogg Vorbis.
    const bool wav = fullPath.size() > 4 && fullPath.compare(fullPath.size() - 4, 4, ".wav") == 0;
    if (!(wav ? decodeWav16(fullPath, audio, error) : decodeOggVorbis(fullPath, audio, error)))
        return fullPath + ": " + error;
    const double seconds = audio.seconds();
    // The lower bound is inclusive and the upper exclusive: a music track of exactly 20 s passes,
    // one of exactly 60 s does not.
    if (seconds < def.minSeconds || seconds >= def.maxSeconds) {
        return fullPath + ": lasts " + std::to_string(seconds) + " s, expected " + std::to_string(def.minSeconds) +
               " to " + std::to_string(def.maxSeconds) + " s";
    }
    // A seamless loop steps from its last sample to its first like any other
    // pair of neighbours; a click is a jump many times the usual step.
    if (def.music && loopSeamRatio(audio.samples, audio.channels) > 8)
        return fullPath + ": the loop's end does not join its start";
    return "";
}

} // namespace assetgen::ui
