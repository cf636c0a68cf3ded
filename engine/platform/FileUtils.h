// File access for the engine: search paths, the writable directory, whole-file
// reads and atomic whole-file writes, property-list dictionaries and arrays.
#pragma once

#include "engine/base/Value.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Search paths are set on the main thread during start-up; everything else may
// also be called from other threads (the item refill thread saves files).
class FileUtils {
public:
    static FileUtils* getInstance();
    // The instance if one exists, without creating one.
    static FileUtils* peekInstance();
    // Drops the instance (search paths, writable path); the next getInstance() starts fresh.
    static void destroyInstance();

    // Folders tried in order for relative names; each is kept ending in "/".
    // Adding a folder already listed moves it.
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // Absolute names are returned as they are when they exist; relative names
    // are tried against each search path in order, then the writable path.
    // Returns "" when nothing is found.
    std::string fullPathForFilename(const std::string& name) const;
    // A regular file found through fullPathForFilename.
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;
    // Creates the folder and any missing parents.
    bool createDirectory(const std::string& path) const;
    bool removeFile(const std::string& fullPath) const;

    // Whole-file reads through fullPathForFilename; empty when missing.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<std::uint8_t> getDataFromFile(const std::string& name) const;
    // Like getDataFromFile, telling a missing file from an empty one.
    bool readDataFromFile(const std::string& name, std::vector<std::uint8_t>& out) const;

    // Atomic: a temporary file in the same folder is written, flushed, synced
    // and renamed over the target; on failure the old file is kept, a
    // "FILE: ..." line is logged and false returned.
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<std::uint8_t>& bytes, const std::string& fullPath) const;

    // Moves an unreadable file aside so the next save cannot overwrite it: to "<fullPath>.damaged",
    // or ".damaged.2" .. ".damaged.<kDamagedCopies>" while earlier copies are kept; with every name
    // taken the oldest copy is replaced. The name it now has, or "" (logged) when it cannot be moved.
    std::string setAsideDamaged(const std::string& fullPath) const;
    // How many damaged copies of one file are kept.
    static constexpr int kDamagedCopies = 8;
    // Removes the temporary files that writes to these names (in folder) left behind when the
    // process died mid-write ("<name>.tmp-XXXXXX"); no names: any such file, for folders only we
    // write to. Call at start, before any write. Returns how many were removed.
    int removeStaleTemporaryFiles(const std::string& folder, const std::vector<std::string>& names) const;

    // Property lists. The map reader gives an empty map when the file is
    // missing, malformed or its root is not a dictionary.
    ValueMap getValueMapFromFile(const std::string& name) const;
    // False, and out untouched, when missing, malformed or not a dictionary.
    bool readValueMapFromFile(const std::string& name, ValueMap& out) const;
    ValueVector getValueVectorFromFile(const std::string& name) const;
    bool writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const;
    bool writeValueVectorToFile(const ValueVector& array, const std::string& fullPath) const;

    // $XDG_DATA_HOME/diffaro/ or ~/.local/share/diffaro/ unless set; created
    // on first use; always ends in "/".
    std::string getWritablePath() const;
    // An empty path goes back to the default.
    void setWritablePath(const std::string& path);
    // Increases whenever the writable path changes (the settings store reloads on it).
    unsigned getWritablePathGeneration() const { return m_writableGeneration.load(); }
    // Called on the writing thread after every whole-file write that succeeded, with its path
    // (a browser copies its data folder to lasting storage then).
    void setWriteObserver(std::function<void(const std::string& fullPath)> observer) {
        m_writeObserver = std::move(observer);
    }

private:
    FileUtils() = default;
    bool writeAtomically(const void* bytes, std::size_t size, const std::string& fullPath) const;

    std::vector<std::string> m_searchPaths;
    mutable std::string m_writablePath;
    mutable bool m_writableCreated = false;
    std::atomic<unsigned> m_writableGeneration{0};
    std::function<void(const std::string&)> m_writeObserver;
};

} // namespace engine
