// The promotion and more-games catalogue texts as the host hands them over; the first byte picks
// which of the three it is. Each input starts from fresh managers: what one list queues (picture
// downloads that fail at once, with no frame to run them) must not pile up across inputs, or
// libFuzzer sees memory grow and turns its per-input leak check off.
#include "engine/base/AutoreleasePool.h"
#include "fuzz/FuzzSupport.h"
#include "game/promo/CrossManager.h"
#include "game/promo/MoreManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::workDir();
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        CrossManager::getInstance()->setCrossJson(text);
        break;
    case 1:
        CrossManager::getInstance()->setCrossCDNJson(text);
        break;
    default:
        MoreManager::getInstance()->setMoreJson(text);
        break;
    }
    CrossManager::purgeCrossManager();
    MoreManager::closeInstance();
    engine::AutoreleasePool::current().drain();
    return 0;
}
