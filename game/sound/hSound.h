// The game's sound player: effects and one looping music by file name,
// switched on and off by the sound option.
#pragma once

#include "engine/base/Ref.h"

#include <string>

class hSound : public engine::Ref {
public:
    // Creates the player on first use and preloads the sounds. Never null.
    static hSound* sharedInstand();
    static hSound* existingInstance();
    // Releases the player (the app closing, tests).
    static void destroyInstance();

    bool init();
    ~hSound() override;

    // Plays file once (pitch 1, pan 0, gain 1) when the option is on.
    void Sound_Effect(const std::string& file);
    // Starts file as looping music; the same music already playing runs on.
    void Sound_StartBg(const std::string& file);
    // Stops the music; its data stays loaded and m_sNowBgName is kept.
    void Sound_StopBg();

    std::string m_sNowBgName;
    bool m_bSoundOn = true;

private:
    hSound() = default;
};
