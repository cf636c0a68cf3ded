/*
 * Keeps the settings in a map in memory and saves them to one file in the writable directory.
 * Reads and changes first pass through ensureLoaded(), which loads the file on first use and again
 * once the writable path's generation has changed. Setters only mark the map dirty; it reaches the
 * disk through flush(), through destroyInstance(), or when ensureLoaded() leaves an old path.
 */
#include "engine/platform/UserDefault.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <cstdio>

namespace engine {

namespace {
UserDefault* g_instance = nullptr;
constexpr const char* kFileName = "UserDefault.xml";
} // namespace

UserDefault* UserDefault::getInstance() {
    if (!g_instance)
        g_instance = new UserDefault();
    return g_instance;
}

void UserDefault::destroyInstance() {
    if (!g_instance)
        return;
    if (g_instance->m_dirty)
        g_instance->flush();
    delete g_instance;
    g_instance = nullptr;
}

std::string UserDefault::getFilePath() {
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

void UserDefault::ensureLoaded() {
    FileUtils* files = FileUtils::getInstance();
    unsigned generation = files->getWritablePathGeneration();
    if (m_loaded && generation == m_loadedGeneration)
        return;
    // Changes made under the old writable path belong to the old file.
    if (m_loaded && m_dirty)
        writeTo(m_loadedPath);

    m_values.clear();
    m_dirty = false;
    m_loadedGeneration = generation;
    m_loadedPath = getFilePath();
    // Set before the file is read, so a missing or unreadable file counts as loaded with no
    // settings and is not tried again on every access.
    m_loaded = true;
    files->removeStaleTemporaryFiles(files->getWritablePath(), {kFileName});
    if (!files->isFileExist(m_loadedPath))
        return;
    if (!files->readValueMapFromFile(m_loadedPath, m_values)) {
        // The next flush would overwrite it; keep the damaged bytes beside it for inspection.
        std::string kept = files->setAsideDamaged(m_loadedPath);
        std::string note = kept.empty() ? "" : " (moved to " + kept + ")";
        ENGINE_LOG_ERROR("SETTINGS: %s is unreadable, starting with no settings%s", m_loadedPath.c_str(), note.c_str());
    }
}

// The pointer leads into m_values and may dangle after a delete or reload, so the getters read
// from it at once. Null means the key is absent, the only case in which they return the default.
const Value* UserDefault::find(const std::string& key) {
    ensureLoaded();
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

void UserDefault::set(const std::string& key, Value value) {
    ensureLoaded();
    auto it = m_values.find(key);
    // Storing an equal value leaves m_dirty alone, so a later flush() has no file to write on its
    // account.
    if (it != m_values.end() && it->second == value)
        return;
    m_values.insert_or_assign(key, std::move(value));
    m_dirty = true;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const Value* value = find(key);
    return value ? value->asString() : defaultValue;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, Value(value));
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const Value* value = find(key);
    return value ? value->asInt() : defaultValue;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, Value(value));
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const Value* value = find(key);
    return value ? value->asBool() : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, Value(value));
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    const Value* value = find(key);
    return value ? value->asFloat() : defaultValue;
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    set(key, Value(static_cast<double>(value)));
}

bool UserDefault::hasKey(const std::string& key) {
    return find(key) != nullptr;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    ensureLoaded();
    if (m_values.erase(key) > 0)
        m_dirty = true;
}

bool UserDefault::flush() {
    // After a change of writable path this call has already dealt with pending changes under the
    // old path and cleared m_dirty, so nothing is carried over into the new file.
    ensureLoaded();
    if (!m_dirty)
        return true;
    return writeTo(m_loadedPath);
}

// Takes the path as an argument because ensureLoaded() uses it to save to the old file. It must
// not call ensureLoaded() itself, or the two would recurse.
bool UserDefault::writeTo(const std::string& path) {
    if (!FileUtils::getInstance()->writeValueMapToFile(m_values, path)) {
        ENGINE_LOG_ERROR("SETTINGS: cannot save %s, the settings stay in memory", path.c_str());
        return false;
    }
    // Cleared only after a successful write, so a failed save is tried again at the next flush().
    m_dirty = false;
    return true;
}

} // namespace engine
