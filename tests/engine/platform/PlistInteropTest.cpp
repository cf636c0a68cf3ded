// Our files against an independent reader and writer: Python's plistlib.
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Runs a Python script file; returns its standard output, or nothing when it failed.
std::optional<std::string> runPython(const std::string& scriptPath) {
    // Single quotes keep a path with spaces as one shell word, so the path must hold no single
    // quote itself. Standard error joins standard output, so a Python traceback ends up in the
    // text shown on failure.
    std::string command = "python3 '" + scriptPath + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string output;
    char buffer[4096];
    // fread gives 0 at end of output, which ends the loop; reading to the end before pclose lets
    // the script finish writing.
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, count);
    int status = ::pclose(pipe);
    // A non-zero status covers an uncaught exception as well as the scripts' own sys.exit(1), so a
    // mismatch found in Python fails the test here with its printed reason.
    if (status != 0) {
        ADD_FAILURE() << "python3 failed:\n" << output;
        return std::nullopt;
    }
    return output;
}

// The temporary stream closes at the end of the statement, so the text is on disk before Python
// opens it. Binary mode keeps the newlines as given.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class PlistInteropTest : public ::testing::Test {
protected:
    // Starts from a fresh FileUtils, so no path set by an earlier test remains. The folder already
    // exists, because fixture members are built before SetUp runs.
    void SetUp() override {
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setWritablePath(m_dir.path());
    }
    void TearDown() override { FileUtils::destroyInstance(); }
    platformtest::TempDir m_dir;
};

TEST_F(PlistInteropTest, PlistlibReadsWhatTheEngineWrites) {
    // The integer is -(2^53 + 1), which a double cannot hold exactly, so it matches only if the
    // number is never passed through floating point.
    ValueMap map{
        {"korean", Value("다른 그림 찾기")},
        {"japanese", Value("間違い探し")},
        {"markup", Value("<b>&amp;</b> \"q\"")},
        {"integer", Value(std::int64_t{-9007199254740993})},
        {"real", Value(0.1)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"date", Value(Value::DateText{"2024-03-01T12:00:00Z"})},
        {"data", Value(Value::Bytes{0, 255, 10})},
        {"array", Value(ValueVector{Value("x"), Value(ValueMap{}), Value(ValueVector{})})},
        {"nested", Value(ValueMap{{"inner", Value(3)}})},
    };
    std::string plist = m_dir.file("engine.plist");
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(map, plist));
    std::string script = m_dir.file("check.py");
    // The script finds the plist beside itself by swapping the file name in its own path. It
    // compares types as well as values because in Python True == 1 and 1 == 1.0, so a boolean
    // written as an integer would otherwise pass. The final key comparison catches entries the
    // engine added.
    writeText(script, "import plistlib, datetime, sys\n"
                      "with open(sys.argv[0].replace('check.py', 'engine.plist'), 'rb') as f:\n"
                      "    d = plistlib.load(f)\n"
                      "expected = {\n"
                      "  'korean': '다른 그림 찾기', 'japanese': '間違い探し', 'markup': '<b>&amp;</b> \"q\"',\n"
                      "  'integer': -9007199254740993, 'real': 0.1, 'yes': True, 'no': False,\n"
                      "  'date': datetime.datetime(2024, 3, 1, 12, 0, 0), 'data': bytes([0, 255, 10]),\n"
                      "  'array': ['x', {}, []], 'nested': {'inner': 3},\n"
                      "}\n"
                      "for k, v in expected.items():\n"
                      "    if d.get(k) != v or type(d.get(k)) is not type(v):\n"
                      "        print('mismatch', k, repr(d.get(k)), repr(v)); sys.exit(1)\n"
                      "if set(d) != set(expected):\n"
                      "    print('keys', sorted(d)); sys.exit(1)\n"
                      "print('ok')\n");
    std::optional<std::string> output = runPython(script);
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(*output, "ok\n");
}

TEST_F(PlistInteropTest, EngineReadsWhatPlistlibWrites) {
    std::string script = m_dir.file("make.py");
    // After C++ unescaping, Python sees \'" inside a single-quoted literal, so the stored text is
    // <&> '" as expected below. The second file has an array as its root.
    writeText(script, "import plistlib, datetime, sys\n"
                      "d = {\n"
                      "  'korean': '다른 그림 찾기', 'japanese': '間違い探し', 'markup': '<&> \\'\"',\n"
                      "  'integer': 1234567890123, 'real': -2.5, 'yes': True, 'no': False,\n"
                      "  'date': datetime.datetime(2020, 1, 2, 3, 4, 5), 'data': bytes(range(200)),\n"
                      "  'array': ['x', 1, {}], 'nested': {'deeper': {'list': []}}, 'empty': '',\n"
                      "}\n"
                      "with open(sys.argv[0].replace('make.py', 'python.plist'), 'wb') as f:\n"
                      "    plistlib.dump(d, f)\n"
                      "with open(sys.argv[0].replace('make.py', 'list.plist'), 'wb') as f:\n"
                      "    plistlib.dump(['a', 2], f)\n");
    ASSERT_TRUE(runPython(script).has_value());

    Value::Bytes bytes;
    // Matches Python's bytes(range(200)). These 200 bytes become 268 base64 characters, long
    // enough for plistlib to break them over several lines, so the reader must ignore whitespace
    // inside the data.
    for (int i = 0; i < 200; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i));
    ValueMap expected{
        {"korean", Value("다른 그림 찾기")},
        {"japanese", Value("間違い探し")},
        {"markup", Value("<&> '\"")},
        {"integer", Value(std::int64_t{1234567890123})},
        {"real", Value(-2.5)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"date", Value(Value::DateText{"2020-01-02T03:04:05Z"})},
        {"data", Value(bytes)},
        {"array", Value(ValueVector{Value("x"), Value(1), Value(ValueMap{})})},
        {"nested", Value(ValueMap{{"deeper", Value(ValueMap{{"list", Value(ValueVector{})}})}})},
        {"empty", Value("")},
    };
    ValueMap read;
    // The bare name is resolved through the writable path, which is the folder the script wrote
    // to.
    ASSERT_TRUE(FileUtils::getInstance()->readValueMapFromFile("python.plist", read));
    EXPECT_EQ(read, expected);
    EXPECT_EQ(FileUtils::getInstance()->getValueVectorFromFile("list.plist"), (ValueVector{Value("a"), Value(2)}));
}

} // namespace
