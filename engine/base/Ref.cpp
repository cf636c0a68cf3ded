/*
 * Counts the references to an object and the objects alive in the process. An object starts with
 * one reference, owned by its creator.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

#include <cassert>

namespace engine {

namespace {
std::atomic<std::int64_t> g_liveObjects{0};
}

Ref::Ref() {
    ++g_liveObjects;
}

Ref::~Ref() {
    --g_liveObjects;
}

void Ref::retain() {
    assert(m_referenceCount > 0 && "retain of a dead object");
    ++m_referenceCount;
}

void Ref::release() {
    assert(m_referenceCount > 0 && "release of a dead object");
    if (--m_referenceCount == 0) {
        // Nothing may touch a member after this, as the object is gone.
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

std::int64_t Ref::liveObjectCount() {
    return g_liveObjects.load();
}

} // namespace engine
