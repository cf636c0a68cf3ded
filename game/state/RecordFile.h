// Read-modify-write of the game's small property-list record files.
#pragma once

#include "engine/base/Value.h"

#include <string>

class RecordFile {
public:
    // The dictionary in the file, or false when it is missing or unreadable. An unreadable file
    // is moved to "<path>.damaged" (logged) so no later save can overwrite it; a folder, FIFO or
    // other non-file in its place is logged and not read.
    static bool load(const std::string& path, engine::ValueMap& out);
    // Like load, for a save that rewrites the whole file: out is the dictionary, or empty when
    // the file is missing or was moved aside. False (logged) when something unreadable is still
    // in the way, so the caller must not write.
    static bool loadForRewrite(const std::string& path, engine::ValueMap& out);
    // Starts from the file's dictionary (loadForRewrite), sets key to the decimal text of value
    // (no key: nothing changes) and rewrites the whole file atomically. Logs "see the plist file
    // at %s" or "write plist file failed".
    static bool setAndWrite(const std::string& path, const char* key, int value);
    // Writes the whole dictionary atomically, with the same log lines.
    static bool write(const std::string& path, const engine::ValueMap& map);
    // The integer in a record's decimal text (lenient, as the files were
    // always read); false when the key is absent.
    static bool readInt(const engine::ValueMap& map, const std::string& key, int& out);
};
