// Kept in "games.plist" in the host's folder; cloud copies under "cloud/".
#include "desktop/host/HostStore.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Holds achievements, steps, best scores and topics in memory, read once by the constructor and
// written back whole by save after a change. The queries answer from memory and do not touch the
// disk. Cloud saves and loads are plain file copies between the local path and the cloud folder,
// apart from that state. Analytics go to a separate file, one JSON object per line, with jsonText
// quoting the keys and values.
std::string jsonText(const std::string& text) {
    std::string out = "\"";
    // Read as unsigned so that UTF-8 bytes from 0x80 up do not turn negative, pass the test for
    // control characters and get escaped.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// The source is read completely before the target is written, so a failed read leaves the target
// as it was.
bool copyFile(const std::string& from, const std::string& to) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::uint8_t> bytes;
    if (!files->readDataFromFile(from, bytes))
        return false;
    return files->writeDataToFile(bytes, to);
}

} // namespace

HostStore::HostStore(std::string folder) : m_folder(std::move(folder)) {
    // Paths are made by plain joining, so the folder must end in "/". An empty folder stays empty,
    // which makes the paths relative instead of starting at the root.
    if (!m_folder.empty() && m_folder.back() != '/')
        m_folder += '/';
    // loadFromCloud reports Failed when it cannot open this folder, so it is made even before the
    // first upload; a new player then gets NoCopy.
    engine::FileUtils::getInstance()->createDirectory(m_folder + "cloud");
    // A crash mid-save leaves the write's temporary file; nothing writes here yet.
    engine::FileUtils::getInstance()->removeStaleTemporaryFiles(m_folder, {"games.plist"});
    engine::FileUtils::getInstance()->removeStaleTemporaryFiles(m_folder + "cloud", {});
    load();
}

void HostStore::load() {
    engine::ValueMap map;
    // Without a readable file the members keep their initial values, and the next save writes the
    // file.
    if (!engine::FileUtils::getInstance()->readValueMapFromFile(m_folder + "games.plist", map))
        return;
    for (const engine::Value& id : map["achievements"].asValueVector())
        m_achievements.insert(id.asInt());
    m_steps = map["steps"].asInt();
    for (const auto& [board, score] : map["leaderboards"].asValueMap())
        m_scores[board] = score.asInt();
    for (const engine::Value& topic : map["topics"].asValueVector())
        m_topics.insert(topic.asString());
}

// The key names must match those in load. A failed write is only logged: the change stays in
// memory and goes out with the next save that succeeds.
void HostStore::save() const {
    engine::ValueVector achievements;
    for (int id : m_achievements)
        achievements.emplace_back(id);
    engine::ValueMap boards;
    for (const auto& [board, score] : m_scores)
        boards[board] = engine::Value(score);
    engine::ValueVector topics;
    for (const std::string& topic : m_topics)
        topics.emplace_back(topic);
    engine::ValueMap map{{"achievements", engine::Value(achievements)},
                         {"steps", engine::Value(m_steps)},
                         {"leaderboards", engine::Value(boards)},
                         {"topics", engine::Value(topics)}};
    if (!engine::FileUtils::getInstance()->writeValueMapToFile(map, m_folder + "games.plist"))
        ENGINE_LOG_WARN("HOST: cannot write %sgames.plist", m_folder.c_str());
}

bool HostStore::unlockAchievement(int id) {
    // insert reports false for an id already in the set, so a repeat writes nothing and tells the
    // caller that it is not new.
    if (!m_achievements.insert(id).second)
        return false;
    save();
    return true;
}

int HostStore::addSteps(int steps) {
    m_steps += steps;
    save();
    return m_steps;
}

bool HostStore::submitScore(const std::string& board, int score) {
    auto found = m_scores.find(board);
    // Only a higher score replaces the stored one: with 50 stored, 50 is refused and 51 accepted.
    // The first score for a board is accepted whatever its value.
    if (found != m_scores.end() && found->second >= score)
        return false;
    m_scores[board] = score;
    save();
    return true;
}

int HostStore::bestScore(const std::string& board) const {
    auto found = m_scores.find(board);
    return found == m_scores.end() ? -1 : found->second;
}

void HostStore::subscribeTopic(const std::string& topic) {
    if (m_topics.insert(topic).second)
        save();
}

void HostStore::unsubscribeTopic(const std::string& topic) {
    // erase returns the number removed, so an unknown topic causes no write.
    if (m_topics.erase(topic))
        save();
}

std::string HostStore::cloudPath(const std::string& name) const {
    return m_folder + "cloud/" + name;
}

bool HostStore::saveToCloud(const std::string& name, const std::string& localPath) {
    return copyFile(localPath, cloudPath(name));
}

HostStore::CloudLoad HostStore::loadFromCloud(const std::string& name, const std::string& localPath) {
    // A cloud folder that cannot be listed is a failed load, not an empty cloud:
    // the game must not take over and then overwrite a copy it could not see.
    std::error_code error;
    // Opened only for its error code; the entries are not read.
    std::filesystem::directory_iterator folder(m_folder + "cloud", error);
    if (error) {
        ENGINE_LOG_WARN("HOST: cannot read the cloud folder %scloud: %s", m_folder.c_str(), error.message().c_str());
        return CloudLoad::Failed;
    }
    std::string from = cloudPath(name);
    if (!engine::FileUtils::getInstance()->isFileExist(from))
        return CloudLoad::NoCopy;
    // The file was there a moment ago, so a copy that fails now is reported as Failed and not as
    // NoCopy.
    if (!copyFile(from, localPath)) {
        ENGINE_LOG_WARN("HOST: cannot load the cloud copy %s", from.c_str());
        return CloudLoad::Failed;
    }
    return CloudLoad::Loaded;
}

void HostStore::appendAnalytics(const std::map<std::string, std::string>& fields) {
    std::string line = "{";
    // The map is sorted by key, so fields given as area, action, label are written as action,
    // area, label.
    for (const auto& [key, value] : fields) {
        // The line starts as "{" alone, so a length above 1 means a field is already there and
        // needs a comma after it.
        if (line.size() > 1)
            line += ",";
        line += jsonText(key) + ":" + jsonText(value);
    }
    line += "}\n";
    // Append mode keeps earlier events, and binary mode keeps the line end a single byte on
    // Windows too.
    std::ofstream out(analyticsPath(), std::ios::app | std::ios::binary);
    out << line;
    // A failed open also leaves the stream in a failed state, so this one test covers it.
    if (!out)
        ENGINE_LOG_WARN("HOST: cannot append to %s", analyticsPath().c_str());
}
