// The SDL_mixer backend: one music stream and mixed effect channels.
#pragma once

#include "engine/platform/AudioBackend.h"

#include <map>
#include <set>
#include <string>
#include <utility>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlMixerAudio : public AudioBackend {
public:
    SdlMixerAudio();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    // False when no sound device could be opened; calls then play nothing
    // but the music state is still kept.
    bool hasDevice() const { return m_open; }

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;

    void preloadEffect(const std::string& file) override;
    int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;

private:
    Mix_Music* music(const std::string& file);
    Mix_Chunk* chunk(const std::string& file);
    Mix_Chunk* pitchedChunk(const std::string& file, float pitch);

    bool m_open = false;
    bool m_musicStarted = false;
    std::string m_currentMusic;
    std::map<std::string, Mix_Music*> m_music;
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::map<std::pair<std::string, int>, Mix_Chunk*> m_pitched; // keyed by pitch in thousandths
    // Files that were missing or did not decode: warned about once, never read again.
    std::set<std::string> m_brokenMusic;
    std::set<std::string> m_brokenEffects;
};

} // namespace engine
