// The inline list that containers and the action manager keep their parts in.
#include <gtest/gtest.h>

#include <vector>

#include "engine/action/SmallVector.h"

using e2d::SmallVector;

TEST(SmallVector, GrowsOntoTheHeapAndShrinksBackInOrder) {
    SmallVector<int, 2> v;
    for (int i = 0; i < 7; ++i)
        v.push_back(i);
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Dropping to the inline size must bring the survivors back inside, in order.
    v.eraseIf([](int x) { return x != 2 && x != 5; });
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{2, 5}));
    v.push_back(8);
    v.eraseIf([](int x) { return x == 2; });
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{5, 8}));
    SmallVector<int, 2> copy = v;
    v.clear();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(copy[1], 8);
}
