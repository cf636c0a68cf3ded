// The native methods of the app's Java classes, named for them. Each copies its
// arguments out of the JNI call and hands the game call to the engine's thread.
#include "engine/base/Log.h"
#include "game/bridge/NativeMethods.h"
#include "game/bridge/jni/JniJavaLayer.h"
#include "game/bridge/jni/JniText.h"
#include "game/promo/PromoNativeMethods.h"

#include <jni.h>

#include <cstdint>
#include <vector>

namespace {

// Texts the game needs: a null String is reported and dropped.
void withText(JNIEnv* env, jstring text, const char* method, void (*handle)(const std::string&)) {
    // Read on the calling thread, because env and the string reference are valid only during this
    // native call. The task posted below carries a std::string and no JNI handle.
    std::optional<std::string> value = jni::textOfJavaString(env, text);
    if (!value) {
        ENGINE_LOG_WARN("JNI: %s without a text ignored", method);
        return;
    }
    // handle is a plain function pointer, which the captureless lambdas passed in below convert
    // to. A handler that needed to capture something would not fit.
    JniJavaLayer::runOnEngineThread([handle, text = std::move(*value)] { handle(text); });
}

} // namespace

extern "C" {

// The VM calls this while the library is being loaded, which is when the app's class loader is
// current for the lookups in onLoad. The version returned is the one the layer asks for in its
// GetEnv calls.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    JniJavaLayer::onLoad(vm);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_quelvar_diffaro_AppActivity_doneGooPlayMessage(JNIEnv* env, jclass, jbyteArray bytes) {
    if (!bytes) {
        ENGINE_LOG_WARN("JNI: doneGooPlayMessage without bytes ignored");
        return;
    }
    // Copied now: the Java array may change or go once this call returns.
    std::vector<std::int8_t> message(static_cast<std::size_t>(env->GetArrayLength(bytes)));
    // An empty array has nothing to copy but is not dropped: doneGooPlayMessage still runs, with
    // length 0.
    if (!message.empty())
        env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(message.size()), message.data());
    // The task owns the bytes, so the pointer handed to doneGooPlayMessage is good only until that
    // call returns. Code that needs the message longer must copy it.
    JniJavaLayer::runOnEngineThread(
        [message = std::move(message)] { doneGooPlayMessage(message.data(), message.size()); });
}

// A jint is copied by value into the task, so there is no reference to convert before this call
// returns.
JNIEXPORT void JNICALL Java_com_quelvar_diffaro_AppActivity_doneCountryCode(JNIEnv*, jclass, jint code) {
    JniJavaLayer::runOnEngineThread([code] { doneCountryCode(code); });
}

JNIEXPORT void JNICALL Java_com_quelvar_diffaro_AppActivity_doneLangageCode(JNIEnv*, jclass, jint code) {
    JniJavaLayer::runOnEngineThread([code] { doneLangageCode(code); });
}

// The method name passed along serves only the warning about a null String; the lambda decides
// where the text goes.
JNIEXPORT void JNICALL Java_com_quelvar_diffaro_AppActivity_doneVerCode(JNIEnv* env, jclass, jstring version) {
    withText(env, version, "doneVerCode", [](const std::string& text) { doneVerCode(text); });
}

JNIEXPORT void JNICALL Java_com_quelvar_diffaro_AppActivity_doneGooPlayEnemyName(JNIEnv* env, jclass, jstring name) {
    withText(env, name, "doneGooPlayEnemyName", [](const std::string& text) { doneGooPlayEnemyName(text); });
}

JNIEXPORT void JNICALL Java_com_quelvar_diffaro_AppActivity_doneGooPlayEnemyNation(JNIEnv* env, jclass,
                                                                                   jstring nation) {
    withText(env, nation, "doneGooPlayEnemyNation", [](const std::string& text) { doneGooPlayEnemyNation(text); });
}

JNIEXPORT void JNICALL Java_com_quelvar_diffaro_AppActivity_doneGooPlayNation(JNIEnv* env, jclass, jstring nation) {
    withText(env, nation, "doneGooPlayNation", [](const std::string& text) { doneGooPlayNation(text); });
}

// The capture initialisers run before runOnEngineThread is entered, so every String is read on the
// calling thread while its reference is valid. Moving a conversion into the lambda body would use
// env after the call, possibly on another thread. Unlike withText, a null String does not stop the
// call: it travels as an empty optional.
JNIEXPORT void JNICALL Java_com_quelvar_util_CrossManager_NativeCrossSet(JNIEnv* env, jclass, jstring os,
                                                                         jstring imageExt, jstring size, jint kind,
                                                                         jstring appId, jstring url, jint orientation) {
    JniJavaLayer::runOnEngineThread(
        [os = jni::textOfJavaString(env, os), imageExt = jni::textOfJavaString(env, imageExt),
         size = jni::textOfJavaString(env, size), kind, appId = jni::textOfJavaString(env, appId),
         url = jni::textOfJavaString(env, url),
         orientation] { NativeCrossSet(os, imageExt, size, kind, appId, url, orientation); });
}

// Strings are converted in the captures as in NativeCrossSet, and null ones arrive as empty
// optionals. Four neighbouring parameters have the same type, so the compiler would not notice two
// of them swapped.
JNIEXPORT void JNICALL Java_com_quelvar_util_MoreManager_NativeMoreSet(JNIEnv* env, jclass, jstring osKey,
                                                                       jstring imgType, jstring country,
                                                                       jstring myPackage, jstring url, jint screen,
                                                                       jint noAutoShow) {
    JniJavaLayer::runOnEngineThread(
        [osKey = jni::textOfJavaString(env, osKey), imgType = jni::textOfJavaString(env, imgType),
         country = jni::textOfJavaString(env, country), myPackage = jni::textOfJavaString(env, myPackage),
         url = jni::textOfJavaString(env, url), screen,
         noAutoShow] { NativeMoreSet(osKey, imgType, country, myPackage, url, screen, noAutoShow); });
}

// A null package name is passed on as an empty optional, so NativeInstallPackage has to expect
// one.
JNIEXPORT void JNICALL Java_com_quelvar_util_MoreManager_NativeInstallPackage(JNIEnv* env, jclass, jstring package) {
    JniJavaLayer::runOnEngineThread([package = jni::textOfJavaString(env, package)] { NativeInstallPackage(package); });
}

} // extern "C"
