#include "game/promo/PromoPicture.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"

#include <cstdio>

namespace promo {

std::string pictureFileName(const std::string& url) {
    std::size_t slash = url.rfind('/');
    std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return {};
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || byte < 0x20 || byte == 0x7f) return {};
    }
    return name;
}

std::string picturePath(const std::string& url) {
    std::string name = pictureFileName(url);
    if (name.empty()) return {};
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

bool isReadableFile(const std::string& path) {
    if (path.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

void downloadPicture(const std::string& url, const std::string& path, const char* tag,
                     std::function<void(bool written)> done) {
    std::string tagText = tag;
    engine::HttpClient::getInstance()->get(
        url, [url, path, tagText, done = std::move(done)](const engine::HttpResponse& response) {
            bool written = false;
            if (!response.succeeded || response.status != 200) {
                ENGINE_LOG_WARN("%s: picture %s not downloaded (%s)", tagText.c_str(), url.c_str(),
                                response.error.empty() ? "no reply" : response.error.c_str());
            } else if (response.body.empty()) {
                ENGINE_LOG_WARN("%s: picture %s arrived empty, not written", tagText.c_str(), url.c_str());
            } else if (response.body.size() > kMaxPictureBytes) {
                ENGINE_LOG_WARN("%s: picture %s of %zu bytes is too large, not written", tagText.c_str(),
                                url.c_str(), response.body.size());
            } else {
                // FileUtils writes a temporary file and renames it over path.
                written = engine::FileUtils::getInstance()->writeDataToFile(response.body, path);
            }
            if (done) done(written);
        });
}

} // namespace promo
