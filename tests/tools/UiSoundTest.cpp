// Sounds: music decodes, lasts long enough and loops without a click; effects
// are short; the checks catch a seam, a wrong length and a damaged file.
#include "tools/assetgen/common/FileUtil.h"
#include "tools/assetgen/ui/AudioFiles.h"
#include "tools/assetgen/ui/SoundBank.h"

#include "tests/tools/ScratchDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace assetgen::ui;

// Renders sounds from the sound bank, writes them as Ogg Vorbis or WAV into a scratch folder, and
// checks the decoded result or the verdict of verifySoundFile(). Some tests skip the files and
// measure the rendered buffers directly. Loop quality is judged by loopSeamRatio(), with 8.0 as
// the limit between a smooth join and a click.
class UiSounds : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return (m_dir / name).string(); }
    static SoundDef find(const std::string& path) {
        for (auto& s : allSounds())
            if (s.path == path)
                return s;
        // An unknown path marks the test as failed but does not stop it; the caller goes on with
        // an empty definition.
        ADD_FAILURE() << "no sound " << path;
        return {};
    }

    // Must stay declared before m_dir, which is bound to its path: members are initialised in
    // order of declaration.
    const ScratchDir m_scratch{"diffaro_ui_snd"};
    const std::filesystem::path& m_dir = m_scratch.path();
};

TEST_F(UiSounds, MenuMusicDecodesAndLoopsWithoutAJump) {
    const SoundDef def = find("sound/01.ogg");
    ASSERT_TRUE(writeOggVorbis(def.render(), 0.3f, file("01.ogg")));
    DecodedAudio audio;
    std::string error;
    ASSERT_TRUE(decodeOggVorbis(file("01.ogg"), audio, error)) << error;
    EXPECT_EQ(audio.channels, 2);
    EXPECT_GE(audio.seconds(), 20.0);
    // The last sample runs into the first like neighbouring samples do.
    EXPECT_LT(loopSeamRatio(audio.samples, audio.channels), 8.0);
    for (int c = 0; c < audio.channels; ++c) {
        const float first = audio.samples[c];
        // Samples are interleaved, so in a stereo track of 100 frames the last left sample is at
        // 198 and the last right one at 199.
        const float last = audio.samples[(audio.frames() - 1) * audio.channels + c];
        EXPECT_NEAR(first, last, 0.05f);
    }
    EXPECT_EQ(verifySoundFile(def, file("01.ogg")), "");
}

TEST_F(UiSounds, EveryMusicTrackIsLongAndEveryEffectShort) {
    for (const SoundDef& def : allSounds()) {
        const SoundBuffer buffer = def.render();
        if (def.music) {
            EXPECT_GE(buffer.seconds(), 20.0) << def.path;
            EXPECT_LT(loopSeamRatio(buffer.samples(), buffer.channels()), 8.0) << def.path;
        } else {
            EXPECT_LT(buffer.seconds(), 2.0) << def.path;
        }
        float peak = 0;
        for (float s : buffer.samples())
            peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.3f) << def.path << " is nearly silent";
        EXPECT_LE(peak, 1.0f) << def.path << " clips";
    }
}

TEST_F(UiSounds, SeamCheckCatchesAClickAtTheLoopPoint) {
    // A sine that stops mid-cycle: its end jumps back to the start.
    SoundBuffer broken(44100, 1, 1.0, false);
    // 441.7 Hz over one second ends 0.7 of the way through a cycle, near -0.95 of the amplitude,
    // while the start is at zero. The note is longer than the buffer, so it is cut off before it
    // can fade out.
    broken.note(0, 2.0, 441.7, Voice::Sine, 0.8, 0, 0, 0.0001, 0.0001);
    EXPECT_GT(loopSeamRatio(broken.samples(), 1), 8.0);
    // The same tone in a wrapping buffer of whole cycles joins smoothly.
    SoundBuffer looped(44100, 1, 1.0, true);
    // 441 Hz fits exactly 441 cycles into the second, so the end meets the start at the same
    // phase.
    looped.note(0, 1.0, 441.0, Voice::Sine, 0.8, 0, 0, 0.0001, 0.0001);
    EXPECT_LT(loopSeamRatio(looped.samples(), 1), 8.0);
}

TEST_F(UiSounds, TickIsPcmWaveAndVerifyRejectsBadFiles) {
    const SoundDef tick = find("sound/17.wav");
    ASSERT_TRUE(writeWav16(tick.render(), file("17.wav")));
    EXPECT_EQ(verifySoundFile(tick, file("17.wav")), "");
    DecodedAudio audio;
    std::string error;
    ASSERT_TRUE(decodeWav16(file("17.wav"), audio, error)) << error;
    EXPECT_EQ(audio.rate, 44100);
    EXPECT_LT(audio.seconds(), 0.1);

    // A too-long effect, a truncated stream and a file that is not audio.
    const SoundDef click = find("sound/04.ogg");
    SoundDef strict = click;
    // Only the limit changes, so the same file passes with the original definition and fails with
    // this one.
    strict.maxSeconds = 0.01;
    ASSERT_TRUE(writeOggVorbis(click.render(), 0.4f, file("04.ogg")));
    EXPECT_EQ(verifySoundFile(click, file("04.ogg")), "");
    EXPECT_NE(verifySoundFile(strict, file("04.ogg")), "");
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(assetgen::readFile(file("04.ogg"), bytes));
    bytes.resize(bytes.size() / 3);
    ASSERT_TRUE(assetgen::writeFileAtomic(file("cut.ogg"), bytes.data(), bytes.size()));
    // Starts with the letters of a WAV header but holds no audio, under an Ogg name.
    ASSERT_TRUE(assetgen::writeFileAtomic(file("junk.ogg"), std::string("RIFF nothing here")));
    EXPECT_NE(verifySoundFile(click, file("junk.ogg")), "");
    EXPECT_NE(verifySoundFile(click, file("cut.ogg")), "");
}

TEST_F(UiSounds, EncodingIsDeterministic) {
    const SoundDef def = find("sound/05.ogg");
    // Rendering anew for each file covers the synthesis as well as the encoder. An Ogg stream also
    // carries a serial number, which has to be the same in both files for the bytes to match.
    ASSERT_TRUE(writeOggVorbis(def.render(), 0.4f, file("a.ogg")));
    ASSERT_TRUE(writeOggVorbis(def.render(), 0.4f, file("b.ogg")));
    std::vector<std::uint8_t> a, b;
    ASSERT_TRUE(assetgen::readFile(file("a.ogg"), a));
    ASSERT_TRUE(assetgen::readFile(file("b.ogg"), b));
    EXPECT_EQ(a, b);
}

} // namespace
