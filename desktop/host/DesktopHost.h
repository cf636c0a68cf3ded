// The desktop stand-in for the phone's Java layer: answers the game's
// requests with visible, lasting effects (sign-in, achievements,
// leaderboards, cloud saved game, toasts, analytics, push topics).
#pragma once

#include "desktop/host/HostStore.h"
#include "desktop/host/HostView.h"
#include "desktop/host/MatchClient.h"
#include "game/bridge/JavaLayer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DesktopHost : public JavaLayer {
public:
    struct Options {
        std::string dataFolder; // the host's folder (ends in "/")
        std::string country = "us";
        std::string language = "en";
        // Seconds before the games service answers a request.
        float answerDelay = 0.5f;
        // The match service's broker (HOST:PORT) and the name other players see.
        std::string matchServer = "127.0.0.1:1883";
        std::string matchCa; // the broker's certificate authority: TLS when given
        std::string playerName = "Player";
    };

    // view is not owned and may be null (toasts and lists are then only logged).
    DesktopHost(Options options, HostView* view);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    bool callStaticVoidMethod(const std::string& className, const std::string& method, const std::string& signature,
                              const std::vector<JavaArgument>& arguments) override;
    std::optional<std::string> callStaticStringMethod(const std::string& className, const std::string& method,
                                                      const std::string& signature,
                                                      const std::vector<JavaArgument>& arguments) override;

    // The language index of the game's tables for a language code ("ko" -> 1; unknown -> 0).
    static int languageIndex(const std::string& code);
    // Reports country and language to the game, as the phone does at start.
    void reportDevice();

    const HostStore& store() const { return m_store; }
    const MatchClient& matchClient() const { return *m_match; }
    bool isSignedIn() const { return m_signedIn; }
    bool isPlusButtonShown() const { return m_plusButtonShown; }
    const std::array<float, 6>& plusButtonPosition() const { return m_plusButton; }
    // Display name of an achievement id (0..15).
    static std::string achievementName(int id);

private:
    bool handleNetwork(const std::string& method, const std::vector<JavaArgument>& arguments);
    bool handleCross(const std::string& method, const std::vector<JavaArgument>& arguments);
    void request(int code, int value, int value2);
    void numberRequest(int code, int value, int value2);
    void unlock(int id);
    void showLists(bool leaderboards);
    void toast(const std::string& text);
    // What a phone's store would open for package: here a toast and a log line.
    void openStorePage(const std::string& package);
    // Sends a byte message to the game on the main thread after the answer delay.
    void answerLater(char kind, int value);

    Options m_options;
    HostView* m_view;
    HostStore m_store;
    bool m_signedIn = false;
    bool m_plusButtonShown = false;
    std::array<float, 6> m_plusButton{};
    unsigned m_answerCount = 0;
    std::unique_ptr<MatchClient> m_match;
};

// Step total that unlocks the step achievement (15) on the desktop.
constexpr int kDesktopStepGoal = 100;
