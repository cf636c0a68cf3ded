// The JNI JavaLayer and the exported native methods in a real Java VM with
// -Xcheck:jni: faulty Java classes, exceptions, many calls, texts that modified
// UTF-8 would break, and callbacks from another Java thread.
#include "engine/core/Director.h"
#include "game/bridge/MessageStack.h"
#include "game/bridge/MultiPlayerInfo.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/bridge/jni/JniJavaLayer.h"
#include "game/bridge/jni/JniText.h"
#include "tests/support/GameTestFixture.h"

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

extern "C" {
// These prototypes are written by hand, and C linkage carries no parameter types, so a changed
// parameter list would still link. Keep them in step with the definitions and with the signature
// strings in registerNatives.
JNIEXPORT void JNICALL Java_com_quelvar_diffaro_AppActivity_doneGooPlayMessage(JNIEnv*, jclass, jbyteArray);
JNIEXPORT void JNICALL Java_com_quelvar_diffaro_AppActivity_doneCountryCode(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_com_quelvar_diffaro_AppActivity_doneLangageCode(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_com_quelvar_diffaro_AppActivity_doneVerCode(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_quelvar_diffaro_AppActivity_doneGooPlayEnemyName(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_quelvar_diffaro_AppActivity_doneGooPlayEnemyNation(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_quelvar_diffaro_AppActivity_doneGooPlayNation(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_quelvar_util_CrossManager_NativeCrossSet(JNIEnv*, jclass, jstring, jstring, jstring,
                                                                         jint, jstring, jstring, jint);
JNIEXPORT void JNICALL Java_com_quelvar_util_MoreManager_NativeMoreSet(JNIEnv*, jclass, jstring, jstring, jstring,
                                                                       jstring, jstring, jint, jint);
JNIEXPORT void JNICALL Java_com_quelvar_util_MoreManager_NativeInstallPackage(JNIEnv*, jclass, jstring);
JNIEXPORT jint JNI_OnLoad(JavaVM*, void*);
}

namespace {

// Everything the VM prints (its -Xcheck:jni warnings among it).
std::mutex s_vmOutputMutex;
// The text only grows, for the life of the process. A reader notes its length first and later
// looks at what was added, so output from earlier tests does not count against the current one.
// The mutex is needed because the VM may print from its own threads.
std::string s_vmOutput;

// Has the shape of vfprintf because the VM calls it in that function's place. Text beyond 2047
// characters is cut, while the returned length is that of the full text, as vsnprintf reports it.
jint JNICALL captureVmOutput(FILE*, const char* format, va_list arguments) {
    char line[2048];
    int length = std::vsnprintf(line, sizeof line, format, arguments);
    std::lock_guard<std::mutex> lock(s_vmOutputMutex);
    s_vmOutput += line;
    return length;
}

// Returns a copy made under the lock, so the caller can search it while the VM goes on printing.
std::string vmOutput() {
    std::lock_guard<std::mutex> lock(s_vmOutputMutex);
    return s_vmOutput;
}

// JNINativeMethod holds its function as a plain void pointer; the template accepts exports of any
// parameter list.
void* asFunction(auto function) {
    return reinterpret_cast<void*>(function);
}

// The signatures the app's Java classes declare, bound to our exports.
bool registerNatives(JNIEnv* env) {
    // Short name for the String descriptor, from which the two long signatures are assembled.
    // NativeCrossSet takes three Strings, an int, two Strings and an int; NativeMoreSet takes five
    // Strings and two ints. The order must follow the prototypes above, since the VM passes
    // arguments by this description.
    const char* s = "Ljava/lang/String;";
    static const std::string cross = std::string("(") + s + s + s + "I" + s + s + "I)V";
    static const std::string more = std::string("(") + s + s + s + s + s + "II)V";
    JNINativeMethod activity[] = {
        {const_cast<char*>("doneGooPlayMessage"), const_cast<char*>("([B)V"),
         asFunction(&Java_com_quelvar_diffaro_AppActivity_doneGooPlayMessage)},
        {const_cast<char*>("doneCountryCode"), const_cast<char*>("(I)V"),
         asFunction(&Java_com_quelvar_diffaro_AppActivity_doneCountryCode)},
        {const_cast<char*>("doneLangageCode"), const_cast<char*>("(I)V"),
         asFunction(&Java_com_quelvar_diffaro_AppActivity_doneLangageCode)},
        {const_cast<char*>("doneVerCode"), const_cast<char*>("(Ljava/lang/String;)V"),
         asFunction(&Java_com_quelvar_diffaro_AppActivity_doneVerCode)},
        {const_cast<char*>("doneGooPlayEnemyName"), const_cast<char*>("(Ljava/lang/String;)V"),
         asFunction(&Java_com_quelvar_diffaro_AppActivity_doneGooPlayEnemyName)},
        {const_cast<char*>("doneGooPlayEnemyNation"), const_cast<char*>("(Ljava/lang/String;)V"),
         asFunction(&Java_com_quelvar_diffaro_AppActivity_doneGooPlayEnemyNation)},
        {const_cast<char*>("doneGooPlayNation"), const_cast<char*>("(Ljava/lang/String;)V"),
         asFunction(&Java_com_quelvar_diffaro_AppActivity_doneGooPlayNation)},
    };
    JNINativeMethod crossManager[] = {{const_cast<char*>("NativeCrossSet"), const_cast<char*>(cross.c_str()),
                                       asFunction(&Java_com_quelvar_util_CrossManager_NativeCrossSet)}};
    JNINativeMethod moreManager[] = {
        {const_cast<char*>("NativeMoreSet"), const_cast<char*>(more.c_str()),
         asFunction(&Java_com_quelvar_util_MoreManager_NativeMoreSet)},
        {const_cast<char*>("NativeInstallPackage"), const_cast<char*>("(Ljava/lang/String;)V"),
         asFunction(&Java_com_quelvar_util_MoreManager_NativeInstallPackage)},
    };
    // The count must equal the length of the array beside it, because RegisterNatives reads that
    // many entries through the bare pointer.
    struct Binding {
        const char* className;
        JNINativeMethod* methods;
        jint count;
    } bindings[] = {{JavaLayer::kActivityClass, activity, 7},
                    {JavaLayer::kCrossManagerClass, crossManager, 1},
                    {JavaLayer::kMoreManagerClass, moreManager, 2}};
    for (const Binding& binding : bindings) {
        jclass owner = env->FindClass(binding.className);
        // This doubles as a check of the Java side: RegisterNatives fails if the class declares no
        // native method with that exact name and signature.
        bool bound = owner && env->RegisterNatives(owner, binding.methods, binding.count) == JNI_OK;
        // A failed lookup or binding leaves an exception pending, and most JNI functions may not
        // be called in that state. It is printed to show which method did not match, then cleared.
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
        }
        if (owner)
            env->DeleteLocalRef(owner);
        if (!bound)
            return false;
    }
    return true;
}

// A null vm means the machine could not be created, and natives stays false until every binding
// has succeeded. env belongs to the thread that created the VM and may be used on that thread
// only.
struct Vm {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    bool natives = false;
};

// One VM per process, made on first use (never while the tests are only listed).
Vm& sharedVm() {
    // The static local runs the lambda once and keeps even a failed result, so later tests fail on
    // the same assertion and do not try again. The VM is never destroyed here, because a process
    // cannot count on creating a second one.
    static Vm made = [] {
        Vm vm;
        std::string classPath = std::string("-Djava.class.path=") + DIFFARO_JNI_TEST_CLASS_PATH;
        // The "vfprintf" entry is a hook, not a flag: its second member carries the function that
        // receives the VM's output. It has to be in place from the start, since -Xcheck:jni
        // reports through it. nOptions below must match the number of entries.
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("-Xss2m"), nullptr},
                                  {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureVmOutput)}};
        JavaVMInitArgs arguments{};
        arguments.version = JNI_VERSION_1_8;
        arguments.nOptions = 4;
        arguments.options = options;
        if (JNI_CreateJavaVM(&vm.vm, reinterpret_cast<void**>(&vm.env), &arguments) != JNI_OK)
            return vm;
        // Called by hand, because System.loadLibrary, which normally triggers it, is not used to
        // bring in these functions.
        JNI_OnLoad(vm.vm, nullptr);
        vm.natives = registerNatives(vm.env);
        return vm;
    }();
    return made;
}

// Puts the real JNI layer in place of the recording host for the length of one test. The VM and
// its Java classes are shared by all tests, so SetUp resets the Java records and TearDown checks
// that no exception or VM message was left behind.
class JniBridgeTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        Vm& vm = sharedVm();
        // A failed ASSERT leaves SetUp at once with env still null, which TearDown uses to skip
        // its VM checks.
        ASSERT_NE(vm.vm, nullptr) << "no Java VM";
        ASSERT_TRUE(vm.natives) << "a native method does not match its Java declaration";
        env = vm.env;
        // Taken after the VM exists, so anything printed while it started is not blamed on this
        // test.
        m_outputBefore = vmOutput().size();
        layer = std::make_unique<JniJavaLayer>(vm.vm);
        JavaLayer::install(layer.get());
        network = hNetworkMessage::SharedInstance();
        // The records on the Java side are static fields and would otherwise carry over; the test
        // that expects exactly 10000 toasts depends on starting from zero.
        callStatic("com/quelvar/diffaro/NetworkJNI", "reset", "()V");
    }

    void TearDown() override {
        if (env) {
            EXPECT_FALSE(env->ExceptionCheck()) << "an exception left pending";
            // Any text at all counts as misuse here, so a test must not make the VM print on
            // purpose. The test that does so is kept outside this fixture.
            EXPECT_EQ(vmOutput().substr(m_outputBefore), "") << "the VM reported JNI misuse";
        }
        // The recorder goes back in before the layer is destroyed, so JavaLayer does not keep a
        // pointer to a dead object. The network singleton is released after that, and
        // existingInstance() is asked so that a missing one is not created just to be freed.
        JavaLayer::install(&host());
        layer.reset();
        if (hNetworkMessage* existing = hNetworkMessage::existingInstance())
            existing->release();
        GameTestFixture::TearDown();
    }

    // A static call from the test itself, for the Java side's records.
    void callStatic(const char* className, const char* method, const char* signature, jvalue* arguments = nullptr) {
        jclass owner = env->FindClass(className);
        // An ASSERT in a helper ends only the helper. The calling test carries on, with the
        // failure recorded.
        ASSERT_NE(owner, nullptr) << className;
        jmethodID id = env->GetStaticMethodID(owner, method, signature);
        ASSERT_NE(id, nullptr) << method;
        env->CallStaticVoidMethodA(owner, id, arguments);
        // An exception is turned into a test failure and cleared, so the JNI calls that follow are
        // still legal.
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            ADD_FAILURE() << method << " threw";
        }
        env->DeleteLocalRef(owner);
    }

    std::string javaStaticText(const char* field) {
        jclass owner = env->FindClass("com/quelvar/diffaro/NetworkJNI");
        jfieldID id = env->GetStaticFieldID(owner, field, "Ljava/lang/String;");
        auto value = static_cast<jstring>(env->GetStaticObjectField(owner, id));
        // The fallback keeps a result without text apart from an empty Java string, which some
        // tests expect.
        std::string text = jni::textOfJavaString(env, value).value_or("<null>");
        env->DeleteLocalRef(value);
        env->DeleteLocalRef(owner);
        return text;
    }

    int javaStaticInt(const char* field) {
        jclass owner = env->FindClass("com/quelvar/diffaro/NetworkJNI");
        int value = env->GetStaticIntField(owner, env->GetStaticFieldID(owner, field, "I"));
        env->DeleteLocalRef(owner);
        return value;
    }

    // NetworkJNI.calls, one line per recorded call.
    std::vector<std::string> javaCalls() {
        // Walks the java.util.List through its interface methods, so the Java class is free to
        // choose the list it uses.
        jclass owner = env->FindClass("com/quelvar/diffaro/NetworkJNI");
        jobject list = env->GetStaticObjectField(owner, env->GetStaticFieldID(owner, "calls", "Ljava/util/List;"));
        jclass listClass = env->FindClass("java/util/List");
        jmethodID size = env->GetMethodID(listClass, "size", "()I");
        jmethodID get = env->GetMethodID(listClass, "get", "(I)Ljava/lang/Object;");
        std::vector<std::string> calls;
        jint count = env->CallIntMethod(list, size);
        // More than an assertion: -Xcheck:jni warns about a JNI call that follows a Java call
        // without an exception check in between, and such a warning would fail TearDown.
        EXPECT_FALSE(env->ExceptionCheck());
        for (jint i = 0; i < count; ++i) {
            auto line = static_cast<jstring>(env->CallObjectMethod(list, get, i));
            EXPECT_FALSE(env->ExceptionCheck());
            calls.push_back(jni::textOfJavaString(env, line).value_or("<null>"));
            // Released on each round, so a long list does not pile up local references in the
            // frame.
            env->DeleteLocalRef(line);
        }
        env->DeleteLocalRef(listClass);
        env->DeleteLocalRef(list);
        env->DeleteLocalRef(owner);
        return calls;
    }

    void sendBytes(const std::vector<jbyte>& bytes) {
        // An empty vector still makes a real Java array of length 0, which is a different input
        // from a null array. The copy is skipped then, as there is nothing to read from the
        // vector.
        jbyteArray array = env->NewByteArray(static_cast<jsize>(bytes.size()));
        if (!bytes.empty())
            env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), bytes.data());
        jvalue argument;
        argument.l = array;
        callStatic(JavaLayer::kActivityClass, "doneGooPlayMessage", "([B)V", &argument);
        env->DeleteLocalRef(array);
    }

    int lineCount(const std::string& fragment) {
        int count = 0;
        for (const std::string& line : logLines())
            count += line.find(fragment) != std::string::npos;
        return count;
    }

    // Null until SetUp has found a working VM, and only valid on the thread that created it.
    JNIEnv* env = nullptr;
    // Owned here, while JavaLayer works with the bare pointer; it must therefore outlive its
    // installation.
    std::unique_ptr<JniJavaLayer> layer;
    hNetworkMessage* network = nullptr;

private:
    std::size_t m_outputBefore = 0;
};

TEST_F(JniBridgeTest, RequestsAndTextsReachJavaWithTheirArguments) {
    network->JniMessage(40, 0);
    network->analytics_Event("MAINMENU", "SELECT", "GOOGLEGAME");
    EXPECT_EQ(javaCalls(),
              (std::vector<std::string>{"doJniMessage 40 0 0", "doAnalytics_Event MAINMENU SELECT GOOGLEGAME"}));
}

// Each fault is one no-op with one log line however often it is called, leaves no
// exception pending, and the calls that do fit go on working.
TEST_F(JniBridgeTest, MissingMismatchedAndThrowingMethodsAreNoOps) {
    // A lookup needs name and signature to match together, so an absent method and one with other
    // parameters end in the same "no static method" line. The analytics call does find its method,
    // which then throws. The last row goes to JavaLayer directly, because it names a class that
    // does not exist.
    struct Fault {
        std::function<void()> call;
        const char* logLine;
    } faults[] = {
        {[this] { network->JniGooglePlayMsg(73, 12); },
         "no static method com/quelvar/diffaro/NetworkJNI.doJniMessageInt"},
        {[this] { network->moregameCall("com.quelvar.other"); },
         "no static method com/quelvar/diffaro/NetworkJNI.doGameCall"},
        {[this] { network->analytics_ScreenName("MAINMENU"); },
         "java.lang.IllegalStateException: no analytics for MAINMENU"},
        {[] {
             JavaLayer::callVoid("com/quelvar/diffaro/NoSuchClass", "doJniMessage", "(III)V", {1, 2, 3});
         },
         "no Java class com/quelvar/diffaro/NoSuchClass"},
    };
    for (const Fault& fault : faults) {
        for (int i = 0; i < 3; ++i)
            fault.call();
        EXPECT_FALSE(env->ExceptionCheck()) << fault.logLine;
        // The expected count depends on the kind of fault. A failed lookup is logged once for the
        // three calls, while a thrown exception is logged each time. The only row whose text
        // begins with 'j' is the exception, so it expects 3 and the others 1.
        EXPECT_EQ(lineCount(fault.logLine), fault.logLine[0] == 'j' ? 3 : 1) << fault.logLine;
        // A call that fits follows each fault, which gives the four equal records compared after
        // the loop.
        network->JniMessage(81, 0);
    }
    EXPECT_EQ(javaCalls(), std::vector<std::string>(4, "doJniMessage 81 0 0"));
}

TEST_F(JniBridgeTest, TenThousandCallsInARowKeepNoLocalReferences) {
    // Each round takes three paths that create Java references: a text argument, a returned
    // String, and a method that cannot be found. A single reference kept per round would soon
    // exceed the frame's capacity.
    for (int i = 0; i < 10000; ++i) {
        network->setToastMsg("\xED\x86\xA0\xEC\x8A\xA4\xED\x8A\xB8 \xF0\x9F\x8E\xAE");
        ASSERT_TRUE(
            JavaLayer::callString(JavaLayer::kCrossManagerClass, "cross_getCountry", "()Ljava/lang/String;", {}));
        network->moregameCall("missing");
    }
    EXPECT_EQ(javaStaticInt("toastCount"), 10000);
    // TearDown checks that -Xcheck:jni saw no local reference beyond the frame's capacity.
}

TEST_F(JniBridgeTest, TextsCrossAsUtf16BothWays) {
    // The Java side reports the UTF-16 units it received. The emoji U+1F3AE must arrive as the
    // pair d83c dfae, the NUL as an ordinary 0000 unit, and the stray byte FF as the replacement
    // character fffd. The NUL case states its length of 3, since the string would otherwise end
    // after "a".
    struct Case {
        std::string sent;
        const char* units;
    } cases[] = {
        {"\xED\x95\x9C\xF0\x9F\x8E\xAE", "d55c d83c dfae"},
        {std::string("a\0b", 3), "0061 0000 0062"},
        {"\xE0\xB8\xAA\xFF", "0e2a fffd"},
        {"", ""},
    };
    for (const Case& c : cases) {
        network->setToastMsg(c.sent);
        EXPECT_EQ(javaStaticText("lastToastUnits"), c.units);
    }
    // The same crossing in the other direction: 'k', NUL, 'r' and the four bytes of the emoji make
    // the 7 bytes compared.
    EXPECT_EQ(JavaLayer::callString(JavaLayer::kCrossManagerClass, "cross_getCountry", "()Ljava/lang/String;", {}),
              std::string("k\0r\xF0\x9F\x8E\xAE", 7));
    // A null String from a method that ran is an empty text, not "not found".
    EXPECT_EQ(JavaLayer::callString(JavaLayer::kCrossManagerClass, "cross_getLanguage", "()Ljava/lang/String;", {}),
              std::string());
}

TEST_F(JniBridgeTest, ByteMessagesShorterThanTwoAreIgnoredAndTwoBytesQueue) {
    sendBytes({});
    sendBytes({'p'});
    EXPECT_EQ(lineCount("message of 0 bytes ignored"), 1);
    EXPECT_EQ(lineCount("message of 1 bytes ignored"), 1);
    EXPECT_TRUE(network->m_aReceiveMessage.empty());
    // A zeroed jvalue passes a null array, which has its own log line, separate from that of an
    // empty array.
    callStatic(JavaLayer::kActivityClass, "doneGooPlayMessage", "([B)V", std::array<jvalue, 1>{}.data());
    EXPECT_EQ(lineCount("doneGooPlayMessage without bytes ignored"), 1);
    // The first byte selects the kind, here 'p' giving 202, and the second is the value, 7. The
    // third byte, 99, shows up in neither field and does not prevent the message from being
    // queued.
    sendBytes({'p', 7, 99});
    ASSERT_EQ(network->m_aReceiveMessage.size(), 1u);
    EXPECT_EQ(network->m_aReceiveMessage.at(0)->m_nMessageKind, 202);
    EXPECT_EQ(network->m_aReceiveMessage.at(0)->m_nMessageValue, 7);
}

TEST_F(JniBridgeTest, CallbacksFromAnotherJavaThreadRunOnTheEngineThread) {
    // Korean, Thai, an emoji and a NUL: all survive the crossing.
    const std::string name("\xEA\xB9\x80\xEB\xAF\xBC\xEC\xA4\x80 \xE0\xB8\xAA\xE0\xB8\xA1 \xF0\x9F\x8E\xAE\0!", 23);
    // NewStringUTF would not do here: it expects modified UTF-8, which encodes both the emoji and
    // the NUL differently from the standard UTF-8 in name.
    jstring javaName = jni::newJavaString(env, name);
    jstring nation = jni::newJavaString(env, "th");
    jvalue arguments[2];
    arguments[0].l = javaName;
    arguments[1].l = nation;
    callStatic("com/quelvar/diffaro/test/Sender", "enemyFromAnotherThread", "(Ljava/lang/String;Ljava/lang/String;)V",
               arguments);
    env->DeleteLocalRef(javaName);
    env->DeleteLocalRef(nation);
    // Handed to the engine's thread: nothing has changed before its next frame.
    EXPECT_NE(network->m_pEnemyInfo->m_sName, name);
    EXPECT_TRUE(network->m_aReceiveMessage.empty());
    // One frame is enough to run everything the other thread handed over.
    frames(1);
    EXPECT_EQ(network->m_pEnemyInfo->m_sName, name);
    EXPECT_EQ(network->m_pEnemyInfo->m_sNation, "th");
    // Each callback also queues a message, and the order of the calls is kept: 201 for the name,
    // then 202 for the nation.
    ASSERT_EQ(network->m_aReceiveMessage.size(), 2u);
    EXPECT_EQ(network->m_aReceiveMessage.at(0)->m_nMessageKind, 201);
    EXPECT_EQ(network->m_aReceiveMessage.at(1)->m_nMessageKind, 202);
}

// The warning check of TearDown can fail: it sees a leaked local reference frame and a
// JNI call made with an exception pending.
TEST(JniWarningCapture, SeesJniMisuse) {
    // A plain TEST without the fixture, because the warnings provoked here would fail the
    // fixture's TearDown. It shares the VM, so it has to leave no exception and no references
    // behind.
    Vm& vm = sharedVm();
    ASSERT_NE(vm.vm, nullptr);
    JNIEnv* env = vm.env;
    std::size_t before = vmOutput().size();
    std::vector<jstring> leaked;
    // JNI guarantees room for only 16 local references unless more are requested; 64 held at once
    // go well past that.
    for (int i = 0; i < 64; ++i)
        leaked.push_back(env->NewStringUTF("leak"));
    jclass owner = env->FindClass("com/quelvar/diffaro/NetworkJNI");
    // This Java method throws, and the exception is deliberately neither checked nor cleared
    // before the next call.
    env->CallStaticVoidMethod(owner, env->GetStaticMethodID(owner, "doAnalytics_ScreenName", "(Ljava/lang/String;)V"),
                              leaked[0]);
    jclass other = env->FindClass("java/lang/String"); // made with the exception still pending
    // Cleared before the clean-up, so the tests that use this env later do not inherit the
    // exception.
    env->ExceptionClear();
    for (jstring text : leaked)
        env->DeleteLocalRef(text);
    // The lookup was made with an exception pending and may have returned null.
    if (other)
        env->DeleteLocalRef(other);
    env->DeleteLocalRef(owner);
    std::string output = vmOutput().substr(before);
    EXPECT_NE(output.find("WARNING"), std::string::npos) << output;
}

} // namespace
