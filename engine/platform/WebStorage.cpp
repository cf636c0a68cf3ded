// The copying is IDBFS's own (FS.syncfs); this keeps at most one copy running and remembers a
// save that arrived meanwhile, since two overlapping copies may finish in either order.
#include "engine/platform/WebStorage.h"

#include "engine/base/Log.h"

#include <emscripten.h>

#include <utility>

namespace {

std::function<void(bool)>& mountDone() {
    static std::function<void(bool)> done;
    return done;
}

// clang-format off
EM_JS(void, webStorageMount, (const char* folder), {
    var path = UTF8ToString(folder);
    var state = Module.diffaroStorage = { running: false, queued: false, again: false, pending: 0 };
    state.copy = function() {
        state.queued = false;
        state.running = true;
        var covered = state.pending;
        FS.syncfs(false, function(error) {
            state.running = false;
            if (error) {
                console.error("STORAGE: cannot save to IndexedDB (kept for the next save): " + error);
            } else {
                state.pending -= covered;
            }
            if (state.again) {
                state.again = false;
                state.queued = true;
                setTimeout(state.copy, 0);
            }
        });
    };
    try { FS.mkdir(path); } catch (e) { /* already there */ }
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(error) {
        // A copy from an empty folder would delete what IndexedDB keeps: after a failed read
        // nothing is copied back, so the saved progress outlives this tab's trouble.
        state.readFailed = !!error;
        Module._diffaro_storage_mounted(error ? 0 : 1);
    });
});

EM_JS(void, webStorageSync, (), {
    var state = Module.diffaroStorage;
    if (!state || state.readFailed) return;
    state.pending++;
    if (state.running) {
        state.again = true;
    } else if (!state.queued) {
        state.queued = true;
        setTimeout(state.copy, 0);
    }
});

EM_JS(int, webStoragePending, (), {
    return Module.diffaroStorage ? Module.diffaroStorage.pending : 0;
});
// clang-format on

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void diffaro_storage_mounted(int ok) {
    if (!ok)
        ENGINE_LOG_ERROR("STORAGE: the saved data could not be read from IndexedDB; playing without saving to "
                         "it, so what it keeps stays as it is");
    auto done = std::move(mountDone());
    mountDone() = nullptr;
    if (done)
        done(ok != 0);
}

namespace engine {

void WebStorage::mount(const std::string& folder, std::function<void(bool ok)> done) {
    mountDone() = std::move(done);
    webStorageMount(folder.c_str());
}

void WebStorage::scheduleSync() {
    webStorageSync();
}

int WebStorage::pendingSaves() {
    return webStoragePending();
}

} // namespace engine
