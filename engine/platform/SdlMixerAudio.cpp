// SDL_mixer playback. Pitch is not a mixer feature, so a pitched effect is a
// resampled copy of the decoded sound, kept for the next play.
#include "engine/platform/SdlMixerAudio.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// Plays music and effects through SDL_mixer, loading each file on first use and caching it under
// the name the caller gave. The constructor sets m_open once the device is ready; without it
// nothing is played, but playMusic and stopMusic still record what was asked for. An effect goes
// from playEffect to pitchedChunk, which takes the decoded sound from chunk() and resamples it
// when the pitch calls for it, while music comes from music(). Both loaders remember the files
// that failed. The maps own the loaded data, so playback must be halted before an entry is freed.
std::string resolve(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty())
        ENGINE_LOG_WARN("AUDIO: cannot find %s", file.c_str());
    return path;
}

#ifndef __EMSCRIPTEN__
void logAlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...) {
    (void)file;
    (void)line;
    (void)function;
    (void)error;
    char text[512];
    std::va_list args;
    va_start(args, format);
    // A message longer than 511 characters is cut to fit the buffer, terminator included.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ENGINE_LOG_DEBUG("AUDIO: ALSA: %s", text);
}

// ALSA's library prints each step of a failed device search on standard error (a machine
// without a sound card, every run); the one line that matters is the mixer's own warning.
// SDL loads the library at run time, so its message hook is found the same way.
void routeAlsaMessagesToTheLog() {
    static bool done = false;
    if (done)
        return;
    // Set before the search, so a machine without the library is not searched again for the next
    // instance.
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa)
        return; // no ALSA, no messages
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler)
        setHandler(&logAlsaMessage);
    // The library stays loaded: the hook must outlive every later use of it.
}
#else
// A browser has no ALSA and cannot load libraries.
void routeAlsaMessagesToTheLog() {}
#endif

} // namespace

// The ALSA hook goes in first because the device search below is what produces the messages. Each
// failing step undoes the ones that succeeded before it, so m_open == false means the destructor
// has nothing to release.
SdlMixerAudio::SdlMixerAudio() {
    routeAlsaMessagesToTheLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENGINE_LOG_WARN("AUDIO: no sound device (%s); playing nothing", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        ENGINE_LOG_WARN("AUDIO: cannot open the mixer (%s); playing nothing", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // This caps how many effects sound at once. With all 16 channels busy, Mix_PlayChannel finds
    // no free one and playEffect returns -1.
    Mix_AllocateChannels(16);
    m_open = true;
}

SdlMixerAudio::~SdlMixerAudio() {
    if (!m_open)
        return;
    // Channels and music stop first, so the mixer no longer reads the data freed below. The two
    // chunk maps can go in either order, as a pitched copy has a sample buffer of its own.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunkData] : m_pitched)
        Mix_FreeChunk(chunkData);
    for (auto& [name, chunkData] : m_chunks)
        Mix_FreeChunk(chunkData);
    for (auto& [name, musicData] : m_music)
        Mix_FreeMusic(musicData);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The returned pointer stays owned by m_music and is valid until stopMusic(true) releases that
// track or the backend is destroyed.
Mix_Music* SdlMixerAudio::music(const std::string& file) {
    auto found = m_music.find(file);
    if (found != m_music.end())
        return found->second;
    if (m_brokenMusic.count(file))
        return nullptr;
    std::string path = resolve(file);
    if (path.empty()) {
        m_brokenMusic.insert(file);
        return nullptr;
    }
    Mix_Music* loaded = Mix_LoadMUS(path.c_str());
    if (!loaded) {
        ENGINE_LOG_WARN("AUDIO: cannot decode %s (%s); it stays silent", file.c_str(), Mix_GetError());
        m_brokenMusic.insert(file);
        return nullptr;
    }
    m_music[file] = loaded;
    return loaded;
}

Mix_Chunk* SdlMixerAudio::chunk(const std::string& file) {
    auto found = m_chunks.find(file);
    if (found != m_chunks.end())
        return found->second;
    // A broken effect is played at every tap; reading and warning once is enough.
    if (m_brokenEffects.count(file))
        return nullptr;
    std::string path = resolve(file);
    if (path.empty()) {
        m_brokenEffects.insert(file);
        return nullptr;
    }
    // Mix_LoadWAV converts the sound to the format the mixer was opened with, which is why
    // pitchedChunk can read its buffer using the values from Mix_QuerySpec.
    Mix_Chunk* loaded = Mix_LoadWAV(path.c_str());
    if (!loaded) {
        ENGINE_LOG_WARN("AUDIO: cannot decode %s (%s); it stays silent", file.c_str(), Mix_GetError());
        m_brokenEffects.insert(file);
        return nullptr;
    }
    m_chunks[file] = loaded;
    return loaded;
}

// Returns null only when the sound itself cannot be loaded. Whatever else prevents a resampled
// copy falls back to the original, which is not stored in m_pitched because m_chunks already owns
// it.
Mix_Chunk* SdlMixerAudio::pitchedChunk(const std::string& file, float pitch) {
    Mix_Chunk* original = chunk(file);
    if (!original)
        return nullptr;
    // Rounding to thousandths lets nearly equal pitches share one copy: 1.25 gives key 1250, while
    // 1.0004 gives 1000 and plays the original. Zero and negative pitches also play the original,
    // so step below is always positive.
    int key = static_cast<int>(std::lround(pitch * 1000.0f));
    if (key == 1000 || key <= 0)
        return original;
    auto found = m_pitched.find({file, key});
    if (found != m_pitched.end())
        return found->second;

    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    if (format != AUDIO_S16SYS || channels <= 0) {
        ENGINE_LOG_WARN("AUDIO: pitch needs 16-bit output; %s plays unpitched", file.c_str());
        return original;
    }
    const auto* source = reinterpret_cast<const std::int16_t*>(original->abuf);
    // A frame is one sample for each channel. In stereo, 4000 bytes are 1000 frames; at key 1250
    // the step is 1.25 and 800 frames come out, so the sound is shorter and higher at the same
    // output rate.
    std::size_t frames = original->alen / (sizeof(std::int16_t) * static_cast<std::size_t>(channels));
    double step = key / 1000.0;
    std::size_t outFrames = static_cast<std::size_t>(static_cast<double>(frames) / step);
    // The interpolation reads two neighbouring frames, and frames - 2 would wrap around for a
    // shorter sound.
    if (frames < 2 || outFrames == 0)
        return original;
    std::size_t bytes = outFrames * static_cast<std::size_t>(channels) * sizeof(std::int16_t);
    auto* target = static_cast<std::int16_t*>(SDL_malloc(bytes));
    if (!target)
        return original;
    for (std::size_t i = 0; i < outFrames; ++i) {
        double position = static_cast<double>(i) * step;
        // Blends the two source frames around position: at step 1.25, i = 3 gives 3.75, so left is
        // 3 and the result lies three quarters of the way to frame 4. The limits matter at the
        // end: with 1000 frames and step 0.5, the last position 999.5 becomes left 998 and
        // fraction 1, which is exactly the last frame.
        std::size_t left = std::min(static_cast<std::size_t>(position), frames - 2);
        double fraction = std::min(position - static_cast<double>(left), 1.0);
        for (int c = 0; c < channels; ++c) {
            double a = source[left * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            double b = source[(left + 1) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            target[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                static_cast<std::int16_t>(a + (b - a) * fraction);
        }
    }
    // The header and the samples both come from SDL_malloc because Mix_FreeChunk releases them
    // with SDL's own allocator.
    auto* pitched = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!pitched) {
        SDL_free(target);
        return original;
    }
    pitched->allocated = 1; // Mix_FreeChunk then frees the buffer too
    pitched->abuf = reinterpret_cast<Uint8*>(target);
    pitched->alen = static_cast<Uint32>(bytes);
    pitched->volume = MIX_MAX_VOLUME;
    m_pitched[{file, key}] = pitched;
    return pitched;
}

void SdlMixerAudio::preloadMusic(const std::string& file) {
    if (m_open)
        music(file);
}

void SdlMixerAudio::playMusic(const std::string& file, bool loop) {
    m_musicStarted = true;
    // Kept after the music stops too, as stopMusic finds the data to release by this name.
    m_currentMusic = file;
    if (!m_open)
        return;
    Mix_Music* data = music(file);
    if (!data)
        return;
    // The count here is the number of plays, so 1 means once; Mix_PlayChannel in playEffect counts
    // extra repeats, so there 0 means once. -1 repeats forever in both.
    if (Mix_PlayMusic(data, loop ? -1 : 1) != 0)
        ENGINE_LOG_WARN("AUDIO: cannot play %s (%s)", file.c_str(), Mix_GetError());
}

void SdlMixerAudio::stopMusic(bool releaseData) {
    m_musicStarted = false;
    if (!m_open)
        return;
    Mix_HaltMusic();
    if (releaseData) {
        auto found = m_music.find(m_currentMusic);
        if (found != m_music.end()) {
            Mix_FreeMusic(found->second);
            // The entry has to go together with the data, or music() would hand out a freed
            // pointer. The next play loads the file again.
            m_music.erase(found);
        }
    }
}

void SdlMixerAudio::pauseMusic() {
    if (m_open)
        Mix_PauseMusic();
}

void SdlMixerAudio::resumeMusic() {
    if (m_open)
        Mix_ResumeMusic();
}

bool SdlMixerAudio::isMusicPlaying() const {
    if (!m_musicStarted)
        return false;
    // Music that could not be loaded or played still counts as started, so
    // callers behave the same with and without a sound device.
    if (!m_open || !m_music.count(m_currentMusic))
        return true;
    // m_musicStarted stays true when a track runs out by itself, so the mixer decides here: a
    // finished track gives false, a paused one true.
    return Mix_PlayingMusic() != 0 || Mix_PausedMusic() != 0;
}

void SdlMixerAudio::preloadEffect(const std::string& file) {
    if (m_open)
        chunk(file);
}

int SdlMixerAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (!m_open)
        return -1;
    Mix_Chunk* data = pitchedChunk(file, pitch);
    if (!data)
        return -1;
    int channel = Mix_PlayChannel(-1, data, loop ? -1 : 0);
    if (channel < 0)
        return -1;
    float clampedGain = std::clamp(gain, 0.0f, 1.0f);
    // Volume belongs to the channel and outlasts the effect, so it is set on each play. A gain of
    // 0.5 gives 64 of 128.
    Mix_Volume(channel, static_cast<int>(std::lround(clampedGain * MIX_MAX_VOLUME)));
    float clampedPan = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the side turned away from: pan 0.5 gives left 128 and right 255, and pan
    // -1 gives left 255 and right 0.
    auto left = static_cast<Uint8>(std::lround(255.0f * (clampedPan > 0 ? 1.0f - clampedPan : 1.0f)));
    auto right = static_cast<Uint8>(std::lround(255.0f * (clampedPan < 0 ? 1.0f + clampedPan : 1.0f)));
    // 255/255 also removes the panning a previous effect left on the channel.
    Mix_SetPanning(channel, left, right);
    return channel;
}

void SdlMixerAudio::stopAllEffects() {
    if (m_open)
        Mix_HaltChannel(-1);
}

} // namespace engine
