/*
 * Calls static Java methods by class, name and signature, and decides where calls coming in from
 * Java run. An outbound call is checked against its signature, resolved through the class and
 * method caches, given its Java strings, made, and then cleared of exceptions and local
 * references. Classes found by onLoad sit in a process-wide map guarded by a mutex and are reused
 * by each layer object; the caches inside an object have no lock, so its calls must stay on one
 * thread. The engine thread's id and a per-thread call depth settle whether an incoming task runs
 * at once or is posted.
 */
#include "game/bridge/jni/JniJavaLayer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/bridge/jni/JniText.h"

#include <atomic>
#include <mutex>

namespace {

JavaVM* s_vm = nullptr;
// Classes cached by onLoad: global references that live as long as the process.
std::mutex s_preloadedMutex;
std::map<std::string, jclass> s_preloaded;

// The default id matches no running thread, so tasks are posted as long as no layer exists.
std::atomic<std::thread::id> s_engineThread{};
// Outbound calls in progress on this thread: a native method that Java calls back
// from inside one is posted, so the game is never re-entered mid-call.
thread_local int t_callDepth = 0;

const char* const kAppClasses[] = {JavaLayer::kNetworkClass, JavaLayer::kMethodsClass, JavaLayer::kActivityClass,
                                   JavaLayer::kCrossManagerClass, JavaLayer::kMoreManagerClass};

// The argument types of a method signature, one letter each ('L' for a String);
// empty with ok false for anything else this layer does not pass.
std::string parameterTypes(const std::string& signature, bool& ok) {
    // "(ILjava/lang/String;Z)V" gives "ILZ". After a failure the letters read so far may remain,
    // so callers must go by ok and not by the text.
    std::string types;
    ok = false;
    if (signature.empty() || signature[0] != '(')
        return types;
    std::size_t at = 1;
    while (at < signature.size() && signature[at] != ')') {
        char type = signature[at];
        if (type == 'L') {
            const std::string kString = "Ljava/lang/String;";
            // The whole type name is compared, so another class, such as java/lang/Object, is
            // refused and not passed off as a String.
            if (signature.compare(at, kString.size(), kString) != 0)
                return types;
            at += kString.size();
        } else if (std::string("IZFJD").find(type) != std::string::npos) {
            ++at;
        } else {
            return types;
        }
        types += type;
    }
    // True only if the loop stopped at ')': "(I" runs off the end and fails although its one type
    // was read.
    ok = at < signature.size();
    return types;
}

// The variant must hold exactly the type named; an int is not widened for 'J'. This is what keeps
// the std::get calls in call() from throwing. The default case is 'L', the only other letter
// parameterTypes produces.
bool argumentFits(char type, const JavaArgument& argument) {
    switch (type) {
    case 'I':
        return std::holds_alternative<int>(argument);
    case 'Z':
        return std::holds_alternative<bool>(argument);
    case 'F':
        return std::holds_alternative<float>(argument);
    case 'J':
        return std::holds_alternative<long long>(argument);
    case 'D':
        return std::holds_alternative<double>(argument);
    default:
        return std::holds_alternative<std::string>(argument);
    }
}

} // namespace

void JniJavaLayer::onLoad(JavaVM* vm) {
    s_vm = vm;
    JNIEnv* env = nullptr;
    // The VM is already kept at this point; without an environment only the early class lookups
    // are lost, and classNamed tries them again on first use.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK)
        return;
    std::lock_guard<std::mutex> lock(s_preloadedMutex);
    for (const char* name : kAppClasses) {
        if (s_preloaded.count(name))
            continue;
        jclass local = env->FindClass(name);
        if (env->ExceptionCheck())
            env->ExceptionClear(); // looked up again, and reported, at first use
        if (!local)
            continue;
        // FindClass gives a local reference, valid only on this thread and during this native
        // call, so the cache needs a global one.
        s_preloaded[name] = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    }
}

JavaVM* JniJavaLayer::loadedVM() {
    return s_vm;
}

JniJavaLayer::JniJavaLayer(JavaVM* vm) : m_vm(vm) {
    s_engineThread = std::this_thread::get_id();
}

JniJavaLayer::~JniJavaLayer() {
    // Another layer may have been installed since; that one must stay.
    if (JavaLayer::installed() == this)
        JavaLayer::install(nullptr);
    // From here on, native methods post their tasks, even on the former engine thread.
    s_engineThread = std::thread::id();
    JNIEnv* env = environment();
    if (!env)
        return;
    std::lock_guard<std::mutex> lock(s_preloadedMutex);
    for (auto& [name, owner] : m_classes) {
        auto preloaded = s_preloaded.find(name);
        // References shared with s_preloaded belong to the process and are reused by a later
        // layer, so only those classNamed created itself are deleted. Null owners mark classes
        // that were not found.
        if (owner && (preloaded == s_preloaded.end() || preloaded->second != owner))
            env->DeleteGlobalRef(owner);
    }
}

// If Java calls doneVerCode from inside an outbound call on the engine's thread, the depth is 1
// and the task is posted, to run after the game code that made the call has finished. With depth 0
// on that thread it runs before this returns.
void JniJavaLayer::runOnEngineThread(std::function<void()> task) {
    if (s_engineThread.load() == std::this_thread::get_id() && t_callDepth == 0)
        task();
    else
        engine::Director::getInstance()->runOnMainThread(std::move(task));
}

// An environment belongs to one thread, so it is fetched for each call and never stored. GetEnv
// does not attach the thread: from an unattached one the result is null and the outbound call is
// not made.
JNIEnv* JniJavaLayer::environment() {
    JNIEnv* env = nullptr;
    jint status = m_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK)
        return env;
    ENGINE_LOG_WARN("JNI: the calling thread is not attached to the Java VM (status %d)", static_cast<int>(status));
    return nullptr;
}

// Looks in this layer's map, then among the preloaded classes, then asks the VM. A failure is
// stored as null too, so a missing class is searched for and logged once per layer.
jclass JniJavaLayer::classNamed(JNIEnv* env, const std::string& className) {
    auto known = m_classes.find(className);
    if (known != m_classes.end())
        return known->second;
    jclass global = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_preloadedMutex);
        auto preloaded = s_preloaded.find(className);
        if (preloaded != s_preloaded.end())
            global = preloaded->second;
    }
    if (!global) {
        jclass local = env->FindClass(className.c_str());
        // clearException has to come first: testing local first would skip it when the lookup
        // failed and leave the exception pending.
        if (clearException(env, "looking up " + className) || !local) {
            ENGINE_LOG_WARN("JNI: no Java class %s; its calls do nothing", className.c_str());
        } else {
            global = static_cast<jclass>(env->NewGlobalRef(local));
            env->DeleteLocalRef(local);
        }
    }
    m_classes[className] = global;
    return global;
}

const JniJavaLayer::Method& JniJavaLayer::lookup(JNIEnv* env, const std::string& className, const std::string& method,
                                                 const std::string& signature) {
    // The signature is part of the key because Java methods can be overloaded.
    auto key = std::make_tuple(className, method, signature);
    auto known = m_methods.find(key);
    if (known != m_methods.end())
        return known->second;
    Method found;
    found.owner = classNamed(env, className);
    if (found.owner) {
        found.id = env->GetStaticMethodID(found.owner, method.c_str(), signature.c_str());
        if (clearException(env, "looking up " + method) || !found.id) {
            found.id = nullptr;
            ENGINE_LOG_WARN("JNI: no static method %s.%s %s; its calls do nothing", className.c_str(), method.c_str(),
                            signature.c_str());
        }
    }
    // Failed lookups are kept as well, with a null id. The returned reference stays valid when
    // more methods are added, since a std::map does not move its elements.
    return m_methods.emplace(key, found).first->second;
}

bool JniJavaLayer::clearException(JNIEnv* env, const std::string& what) {
    if (!env->ExceptionCheck())
        return false;
    // The exception is fetched before it is cleared, as clearing loses it, and cleared before the
    // lookups below, as most JNI functions may not be called with one pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string description = "an exception";
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    if (env->ExceptionCheck())
        env->ExceptionClear();
    if (thrown && toString) {
        auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        // toString is Java code and can throw in turn; that exception is cleared too and the
        // general description stays.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (auto converted = jni::textOfJavaString(env, text)) {
            description = *converted;
        }
        if (text)
            env->DeleteLocalRef(text);
    }
    if (throwable)
        env->DeleteLocalRef(throwable);
    if (thrown)
        env->DeleteLocalRef(thrown);
    ENGINE_LOG_WARN("JNI: %s while %s (cleared)", description.c_str(), what.c_str());
    return true;
}

bool JniJavaLayer::callStaticVoidMethod(const std::string& className, const std::string& method,
                                        const std::string& signature, const std::vector<JavaArgument>& arguments) {
    return call(className, method, signature, arguments, Result::Void, nullptr);
}

// No value means the call was not made or threw. An empty text can also stand for a null String
// returned by Java.
std::optional<std::string> JniJavaLayer::callStaticStringMethod(const std::string& className, const std::string& method,
                                                                const std::string& signature,
                                                                const std::vector<JavaArgument>& arguments) {
    std::optional<std::string> text;
    if (!call(className, method, signature, arguments, Result::Text, &text))
        return std::nullopt;
    return text;
}

bool JniJavaLayer::call(const std::string& className, const std::string& method, const std::string& signature,
                        const std::vector<JavaArgument>& arguments, Result result, std::optional<std::string>* text) {
    bool ok = false;
    std::string types = parameterTypes(signature, ok);
    const char* expectedReturn = result == Result::Void ? ")V" : ")Ljava/lang/String;";
    // The order matters: ok from parameterTypes guarantees a ')', without which substr would
    // throw. Comparing from there on checks the return type, ")V" for a void call.
    ok = ok && signature.substr(signature.find(')')) == expectedReturn && types.size() == arguments.size();
    for (std::size_t i = 0; ok && i < arguments.size(); ++i)
        ok = argumentFits(types[i], arguments[i]);
    if (!ok) {
        ENGINE_LOG_ERROR("JNI: %s.%s %s does not fit its %zu arguments; not called", className.c_str(), method.c_str(),
                         signature.c_str(), arguments.size());
        return false;
    }
    JNIEnv* env = environment();
    if (!env)
        return false;
    const Method& target = lookup(env, className, method, signature);
    if (!target.id)
        return false;

    std::vector<jvalue> values(arguments.size());
    // Strings created for this call, released after it whether or not it was made.
    std::vector<jobject> locals;
    bool made = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const JavaArgument& argument = arguments[i];
        switch (types[i]) {
        case 'I':
            values[i].i = std::get<int>(argument);
            break;
        case 'Z':
            values[i].z = std::get<bool>(argument) ? JNI_TRUE : JNI_FALSE;
            break;
        case 'F':
            values[i].f = std::get<float>(argument);
            break;
        case 'J':
            values[i].j = std::get<long long>(argument);
            break;
        case 'D':
            values[i].d = std::get<double>(argument);
            break;
        default: {
            jstring string = jni::newJavaString(env, std::get<std::string>(argument));
            // After one failed string the loop goes on, but the call is skipped; null is never
            // passed in place of a text.
            made = made && string;
            values[i].l = string;
            if (string)
                locals.push_back(string);
        }
        }
    }
    bool called = false;
    if (made) {
        // Counted around the Java call itself, so that runOnEngineThread can recognise a native
        // method called from within it.
        ++t_callDepth;
        if (result == Result::Void) {
            env->CallStaticVoidMethodA(target.owner, target.id, values.data());
        } else {
            auto returned = static_cast<jstring>(env->CallStaticObjectMethodA(target.owner, target.id, values.data()));
            if (!env->ExceptionCheck()) {
                *text = jni::textOfJavaString(env, returned);
                // A null String answers as an empty text: the method was found and ran.
                if (!*text)
                    *text = std::string();
            }
            if (returned)
                env->DeleteLocalRef(returned);
        }
        --t_callDepth;
        // A call that threw counts as failed, and callStaticStringMethod then returns no value.
        called = !clearException(env, "calling " + className + "." + method);
    }
    // The engine's thread may not return to Java for a long time, so local references would pile
    // up until the VM's table is full.
    for (jobject local : locals)
        env->DeleteLocalRef(local);
    return called;
}
