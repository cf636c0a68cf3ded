// Loop composer: a four-chord progression with pad, bass, arpeggio, drums and
// a melody built from repeated two-bar motifs. The buffer wraps, so the loop
// point is seamless.
#include "tools/assetgen/common/Rng.h"
#include "tools/assetgen/ui/SoundBank.h"

#include <array>
#include <vector>

namespace assetgen::ui {
namespace {

// Renders looping background music from a handful of numbers. A TrackStyle holds tempo, key,
// chords and mix levels. compose first draws two melody motifs from the seeded generator, then
// walks the bars and adds pad, bass, arpeggio, drums and melody for each bar to one buffer. The
// pitches are scale degrees that scaleNote turns into MIDI notes, so a progression works in major
// and minor alike. The public functions only fill in a style and call compose.
struct TrackStyle {
    double bpm = 120;
    int bars = 12;
    int root = 60; // MIDI note of the key
    bool minor = false;
    std::array<int, 4> progression{{0, 5, 3, 4}}; // scale degrees, one per bar
    Voice lead = Voice::Pluck;
    double leadGain = 0.22;
    bool drivingBass = false;
    bool snare = true;
    double drumGain = 0.5;
    std::uint64_t seed = 1;
};

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// Floors the division, so degrees below 0 land in the octave beneath and the table index stays
// within 0 to 6. With root 60 in major, degree 9 gives octave 1 and d 2, hence 76; degree -1 gives
// octave -1 and d 6, hence 59.
int scaleNote(const TrackStyle& s, int degree) {
    const int* scale = s.minor ? kMinor : kMajor;
    const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    const int d = degree - octave * 7;
    return s.root + 12 * octave + scale[d];
}

// Rhythms of one bar in eighths: 1 = a note starts, 0 = it holds or rests.
const int kRhythms[4][8] = {
    {1, 0, 1, 1, 1, 0, 1, 0},
    {1, 1, 1, 0, 1, 0, 0, 0},
    {1, 0, 0, 1, 1, 1, 1, 0},
    {1, 0, 1, 0, 1, 0, 1, 1},
};

SoundBuffer compose(const TrackStyle& s) {
    const double beat = 60.0 / s.bpm, bar = 4 * beat, eighth = beat / 2;
    SoundBuffer buffer(44100, 2, s.bars * bar, true);
    Rng rng(s.seed);

    // Two-bar motifs as scale-degree offsets from the chord root.
    std::vector<std::vector<int>> motifs;
    for (int m = 0; m < 2; ++m) {
        std::vector<int> motif;
        int degree = rng.range(2, 4);
        for (int i = 0; i < 16; ++i) {
            // The walk moves before it stores, so the starting degree itself is not a note. The
            // clamp keeps offsets within one octave above the chord root.
            degree += rng.range(-2, 2);
            degree = std::max(0, std::min(7, degree));
            motif.push_back(degree);
        }
        motifs.push_back(motif);
    }
    const int form[6] = {0, 0, 1, 0, 1, 1};

    for (int b = 0; b < s.bars; ++b) {
        const double t0 = b * bar;
        const int chord = s.progression[b % 4];
        // Pad: the chord, held through the bar.
        for (int k = 0; k < 3; ++k)
            buffer.note(t0, bar * 0.95, midiToHz(scaleNote(s, chord + 2 * k)), Voice::Soft, 0.07, (k - 1) * 0.4, 0,
                        0.08, 0.4);
        // Bass.
        const double bassHz = midiToHz(scaleNote(s, chord) - 24);
        // The driving bass plays all eight eighths and jumps an octave on the fourth and eighth,
        // by doubling the frequency.
        if (s.drivingBass) {
            for (int e = 0; e < 8; ++e)
                buffer.note(t0 + e * eighth, eighth * 0.7, e % 4 == 3 ? bassHz * 2 : bassHz, Voice::Bass, 0.22, 0, 0,
                            0.004, 0.05);
        } else {
            buffer.note(t0, beat * 1.6, bassHz, Voice::Bass, 0.26, 0, 0, 0.006, 0.1);
            buffer.note(t0 + 2 * beat, beat * 0.8, bassHz, Voice::Bass, 0.22, 0, 0, 0.006, 0.1);
            buffer.note(t0 + 3 * beat, beat * 0.8, midiToHz(scaleNote(s, chord + 4) - 24), Voice::Bass, 0.2, 0, 0,
                        0.006, 0.1);
        }
        // Arpeggio in sixteenths over the chord.
        for (int i = 0; i < 16; ++i) {
            static const int up[8] = {0, 2, 4, 7, 9, 7, 4, 2};
            buffer.note(t0 + i * eighth / 2, eighth * 0.4, midiToHz(scaleNote(s, chord + up[i % 8]) + 12), Voice::Pluck,
                        0.05, i % 2 ? 0.5 : -0.5, 0, 0.002, 0.06);
        }
        // Drums.
        for (int q = 0; q < 4; ++q) {
            if (q % 2 == 0 || s.drivingBass)
                buffer.kick(t0 + q * beat, s.drumGain * (q == 0 ? 1.0 : 0.85));
            if (s.snare && q % 2 == 1)
                buffer.snare(t0 + q * beat, s.drumGain * 0.55);
        }
        for (int e = 0; e < 8; ++e)
            buffer.hat(t0 + e * eighth, s.drumGain * (e % 2 ? 0.35 : 0.5), e == 7);
        // Melody: rests in the last two bars of every six, so the phrase breathes.
        if (b % 6 >= 4 && b % 2 == 1)
            continue;
        // A motif spans two bars, hence b / 2; odd bars read its second half below. Bars where b %
        // 6 is 5 do not get here, so bars 5 and 11 have no melody.
        const std::vector<int>& motif = motifs[form[(b / 2) % 6]];
        // The b / 4 term shifts the pattern by one every four bars, so a returning chord meets a
        // new rhythm: bars 0 to 3 use rows 0, 1, 2, 3 and bars 4 to 7 use rows 1, 2, 3, 0.
        const int* rhythm = kRhythms[(b + (b / 4)) % 4];
        for (int e = 0; e < 8; ++e) {
            if (!rhythm[e])
                continue;
            int len = 1;
            // Extends the note over the zeros that follow, up to the end of the bar. In row 1 the
            // start at eighth 4 gets len 4.
            while (e + len < 8 && !rhythm[e + len])
                ++len;
            const int degree = chord + motif[(b % 2) * 8 + e];
            buffer.note(t0 + e * eighth, len * eighth * 0.9, midiToHz(scaleNote(s, degree) + 12), s.lead, s.leadGain,
                        0.1, 0, 0.01, 0.12);
        }
    }
    buffer.normalize(0.72);
    return buffer;
}

} // namespace

SoundBuffer composeMenuMusic() {
    TrackStyle s;
    s.bpm = 112;
    s.bars = 12; // 25.7 s
    s.root = 62;
    s.progression = {{0, 4, 5, 3}};
    s.lead = Voice::Bell;
    s.leadGain = 0.2;
    s.snare = false;
    s.drumGain = 0.35;
    s.seed = 101;
    return compose(s);
}

SoundBuffer composePlayMusic() {
    TrackStyle s;
    s.bpm = 126;
    s.bars = 12; // 22.9 s
    s.root = 60;
    s.progression = {{0, 5, 3, 4}};
    s.lead = Voice::Pluck;
    s.leadGain = 0.26;
    s.drumGain = 0.45;
    s.seed = 202;
    return compose(s);
}

SoundBuffer composeMultiMusic() {
    TrackStyle s;
    s.bpm = 140;
    // A multiple of four, so the progression is complete when the loop wraps. The motif form
    // starts again after bar 11, so the last four bars play motif 0.
    s.bars = 16; // 27.4 s
    s.root = 57;
    s.minor = true;
    s.progression = {{0, 5, 2, 6}};
    s.lead = Voice::Square;
    s.leadGain = 0.14;
    s.drivingBass = true;
    s.drumGain = 0.5;
    s.seed = 303;
    return compose(s);
}

} // namespace assetgen::ui
