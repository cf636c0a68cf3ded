// Image encoding through libwebp's advanced API (single-threaded, so output
// is byte-identical on every run) and PNG through cairo.
#include "tools/assetgen/common/ImageIo.h"

#include "tools/assetgen/common/FileUtil.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <cstdio>
#include <cstring>

namespace assetgen {

// Moves pictures between cairo surfaces, which hold premultiplied native-endian 32-bit pixels, and
// the straight RGBA bytes that libwebp takes and gives. Writing goes surface to RgbaImage to an
// encoded buffer in memory, and only a complete buffer reaches writeFileAtomic, so a failed encode
// leaves the target path untouched. PNG output skips the RgbaImage step because cairo encodes its
// own surface. Reading runs the other way and ends in an RgbaImage.
RgbaImage imageFromSurface(cairo_surface_t* surface) {
    RgbaImage image;
    cairo_surface_flush(surface);
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The top byte of an RGB24 pixel is undefined in cairo, so alpha is read only from ARGB32 and
    // taken as 255 otherwise.
    const bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        std::uint8_t* out = image.at(0, y);
        for (int x = 0; x < image.width; ++x, out += 4) {
            const std::uint32_t p = row[x];
            const unsigned a = hasAlpha ? (p >> 24) & 0xff : 255;
            unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Undoes the premultiplication, adding a / 2 to round to nearest: a stored red of 64
            // at alpha 128 gives (16320 + 64) / 128 = 128. Opaque pixels need no division, and
            // alpha 0 must not reach it, so those pixels become transparent black.
            if (a != 255 && a != 0) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            } else if (a == 0) {
                r = g = b = 0;
            }
            // A channel stored larger than its alpha would divide to more than 255, so it is
            // capped here instead of wrapping in the cast to a byte.
            out[0] = static_cast<std::uint8_t>(r > 255 ? 255 : r);
            out[1] = static_cast<std::uint8_t>(g > 255 ? 255 : g);
            out[2] = static_cast<std::uint8_t>(b > 255 ? 255 : b);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    return image;
}

// Premultiplies each channel with rounding, the reverse of imageFromSurface: 200 at alpha 128
// becomes (25600 + 127) / 255 = 100. At low alpha many straight values fall on the same stored
// one, so a round trip need not return the exact colour.
cairo_surface_t* surfaceFromImage(const RgbaImage& image) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        const std::uint8_t* in = image.at(0, y);
        for (int x = 0; x < image.width; ++x, in += 4) {
            const unsigned a = in[3];
            const unsigned r = (in[0] * a + 127) / 255, g = (in[1] * a + 127) / 255, b = (in[2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // cairo has to be told that the pixels were changed behind its back, or it may go on using
    // stale cached content.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The sign of quality picks the mode, and nearLossless is read only in the lossless branch. out is
// cleared first and filled only after a successful encode, so on failure it is empty.
bool encodeWebp(const RgbaImage& image, float quality, std::vector<std::uint8_t>& out, int nearLossless) {
    out.clear();
    if (image.width <= 0 || image.height <= 0)
        return false;
    WebPConfig config;
    if (!WebPConfigInit(&config))
        return false;
    if (quality < 0) {
        WebPConfigLosslessPreset(&config, 6);
        config.method = 4;
        config.near_lossless = nearLossless;
    } else {
        config.quality = quality;
        config.method = 4;
    }
    config.thread_level = 0;
    // Looks at every fourth byte, starting with the first alpha, and stops at the first one that
    // isn't 255. The result decides whether the picture is imported with an alpha channel at all.
    bool opaque = true;
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        if (image.pixels[i] != 255) {
            opaque = false;
            break;
        }
    }
    // With exact at 0 libwebp may alter the colour under fully transparent pixels to save bytes,
    // so a decoded file can differ from the input there, though not visibly.
    if (!opaque)
        config.exact = 0;
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return false;
    // Must be set before the import, which stores the pixels as ARGB or converts them to YUV
    // according to this flag. Lossless coding needs ARGB to avoid the loss of that conversion.
    picture.use_argb = quality < 0 ? 1 : 0;
    picture.width = image.width;
    picture.height = image.height;
    int imported = 0;
    if (opaque) {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width) * image.height * 3);
        for (std::size_t i = 0, j = 0; i < image.pixels.size(); i += 4, j += 3)
            std::memcpy(&rgb[j], &image.pixels[i], 3);
        imported = WebPPictureImportRGB(&picture, rgb.data(), image.width * 3);
    } else {
        imported = WebPPictureImportRGBA(&picture, image.pixels.data(), image.width * 4);
    }
    if (!imported) {
        WebPPictureFree(&picture);
        return false;
    }
    // The encoder hands its output to WebPMemoryWrite, which finds this growing buffer through
    // custom_ptr. The buffer belongs to the writer, not the picture, so it survives
    // WebPPictureFree and is released separately once copied, also after a failed encode.
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool ok = WebPEncode(&config, &picture) != 0;
    WebPPictureFree(&picture);
    if (ok)
        out.assign(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    return ok;
}

bool writeWebp(const RgbaImage& image, float quality, const std::string& path, int nearLossless) {
    std::vector<std::uint8_t> bytes;
    if (!encodeWebp(image, quality, bytes, nearLossless)) {
        std::fprintf(stderr, "ASSETGEN: cannot encode %s\n", path.c_str());
        return false;
    }
    return writeFileAtomic(path, bytes.data(), bytes.size());
}

// Converts to straight RGBA first, since libwebp doesn't expect premultiplied colour.
bool writeWebp(cairo_surface_t* surface, float quality, const std::string& path, int nearLossless) {
    return writeWebp(imageFromSurface(surface), quality, path, nearLossless);
}

namespace {
// cairo calls this repeatedly with successive pieces of the PNG; closure is the vector given to
// cairo_surface_write_to_png_stream.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}
} // namespace

bool writePng(cairo_surface_t* surface, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (cairo_surface_write_to_png_stream(surface, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "ASSETGEN: cannot encode %s\n", path.c_str());
        return false;
    }
    return writeFileAtomic(path, bytes.data(), bytes.size());
}

bool decodeWebp(const std::vector<std::uint8_t>& bytes, RgbaImage& image) {
    image = RgbaImage{};
    int width = 0, height = 0;
    // libwebp allocates the returned buffer, so it is copied into the image and given back with
    // WebPFree. Files without alpha decode with 255 there.
    std::uint8_t* data = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
    if (!data)
        return false;
    image.width = width;
    image.height = height;
    image.pixels.assign(data, data + static_cast<std::size_t>(width) * height * 4);
    WebPFree(data);
    return true;
}

bool readWebp(const std::string& path, RgbaImage& image) {
    std::vector<std::uint8_t> bytes;
    if (!readFile(path, bytes)) {
        // decodeWebp, which resets the image itself, isn't reached on this path, so the reset is
        // done here.
        image = RgbaImage{};
        return false;
    }
    return decodeWebp(bytes, image);
}

bool readPng(const std::string& path, RgbaImage& image) {
    image = RgbaImage{};
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (ok)
        image = imageFromSurface(surface);
    // On failure cairo returns an error surface, not null, so the status tells the outcome and the
    // destroy call is right in both cases.
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace assetgen
