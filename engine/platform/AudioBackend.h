// What the audio engine asks of a backend: SDL_mixer playing sound, or the
// recording stand-in used headless.
#pragma once

#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Music: one stream at a time. Files are resolved through FileUtils.
    virtual void preloadMusic(const std::string& file) = 0;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    // releaseData drops the decoded music; otherwise it stays loaded for the next play.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True while music plays or is paused, as a player that was started and not stopped.
    virtual bool isMusicPlaying() const = 0;

    // Effects: short sounds mixed over the music. pitch 1 is the recorded
    // speed, pan -1 left .. 1 right, gain 0..1. Returns an id, or -1 when
    // nothing could be played.
    virtual void preloadEffect(const std::string& file) = 0;
    virtual int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
};

} // namespace engine
