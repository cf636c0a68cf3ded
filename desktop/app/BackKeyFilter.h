// The window's back key reaches an open host list before the game: installed as SDL's event
// filter, it hands Escape, Backspace and the system back key to the drawn host view first.
#pragma once

union SDL_Event;
class DrawnHostView;

class BackKeyFilter {
public:
    // view (not owned) must outlive the filter; the filter stays installed until it is destroyed.
    explicit BackKeyFilter(DrawnHostView* view);
    ~BackKeyFilter();
    BackKeyFilter(const BackKeyFilter&) = delete;
    BackKeyFilter& operator=(const BackKeyFilter&) = delete;

private:
    static int filter(void* data, SDL_Event* event);

    DrawnHostView* m_view;
    bool m_swallowRelease = false;
};
