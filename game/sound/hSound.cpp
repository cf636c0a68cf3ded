// Sound through the engine's audio player, which picks the real mixer or the
// recording stand-in.
#include "game/sound/hSound.h"

#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"

#include <cstdio>

namespace {
hSound* s_instance = nullptr;
}

hSound* hSound::sharedInstand() {
    if (!s_instance) {
        s_instance = new hSound();
        s_instance->init();
    }
    return s_instance;
}

// Creates nothing, so unlike sharedInstand it can return null.
hSound* hSound::existingInstance() {
    return s_instance;
}

void hSound::destroyInstance() {
    // The pointer is not cleared here but in the destructor, so it stays valid while someone else
    // still holds a reference.
    if (s_instance)
        s_instance->release();
}

hSound::~hSound() {
    if (s_instance == this)
        s_instance = nullptr;
}

bool hSound::init() {
    m_sNowBgName.clear();
    m_bSoundOn = true;
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    for (const char* music : {"sound/01.ogg", "sound/02.ogg", "sound/03.ogg"})
        audio->preloadBackgroundMusic(music);
    for (int effect = 4; effect <= 16; ++effect) {
        char name[16];
        // Two digits with a leading zero: 4 gives "sound/04.ogg", 12 characters plus the
        // terminator, which fits the 16 bytes.
        std::snprintf(name, sizeof name, "sound/%02d.ogg", effect);
        audio->preloadEffect(name);
    }
    return true;
}

void hSound::Sound_Effect(const std::string& file) {
    ENGINE_LOG_DEBUG("Sound_Effect %s", file.c_str());
    if (!m_bSoundOn)
        return;
    engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void hSound::Sound_StartBg(const std::string& file) {
    ENGINE_LOG_DEBUG("Sound_StartBg %s", file.c_str());
    if (!m_bSoundOn)
        return;
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    // The name alone can't tell whether music is running, because it outlives Sound_StopBg. Asking
    // the player first lets the same file start again after a stop.
    if (audio->isBackgroundMusicPlaying()) {
        if (file == m_sNowBgName)
            return;
        audio->stopBackgroundMusic(false);
    }
    m_sNowBgName = file;
    audio->playBackgroundMusic(file, true);
}

void hSound::Sound_StopBg() {
    // Does not look at m_bSoundOn, so music can still be stopped after the option is switched off.
    engine::AudioEngine::getInstance()->stopBackgroundMusic(false);
}
