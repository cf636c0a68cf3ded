// The native entry of the desktop Java launcher: the diffaro program's loop
// (window or --headless, the same options) with the JNI JavaLayer as the
// game's host. The Java side reports the device through the native methods.
#include "desktop/app/CommandLine.h"
#include "desktop/app/DesktopApp.h"
#include "engine/base/Log.h"
#include "game/bridge/jni/JniJavaLayer.h"
#include "game/bridge/jni/JniText.h"

#include <dlfcn.h>
#include <jni.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The library's own folder stands where the diffaro executable does, so the
// default content pack is found the same way.
std::string libraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) == 0 || !info.dli_fname)
        return ".";
    std::error_code ignored;
    std::filesystem::path library = std::filesystem::canonical(info.dli_fname, ignored);
    return library.empty() ? "." : library.parent_path().string();
}

std::vector<std::string> argumentsOf(JNIEnv* env, jobjectArray args) {
    std::vector<std::string> result;
    jsize count = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < count; ++i) {
        auto arg = static_cast<jstring>(env->GetObjectArrayElement(args, i));
        result.push_back(jni::textOfJavaString(env, arg).value_or(""));
        if (arg)
            env->DeleteLocalRef(arg);
    }
    return result;
}

// AppActivity.hostStart: the Java host learns its data folder and the device, and
// reports the device to the game (native methods, run at once on this thread).
void startJavaHost(JNIEnv* env, jclass activity, const DesktopOptions& options) {
    jmethodID start = env->GetStaticMethodID(
        activity, "hostStart",
        "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
        "String;)V");
    if (env->ExceptionCheck() || !start) {
        env->ExceptionClear();
        ENGINE_LOG_ERROR("JVM: AppActivity.hostStart not found; the device is not reported");
        return;
    }
    std::vector<jvalue> values(7);
    std::vector<jstring> texts;
    for (const std::string* text : {&options.dataDir, &options.country})
        texts.push_back(jni::newJavaString(env, *text));
    for (const std::string& text :
         {CommandLine::languageCode(options.language), options.version, options.crossUrl, options.moreUrl})
        texts.push_back(jni::newJavaString(env, text));
    values[0].l = texts[0];
    values[1].l = texts[1];
    values[2].i = options.language;
    for (std::size_t i = 2; i < texts.size(); ++i)
        values[i + 1].l = texts[i];
    env->CallStaticVoidMethodA(activity, start, values.data());
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ENGINE_LOG_ERROR("JVM: AppActivity.hostStart threw; the device may be reported in part");
    }
    for (jstring text : texts)
        if (text)
            env->DeleteLocalRef(text);
}

} // namespace

extern "C" JNIEXPORT jint JNICALL Java_com_quelvar_diffaro_AppActivity_runDesktop(JNIEnv* env, jclass activity,
                                                                                  jobjectArray args) {
    DesktopOptions options;
    std::string error;
    if (!CommandLine::parse(argumentsOf(env, args), libraryFolder(), CommandLine::processEnvironment, options, error)) {
        std::cerr << "diffaro-jvm: " << error << "\n" << CommandLine::usage();
        return 2;
    }
    if (options.help) {
        std::cout << CommandLine::usage() << std::flush;
        return 0;
    }
    engine::setLogLevel(CommandLine::logLevel(options, CommandLine::processEnvironment));
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK)
        return 1;
    JniJavaLayer layer(vm);
    DesktopApp app(options);
    app.useJavaLayer(&layer, [env, activity, &options] { startJavaHost(env, activity, options); });
    int code = app.run(std::cout, std::cerr);
    std::cout.flush();
    return code;
}
