// Every record is the plain decimal text of an int. Writes go through the
// engine's atomic whole-file write, so a crash keeps the previous file.
#include "game/state/RecordFile.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

bool RecordFile::load(const std::string& path, engine::ValueMap& out) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path)) return false;
    return files->readValueMapFromFile(path, out);
}

bool RecordFile::write(const std::string& path, const engine::ValueMap& map) {
    if (engine::FileUtils::getInstance()->writeValueMapToFile(map, path)) {
        ENGINE_LOG_DEBUG("see the plist file at %s", path.c_str());
        return true;
    }
    ENGINE_LOG_WARN("write plist file failed");
    return false;
}

bool RecordFile::setAndWrite(const std::string& path, const std::string& key, const std::string& text) {
    engine::ValueMap map;
    if (!load(path, map)) map.clear();
    map[key] = engine::Value(text);
    return write(path, map);
}

bool RecordFile::readInt(const engine::ValueMap& map, const std::string& key, int& out) {
    auto found = map.find(key);
    if (found == map.end()) return false;
    out = found->second.asInt();
    return true;
}
