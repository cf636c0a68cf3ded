// Picture decoding of untrusted bytes: only PNG and WebP, and no picture larger than the limit,
// refused from the header before any pixel buffer is made.
#include "RenderTestFixture.h"

#include "engine/render/ImageDecoder.h"
#include "engine/render/Texture.h"

#include <webp/encode.h>
#include <zlib.h>

namespace engine::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the four bytes in the order the format needs, big-endian for PNG and little-endian for
// WebP: 13 becomes 00 00 00 0D or 0D 00 00 00.
void put32(Bytes& out, std::uint32_t v, bool bigEndian) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (bigEndian ? 24 - 8 * i : 8 * i)));
}

// Signature and IHDR only: 33 bytes stating the size.
Bytes pngHeader(std::uint32_t width, std::uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Length of the IHDR data alone: two sizes of four bytes and the five bytes that follow them.
    put32(out, 13, true);
    out.insert(out.end(), {'I', 'H', 'D', 'R'});
    put32(out, width, true);
    put32(out, height, true);
    out.insert(out.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, no interlace
    // The checksum covers the chunk type and its data, 4 + 13 = 17 bytes. They start at offset 12,
    // after the signature and the length field.
    put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + 12, 17)), true);
    return out;
}

// A lossless WebP header stating the size, with no image data after it (26 bytes).
Bytes webpHeader(std::uint32_t width, std::uint32_t height) {
    Bytes out = {'R', 'I', 'F', 'F'};
    // Counts what follows this field: 4 + 4 for the two tags, 4 for the chunk size, 5 of data and
    // 1 of padding.
    put32(out, 18, false);
    out.insert(out.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'});
    put32(out, 5, false);
    out.push_back(0x2F);
    // Each side is stored less one in 14 bits, so 16384 is the largest and 0 cannot be expressed.
    // For 5000 x 2 the value is 4999 + 16384 = 21383.
    put32(out, (width - 1) | ((height - 1) << 14), false);
    // RIFF chunks are padded to an even length, and this one holds 5 bytes.
    out.push_back(0);
    return out;
}

// Copies by the string's length, so the zero bytes inside the sample headers survive.
Bytes asBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

class ImageDecoderTest : public RenderTest {};

TEST_F(ImageDecoderTest, HeadersStateTheirSize) {
    int width = 0, height = 0;
    Bytes png = pngHeader(300, 7);
    ASSERT_TRUE(ImageDecoder::readSize(png.data(), png.size(), width, height));
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 7);
    // 5000 is beyond the decoding limit of 4096, yet readSize reports it: reading a size and
    // accepting it are separate steps.
    Bytes webp = webpHeader(5000, 2);
    ASSERT_TRUE(ImageDecoder::readSize(webp.data(), webp.size(), width, height));
    EXPECT_EQ(width, 5000);
    EXPECT_EQ(height, 2);
}

TEST_F(ImageDecoderTest, RefusesWhatItShouldNotDecode) {
    struct Case {
        const char* what;
        Bytes bytes;
        // Text expected after the common start of the log line; an empty one leaves the reason
        // open.
        const char* reason;
    };
    const Bytes png4x4 = pngHeader(4, 4);
    // The sizes sit at the bounds: 4097 against 4096, 2^31 against PNG's largest side of 2^31 - 1,
    // and 16384 as the most a WebP header can state. The cut PNG keeps 20 bytes, which end after
    // the width.
    const Case cases[] = {
        // A layered-image header asking for 30000 x 30000 x 16 bit x 56 channels in 26 bytes.
        {"layered image", asBytes(std::string("8BPS\0\1\0\0\0\0\0\0\0\x38\0\0\x75\x30\0\0\x75\x30\0\x10\0\3", 26)),
         "neither PNG nor WebP"},
        {"bitmap", asBytes(std::string("BM\x36\0\0\0\0\0\0\0\x36\0\0\0", 14)), "neither PNG nor WebP"},
        {"empty", {}, "neither PNG nor WebP"},
        {"PNG wider than the limit", pngHeader(4097, 1), "4097x1 is larger than 4096x4096"},
        {"PNG taller than the limit", pngHeader(105, 6750209), "105x6750209 is larger than 4096x4096"},
        {"PNG of 2^31 pixels a side", pngHeader(0x80000000u, 1), "malformed header"},
        {"PNG cut inside its header", Bytes(png4x4.begin(), png4x4.begin() + 20), "malformed header"},
        {"WebP larger than the limit", webpHeader(16384, 16384), "16384x16384 is larger than 4096x4096"},
        {"PNG header without pixels", pngHeader(64, 64), ""},
        {"WebP header without pixels", webpHeader(64, 64), "damaged or animated WebP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a line logged by an earlier case could satisfy the check.
        m_logLines.clear();
        EXPECT_EQ(Texture::createWithData(c.bytes.data(), c.bytes.size(), "picture"), nullptr);
        EXPECT_TRUE(logged(std::string("TEXTURE: cannot decode picture: ") + c.reason))
            << (m_logLines.empty() ? "" : m_logLines.back());
    }
}

TEST_F(ImageDecoderTest, DecodesPicturesUpToTheLimit) {
    // A lossless WebP of 4096 x 1 is the widest accepted; its pixels arrive as RGBA.
    std::vector<std::uint8_t> rgba(4096 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // Four different channel values, so a swapped channel order would show in the check below.
        rgba[i] = 10;
        rgba[i + 1] = 20;
        rgba[i + 2] = 30;
        rgba[i + 3] = 255;
    }
    std::uint8_t* encoded = nullptr;
    // The encoder allocates the buffer, which must go back through WebPFree, and returns 0 on
    // failure.
    std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), 4096, 1, 4096 * 4, &encoded);
    ASSERT_GT(size, 0u);
    Texture* texture = Texture::createWithData(encoded, size, "wide.webp");
    // The encoded bytes are released before the texture is examined, so the checks rest on its
    // decoded pixels.
    WebPFree(encoded);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(4096, 1));
    const auto* pixels = static_cast<const std::uint8_t*>(texture->getSurface()->pixels);
    EXPECT_EQ((std::vector<int>{pixels[0], pixels[1], pixels[2], pixels[3]}), (std::vector<int>{10, 20, 30, 255}));

    // Covers the other format and the other side at exactly the limit.
    writeSolidImage("tall.png", 1, 4096, kGreen);
    Texture* png = Texture::createWithFile(path("tall.png"));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->getContentSize(), Size(1, 4096));
}

} // namespace
} // namespace engine::testing
