// The key-value settings store, kept as the "UserDefault.xml" property list
// in the writable path.
#pragma once

#include "engine/base/Value.h"

#include <string>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Writes pending changes, then drops the instance; the next
    // getInstance() reads the file again.
    static void destroyInstance();

    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {});
    void setStringForKey(const std::string& key, const std::string& value);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    void setFloatForKey(const std::string& key, float value);

    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);

    // Writes the store atomically when it changed; false when the write failed
    // (the values stay in memory and dirty).
    bool flush();
    // Full path of the store's file in the current writable path.
    static std::string getFilePath();

private:
    UserDefault() = default;
    // Reads the file when not yet loaded or the writable path changed since.
    void ensureLoaded();
    const Value* find(const std::string& key);
    void set(const std::string& key, Value value);
    bool writeTo(const std::string& path);

    ValueMap m_values;
    bool m_loaded = false;
    bool m_dirty = false;
    unsigned m_loadedGeneration = 0;
    std::string m_loadedPath;
};

} // namespace engine
