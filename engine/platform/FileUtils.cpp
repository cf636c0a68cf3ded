/*
 * Resolves names to paths, reads whole files and replaces them atomically, with property lists
 * layered on top. Relative names are resolved by fullPathForFilename, and file contents enter
 * through readDataFromFile and leave through writeAtomically, which tells the observer after a
 * success. Reads accept relative names, while writes use the given path as it stands. The writable
 * folder is chosen and created on first use under g_writableMutex. The search paths have no lock,
 * so they must be set before other threads use them.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/InstanceSlot.h"
#include "engine/base/Log.h"
#include "engine/platform/Plist.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

InstanceSlot<FileUtils> g_instance;
// The writable path is read from the refill thread too.
std::mutex g_writableMutex;

// An empty path stays empty instead of becoming "/", which is what lets setWritablePath("") mean
// the default again.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::string defaultDataHome() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return withTrailingSlash(xdg);
    const char* home = std::getenv("HOME");
    // A relative HOME is ignored like a relative XDG_DATA_HOME, since the result would depend on
    // the current folder. The user database is asked next, and /tmp is the last resort.
    std::string homeDir = home && home[0] == '/' ? home : "";
    if (homeDir.empty()) {
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
            homeDir = entry->pw_dir;
    }
    if (homeDir.empty())
        homeDir = "/tmp";
    return withTrailingSlash(homeDir) + ".local/share/";
}

// True for folders as well as files. stat follows links, so a link to a missing target counts as
// absent.
bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// write may take fewer bytes than asked, so the pointer and size advance by what was taken: after
// 60 of 100 bytes, the next call offers the remaining 40.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            // A signal arrived before anything was written; the same bytes are offered again.
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

FileUtils* FileUtils::getInstance() {
    return g_instance.get([] { return new FileUtils(); });
}

FileUtils* FileUtils::peekInstance() {
    return g_instance.peek();
}

void FileUtils::destroyInstance() {
    // take hands over the pointer, and deleting null does nothing, so calling this without an
    // instance is harmless.
    delete g_instance.take();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string normalized = withTrailingSlash(path);
    // A known folder moves to the new place instead of being tried twice.
    std::erase(m_searchPaths, normalized);
    if (front) {
        m_searchPaths.insert(m_searchPaths.begin(), normalized);
    } else {
        m_searchPaths.push_back(normalized);
    }
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths.clear();
    // Going through addSearchPath adds the slashes and drops repeats, and a repeated folder keeps
    // its last place: "a", "b", "a" gives "b/", "a/".
    for (const std::string& path : paths)
        addSearchPath(path);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty())
        return {};
    if (name.front() == '/')
        return exists(name) ? name : std::string();
    // The first match wins, so a file in an earlier folder hides one of the same name in a later
    // folder.
    for (const std::string& folder : m_searchPaths) {
        std::string candidate = folder + name;
        if (exists(candidate))
            return candidate;
    }
    // Asked last because getWritablePath may create the folder; a name found on a search path
    // never causes that.
    std::string candidate = getWritablePath() + name;
    if (exists(candidate))
        return candidate;
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    struct stat info;
    // The type check is needed because fullPathForFilename also finds folders.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty())
        return false;
    std::error_code error;
    fs::create_directories(path, error);
    // create_directories returns false for a folder that already existed, so its result is
    // ignored; success means no error and a folder at the path afterwards.
    if (error || !isDirectoryExist(path)) {
        ENGINE_LOG_ERROR("FILE: cannot create folder %s: %s", path.c_str(),
                         error ? error.message().c_str() : "a file is in the way");
        return false;
    }
    return true;
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    if (::unlink(fullPath.c_str()) != 0) {
        ENGINE_LOG_WARN("FILE: cannot remove %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// out is replaced only after the whole file was read, so every failure leaves it as it was. A name
// that isn't found returns false without a log line; the other failures are logged.
bool FileUtils::readDataFromFile(const std::string& name, std::vector<std::uint8_t>& out) const {
    std::string path = fullPathForFilename(name);
    if (path.empty())
        return false;
    // Non-blocking so a FIFO in a file's place fails the check below instead of hanging the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        ENGINE_LOG_ERROR("FILE: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat info;
    // Checks the opened descriptor, not the path, so the file checked is the file read even if
    // another one is renamed over the path meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ENGINE_LOG_ERROR("FILE: %s is not a regular file", path.c_str());
        ::close(fd);
        return false;
    }
    std::vector<std::uint8_t> bytes;
    // The size is only a hint that saves reallocations. The loop reads until the end of the file,
    // so one that changes its length meanwhile is still read correctly.
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ENGINE_LOG_ERROR("FILE: cannot read %s: %s", path.c_str(), std::strerror(errno));
            ::close(fd);
            return false;
        }
        if (count == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    ::close(fd);
    out = std::move(bytes);
    return true;
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<std::uint8_t> bytes;
    readDataFromFile(name, bytes);
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<std::uint8_t> bytes = getDataFromFile(name);
    return std::string(bytes.begin(), bytes.end());
}

std::string FileUtils::setAsideDamaged(const std::string& fullPath) const {
    // Every damage is kept for inspection, up to a bound: a disk that damages the same file at
    // every start must not fill the folder.
    std::string aside;
    std::int64_t oldestTime = 0;
    // Stops at the first free name. When all are taken, the loop runs out with aside holding the
    // copy with the oldest modification time, which the rename below then replaces.
    for (int copy = 1; copy <= kDamagedCopies; ++copy) {
        std::string name = fullPath + ".damaged" + (copy == 1 ? "" : "." + std::to_string(copy));
        struct stat info;
        // lstat doesn't follow links, so a link to a missing target still counts as a taken name.
        if (::lstat(name.c_str(), &info) != 0) {
            aside = name;
            break;
        }
        // Nanoseconds are included so that copies changed within the same second can still be
        // ordered.
        std::int64_t changed = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        if (aside.empty() || changed < oldestTime) {
            aside = name;
            oldestTime = changed;
        }
    }
    if (std::rename(fullPath.c_str(), aside.c_str()) != 0) {
        ENGINE_LOG_ERROR("FILE: cannot move %s aside: %s", fullPath.c_str(), std::strerror(errno));
        return "";
    }
    return aside;
}

int FileUtils::removeStaleTemporaryFiles(const std::string& folder, const std::vector<std::string>& names) const {
    // The suffix mkstemp fills in writeAtomically: exactly six letters or digits.
    auto isTemporary = [&names](const std::string& file) {
        constexpr std::size_t kSuffix = 11; // ".tmp-" and six letters or digits
        // For "a.plist.tmp-Ab3xY9" the last 11 characters are the suffix and "a.plist" is the
        // target. A name that is only the suffix has no target and is rejected.
        if (file.size() <= kSuffix || file.compare(file.size() - kSuffix, 5, ".tmp-") != 0)
            return false;
        if (!std::all_of(file.end() - 6, file.end(), [](unsigned char c) { return std::isalnum(c) != 0; }))
            return false;
        const std::string target = file.substr(0, file.size() - kSuffix);
        return names.empty() || std::find(names.begin(), names.end(), target) != names.end();
    };
    int removed = 0;
    std::error_code error;
    // The error_code forms don't throw: a folder that is missing or can't be read ends the loop,
    // and the count so far is returned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        if (!it->is_regular_file(error) || !isTemporary(file))
            continue;
        if (removeFile(it->path().string()))
            ++removed;
    }
    if (removed > 0)
        ENGINE_LOG_INFO("FILE: removed %d unfinished writes left in %s", removed, folder.c_str());
    return removed;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeAtomically(text.data(), text.size(), fullPath);
}

bool FileUtils::writeDataToFile(const std::vector<std::uint8_t>& bytes, const std::string& fullPath) const {
    return writeAtomically(bytes.data(), bytes.size(), fullPath);
}

bool FileUtils::writeAtomically(const void* bytes, std::size_t size, const std::string& fullPath) const {
    if (fullPath.empty() || fullPath.back() == '/') {
        ENGINE_LOG_ERROR("FILE: cannot write \"%s\": not a file name", fullPath.c_str());
        return false;
    }
    // The temporary file sits next to the target so the rename never crosses file systems.
    std::string temporary = fullPath + ".tmp-XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        ENGINE_LOG_ERROR("FILE: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    // mkstemp makes the file private; keep the mode of the file being replaced, else rw-r--r--.
    struct stat old;
    mode_t mode = ::stat(fullPath.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : 0644;
    // Stays null while all goes well. Otherwise it names the first step that failed, which blocks
    // the rename and goes into the log line.
    const char* step = nullptr;
    if (::fchmod(fd, mode) != 0) {
        step = "set the mode of";
    } else if (!writeAll(fd, static_cast<const std::uint8_t*>(bytes), size)) {
        // The data is synced before the rename; otherwise a crash could leave the target's name on
        // a file whose contents never reached the disk.
        step = "write";
    } else if (::fsync(fd) != 0) {
        step = "sync";
    }
    // Saved at once, because close and unlink may overwrite errno before it is logged.
    int savedErrno = errno;
    // close can report a late write error, so it counts as a failure too, but it never hides an
    // earlier one.
    if (::close(fd) != 0 && !step) {
        step = "close";
        savedErrno = errno;
    }
    // rename replaces the target in one step: a reader opening the path gets either the whole old
    // file or the whole new one.
    if (!step && ::rename(temporary.c_str(), fullPath.c_str()) != 0) {
        step = "rename over";
        savedErrno = errno;
    }
    if (step) {
        ::unlink(temporary.c_str());
        ENGINE_LOG_ERROR("FILE: cannot %s %s (old file kept): %s", step, fullPath.c_str(), std::strerror(savedErrno));
        return false;
    }
    // Make the rename itself durable; a failure here loses nothing already written.
    std::string folder = fs::path(fullPath).parent_path().string();
    // A bare file name has an empty parent path, which means the current folder.
    int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    if (m_writeObserver)
        m_writeObserver(fullPath);
    return true;
}

bool FileUtils::readValueMapFromFile(const std::string& name, ValueMap& out) const {
    std::vector<std::uint8_t> bytes;
    if (!readDataFromFile(name, bytes))
        return false;
    std::optional<Value> root = parsePlist(bytes);
    if (!root) {
        ENGINE_LOG_ERROR("FILE: %s is not a readable property list", name.c_str());
        return false;
    }
    if (root->getType() != Value::Type::Dictionary) {
        ENGINE_LOG_ERROR("FILE: %s does not hold a dictionary", name.c_str());
        return false;
    }
    // Moved only after both checks, so out keeps its contents on every failure.
    out = std::move(root->asValueMap());
    return true;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    ValueMap map;
    readValueMapFromFile(name, map);
    return map;
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    std::vector<std::uint8_t> bytes;
    if (!readDataFromFile(name, bytes))
        return {};
    std::optional<Value> root = parsePlist(bytes);
    // Malformed data and a root of another type share one log line, and both give an empty array.
    if (!root || root->getType() != Value::Type::Array) {
        ENGINE_LOG_ERROR("FILE: %s does not hold an array", name.c_str());
        return {};
    }
    return std::move(root->asValueVector());
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const {
    std::string text = serializePlist(Value(map));
    // Empty text means the map couldn't be serialized. Stopping here keeps the old file from being
    // replaced by an empty one.
    if (text.empty()) {
        ENGINE_LOG_ERROR("FILE: cannot write %s: the dictionary cannot be stored as a property list", fullPath.c_str());
        return false;
    }
    return writeStringToFile(text, fullPath);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& array, const std::string& fullPath) const {
    std::string text = serializePlist(Value(array));
    if (text.empty()) {
        ENGINE_LOG_ERROR("FILE: cannot write %s: the array cannot be stored as a property list", fullPath.c_str());
        return false;
    }
    return writeStringToFile(text, fullPath);
}

// Returns a copy, since another thread may change the member once the lock is released.
// createDirectory runs under the lock, so it must never call back into this method: the mutex
// isn't recursive.
std::string FileUtils::getWritablePath() const {
    std::lock_guard lock(g_writableMutex);
    if (m_writablePath.empty())
        m_writablePath = defaultDataHome() + "diffaro/";
    if (!m_writableCreated) {
        // Created on first use, so merely choosing a path touches nothing.
        m_writableCreated = createDirectory(m_writablePath);
    }
    return m_writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard lock(g_writableMutex);
    std::string normalized = withTrailingSlash(path);
    // Setting the same path again keeps the generation, so nothing that watches it reloads
    // needlessly.
    if (normalized == m_writablePath)
        return;
    m_writablePath = normalized;
    // The new folder is made by the next getWritablePath, not here.
    m_writableCreated = false;
    ++m_writableGeneration;
}

} // namespace engine
