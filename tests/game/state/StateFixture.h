// A fresh game state per test: its own writable directory, the recording
// host and recording audio, and a new Director; everything is torn down after.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MonotonicClock.h"
#include "engine/platform/RecordingAudio.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"
#include "tests/support/RecordingJavaLayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class StateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/diffaro-state-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = std::string(pattern) + "/";
        engine::FileUtils::getInstance()->setWritablePath(m_dir);
        auto audio = std::make_unique<engine::RecordingAudio>();
        m_audio = audio.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(audio));
        m_java = std::make_unique<RecordingJavaLayer>();
        engine::setLogSink([this](engine::LogLevel, const std::string& line) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log.push_back(line);
        });
        m_previousLevel = engine::logLevel();
        engine::setLogLevel(engine::LogLevel::Debug);
        engine::MonotonicClock::shared().useVirtualTime();
    }

    void TearDown() override {
        hGameControl::destroyInstance();
        hSound::destroyInstance();
        if (hNetworkMessage* network = hNetworkMessage::existingInstance()) network->release();
        hGameControl::setGameLayerReleaseHook(nullptr);
        hNetworkMessage::setInviteHooks({});
        hNetworkMessage::setViewMetricsHook(nullptr);
        engine::Director::destroyInstance();
        engine::AutoreleasePool::current().drain();
        m_java.reset();
        engine::AudioEngine::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::setLogSink(nullptr);
        engine::setLogLevel(m_previousLevel);
        std::filesystem::remove_all(m_dir);
    }

    std::string path(const std::string& name) const { return m_dir + name; }

    void writeFile(const std::string& name, const engine::ValueMap& map) {
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(map, path(name)));
    }

    // The file read back as key -> text; values that are not strings show as "<type>".
    std::map<std::string, std::string> readFile(const std::string& name) {
        std::map<std::string, std::string> out;
        engine::ValueMap map;
        if (!engine::FileUtils::getInstance()->readValueMapFromFile(path(name), map)) return out;
        for (const auto& [key, value] : map)
            out[key] = value.getType() == engine::Value::Type::String ? value.asString() : "<not a string>";
        return out;
    }

    bool logged(const std::string& fragment) {
        std::lock_guard<std::mutex> lock(m_logMutex);
        for (const std::string& line : m_log)
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }

    void clearLog() {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_log.clear();
    }

    std::vector<std::string> logLines() {
        std::lock_guard<std::mutex> lock(m_logMutex);
        return m_log;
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
        for (int picture = 1; picture <= 40; ++picture) order.push_back(picture);
        return order;
    }

    std::string m_dir;
    engine::RecordingAudio* m_audio = nullptr; // owned by the AudioEngine
    std::unique_ptr<RecordingJavaLayer> m_java;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
    engine::LogLevel m_previousLevel = engine::LogLevel::Info;
};
