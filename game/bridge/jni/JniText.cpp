/*
 * Converts text between the game's UTF-8 and Java's UTF-16 in both directions, and wraps that in
 * making and reading Java strings. Input that is not valid becomes U+FFFD and never stops a
 * conversion. JNI's own UTF functions are not used because they work in modified UTF-8, which
 * encodes NUL and characters above U+FFFF differently.
 */
#include "game/bridge/jni/JniText.h"

#include "engine/base/Log.h"
#include "engine/render/TextLayout.h"

namespace jni {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The engine's text decoder draws overlong forms as their characters; text that crosses
// into Java must not gain a '/' or a NUL that way, so this one follows Unicode strictly.
// One code point from text at position, or U+FFFD for the longest invalid prefix
// (so one bad byte costs one replacement and the next valid character survives).
char32_t decodeOne(std::string_view text, std::size_t& position) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    // The caller must ensure position is inside the text. At least this byte is consumed whatever
    // follows, so the loop in utf16FromUtf8 always ends.
    unsigned char lead = byte(position++);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t value = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms; they end up in the
    // last branch, as do stray continuation bytes and leads above 0xF4.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90; // overlong
        if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    } else {
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        if (position >= text.size())
            return kReplacement;
        unsigned char next = byte(position);
        bool fits = i == 0 ? next >= low && next <= high : isContinuation(next);
        if (!fits)
            return kReplacement; // the offending byte starts the next character
        // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        value = (value << 6) | (next & 0x3F);
        ++position;
    }
    return value;
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::u16string utf16FromUtf8(std::string_view text) {
    std::u16string out;
    // Enough for any input: one to three bytes give one unit and four bytes give two.
    out.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        char32_t value = decodeOne(text, position);
        if (value < 0x10000) {
            out += static_cast<char16_t>(value);
        } else {
            // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give 0xD83D and lower ten bits
            // 0x200 give 0xDE00.
            value -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (value >> 10));
            out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        }
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // The reverse of the split above: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            char32_t value = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            engine::TextLayout::appendUtf8(out, value);
            // The low half has been used up with the high one; otherwise it would be read again as
            // a lone surrogate.
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            engine::TextLayout::appendUtf8(out, kReplacement);
        } else {
            engine::TextLayout::appendUtf8(out, unit);
        }
    }
    return out;
}

// Returns a local reference that the caller must delete, or null with the exception already
// cleared. The length is passed explicitly, so a NUL inside the text does not cut it short.
jstring newJavaString(JNIEnv* env, std::string_view text) {
    std::u16string units = utf16FromUtf8(text);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        ENGINE_LOG_WARN("JNI: cannot make a Java string of %zu bytes", text.size());
        return nullptr;
    }
    return result;
}

// Only a null String gives no value; one that cannot be read is logged and gives an empty text.
std::optional<std::string> textOfJavaString(JNIEnv* env, jstring text) {
    if (!text)
        return std::nullopt;
    jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        if (env->ExceptionCheck())
            env->ExceptionClear();
        ENGINE_LOG_WARN("JNI: cannot read a Java string of %d characters", static_cast<int>(length));
        return std::string();
    }
    // The view points into the VM's characters, so the conversion has to finish before they are
    // released. They need not end in a NUL, hence the explicit length.
    std::string result = utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(units), length));
    env->ReleaseStringChars(text, units);
    return result;
}

} // namespace jni
