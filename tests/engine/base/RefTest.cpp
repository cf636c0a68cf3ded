/*
 * Follows reference counts through the autorelease pool, RefPtr and RefVector, using objects that
 * report their own destruction. A new object starts with one reference, and the cases hand that
 * reference to the pool or release it once a pointer or container has taken its own. Checking the
 * death counter between steps shows which step gave up the last reference.
 */
#include "engine/base/Ref.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"

#include <gtest/gtest.h>

namespace {

// Adds one to the caller's counter when destroyed, so that counter has to outlive the probe.
struct Probe : engine::Ref {
    explicit Probe(int* deaths) : m_deaths(deaths) {}
    ~Probe() override { ++*m_deaths; }
    int* m_deaths;
};

TEST(Ref, AutoreleasedObjectDiesWhenPoolDrains) {
    int deaths = 0;
    auto before = engine::Ref::liveObjectCount();
    auto* p = new Probe(&deaths);
    p->autorelease();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before + 1);
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

TEST(Ref, RetainedObjectOutlivesPoolDrain) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    p->autorelease();
    // The count is now 2, one for the pool and one for this call; the drain takes back only the
    // first.
    p->retain();
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->getReferenceCount(), 1);
    p->release();
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, RefPtrCopiesMovesAndResets) {
    int deaths = 0;
    {
        engine::RefPtr<Probe> a(new Probe(&deaths));
        a->release(); // the pointer is now the only owner
        engine::RefPtr<Probe> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2);
        engine::RefPtr<Probe> c = std::move(b);
        EXPECT_FALSE(b); // NOLINT(bugprone-use-after-move): a moved-from pointer is empty
        EXPECT_EQ(c->getReferenceCount(), 2);
        a = nullptr;
        EXPECT_EQ(deaths, 0);
        engine::RefPtr<Probe>& same = c;
        // By now c is the sole owner, so an assignment that released before retaining would
        // destroy the object.
        c = same; // self-assignment keeps the object
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, RefVectorRetainsUntilErasedOrCleared) {
    int deaths = 0;
    engine::RefVector<Probe> v;
    for (int i = 0; i < 3; ++i) {
        auto* p = new Probe(&deaths);
        v.pushBack(p);
        // Gives up the creation reference and leaves the vector as the only owner, so erasing
        // destroys the probe at once.
        p->release();
    }
    Probe* middle = v[1];
    EXPECT_TRUE(v.eraseObject(middle));
    EXPECT_EQ(deaths, 1);
    Probe outsider(&deaths);
    outsider.retain(); // stack object: keep the count from reaching zero
    EXPECT_FALSE(v.eraseObject(&outsider));
    EXPECT_EQ(v.size(), 2u);
    engine::RefVector<Probe> copy = v;
    v.clear();
    // The copy holds its own references, so the two remaining probes survive; clearing it too
    // brings the deaths from 1 to 3.
    EXPECT_EQ(deaths, 1);
    copy.clear();
    EXPECT_EQ(deaths, 3);
    // Takes the count from 2 to 1, so the stack object is destroyed by leaving scope and not by
    // its count.
    outsider.release();
}

TEST(Ref, DrainReleasesObjectsAutoreleasedByDestructors) {
    int deaths = 0;
    struct Chain : engine::Ref {
        Chain(int* d, int depth) : m_d(d), m_depth(depth) {}
        ~Chain() override {
            ++*m_d;
            if (m_depth > 0)
                (new Chain(m_d, m_depth - 1))->autorelease();
        }
        int* m_d;
        int m_depth;
    };
    (new Chain(&deaths, 3))->autorelease();
    // Depths 3, 2, 1 and 0 give four deaths. Each destructor adds to the pool while it is being
    // drained, so one drain has to go on until nothing is left.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 4);
    EXPECT_EQ(engine::AutoreleasePool::current().size(), 0u);
}

} // namespace
