// The seam to the host's Java layer: static-method calls by class, method and
// JNI signature. The JNI glue implements it on the phone, the desktop host on
// the desktop, a recorder in tests. With nothing installed every call is
// "not found", which callers treat as a no-op.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

// One argument of a Java call, in the type the signature names
// (I int, Z boolean, F float, J long, D double, Ljava/lang/String; text).
using JavaArgument = std::variant<int, bool, float, long long, double, std::string>;

class JavaLayer {
public:
    // The app's own Java package and activity, as JNI class names.
    static constexpr const char* kAppPackage = "com/quelvar/diffaro";
    static constexpr const char* kNetworkClass = "com/quelvar/diffaro/NetworkJNI";
    static constexpr const char* kMethodsClass = "com/quelvar/diffaro/JniMethods";
    static constexpr const char* kActivityClass = "com/quelvar/diffaro/AppActivity";
    static constexpr const char* kCrossManagerClass = "com/quelvar/util/CrossManager";
    static constexpr const char* kMoreManagerClass = "com/quelvar/util/MoreManager";

    virtual ~JavaLayer() = default;

    // Calls a static void method; false when the class or method is not found.
    virtual bool callStaticVoidMethod(const std::string& className, const std::string& method,
                                      const std::string& signature, const std::vector<JavaArgument>& arguments) = 0;
    // Calls a static method returning a String; nothing when not found.
    virtual std::optional<std::string> callStaticStringMethod(const std::string& className, const std::string& method,
                                                              const std::string& signature,
                                                              const std::vector<JavaArgument>& arguments) = 0;

    // Installs the host (not owned: the caller keeps it alive until it
    // installs another one or null). Main thread only.
    static void install(JavaLayer* layer);
    static JavaLayer* installed();

    // Through the installed host; "not found" when none is installed.
    static bool callVoid(const std::string& className, const std::string& method, const std::string& signature,
                         const std::vector<JavaArgument>& arguments);
    static std::optional<std::string> callString(const std::string& className, const std::string& method,
                                                 const std::string& signature,
                                                 const std::vector<JavaArgument>& arguments);
};
