// Texts across JNI as UTF-16: JNI's own "modified UTF-8" mangles characters
// outside the basic plane and embedded NULs, so we convert ourselves.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace jni {

// Invalid UTF-8 (a stray byte, a cut-off or overlong sequence, a surrogate) becomes U+FFFD.
std::u16string utf16FromUtf8(std::string_view text);
// An unpaired surrogate becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);

// A new local reference; null (exception cleared, logged) when the VM cannot make one.
jstring newJavaString(JNIEnv* env, std::string_view text);
// The text of a Java string in UTF-8; nothing for a null reference.
std::optional<std::string> textOfJavaString(JNIEnv* env, jstring text);

} // namespace jni
