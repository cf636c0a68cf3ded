// The desktop host's lasting state in its data folder: unlocked achievements,
// best leaderboard scores, cloud copies of saved games, push topics and the
// analytics log. Every change is written at once (atomically).
#pragma once

#include <map>
#include <set>
#include <string>

class HostStore {
public:
    // folder ends in "/"; it is created when missing.
    explicit HostStore(std::string folder);

    const std::string& folder() const { return m_folder; }

    // True when the achievement was not unlocked before.
    bool unlockAchievement(int id);
    bool isUnlocked(int id) const { return m_achievements.count(id) != 0; }
    const std::set<int>& achievements() const { return m_achievements; }
    // Adds steps to the step achievement; returns the new total.
    int addSteps(int steps);
    int steps() const { return m_steps; }

    // Keeps the better score; true when score is a new best.
    bool submitScore(const std::string& board, int score);
    // The best score of a board, or -1 when none was submitted.
    int bestScore(const std::string& board) const;
    const std::map<std::string, int>& scores() const { return m_scores; }

    void subscribeTopic(const std::string& topic);
    void unsubscribeTopic(const std::string& topic);
    const std::set<std::string>& topics() const { return m_topics; }

    // The cloud copy of a saved game.
    std::string cloudPath(const std::string& name) const;
    bool saveToCloud(const std::string& name, const std::string& localPath);
    // What a load of the cloud copy found: its value is the load result the
    // game gets in message 'v' (0 loaded, 1 no copy, 2 the copy could not be read).
    enum class CloudLoad { Loaded = 0, NoCopy = 1, Failed = 2 };
    CloudLoad loadFromCloud(const std::string& name, const std::string& localPath);

    // Appends one JSON object per line to "analytics.jsonl".
    void appendAnalytics(const std::map<std::string, std::string>& fields);
    std::string analyticsPath() const { return m_folder + "analytics.jsonl"; }

private:
    void load();
    void save() const;

    std::string m_folder;
    std::set<int> m_achievements;
    int m_steps = 0;
    std::map<std::string, int> m_scores;
    std::set<std::string> m_topics;
};
