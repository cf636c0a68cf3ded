// Promotion and catalogue pictures cached in the writable directory under the
// last path segment of their URL. Only pictures that decode are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace promo {

// Pictures larger than this are refused (the HTTP client's own cap is larger).
constexpr std::size_t kMaxPictureBytes = 4 * 1024 * 1024;
// Promotion pictures are drawn a few hundred points wide; a larger one is shown scaled down to
// fit a square of this side, so a long list of huge pictures never takes the memory.
constexpr int kMaxShownSide = 1024;
// The more-games page's own pictures (backgrounds, frames, buttons) set the page's scale from
// their size, so they are only scaled down past what a screen could show.
constexpr int kMaxShownPageSide = 2048;
// The longest file name the file systems we run on accept.
constexpr std::size_t kMaxFileNameBytes = 255;

// The part of url after its last '/' when it is a plain file name (not
// empty, "." or "..", no '\\', no control character, at most 255 bytes); "" otherwise.
std::string pictureFileName(const std::string& url);
// The writable directory plus pictureFileName(url); "" when the name is not plain.
std::string picturePath(const std::string& url);
// The file can be opened for reading.
bool isReadableFile(const std::string& path);
// The bytes decode as a picture (logged with tag when not); the pixels are freed before this
// returns, so a frame that checks a hundred pictures holds one at a time.
bool decodesAsPicture(const std::uint8_t* bytes, std::size_t size, const std::string& name, const char* tag);
// The file decodes as a picture; one that does not is deleted (logged with tag).
bool keepsAsPicture(const std::string& path, const char* tag);
// The same through the texture cache, decoded afresh, for a picture about to be shown.
bool keepsAsShownPicture(const std::string& path, const char* tag);
// Decodes the picture into the texture cache under its path, scaled down to fit maxSide (aspect
// kept, logged) when larger; true when it is cached. Sprites made from path then use it.
bool cacheShownPicture(const std::string& path, const char* tag, int maxSide = kMaxShownSide);
// Removes the temporary files a crash may have left in the writable directory.
void removeLeftoverTemporaries();

// Brings pictures into the cache for one manager: a cached file that decodes
// is kept, one that does not is deleted and fetched again, a missing one is
// fetched. A download is kept only when its body decodes, and is written under
// a short temporary name first, so a cut-short or refused reply leaves nothing.
// At most kMaxDownloads run at once and at most kChecksPerFrame cached files
// are decoded per frame, so a long list never stalls a frame. Destroying or
// clearing the queue drops what is queued and ignores replies still on their way.
class PictureQueue {
public:
    static constexpr int kMaxDownloads = 4;
    static constexpr int kChecksPerFrame = 2;
    // done(present) runs on the main thread in a later frame.
    using Done = std::function<void(bool present)>;

    explicit PictureQueue(const char* tag);
    ~PictureQueue();
    PictureQueue(const PictureQueue&) = delete;
    PictureQueue& operator=(const PictureQueue&) = delete;

    // Checks the cached file of url first (skipCheck: the caller has just checked it and found none).
    void request(const std::string& url, Done done, bool skipCheck = false);
    void clear();
    // Pictures queued or downloading.
    int pending() const;

private:
    struct Job {
        std::string url;
        std::string path;
        Done done;
        bool checked = false;
    };
    struct State {
        std::string tag;
        std::deque<Job> queue;
        int downloading = 0;
    };
    void ensureScheduled();
    static void step(const std::shared_ptr<State>& state);
    static void download(const std::shared_ptr<State>& state, Job job);

    std::shared_ptr<State> m_state;
};

} // namespace promo
