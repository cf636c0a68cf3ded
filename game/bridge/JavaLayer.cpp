// The installed host and the "not found" default.
#include "game/bridge/JavaLayer.h"

namespace {
// A plain pointer without ownership: install overwrites it without deleting the previous host, and
// null uninstalls.
JavaLayer* s_installed = nullptr;
} // namespace

void JavaLayer::install(JavaLayer* layer) {
    s_installed = layer;
}

JavaLayer* JavaLayer::installed() {
    return s_installed;
}

// False has two causes the caller can't tell apart: no host is installed, or the host lacks the
// class or method.
bool JavaLayer::callVoid(const std::string& className, const std::string& method, const std::string& signature,
                         const std::vector<JavaArgument>& arguments) {
    if (!s_installed)
        return false;
    return s_installed->callStaticVoidMethod(className, method, signature, arguments);
}

// An empty string is a real answer from Java; only nullopt means that nothing was called.
std::optional<std::string> JavaLayer::callString(const std::string& className, const std::string& method,
                                                 const std::string& signature,
                                                 const std::vector<JavaArgument>& arguments) {
    if (!s_installed)
        return std::nullopt;
    return s_installed->callStaticStringMethod(className, method, signature, arguments);
}
