/*
 * Keeps promotion pictures as files in the writable directory, loads them into the texture cache
 * for display, and fetches absent ones through a queue worked a little at a time. A URL becomes a
 * path through its last segment, and that path is also the texture cache key. A request joins the
 * queue's shared state, a scheduled step checks cached files and starts downloads, and each reply
 * is decoded before it is written and moved into place. The scheduled step and the replies hold
 * the state only weakly, so replacing it in clear() cuts both off.
 */
#include "game/promo/PromoPicture.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace promo {

namespace {

// Downloads are written here first and renamed into place; the name stays
// short so that the engine's own temporary suffix never passes the file
// system's name limit, whatever the picture is called.
const char* const kStagingName = ".promo-download";
// Has to stay a prefix of kStagingName, or removeLeftoverTemporaries() would no longer find an
// abandoned staging file.
const char* const kTemporaryPrefix = ".promo-";
// The same key serves all queues; the scheduler tells them apart by the state pointer passed as
// the target.
const char* const kScheduleKey = "promo-pictures";

void deleteBadPicture(const std::string& path, const char* tag) {
    ENGINE_LOG_WARN("%s: cached picture %s does not decode, deleted", tag, path.c_str());
    engine::FileUtils::getInstance()->removeFile(path);
}

} // namespace

// "a/b/icon.png" gives "icon.png", while "a/b/" gives "". A query stays in the name, so
// "icon.png?v=2" is a different file from "icon.png", whereas two URLs with the same last segment
// share one file.
std::string pictureFileName(const std::string& url) {
    std::size_t slash = url.rfind('/');
    std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || name.size() > kMaxFileNameBytes)
        return {};
    for (char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || byte < 0x20 || byte == 0x7f)
            return {};
    }
    return name;
}

std::string picturePath(const std::string& url) {
    std::string name = pictureFileName(url);
    if (name.empty())
        return {};
    // No separator is added, so this relies on the writable path ending with one.
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

bool isReadableFile(const std::string& path) {
    if (path.empty())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

bool decodesAsPicture(const std::uint8_t* bytes, std::size_t size, const std::string& name, const char* tag) {
    // Freed at once, not at the end of the frame (as an autoreleased texture would be).
    SDL_Surface* surface = engine::ImageDecoder::decode(bytes, size, name);
    if (!surface) {
        ENGINE_LOG_WARN("%s: picture %s does not decode", tag, name.c_str());
        return false;
    }
    SDL_FreeSurface(surface);
    return true;
}

namespace {

bool readPicture(const std::string& path, const char* tag, std::vector<std::uint8_t>& bytes) {
    if (!engine::FileUtils::getInstance()->readDataFromFile(path, bytes))
        return false;
    if (bytes.size() > kMaxPictureBytes) {
        ENGINE_LOG_WARN("%s: picture %s of %zu bytes is too large", tag, path.c_str(), bytes.size());
        return false;
    }
    return true;
}

bool fileDecodesAsPicture(const std::string& path, const char* tag) {
    std::vector<std::uint8_t> bytes;
    return readPicture(path, tag, bytes) && decodesAsPicture(bytes.data(), bytes.size(), path, tag);
}

// The surface itself when it fits the side, else a scaled copy (the original is freed); null when
// no copy can be made.
SDL_Surface* fitWithin(SDL_Surface* surface, int side) {
    if (surface->w <= side && surface->h <= side)
        return surface;
    // The smaller ratio makes both sides fit: 4096x1024 with side 1024 gives min(0.25, 1) = 0.25,
    // hence 1024x256. The floor of 1 matters for thin pictures: 4096x2 would otherwise get height
    // 0.
    double scale = std::min(static_cast<double>(side) / surface->w, static_cast<double>(side) / surface->h);
    int width = std::max(1, static_cast<int>(surface->w * scale));
    int height = std::max(1, static_cast<int>(surface->h * scale));
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, surface->format->format);
    // Blending is switched off so that the alpha is copied as it is; blending onto the new, empty
    // surface would darken translucent pixels.
    bool made = scaled && SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE) == 0 &&
                SDL_BlitScaled(surface, nullptr, scaled, nullptr) == 0;
    // The original goes whether or not the copy worked, so the caller may use only the returned
    // pointer.
    SDL_FreeSurface(surface);
    if (made)
        return scaled;
    SDL_FreeSurface(scaled);
    return nullptr;
}

} // namespace

// A texture already cached under path is accepted at whatever size it has, so maxSide counts only
// for the first load. On failure the file stays on disk; deleting it is left to
// keepsAsShownPicture().
bool cacheShownPicture(const std::string& path, const char* tag, int maxSide) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    if (cache->getTextureForKey(path))
        return true;
    std::vector<std::uint8_t> bytes;
    if (!readPicture(path, tag, bytes))
        return false;
    SDL_Surface* surface = engine::ImageDecoder::decode(bytes.data(), bytes.size(), path);
    if (!surface)
        return false;
    // Remembered now because fitWithin() may free this surface, and the log lines below still need
    // the original size.
    int width = surface->w;
    int height = surface->h;
    surface = fitWithin(surface, maxSide);
    if (!surface) {
        ENGINE_LOG_WARN("%s: picture %s of %dx%d cannot be scaled down: %s", tag, path.c_str(), width, height,
                        SDL_GetError());
        return false;
    }
    if (surface->w != width || surface->h != height)
        ENGINE_LOG_INFO("%s: picture %s of %dx%d is shown at %dx%d", tag, path.c_str(), width, height, surface->w,
                        surface->h);
    engine::Texture* texture = engine::Texture::createWithSurface(surface);
    if (!texture)
        return false;
    texture->setPath(path);
    cache->addTexture(texture, path);
    return true;
}

bool keepsAsPicture(const std::string& path, const char* tag) {
    if (fileDecodesAsPicture(path, tag))
        return true;
    deleteBadPicture(path, tag);
    return false;
}

bool keepsAsShownPicture(const std::string& path, const char* tag) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // Without this, cacheShownPicture() would find the old texture and return true without reading
    // the file.
    cache->removeTextureForKey(path);
    // Promotion pictures of the main menu may fill the screen: only past a screen is scaled down.
    if (cacheShownPicture(path, tag, kMaxShownPageSide))
        return true;
    deleteBadPicture(path, tag);
    return false;
}

void removeLeftoverTemporaries() {
    std::string folder = engine::FileUtils::getInstance()->getWritablePath();
    std::error_code error;
    // Paths are collected first and removed afterwards, because it is unspecified whether a
    // directory iterator notices files deleted during the walk.
    std::vector<std::filesystem::path> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        // Ours, and those of downloads written straight next to their picture before.
        if (name.rfind(kTemporaryPrefix, 0) == 0 || name.find(".png.tmp-") != std::string::npos ||
            name.find(".webp.tmp-") != std::string::npos)
            leftovers.push_back(entry.path());
    }
    for (const auto& path : leftovers) {
        if (std::filesystem::is_regular_file(path, error) && std::filesystem::remove(path, error))
            ENGINE_LOG_INFO("PROMO: removed %s left by an interrupted download", path.filename().c_str());
    }
}

// --- PictureQueue ---------------------------------------------------------------

PictureQueue::PictureQueue(const char* tag) : m_state(std::make_shared<State>()) {
    m_state->tag = tag;
}

PictureQueue::~PictureQueue() {
    clear();
}

void PictureQueue::clear() {
    // Must come before m_state is replaced, since the old state's address identifies the scheduled
    // step.
    if (engine::Director* director = engine::Director::peekInstance())
        director->getScheduler()->unschedule(kScheduleKey, m_state.get());
    std::string tag = m_state->tag;
    m_state = std::make_shared<State>();
    m_state->tag = tag;
}

// A job moves from the queue to the downloading count, and leaves both before its done callback
// runs, so a callback that sees 0 here belongs to the last picture.
int PictureQueue::pending() const {
    return static_cast<int>(m_state->queue.size()) + m_state->downloading;
}

void PictureQueue::request(const std::string& url, Done done, bool skipCheck) {
    Job job{url, picturePath(url), std::move(done), skipCheck};
    m_state->queue.push_back(std::move(job));
    ensureScheduled();
}

void PictureQueue::ensureScheduled() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (scheduler->isScheduled(kScheduleKey, m_state.get()))
        return;
    // A strong pointer in the scheduled function would keep the state alive for as long as it
    // stayed scheduled.
    std::weak_ptr<State> weak = m_state;
    scheduler->schedule(
        [weak](float) {
            if (std::shared_ptr<State> state = weak.lock())
                step(state);
        },
        m_state.get(), 0, engine::kRepeatForever, 0, false, kScheduleKey);
}

// Works strictly from the front. With ten missing pictures, four downloads start and the fifth
// waits at the front, holding back those behind it, even cached ones, until a slot frees. Only
// files that exist use up the per-frame checks.
void PictureQueue::step(const std::shared_ptr<State>& state) {
    int checks = 0;
    while (!state->queue.empty()) {
        Job& job = state->queue.front();
        if (!job.checked) {
            if (checks == kChecksPerFrame)
                return;
            // Set before the check, so a job waiting for a download slot does not have its file
            // examined again in later frames.
            job.checked = true;
            if (isReadableFile(job.path)) {
                ++checks;
                if (keepsAsPicture(job.path, state->tag.c_str())) {
                    // Moved out before the pop, which destroys the element job refers to. Popping
                    // before the callback also lets done() queue further requests on a consistent
                    // queue.
                    Job done = std::move(job);
                    state->queue.pop_front();
                    if (done.done)
                        done.done(true);
                    continue;
                }
            }
        }
        if (state->downloading >= kMaxDownloads)
            return;
        Job next = std::move(job);
        state->queue.pop_front();
        download(state, std::move(next));
    }
    // Reached only with an empty queue. Once the last reply is in, the step unschedules itself,
    // and the next request() schedules it again.
    if (state->downloading == 0) {
        if (engine::Director* director = engine::Director::peekInstance())
            director->getScheduler()->unschedule(kScheduleKey, state.get());
    }
}

void PictureQueue::download(const std::shared_ptr<State>& state, Job job) {
    ++state->downloading;
    std::weak_ptr<State> weak = state;
    // A separate copy, because job is moved into the callback within the same call and the order
    // in which arguments are evaluated is not fixed.
    std::string requestUrl = job.url;
    engine::HttpClient::getInstance()->get(requestUrl, [weak,
                                                        job = std::move(job)](const engine::HttpResponse& response) {
        // After clear() or destruction the lock fails: the reply is dropped, nothing is written
        // and done is not called.
        std::shared_ptr<State> owner = weak.lock();
        if (!owner)
            return;
        --owner->downloading;
        const char* tag = owner->tag.c_str();
        const char* url = job.url.c_str();
        bool written = false;
        // The cheap tests come first, so only a non-empty body of at most kMaxPictureBytes reaches
        // the decoder.
        if (!response.succeeded || response.status != 200) {
            std::string why = response.error.empty() ? "status " + std::to_string(response.status) : response.error;
            ENGINE_LOG_WARN("%s: picture %s not downloaded (%s)", tag, url, why.c_str());
        } else if (response.body.empty()) {
            ENGINE_LOG_WARN("%s: picture %s arrived empty, not written", tag, url);
        } else if (response.body.size() > kMaxPictureBytes) {
            ENGINE_LOG_WARN("%s: picture %s of %zu bytes is too large, not written", tag, url, response.body.size());
        } else if (!decodesAsPicture(response.body.data(), response.body.size(), job.url, tag)) {
            // A captive portal's page or a cut-short body: never kept, so the next list asks again.
            ENGINE_LOG_WARN("%s: picture %s does not decode, not written", tag, url);
        } else {
            engine::FileUtils* files = engine::FileUtils::getInstance();
            // All downloads share this one name, which works because the write and the rename
            // finish within a single callback. The rename stays inside one directory, so job.path
            // receives a whole file or is left as it was.
            std::string staging = files->getWritablePath() + kStagingName;
            written = files->writeDataToFile(response.body, staging);
            if (written && std::rename(staging.c_str(), job.path.c_str()) != 0) {
                ENGINE_LOG_WARN("%s: cannot move picture into %s", tag, job.path.c_str());
                files->removeFile(staging);
                written = false;
            }
        }
        if (job.done)
            job.done(written);
    });
}

} // namespace promo
