// The engine's audio player: music and effects through the selected backend.
#pragma once

#include "engine/platform/AudioBackend.h"

#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Drops the instance and its backend; the next getInstance() selects again.
    static void destroyInstance();

    // Headless runs (tests, CI, --headless) get the recording backend when no
    // backend was set; otherwise SDL_mixer is opened on first use.
    static void setHeadless(bool headless);
    static bool isHeadless();

    // Installs a backend (the previous one is dropped, its sound stopped).
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend();

    void preloadBackgroundMusic(const std::string& file) { getBackend()->preloadMusic(file); }
    void playBackgroundMusic(const std::string& file, bool loop) { getBackend()->playMusic(file, loop); }
    void stopBackgroundMusic(bool releaseData = false) { getBackend()->stopMusic(releaseData); }
    void pauseBackgroundMusic() { getBackend()->pauseMusic(); }
    void resumeBackgroundMusic() { getBackend()->resumeMusic(); }
    bool isBackgroundMusicPlaying() { return getBackend()->isMusicPlaying(); }

    void preloadEffect(const std::string& file) { getBackend()->preloadEffect(file); }
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f) {
        return getBackend()->playEffect(file, loop, pitch, pan, gain);
    }
    void stopAllEffects() { getBackend()->stopAllEffects(); }

private:
    AudioEngine() = default;
    std::unique_ptr<AudioBackend> m_backend;
};

} // namespace engine
