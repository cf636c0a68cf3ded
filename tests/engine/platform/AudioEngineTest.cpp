// The audio engine's backends: SDL_mixer on SDL's dummy device, and the
// recording stand-in.
#include "engine/platform/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RecordingAudio.h"
#include "engine/platform/SdlMixerAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A mono 16-bit PCM WAV of a 440 Hz tone.
void writeTone(const std::string& path, int sampleRate, double seconds) {
    // 22050 Hz for 0.5 s gives 11025 frames.
    auto frames = static_cast<std::uint32_t>(sampleRate * seconds);
    std::vector<std::int16_t> samples(frames);
    for (std::uint32_t i = 0; i < frames; ++i)
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / sampleRate));
    std::ofstream out(path, std::ios::binary);
    // Copies the number's bytes in host order, which matches WAV's little-endian fields on a
    // little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t dataBytes = frames * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own eight leading bytes: 36 remaining header bytes plus the
    // samples, 22086 for the half-second tone.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The format block takes 16 bytes: PCM, one channel, the sample rate, bytes per second, bytes
    // per frame and bits per sample. The last three must agree with each other, or a decoder
    // misreads the samples.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(sampleRate));
    u32(static_cast<std::uint32_t>(sampleRate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

// Gives each case a temporary folder with one playable tone, makes it the search path and collects
// the log lines. Cases create their backend in the body, so it is gone before teardown deletes the
// files.
class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before a backend opens the device, or SDL would pick a real driver.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        m_dir = std::filesystem::temp_directory_path() / ("diffaro-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir / "sound");
        writeTone((m_dir / "sound/tone.wav").string(), 22050, 0.5);
        engine::FileUtils::getInstance()->setSearchPaths({m_dir.string()});
        engine::setLogSink([this](engine::LogLevel, const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture does.
        engine::setLogSink(nullptr);
        engine::FileUtils::destroyInstance();
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
    std::vector<std::string> m_log;
};

TEST_F(SdlMixerAudioTest, MusicStateFollowsPlayPauseAndStop) {
    engine::SdlMixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.preloadMusic("sound/tone.wav");
    audio.playMusic("sound/tone.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_TRUE(audio.isMusicPlaying()); // paused music is still the current music
    audio.resumeMusic();
    // False stops the music but keeps it loaded, which the replay below relies on.
    audio.stopMusic(false);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("sound/tone.wav", true); // still loaded after a stop
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic(true);
    EXPECT_FALSE(audio.isMusicPlaying());
}

TEST_F(SdlMixerAudioTest, ABrokenOrMissingSoundIsWarnedAboutOnce) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // first play.
    std::ofstream(m_dir / "sound/broken.ogg", std::ios::binary) << "not a sound";
    engine::SdlMixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    for (int play = 0; play < 3; ++play) {
        audio.playEffect("sound/broken.ogg", false, 1.0f, 0.0f, 1.0f);
        audio.playEffect("sound/missing.ogg", false, 1.0f, 0.0f, 1.0f);
        audio.playMusic("sound/broken.ogg", true);
    }
    // Counts the log lines that contain the fragment; the nine calls above should leave only three
    // matching lines.
    auto count = [this](const std::string& fragment) {
        return std::count_if(m_log.begin(), m_log.end(),
                             [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
    };
    EXPECT_EQ(count("cannot decode sound/broken.ogg"), 2) << "once as an effect, once as music";
    EXPECT_EQ(count("cannot find sound/missing.ogg"), 1);
}

TEST_F(SdlMixerAudioTest, EffectsPlayWithPitchPanAndGain) {
    engine::SdlMixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    audio.preloadEffect("sound/tone.wav");
    // 0.5 comes twice, so a pitch that was already used is asked for again.
    for (float pitch : {1.0f, 0.5f, 2.0f, 0.5f}) {
        int channel = audio.playEffect("sound/tone.wav", false, pitch, -1.0f, 0.5f);
        // A channel number starts at 0; -1 would mean that nothing was played.
        EXPECT_GE(channel, 0) << "pitch " << pitch;
    }
    audio.stopAllEffects();
}

TEST_F(SdlMixerAudioTest, MissingFilesAreLoggedAndPlayNothing) {
    engine::SdlMixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    EXPECT_EQ(audio.playEffect("sound/none.ogg", false, 1, 0, 1), -1);
    audio.playMusic("sound/none.ogg", true);
    bool logged = false;
    // The whole line has to match, prefix included; one match from either the effect or the music
    // is enough.
    for (const std::string& line : m_log)
        logged = logged || line == "AUDIO: cannot find sound/none.ogg";
    EXPECT_TRUE(logged);
    // No music was found to play, so this is a release with nothing loaded.
    audio.stopMusic(false);
}

TEST(RecordingAudioTest, RecordsEveryCallInOrderWithItsArguments) {
    engine::RecordingAudio audio;
    audio.preloadMusic("m.ogg");
    audio.playMusic("m.ogg", true);
    audio.pauseMusic();
    EXPECT_TRUE(audio.isMusicPaused());
    audio.resumeMusic();
    EXPECT_EQ(audio.playEffect("e.ogg", false, 1.5f, -0.25f, 0.75f), 1);
    EXPECT_EQ(audio.playEffect("e.ogg", true, 1, 0, 1), 2);
    audio.stopAllEffects();
    audio.stopMusic(true);
    EXPECT_FALSE(audio.isMusicPlaying());
    // The name of the last music stays readable even after a stop with release.
    EXPECT_EQ(audio.currentMusic(), "m.ogg");
    // Numbers are written with two decimals, and "loop" and "release" appear only when their flag
    // is true.
    EXPECT_EQ(audio.describe(),
              (std::vector<std::string>{"preloadMusic m.ogg", "playMusic m.ogg loop", "pauseMusic", "resumeMusic",
                                        "playEffect e.ogg pitch=1.50 pan=-0.25 gain=0.75",
                                        "playEffect e.ogg loop pitch=1.00 pan=0.00 gain=1.00", "stopAllEffects",
                                        "stopMusic release"}));
}

TEST(AudioEngineTest, InstalledBackendReceivesTheCalls) {
    auto backend = std::make_unique<engine::RecordingAudio>();
    // Taken before the move, which empties the unique_ptr. The engine owns the backend from then
    // on, so this pointer is valid only until destroyInstance below.
    engine::RecordingAudio* recording = backend.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(backend));
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->playBackgroundMusic("a.ogg", false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // The defaults for the left-out arguments show up in the record as no loop, pitch 1, pan 0 and
    // gain 1.
    audio->playEffect("b.ogg");
    EXPECT_EQ(recording->describe(),
              (std::vector<std::string>{"playMusic a.ogg", "playEffect b.ogg pitch=1.00 pan=0.00 gain=1.00"}));
    // The engine is shared by the whole process, so the installed backend would otherwise reach
    // later cases.
    engine::AudioEngine::destroyInstance();
}

} // namespace
