// Intrusive reference counting for every engine object.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; deletes the object when none is left.
    void release();
    // Hands one reference to the current autorelease pool, which releases it
    // when drained at the end of the frame.
    Ref* autorelease();

    int getReferenceCount() const { return m_referenceCount; }

    // Number of engine objects alive in the process (tests assert it returns
    // to its earlier value after tearing a scene down).
    static std::int64_t liveObjectCount();

protected:
    Ref();

private:
    int m_referenceCount = 1;
};

} // namespace engine
