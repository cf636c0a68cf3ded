// Sound file writing (Ogg Vorbis through libvorbis, 16-bit PCM WAV) and
// decoding for the checks.
#pragma once

#include "tools/assetgen/ui/Synth.h"

#include <string>
#include <vector>

namespace assetgen::ui {

struct DecodedAudio {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved, -1..1
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
    double seconds() const { return rate ? static_cast<double>(frames()) / rate : 0; }
};

// quality is libvorbis' VBR quality (-0.1 .. 1). The stream serial is fixed,
// so the same buffer always gives the same bytes.
bool writeOggVorbis(const SoundBuffer& buffer, float quality, const std::string& path);
bool writeWav16(const SoundBuffer& buffer, const std::string& path);

bool decodeOggVorbis(const std::string& path, DecodedAudio& audio, std::string& error);
bool decodeWav16(const std::string& path, DecodedAudio& audio, std::string& error);

} // namespace assetgen::ui
