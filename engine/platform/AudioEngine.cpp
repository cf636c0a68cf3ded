// Selects the audio backend lazily so headless runs never open a sound device.
#include "engine/platform/AudioEngine.h"

#include "engine/platform/RecordingAudio.h"
#include "engine/platform/SdlMixerAudio.h"

namespace engine {

namespace {
AudioEngine* s_instance = nullptr;
// Lives outside the instance, so it can be set before the first getInstance() and survives
// destroyInstance().
bool s_headless = false;
} // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!s_instance)
        s_instance = new AudioEngine();
    return s_instance;
}

void AudioEngine::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void AudioEngine::setHeadless(bool headless) {
    s_headless = headless;
}

bool AudioEngine::isHeadless() {
    return s_headless;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Tests the member rather than calling getBackend(), which would create a backend merely to
    // stop it.
    if (m_backend) {
        m_backend->stopAllEffects();
        m_backend->stopMusic(true);
    }
    m_backend = std::move(backend);
}

AudioBackend* AudioEngine::getBackend() {
    if (!m_backend) {
        // The flag is read only when a backend is created; changing it later leaves an existing
        // backend in place.
        if (s_headless)
            m_backend = std::make_unique<RecordingAudio>();
        else
            m_backend = std::make_unique<SdlMixerAudio>();
    }
    return m_backend.get();
}

} // namespace engine
