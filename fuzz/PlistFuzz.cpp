// The property-list reader: any bytes; what it accepts must be written and read back unchanged.
#include "engine/base/Log.h"
#include "engine/platform/Plist.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::setLogLevel(engine::LogLevel::Silent);
    std::optional<engine::Value> root = engine::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!root)
        return 0;
    std::string text = engine::serializePlist(*root);
    if (text.empty())
        return 0; // holds characters XML cannot carry; refused with a log line
    std::optional<engine::Value> again = engine::parsePlist(text);
    if (!again || !(*again == *root))
        std::abort();
    return 0;
}
