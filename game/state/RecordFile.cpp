// Every record is the plain decimal text of an int. Writes go through the
// engine's atomic whole-file write, so a crash keeps the previous file; a file
// that cannot be read is set aside before anything replaces it.
#include "game/state/RecordFile.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

enum class Found { Dictionary, Nothing, InTheWay };

Found read(const std::string& path, engine::ValueMap& out) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (files->fullPathForFilename(path).empty())
        return Found::Nothing;
    if (!files->isFileExist(path)) {
        // Opening a FIFO would block the game. No record is lost by replacing one; a folder
        // cannot be replaced, so saves over it fail with their own log line.
        ENGINE_LOG_ERROR("STATE: %s is not a regular file; not read", path.c_str());
        return Found::Nothing;
    }
    if (files->readValueMapFromFile(path, out))
        return Found::Dictionary;
    if (files->setAsideDamaged(path)) {
        ENGINE_LOG_ERROR("STATE: %s is unreadable; kept as %s.damaged, its records start over", path.c_str(),
                         path.c_str());
        return Found::Nothing;
    }
    return Found::InTheWay;
}

} // namespace

bool RecordFile::load(const std::string& path, engine::ValueMap& out) {
    engine::ValueMap map;
    if (read(path, map) != Found::Dictionary)
        return false;
    out = std::move(map);
    return true;
}

bool RecordFile::loadForRewrite(const std::string& path, engine::ValueMap& out) {
    out.clear();
    if (read(path, out) != Found::InTheWay)
        return true;
    ENGINE_LOG_ERROR("STATE: %s is not saved: an unreadable file is in its place", path.c_str());
    return false;
}

bool RecordFile::write(const std::string& path, const engine::ValueMap& map) {
    if (engine::FileUtils::getInstance()->writeValueMapToFile(map, path)) {
        ENGINE_LOG_DEBUG("see the plist file at %s", path.c_str());
        return true;
    }
    ENGINE_LOG_WARN("write plist file failed");
    return false;
}

bool RecordFile::setAndWrite(const std::string& path, const char* key, int value) {
    engine::ValueMap map;
    if (!loadForRewrite(path, map))
        return false;
    if (key)
        map[key] = engine::Value(std::to_string(value));
    return write(path, map);
}

bool RecordFile::readInt(const engine::ValueMap& map, const std::string& key, int& out) {
    auto found = map.find(key);
    if (found == map.end())
        return false;
    out = found->second.asInt();
    return true;
}
