// A host that records every call the game makes through the JavaLayer seam,
// so tests can assert exact request sequences.
#pragma once

#include "game/bridge/JavaLayer.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class RecordingJavaLayer : public JavaLayer {
public:
    struct Call {
        std::string className;
        std::string method;
        std::string signature;
        std::vector<JavaArgument> arguments;
    };

    // Installs itself on construction and uninstalls on destruction.
    RecordingJavaLayer();
    ~RecordingJavaLayer() override;

    bool callStaticVoidMethod(const std::string& className, const std::string& method, const std::string& signature,
                              const std::vector<JavaArgument>& arguments) override;
    std::optional<std::string> callStaticStringMethod(const std::string& className, const std::string& method,
                                                      const std::string& signature,
                                                      const std::vector<JavaArgument>& arguments) override;

    // Methods reported as not found (they are still recorded).
    void setMissing(const std::string& method) { m_missing.insert(method); }
    // The text a string-returning method answers.
    void setStringResult(const std::string& method, const std::string& text) { m_strings[method] = text; }

    const std::vector<Call>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    // Every call as one line: "NetworkJNI.doJniMessage(III)V 76 12 0"
    // (the package is dropped, texts are quoted, floats have two decimals).
    std::vector<std::string> lines() const;
    // Only the request codes: "76 12 0" for doJniMessage, "int 73 50 0" for doJniMessageInt.
    std::vector<std::string> requests() const;

    static std::string describe(const Call& call);

private:
    std::vector<Call> m_calls;
    std::set<std::string> m_missing;
    std::map<std::string, std::string> m_strings;
};
