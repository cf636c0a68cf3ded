/*
 * Stands in for the Java host: calls are stored in m_calls in the order made and answered from
 * what the test put in m_missing and m_strings. Text is built only when lines() or requests() asks
 * for it. The object is the installed layer from construction on, so game code that calls through
 * JavaLayer reaches it.
 */
#include "tests/support/RecordingJavaLayer.h"

#include <cstdio>

namespace {

// Marks keep the types apart: int 5 gives 5, long long 5L, the text "5" in quotes, float 5.00 and
// double 5.00D. The last branch takes whatever is left as a double, so a new alternative in
// JavaArgument needs its own case before it.
std::string argumentText(const JavaArgument& argument) {
    if (const auto* number = std::get_if<int>(&argument))
        return std::to_string(*number);
    if (const auto* flag = std::get_if<bool>(&argument))
        return *flag ? "true" : "false";
    if (const auto* big = std::get_if<long long>(&argument))
        return std::to_string(*big) + "L";
    if (const auto* text = std::get_if<std::string>(&argument))
        return "\"" + *text + "\"";
    // The longest float (a sign, 39 digits, a point and two decimals) takes 43 characters and
    // fits; a huge double is cut at 47.
    char buffer[48];
    if (const auto* single = std::get_if<float>(&argument))
        std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(*single));
    else
        std::snprintf(buffer, sizeof buffer, "%.2fD", std::get<double>(argument));
    return buffer;
}

std::string joinArguments(const std::vector<JavaArgument>& arguments) {
    std::string text;
    for (const JavaArgument& argument : arguments) {
        if (!text.empty())
            text += ' ';
        text += argumentText(argument);
    }
    return text;
}

} // namespace

RecordingJavaLayer::RecordingJavaLayer() {
    JavaLayer::install(this);
}

RecordingJavaLayer::~RecordingJavaLayer() {
    // A layer installed later stays in place when this one is destroyed.
    if (JavaLayer::installed() == this)
        JavaLayer::install(nullptr);
}

bool RecordingJavaLayer::callStaticVoidMethod(const std::string& className, const std::string& method,
                                              const std::string& signature,
                                              const std::vector<JavaArgument>& arguments) {
    m_calls.push_back({className, method, signature, arguments});
    // Looked up by method name alone, whichever class was called.
    return !m_missing.count(method);
}

std::optional<std::string> RecordingJavaLayer::callStaticStringMethod(const std::string& className,
                                                                      const std::string& method,
                                                                      const std::string& signature,
                                                                      const std::vector<JavaArgument>& arguments) {
    m_calls.push_back({className, method, signature, arguments});
    if (m_missing.count(method))
        return std::nullopt;
    auto found = m_strings.find(method);
    // A method without a set result answers an empty text, which differs from the nullopt of a
    // missing one.
    return found == m_strings.end() ? std::string() : found->second;
}

std::string RecordingJavaLayer::describe(const Call& call) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    std::string shortClass = call.className.substr(call.className.rfind('/') + 1);
    std::string line = shortClass + "." + call.method + call.signature;
    std::string arguments = joinArguments(call.arguments);
    if (!arguments.empty())
        line += " " + arguments;
    return line;
}

std::vector<std::string> RecordingJavaLayer::lines() const {
    std::vector<std::string> out;
    for (const Call& call : m_calls)
        out.push_back(describe(call));
    return out;
}

std::vector<std::string> RecordingJavaLayer::requests() const {
    std::vector<std::string> out;
    for (const Call& call : m_calls) {
        if (call.method == "doJniMessage")
            out.push_back(joinArguments(call.arguments));
        else if (call.method == "doJniMessageInt")
            out.push_back("int " + joinArguments(call.arguments));
    }
    return out;
}
