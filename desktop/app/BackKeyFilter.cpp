// SDL calls the filter before queueing an event (on the main thread with X11, Wayland and
// the browser, where events are pumped).
#include "desktop/app/BackKeyFilter.h"

#include "desktop/app/DrawnHostView.h"

#include <SDL.h>

namespace {
bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}
} // namespace

BackKeyFilter::BackKeyFilter(DrawnHostView* view) : m_view(view) {
    SDL_SetEventFilter(&BackKeyFilter::filter, this);
}

BackKeyFilter::~BackKeyFilter() {
    SDL_SetEventFilter(nullptr, nullptr);
}

int BackKeyFilter::filter(void* data, SDL_Event* event) {
    auto* self = static_cast<BackKeyFilter*>(data);
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)
        return 1;
    if (!isBackKey(event->key.keysym.sym))
        return 1;
    if (event->type == SDL_KEYDOWN) {
        if (event->key.repeat == 0 && self->m_view->handleBackKey()) {
            self->m_swallowRelease = true;
            return 0;
        }
        return self->m_swallowRelease ? 0 : 1;
    }
    if (self->m_swallowRelease) {
        self->m_swallowRelease = false;
        return 0;
    }
    return 1;
}
