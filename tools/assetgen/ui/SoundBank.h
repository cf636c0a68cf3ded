// The game's sounds: three looping music tracks and the short effects, each
// rendered by the synthesiser for its role.
#pragma once

#include "tools/assetgen/ui/Synth.h"

#include <functional>
#include <string>
#include <vector>

namespace assetgen::ui {

struct SoundDef {
    std::string path;   // "sound/01.ogg"; ".wav" files are written as PCM
    std::string role;   // what the game plays it for
    bool music = false; // loops; must join without a click
    double minSeconds = 0;
    double maxSeconds = 0;
    std::function<SoundBuffer()> render;
};

std::vector<SoundDef> allSounds();

// The music tracks, composed from a seed.
SoundBuffer composeMenuMusic();
SoundBuffer composePlayMusic();
SoundBuffer composeMultiMusic();

// "" when the file decodes, lasts within the def's range and, for music,
// joins its end to its start without a jump.
std::string verifySoundFile(const SoundDef& def, const std::string& fullPath);
// The size of the jump at the loop seam relative to the track's typical
// sample-to-sample step; about 1 for a seamless loop.
double loopSeamRatio(const std::vector<float>& interleaved, int channels);

} // namespace assetgen::ui
