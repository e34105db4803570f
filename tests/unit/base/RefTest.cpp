/*
 * Checks reference counting by counting destructor runs. Probe bumps a static counter when it
 * dies, and its init fails for negative values, so tests can drive both outcomes of
 * createAutoreleased. The counter is shared, so each test zeroes it first.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"

using namespace e2d;

namespace {
struct Probe : Ref {
    static int destroyed;
    bool init(int v) {
        value = v;
        return v >= 0;
    }
    ~Probe() override { ++destroyed; }
    int value = 0;
};
int Probe::destroyed = 0;
}  // namespace

TEST(Ref, AutoreleasedObjectsLiveUntilThePoolDrains) {
    Probe::destroyed = 0;
    Probe* kept = nullptr;
    {
        AutoreleasePool pool;
        Probe* a = createAutoreleased<Probe>(1);
        kept = createAutoreleased<Probe>(2);
        ASSERT_NE(a, nullptr);
        kept->retain();
        EXPECT_TRUE(pool.contains(a));
        EXPECT_EQ(Probe::destroyed, 0);
    }
    EXPECT_EQ(Probe::destroyed, 1);
    // retain() added a second reference and the drain took the pool's away, so one is left to
    // release by hand.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Probe::destroyed, 2);
}

TEST(Ref, FailedInitGivesNullAndFreesTheObject) {
    Probe::destroyed = 0;
    AutoreleasePool pool;
    EXPECT_EQ(createAutoreleased<Probe>(-1), nullptr);
    EXPECT_EQ(Probe::destroyed, 1);
    EXPECT_EQ(pool.size(), 0u);
}

TEST(Ref, RefPtrHoldsOneReference) {
    Probe::destroyed = 0;
    RefPtr<Probe> p;
    {
        AutoreleasePool pool;
        p = createAutoreleased<Probe>(3);
    }
    // The pool's reference went at the brace; only p's remains.
    EXPECT_EQ(p->getReferenceCount(), 1u);
    RefPtr<Probe> q = p;
    EXPECT_EQ(p->getReferenceCount(), 2u);
    q.reset();
    p.reset();
    EXPECT_EQ(Probe::destroyed, 1);
}
