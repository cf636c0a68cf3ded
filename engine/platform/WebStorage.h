// The browser build's lasting storage: the data folder lives in the page's memory and is
// copied to IndexedDB (IDBFS) after every save, so progress survives a reload or a closed tab.
#pragma once

#include <functional>
#include <string>

namespace engine {

class WebStorage {
public:
    // Mounts IndexedDB storage at folder and reads back what it kept; done(ok) runs once that
    // is over. After a failed read (logged) the folder starts empty and is never copied back,
    // so the copy in IndexedDB is not overwritten by it.
    static void mount(const std::string& folder, std::function<void(bool ok)> done);
    // Copies the folder to IndexedDB once the current call chain is over (several saves in one
    // frame make one copy); a save during a copy makes another after it.
    static void scheduleSync();
    // Saves not yet in IndexedDB (the page's diffaro.pendingSaves, for a reload test).
    static int pendingSaves();
};

} // namespace engine
