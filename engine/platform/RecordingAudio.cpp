// Keeps the music state a real player would have so callers asking
// isMusicPlaying() see the same answers as with sound.
#include "engine/platform/RecordingAudio.h"

#include <cstdio>

namespace engine {

void RecordingAudio::preloadMusic(const std::string& file) {
    m_calls.push_back({"preloadMusic", file});
}

// Starting a track replaces the current one and ends a pause, so the new track is not paused even
// if the old one was.
void RecordingAudio::playMusic(const std::string& file, bool loop) {
    m_calls.push_back({"playMusic", file, loop});
    m_music = file;
    m_musicPlaying = true;
    m_musicPaused = false;
}

// The release flag is recorded in the file field, so describe gives "stopMusic release". m_music
// is kept, and currentMusic() still names the stopped track.
void RecordingAudio::stopMusic(bool releaseData) {
    m_calls.push_back({"stopMusic", releaseData ? "release" : ""});
    m_musicPlaying = false;
    m_musicPaused = false;
}

void RecordingAudio::pauseMusic() {
    m_calls.push_back({"pauseMusic", ""});
    // Pausing without music has no effect on the state. m_musicPlaying stays true during a pause,
    // so isMusicPlaying() does too.
    if (m_musicPlaying)
        m_musicPaused = true;
}

void RecordingAudio::resumeMusic() {
    m_calls.push_back({"resumeMusic", ""});
    // Only lifts a pause; after stopMusic this does not start the track again.
    m_musicPaused = false;
}

void RecordingAudio::preloadEffect(const std::string& file) {
    m_calls.push_back({"preloadEffect", file});
}

int RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    m_calls.push_back({"playEffect", file, loop, pitch, pan, gain});
    // Ids start at 1 and keep counting after stopAllEffects() and clear(), so a recorder does not
    // hand out an id twice in ordinary use.
    return m_nextEffectId++;
}

void RecordingAudio::stopAllEffects() {
    m_calls.push_back({"stopAllEffects", ""});
}

std::vector<std::string> RecordingAudio::describe() const {
    std::vector<std::string> lines;
    for (const Call& call : m_calls) {
        std::string line = call.operation;
        if (!call.file.empty())
            line += " " + call.file;
        if (call.operation == "playMusic" && call.loop)
            line += " loop";
        if (call.operation == "playEffect") {
            char buffer[96];
            // An unlooped effect with default values reads "playEffect a.wav pitch=1.00 pan=0.00
            // gain=1.00". snprintf cuts off text that would exceed the buffer.
            std::snprintf(buffer, sizeof buffer, "%s pitch=%.2f pan=%.2f gain=%.2f", call.loop ? " loop" : "",
                          static_cast<double>(call.pitch), static_cast<double>(call.pan),
                          static_cast<double>(call.gain));
            line += buffer;
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace engine
