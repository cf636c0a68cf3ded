// Every record is the plain decimal text of an int. Writes go through the
// engine's atomic whole-file write, so a crash keeps the previous file; a file
// that cannot be read is set aside before anything replaces it, and its
// last-good copy takes its place.
#include "game/state/RecordFile.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <set>

namespace {

// Saves run on the main thread, but the refill countdown has saved from its own thread before;
// the failure bookkeeping is cheap to guard.
std::mutex s_mutex;
// Keys whose write failed, by path, applied again at the next save of the file.
std::map<std::string, engine::ValueMap> s_pending;
// Paths whose last write failed (the notice is given once per run of failures).
std::set<std::string> s_failing;
std::function<void(const std::string&)> s_writeFailedHook;

enum class Readable { Yes, Missing, NotAFile, Damaged };

Readable readWithinCap(const std::string& path, engine::ValueMap& out) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (files->fullPathForFilename(path).empty())
        return Readable::Missing;
    if (!files->isFileExist(path))
        return Readable::NotAFile;
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > RecordFile::kMaxBytes) {
        ENGINE_LOG_ERROR("STATE: %s holds %ju bytes, more than a record can (%ju); read as damaged", path.c_str(), size,
                         RecordFile::kMaxBytes);
        return Readable::Damaged;
    }
    return files->readValueMapFromFile(path, out) ? Readable::Yes : Readable::Damaged;
}

RecordFile::Found read(const std::string& path, engine::ValueMap& out) {
    engine::ValueMap map;
    switch (readWithinCap(path, map)) {
    case Readable::Yes:
        out = std::move(map);
        return RecordFile::Found::Dictionary;
    case Readable::Missing:
        return RecordFile::Found::Missing;
    case Readable::NotAFile:
        // Opening a FIFO would block the game. No record is lost by replacing one; a folder
        // cannot be replaced, so saves over it fail with their own log line.
        ENGINE_LOG_ERROR("STATE: %s is not a regular file; not read", path.c_str());
        return RecordFile::Found::Missing;
    case Readable::Damaged:
        break;
    }
    std::string aside = engine::FileUtils::getInstance()->setAsideDamaged(path);
    if (aside.empty())
        return RecordFile::Found::InTheWay;
    const std::string copy = RecordFile::lastGoodPath(path);
    engine::ValueMap restored;
    if (readWithinCap(copy, restored) != Readable::Yes) {
        ENGINE_LOG_ERROR("STATE: %s is unreadable; kept as %s, no readable copy: its records start over", path.c_str(),
                         aside.c_str());
        return RecordFile::Found::Reset;
    }
    ENGINE_LOG_ERROR("STATE: %s is unreadable; kept as %s, restored from %s", path.c_str(), aside.c_str(),
                     copy.c_str());
    if (!engine::FileUtils::getInstance()->writeValueMapToFile(restored, path))
        ENGINE_LOG_WARN("STATE: the restored %s is not written yet; the next save writes it", path.c_str());
    out = std::move(restored);
    return RecordFile::Found::Restored;
}

void noteWrite(const std::string& path, bool written) {
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(s_mutex);
        if (written) {
            s_failing.erase(path);
            return;
        }
        if (!s_failing.insert(path).second)
            return;
        hook = s_writeFailedHook;
    }
    if (hook)
        hook(path);
}

} // namespace

bool RecordFile::load(const std::string& path, engine::ValueMap& out, Found* found) {
    engine::ValueMap map;
    Found result = read(path, map);
    if (found)
        *found = result;
    if (result != Found::Dictionary && result != Found::Restored)
        return false;
    out = std::move(map);
    return true;
}

bool RecordFile::loadForRewrite(const std::string& path, engine::ValueMap& out, Found* found) {
    out.clear();
    Found result = read(path, out);
    if (found)
        *found = result;
    if (result != Found::InTheWay)
        return true;
    ENGINE_LOG_ERROR("STATE: %s is not saved: an unreadable file is in its place", path.c_str());
    noteWrite(path, false);
    return false;
}

bool RecordFile::write(const std::string& path, const engine::ValueMap& map) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->writeValueMapToFile(map, path)) {
        ENGINE_LOG_WARN("write plist file failed");
        noteWrite(path, false);
        return false;
    }
    ENGINE_LOG_DEBUG("see the plist file at %s", path.c_str());
    // Written after the record, so the copy is never newer than the record it stands in for.
    if (!files->writeValueMapToFile(map, lastGoodPath(path)))
        ENGINE_LOG_WARN("STATE: the last-good copy of %s is not updated", path.c_str());
    noteWrite(path, true);
    return true;
}

bool RecordFile::setAndWrite(const std::string& path, const char* key, int value, Found* found) {
    engine::ValueMap map;
    bool readable = loadForRewrite(path, map, found);
    engine::ValueMap pending;
    {
        std::lock_guard lock(s_mutex);
        auto earlier = s_pending.find(path);
        if (earlier != s_pending.end())
            pending = earlier->second;
    }
    for (const auto& [pendingKey, pendingValue] : pending)
        map[pendingKey] = pendingValue;
    if (key) {
        map[key] = engine::Value(std::to_string(value));
        pending[key] = map[key];
    }
    bool written = readable && write(path, map);
    std::lock_guard lock(s_mutex);
    if (written)
        s_pending.erase(path);
    else if (!pending.empty())
        s_pending[path] = std::move(pending);
    return written;
}

bool RecordFile::readInt(const engine::ValueMap& map, const std::string& key, int& out) {
    auto found = map.find(key);
    if (found == map.end())
        return false;
    out = found->second.asInt();
    return true;
}

bool RecordFile::readInt(const engine::ValueMap& map, const std::string& key, int low, int high, int& out) {
    int value = 0;
    if (!readInt(map, key, value))
        return false;
    out = std::clamp(value, low, high);
    if (out != value)
        ENGINE_LOG_WARN("STATE: %s holds %d, outside %d..%d; read as %d", key.c_str(), value, low, high, out);
    return true;
}

void RecordFile::setWriteFailedHook(std::function<void(const std::string& path)> hook) {
    std::lock_guard lock(s_mutex);
    s_writeFailedHook = std::move(hook);
}
