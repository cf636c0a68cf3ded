// The JavaLayer of a real Java VM: static methods looked up once by class,
// name and exact signature, texts passed as UTF-16, every local reference
// deleted after its call. A missing class or method makes its calls no-ops
// (logged once); a Java exception is logged and cleared.
#pragma once

#include "game/bridge/JavaLayer.h"

#include <jni.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <tuple>

class JniJavaLayer : public JavaLayer {
public:
    // JNI_OnLoad: keeps the VM and caches the app's classes while the loading class
    // loader is current (threads the engine attaches later see only the system loader).
    static void onLoad(JavaVM* vm);
    // The VM kept by onLoad; null before.
    static JavaVM* loadedVM();

    // Calls go out on the constructing thread, which becomes the engine's thread
    // for the native methods (see runOnEngineThread). The VM must outlive the layer.
    explicit JniJavaLayer(JavaVM* vm);
    ~JniJavaLayer() override;
    JniJavaLayer(const JniJavaLayer&) = delete;
    JniJavaLayer& operator=(const JniJavaLayer&) = delete;

    bool callStaticVoidMethod(const std::string& className, const std::string& method, const std::string& signature,
                              const std::vector<JavaArgument>& arguments) override;
    std::optional<std::string> callStaticStringMethod(const std::string& className, const std::string& method,
                                                      const std::string& signature,
                                                      const std::vector<JavaArgument>& arguments) override;

    // What the native methods do with the game call they carry: run it at once when on the
    // engine's thread outside an outbound call, else post it to the Director (any thread).
    static void runOnEngineThread(std::function<void()> task);

private:
    struct Method {
        jclass owner = nullptr; // global reference, owned by m_classes
        jmethodID id = nullptr; // null: not found
    };
    enum class Result { Void, Text };

    JNIEnv* environment();
    jclass classNamed(JNIEnv* env, const std::string& className);
    const Method& lookup(JNIEnv* env, const std::string& className, const std::string& method,
                         const std::string& signature);
    // False (logged) when the call was not made; text receives a String result.
    bool call(const std::string& className, const std::string& method, const std::string& signature,
              const std::vector<JavaArgument>& arguments, Result result, std::optional<std::string>* text);
    // Logs and clears a pending exception; true when there was one.
    bool clearException(JNIEnv* env, const std::string& what);

    JavaVM* m_vm;
    std::map<std::string, jclass> m_classes; // global references; null for a class not found
    std::map<std::tuple<std::string, std::string, std::string>, Method> m_methods;
};
