// Writes small seed pictures for fuzz_picture, one of each way a picture reaches the decoder:
// PNG of every colour type and depth (palette with and without transparency, interlaced) and
// WebP lossy, lossless, lossy with alpha and animated. The content pack holds only a few kinds.
//     fuzz_picture_seeds FOLDER
#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Width and height of every seed. Eight steps of 32 cover the byte range, 0 to 224, so the
// gradients in pattern() fit a byte without a shift.
constexpr int kSide = 8;

bool writeFile(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes, 1, size, file) == size;
    // fclose stands first so the file is closed even after a short write. Its result counts too,
    // because buffered bytes may only fail to reach the disk here.
    return std::fclose(file) == 0 && written;
}

// RGBA pixels: a gradient, with alpha falling along the rows when alpha is set.
std::vector<std::uint8_t> pattern(bool alpha, int shift = 0) {
    std::vector<std::uint8_t> rgba(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* pixel = &rgba[static_cast<std::size_t>((y * kSide + x) * 4)];
            // The cast keeps the low byte: with shift 2 the last column is (7 + 2) * 32 = 288,
            // stored as 32.
            pixel[0] = static_cast<std::uint8_t>((x + shift) * 32);
            pixel[1] = static_cast<std::uint8_t>(y * 32);
            pixel[2] = static_cast<std::uint8_t>(128 + shift * 16);
            // Alpha runs from 255 in the top row to 255 - 7 * 32 = 31 in the last, so no pixel
            // becomes fully transparent.
            pixel[3] = alpha ? static_cast<std::uint8_t>(255 - y * 32) : 255;
        }
    }
    return rgba;
}

// One PNG variant. The name becomes the file name and also switches transparency on: a palette
// kind gets a tRNS chunk only if its name contains "trns". Colour type and depth must be a pair
// that PNG allows.
struct PngKind {
    const char* name;
    int colorType;
    int depth;
    bool interlaced;
};

bool writePng(const std::string& folder, const PngKind& kind) {
    std::FILE* file = std::fopen((folder + "/" + kind.name + ".png").c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info means one of the two create calls failed. It is tested first so that setjmp only
    // runs on an existing png struct.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kSide, kSide, kind.depth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        // Four entries are as many as a 2-bit index can address, so both palette depths can share
        // this table.
        png_color palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        png_set_PLTE(png, info, palette, 4);
        // Covers only the first two palette entries: black becomes transparent and red half
        // transparent, while PNG treats the entries left out as opaque.
        png_byte transparency[2] = {0, 128};
        if (std::string(kind.name).find("trns") != std::string::npos)
            png_set_tRNS(png, info, transparency, 2, nullptr);
    }
    png_write_info(png, info);
    int channels = kind.colorType == PNG_COLOR_TYPE_RGBA         ? 4
                   : kind.colorType == PNG_COLOR_TYPE_RGB        ? 3
                   : kind.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                 : 1;
    // Bits per row rounded up to whole bytes: 1-bit gray needs 8 bits, so 1 byte; 16-bit RGBA
    // needs 8 * 4 * 16 = 512 bits, so 64 bytes.
    std::size_t rowBytes = (static_cast<std::size_t>(kSide * channels * kind.depth) + 7) / 8;
    std::vector<std::vector<png_byte>> rows(kSide, std::vector<png_byte>(rowBytes));
    // Palette bytes must not name an entry past the fourth. At depth 8 a byte is one index, kept
    // to 0..3 by the modulo; at depth 2 a byte packs four indices, and the factor (depth == 8)
    // makes it 0. Other types take the low byte of a running pattern.
    for (int y = 0; y < kSide; ++y)
        for (std::size_t i = 0; i < rowBytes; ++i)
            rows[static_cast<std::size_t>(y)][i] = static_cast<png_byte>(
                kind.colorType == PNG_COLOR_TYPE_PALETTE ? ((y + i) % 4) * (kind.depth == 8) : (y * 37 + i * 11));
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    // Takes whole rows for interlaced pictures as well; libpng splits them into the Adam7 passes
    // itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool writeStillWebp(const std::string& folder, const char* name, bool lossless, bool alpha) {
    std::vector<std::uint8_t> rgba = pattern(alpha);
    // Starts null so that WebPFree below has a valid argument when encoding fails. The encoder
    // allocates the buffer and returns 0 as the size on failure.
    std::uint8_t* encoded = nullptr;
    std::size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), kSide, kSide, kSide * 4, &encoded)
                                : WebPEncodeRGBA(rgba.data(), kSide, kSide, kSide * 4, 75, &encoded);
    bool written = size > 0 && writeFile(folder + "/" + name + ".webp", encoded, size);
    WebPFree(encoded);
    return written;
}

bool writeAnimatedWebp(const std::string& folder) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options))
        return false;
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(kSide, kSide, &options);
    if (!encoder)
        return false;
    WebPConfig config;
    WebPConfigInit(&config);
    bool ok = true;
    int timestamp = 0;
    // Frames start at 0, 100 and 200 ms. The step also runs after the last frame, leaving
    // timestamp at 300 for the closing call.
    for (int frame = 0; frame < 3 && ok; ++frame, timestamp += 100) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.width = kSide;
        picture.height = kSide;
        picture.use_argb = 1;
        // Only the middle frame has alpha, and the shift gives each frame other colours, so
        // consecutive frames are never identical.
        std::vector<std::uint8_t> rgba = pattern(frame == 1, frame);
        ok = WebPPictureImportRGBA(&picture, rgba.data(), kSide * 4) &&
             WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
        WebPPictureFree(&picture);
    }
    WebPData data;
    WebPDataInit(&data);
    // The null frame marks the end of the animation at 300 ms, which gives the last frame its 100
    // ms; it has to precede assembling. A failure skips the remaining steps but not the clean-up
    // below.
    ok = ok && WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr) && WebPAnimEncoderAssemble(encoder, &data) &&
         writeFile(folder + "/webp-animated.webp", data.bytes, data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_picture_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const PngKind kinds[] = {
        {"png-gray1", PNG_COLOR_TYPE_GRAY, 1, false},
        {"png-gray8", PNG_COLOR_TYPE_GRAY, 8, false},
        {"png-gray16", PNG_COLOR_TYPE_GRAY, 16, false},
        {"png-grayalpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
        {"png-palette2", PNG_COLOR_TYPE_PALETTE, 2, false},
        {"png-palette8-trns", PNG_COLOR_TYPE_PALETTE, 8, false},
        {"png-rgb8", PNG_COLOR_TYPE_RGB, 8, false},
        {"png-rgb16", PNG_COLOR_TYPE_RGB, 16, false},
        {"png-rgba8", PNG_COLOR_TYPE_RGBA, 8, false},
        {"png-rgba16", PNG_COLOR_TYPE_RGBA, 16, false},
        {"png-rgba8-interlaced", PNG_COLOR_TYPE_RGBA, 8, true},
    };
    bool ok = true;
    // The call stands before "&& ok" so that one failed seed does not stop the others from being
    // written.
    for (const PngKind& kind : kinds)
        ok = writePng(folder, kind) && ok;
    ok = writeStillWebp(folder, "webp-lossy", false, false) && ok;
    ok = writeStillWebp(folder, "webp-lossy-alpha", false, true) && ok;
    ok = writeStillWebp(folder, "webp-lossless", true, false) && ok;
    ok = writeStillWebp(folder, "webp-lossless-alpha", true, true) && ok;
    ok = writeAnimatedWebp(folder) && ok;
    if (!ok)
        std::fprintf(stderr, "fuzz_picture_seeds: not every seed could be written to %s\n", folder.c_str());
    return ok ? 0 : 1;
}
