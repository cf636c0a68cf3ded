// Read-modify-write of the game's small property-list record files, with a
// last-good copy beside each one and numbered copies of damaged files.
#pragma once

#include "engine/base/Value.h"

#include <cstdint>
#include <functional>
#include <string>

class RecordFile {
public:
    // Far above any real record (a full "StageInfo.plist" is about 20 KiB); a larger file is
    // treated as damaged rather than read, so no file can stall every save or take the memory.
    static constexpr std::uintmax_t kMaxBytes = 4u << 20;

    // What a read found.
    enum class Found {
        Dictionary, // the file was read
        Restored,   // the file was unreadable, kept aside and replaced by its last-good copy
        Missing,    // no file: defaults
        Reset,      // the file was unreadable, kept aside, and no readable copy exists: defaults
        InTheWay,   // something unreadable could not be moved aside
    };

    // The copy written after each successful write of path.
    static std::string lastGoodPath(const std::string& path) { return path + ".last-good"; }

    // The dictionary in the file (or its last-good copy, restored), or false when neither can be
    // read. An unreadable file is kept as a numbered "<path>.damaged" copy (logged) so no later
    // save can overwrite it; a folder, FIFO or other non-file in its place is logged and not read.
    static bool load(const std::string& path, engine::ValueMap& out, Found* found = nullptr);
    // Like load, for a save that rewrites the whole file: out is the dictionary, or empty when
    // the file is missing or was reset. False (logged) when something unreadable is still in the
    // way, so the caller must not write.
    static bool loadForRewrite(const std::string& path, engine::ValueMap& out, Found* found = nullptr);
    // Starts from the file's dictionary (loadForRewrite), applies the values of earlier saves of
    // this file that failed, sets key to the decimal text of value (no key: nothing changes) and
    // rewrites the whole file atomically. A failed write keeps the key for the next save of the
    // file. Logs "see the plist file at %s" or "write plist file failed".
    static bool setAndWrite(const std::string& path, const char* key, int value, Found* found = nullptr);
    // Writes the whole dictionary atomically, then its last-good copy, with the same log lines.
    static bool write(const std::string& path, const engine::ValueMap& map);
    // The integer in a record's decimal text (lenient, as the files were
    // always read); false when the key is absent.
    static bool readInt(const engine::ValueMap& map, const std::string& key, int& out);
    // readInt, with a value outside low..high brought to the nearest bound and logged.
    static bool readInt(const engine::ValueMap& map, const std::string& key, int low, int high, int& out);

    // Called on the thread of the save when a write fails after the writes of path had been
    // succeeding (once per run of failures of a file, not at every failed save).
    static void setWriteFailedHook(std::function<void(const std::string& path)> hook);
};
