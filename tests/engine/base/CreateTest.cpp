/*
 * Exercises engine::initAndAutorelease through a small Ref subclass whose init step each case
 * supplies as a lambda. A successful init has to give a pooled object with one reference, and a
 * failed one has to give null and drop the creation reference. Destruction is counted in an int
 * owned by the case, and the global live count is compared with its starting value to catch leaks.
 */
#include "engine/base/Create.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Built the way engine classes are: protected constructor and init, a static create().
class Widget : public engine::Ref {
public:
    // The init parameter is captured by reference, so the callback has to run before create()
    // returns. The lambda sits inside a member, which is what lets it call the protected initWith.
    static Widget* create(int* deaths, std::function<bool(Widget*)> init) {
        return engine::initAndAutorelease(new Widget(deaths), [&init](Widget* w) { return w->initWith(init); });
    }
    ~Widget() override { ++*m_deaths; }

protected:
    explicit Widget(int* deaths) : m_deaths(deaths) {}
    bool initWith(const std::function<bool(Widget*)>& init) { return init(this); }

private:
    int* m_deaths;
};

TEST(Create, GoodInitHandsAnAutoreleasedObject) {
    // Objects left in the pool by earlier cases would be counted in before and then freed by the
    // later drain, making the final count too low.
    engine::AutoreleasePool::current().drain();
    int deaths = 0;
    auto before = engine::Ref::liveObjectCount();
    Widget* widget = Widget::create(&deaths, [](Widget*) { return true; });
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->getReferenceCount(), 1);
    EXPECT_TRUE(engine::AutoreleasePool::current().contains(widget));
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

TEST(Create, FailedInitReleasesTheObject) {
    int deaths = 0;
    auto before = engine::Ref::liveObjectCount();
    // Taken as a baseline because this case does not empty the pool first.
    std::size_t pooled = engine::AutoreleasePool::current().size();
    EXPECT_EQ(Widget::create(&deaths, [](Widget*) { return false; }), nullptr);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
    EXPECT_EQ(engine::AutoreleasePool::current().size(), pooled);
}

TEST(Create, FailedInitLeavesAnObjectRetainedElsewhereAlive) {
    // An init that registered the object with something that retains it and
    // then failed: the object lives until that holder lets go, no earlier.
    int deaths = 0;
    auto before = engine::Ref::liveObjectCount();
    engine::RefPtr<Widget> holder;
    EXPECT_EQ(Widget::create(&deaths,
                             [&holder](Widget* w) {
                                 // The holder raises the count from 1 to 2, and the failed init
                                 // takes it back to 1.
                                 holder = w;
                                 return false;
                             }),
              nullptr);
    EXPECT_EQ(deaths, 0);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->getReferenceCount(), 1);
    holder = nullptr;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

} // namespace
