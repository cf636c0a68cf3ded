// The sound player over the recording audio backend.
#include "tests/game/state/StateFixture.h"

namespace {

using hSoundTest = StateFixture;

// The first call creates the player and preloads. The second returns the same object, and the
// exact comparison at the end shows that it preloads nothing again.
TEST_F(hSoundTest, CreationPreloadsMusicThenEffectsInOrder) {
    hSound* sound = hSound::sharedInstand();
    EXPECT_EQ(sound, hSound::sharedInstand());
    EXPECT_TRUE(sound->m_bSoundOn);
    EXPECT_TRUE(sound->m_sNowBgName.empty());
    std::vector<std::string> expected = {"preloadMusic sound/01.ogg", "preloadMusic sound/02.ogg",
                                         "preloadMusic sound/03.ogg"};
    // Effects 4 to 16 add 13 lines to the three music lines. The two-digit format turns 4 into
    // "04" to match the file names.
    for (int effect = 4; effect <= 16; ++effect) {
        char line[40];
        std::snprintf(line, sizeof line, "preloadEffect sound/%02d.ogg", effect);
        expected.push_back(line);
    }
    EXPECT_EQ(audio().describe(), expected);
}

TEST_F(hSoundTest, EffectsPlayOnceAtNormalPitchPanAndGain) {
    hSound* sound = hSound::sharedInstand();
    // Drops the preload lines written at creation, so only the plays remain.
    audio().clear();
    sound->Sound_Effect("sound/05.ogg");
    // This file is not in the preloaded set, and it must play just the same.
    sound->Sound_Effect("sound/17.wav");
    EXPECT_EQ(audio().describe(), (std::vector<std::string>{"playEffect sound/05.ogg pitch=1.00 pan=0.00 gain=1.00",
                                                            "playEffect sound/17.wav pitch=1.00 pan=0.00 gain=1.00"}));
}

TEST_F(hSoundTest, OptionOffPlaysNothingAndKeepsTheMusicName) {
    hSound* sound = hSound::sharedInstand();
    // Gives the player a remembered name while sound is still on, so the test can see whether a
    // refused start overwrites it.
    sound->Sound_StartBg("sound/01.ogg");
    sound->Sound_StopBg();
    sound->m_bSoundOn = false;
    audio().clear();
    sound->Sound_Effect("sound/04.ogg");
    sound->Sound_StartBg("sound/02.ogg");
    EXPECT_TRUE(audio().describe().empty());
    // The refused start of 02 must leave the name at 01, because the name stands for the music
    // last really started.
    EXPECT_EQ(sound->m_sNowBgName, "sound/01.ogg");
}

TEST_F(hSoundTest, SameMusicRunsOnAndAnotherReplacesIt) {
    hSound* sound = hSound::sharedInstand();
    audio().clear();
    sound->Sound_StartBg("sound/01.ogg");
    // The second start of the running music adds no line to the record. Only the change to 02
    // stops the old music, and it does so before the new one plays.
    sound->Sound_StartBg("sound/01.ogg");
    sound->Sound_StartBg("sound/02.ogg");
    EXPECT_EQ(audio().describe(),
              (std::vector<std::string>{"playMusic sound/01.ogg loop", "stopMusic", "playMusic sound/02.ogg loop"}));
    EXPECT_EQ(sound->m_sNowBgName, "sound/02.ogg");
}

TEST_F(hSoundTest, AfterStopTheSameMusicStartsAgain) {
    hSound* sound = hSound::sharedInstand();
    sound->Sound_StartBg("sound/03.ogg");
    audio().clear();
    sound->Sound_StopBg();
    // The name survives the stop, so a matching name alone does not mean that the music is
    // running. The start below must play again in spite of it.
    EXPECT_EQ(sound->m_sNowBgName, "sound/03.ogg");
    sound->Sound_StartBg("sound/03.ogg");
    EXPECT_EQ(audio().describe(), (std::vector<std::string>{"stopMusic", "playMusic sound/03.ogg loop"}));
}

TEST_F(hSoundTest, HeadlessEngineSelectsTheRecordingBackend) {
    // The backend is chosen when the engine instance is created, so the old instance has to go and
    // the flag has to be set before getInstance().
    engine::AudioEngine::destroyInstance();
    engine::AudioEngine::setHeadless(true);
    auto* recording = dynamic_cast<engine::RecordingAudio*>(engine::AudioEngine::getInstance()->getBackend());
    // The flag can be reset right away, since the instance already has its backend.
    engine::AudioEngine::setHeadless(false);
    ASSERT_NE(recording, nullptr);
    engine::AudioEngine::getInstance()->playBackgroundMusic("sound/01.ogg", true);
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    EXPECT_TRUE(recording->isMusicPaused());
    // Paused music still counts as playing; only a stop ends that.
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    engine::AudioEngine::getInstance()->stopBackgroundMusic();
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
}

} // namespace
