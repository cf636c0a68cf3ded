/*
 * Holds one reference per add() and gives it back in drain(), so an object added twice is released
 * twice.
 */
#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) {
    m_objects.push_back(object);
}

void AutoreleasePool::drain() {
    // A destructor may autorelease more objects; keep going until empty.
    while (!m_objects.empty()) {
        std::vector<Ref*> batch;
        // Swapping first means an add() made during a release grows the empty m_objects, not the
        // vector being looped over.
        batch.swap(m_objects);
        for (Ref* object : batch) {
            object->release();
        }
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

} // namespace engine
