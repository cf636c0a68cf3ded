// The Vorbis encoder loop follows libvorbis' documented usage: analysis
// buffers in, packets out, pages written as they fill.
#include "tools/assetgen/ui/AudioFiles.h"

#include "tools/assetgen/common/FileUtil.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace assetgen::ui {
namespace {

// The page only points into memory held by the stream state, which the next flush or pageout may
// reuse, so both parts are copied at once.
void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Bytes go out low first, as RIFF requires, whatever the byte order of the host.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
// The low half goes first: 0x00012345 is stored as 45 23 01 00.
void put32(std::vector<std::uint8_t>& out, unsigned v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
unsigned get16(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}
// There is no bounds check, so the caller must know that four bytes are there.
unsigned get32(const std::uint8_t* p) {
    return get16(p) | (get16(p + 2) << 16);
}

} // namespace

// The whole stream is built in memory and handed to writeFileAtomic in one piece, so a failed
// set-up leaves the target path untouched.
bool writeOggVorbis(const SoundBuffer& buffer, float quality, const std::string& path) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, buffer.channels(), buffer.rate(), quality) != 0) {
        vorbis_info_clear(&info);
        std::fprintf(stderr, "ASSETGEN: vorbis encoder set-up failed for %s\n", path.c_str());
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "diffaro-assetgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x44494646);

    std::vector<std::uint8_t> out;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    // Vorbis fixes this order: identification, comment, then codebooks. A decoder cannot start
    // without all three.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flush forces out a page that is not yet full, so that the first audio packet begins on a
    // fresh page, as the Vorbis mapping demands.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(out, page);

    const std::vector<float>& samples = buffer.samples();
    const int channels = buffer.channels();
    const std::size_t frames = buffer.frames();
    const std::size_t chunk = 4096;
    bool ended = false;
    // Only the end-of-stream page stops this loop. For 10000 frames the passes submit 4096, 4096,
    // 1808 and then 0.
    for (std::size_t offset = 0; !ended;) {
        const std::size_t n = std::min(chunk, frames - offset);
        if (n == 0) {
            // Writing zero frames tells the encoder that the input is over; without it the last
            // packet would not be marked as the end.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** in = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            // Interleaved samples are split into one array per channel: in stereo, frame 5 of
            // channel 1 comes from index 11.
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    in[c][i] = samples[(offset + i) * channels + c];
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            offset += n;
        }
        // Each submission may yield no block or several, so all finished blocks are drained before
        // more input is given.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
    }
    // The info goes last because the block and the analysis state still refer to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return writeFileAtomic(path, out.data(), out.size());
}

bool writeWav16(const SoundBuffer& buffer, const std::string& path) {
    const std::vector<float>& samples = buffer.samples();
    const unsigned dataBytes = static_cast<unsigned>(samples.size() * 2);
    const unsigned channels = static_cast<unsigned>(buffer.channels());
    const unsigned rate = static_cast<unsigned>(buffer.rate());
    std::vector<std::uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);
    put16(out, channels);
    put32(out, rate);
    // Bytes per second: 44100 Hz in stereo gives 176400. The next field is the size of one frame,
    // here 4.
    put32(out, rate * channels * 2);
    put16(out, channels * 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (float s : samples) {
        // Clamping comes first because a larger value would wrap round in 16 bits. The range is
        // -32767 to 32767, and the mask keeps the two's complement form, so -1 becomes 0xffff.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<unsigned>(v) & 0xffff);
    }
    return writeFileAtomic(path, out.data(), out.size());
}

// The result is reset first, so old samples cannot survive a failure. After a failure part way,
// the samples decoded so far remain in it.
bool decodeOggVorbis(const std::string& path, DecodedAudio& audio, std::string& error) {
    audio = DecodedAudio{};
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    audio.rate = static_cast<int>(info->rate);
    audio.channels = info->channels;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // The return value counts frames per channel and may be below 4096; 0 is the end and a
        // negative value an error. The pcm arrays belong to the library, so they are copied before
        // the next call.
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n == 0)
            break;
        if (n < 0) {
            error = "damaged audio data";
            ov_clear(&file);
            return false;
        }
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < audio.channels; ++c)
                audio.samples.push_back(pcm[c][i]);
    }
    ov_clear(&file);
    return true;
}

bool decodeWav16(const std::string& path, DecodedAudio& audio, std::string& error) {
    audio = DecodedAudio{};
    std::vector<std::uint8_t> bytes;
    if (!readFile(path, bytes)) {
        error = "cannot read";
        return false;
    }
    // 44 bytes is the size of the plain header that writeWav16 makes, and the length test also
    // keeps both comparisons inside the buffer.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    // Chunks start after "RIFF", the size and "WAVE". Unknown ones are stepped over until the data
    // chunk is found.
    std::size_t pos = 12;
    unsigned bits = 0;
    while (pos + 8 <= bytes.size()) {
        const unsigned size = get32(&bytes[pos + 4]);
        const std::uint8_t* body = &bytes[pos + 8];
        if (pos + 8 + size > bytes.size())
            break;
        if (std::memcmp(&bytes[pos], "fmt ", 4) == 0 && size >= 16) {
            if (get16(body) != 1) {
                error = "not PCM";
                return false;
            }
            audio.channels = static_cast<int>(get16(body + 2));
            audio.rate = static_cast<int>(get32(body + 4));
            bits = get16(body + 14);
        } else if (std::memcmp(&bytes[pos], "data", 4) == 0) {
            // bits stays 0 until a format chunk has been read, so data that comes before its
            // format is rejected here too.
            if (bits != 16 || audio.channels <= 0) {
                error = "unsupported sample format";
                return false;
            }
            // An odd last byte is dropped. Dividing by 32768 keeps -32768 at exactly -1, while a
            // written 1.0 comes back as 32767/32768.
            for (unsigned i = 0; i + 1 < size; i += 2)
                audio.samples.push_back(static_cast<std::int16_t>(get16(body + i)) / 32768.0f);
            return true;
        }
        // RIFF pads odd chunks to an even length: a body of 5 bytes moves the position by 8 + 5 +
        // 1 = 14.
        pos += 8 + size + (size & 1);
    }
    error = "no data chunk";
    return false;
}

} // namespace assetgen::ui
