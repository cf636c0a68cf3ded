// Two-phase creation: every create...() hands its new object and the init
// call here. Writing the init call as a lambda inside the static create()
// keeps protected constructors and init functions reachable.
#pragma once

#include <utility>

namespace engine {

// Runs init(object); on success the object goes to the autorelease pool and
// is returned, on failure it is released (never deleted: a Ref may already
// be retained by what init() set up) and null is returned.
template <typename T, typename Init> T* initAndAutorelease(T* object, Init&& init) {
    if (std::forward<Init>(init)(object)) {
        object->autorelease();
        return object;
    }
    object->release();
    return nullptr;
}

// The common case: the object's own init().
template <typename T> T* initAndAutorelease(T* object) {
    return initAndAutorelease(object, [](T* created) { return created->init(); });
}

} // namespace engine
