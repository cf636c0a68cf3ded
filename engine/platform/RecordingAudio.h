// An audio backend that plays nothing and records every call in order, for
// headless runs and for tests that assert what would have been heard.
#pragma once

#include "engine/platform/AudioBackend.h"

#include <string>
#include <vector>

namespace engine {

class RecordingAudio : public AudioBackend {
public:
    struct Call {
        std::string operation; // "preloadMusic", "playMusic", "stopMusic", "pauseMusic", "resumeMusic",
                               // "preloadEffect", "playEffect", "stopAllEffects"
        std::string file;
        bool loop = false;
        float pitch = 1.0f;
        float pan = 0.0f;
        float gain = 1.0f;
        bool operator==(const Call&) const = default;
    };

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return m_musicPlaying; }

    void preloadEffect(const std::string& file) override;
    int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;

    const std::vector<Call>& calls() const { return m_calls; }
    // Calls as short lines ("playMusic sound/01.ogg loop"), convenient to compare.
    std::vector<std::string> describe() const;
    void clear() { m_calls.clear(); }
    const std::string& currentMusic() const { return m_music; }
    bool isMusicPaused() const { return m_musicPaused; }

private:
    std::vector<Call> m_calls;
    std::string m_music;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    int m_nextEffectId = 1;
};

} // namespace engine
