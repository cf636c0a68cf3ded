// A fresh game state per test: its own writable directory, the recording
// host and recording audio, and a new Director; everything is torn down after.
#pragma once

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MonotonicClock.h"
#include "engine/platform/RecordingAudio.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"
#include "tests/support/GameTestFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class StateFixture : public GameTestFixture {
protected:
    std::string path(const std::string& name) const { return writablePath(name); }

    void writeFile(const std::string& name, const engine::ValueMap& map) {
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(map, path(name)));
    }

    // The file read back as key -> text; values that are not strings show as "<type>".
    std::map<std::string, std::string> readFile(const std::string& name) {
        std::map<std::string, std::string> out;
        engine::ValueMap map;
        if (!engine::FileUtils::getInstance()->readValueMapFromFile(path(name), map))
            return out;
        for (const auto& [key, value] : map)
            out[key] = value.getType() == engine::Value::Type::String ? value.asString() : "<not a string>";
        return out;
    }

    static engine::ValueMap stageMap(const std::vector<std::vector<int>>& themes) {
        engine::ValueMap map;
        for (std::size_t t = 0; t < themes.size(); ++t)
            for (std::size_t i = 0; i < themes[t].size(); ++i)
                map["m_aStageInfo[" + std::to_string(t) + "][" + std::to_string(i) + "]"] =
                    engine::Value(std::to_string(themes[t][i]));
        return map;
    }

    static std::vector<int> straightOrder() {
        std::vector<int> order;
        for (int picture = 1; picture <= 40; ++picture)
            order.push_back(picture);
        return order;
    }
};
