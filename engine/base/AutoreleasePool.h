// Collects objects whose last reference is released at the end of the frame.
#pragma once

#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    // The pool of the main thread; the Director drains it once per frame.
    static AutoreleasePool& current();

    void add(Ref* object);
    // Releases everything added so far, including objects added while draining.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
};

} // namespace engine
