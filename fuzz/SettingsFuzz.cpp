// The settings store reading whatever file is in its place, then saving over it.
#include "engine/platform/UserDefault.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeFile("UserDefault.xml", data, size);
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->getIntegerForKey("eSaveKind_ItemNum", 0);
    settings->getStringForKey("nickname", "");
    settings->getFloatForKey("volume", 1);
    settings->setIntegerForKey("opened", settings->getIntegerForKey("opened", 0) + 1);
    settings->flush();
    engine::UserDefault::destroyInstance();
    return 0;
}
