// Promotion and catalogue pictures cached in the writable directory under the
// last path segment of their URL.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace promo {

// Pictures larger than this are refused (the HTTP client's own cap is larger).
constexpr std::size_t kMaxPictureBytes = 4 * 1024 * 1024;

// The part of url after its last '/' when it is a plain file name (not
// empty, "." or "..", no '\\', no control character); "" otherwise.
std::string pictureFileName(const std::string& url);
// The writable directory plus pictureFileName(url); "" when the name is not plain.
std::string picturePath(const std::string& url);
// The file can be opened for reading.
bool isReadableFile(const std::string& path);

// GETs url and, on HTTP 200 with a non-empty body within the cap, writes the
// body to path through a temporary file and a rename, so a failed, cut-short
// or refused download leaves nothing behind. done(true) when the file was
// written; it runs on the main thread. tag names the caller in log lines.
void downloadPicture(const std::string& url, const std::string& path, const char* tag,
                     std::function<void(bool written)> done);

} // namespace promo
