#include "runtime/NodePool.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

namespace node_pool_test {

using PooledMap =
    std::map<int, long, std::less<int>, CNodePoolAllocator<std::pair<const int, long>>>;

// A map over the pool holds what a plain map holds through inserts and
// erases spread over several blocks, and an erased node is the next one used.
TEST(NodePool, AMapOverThePoolKeepsEveryKeyAndReusesAnErasedNode) {
    CNodePool pool(4);
    PooledMap pooled{PooledMap::allocator_type(&pool)};
    std::map<int, long> plain;
    for (int i = 0; i < 300; ++i) {
        const int key = (i * 37) % 301;
        pooled.emplace(key, i);
        plain.emplace(key, i);
        if (i % 5 == 4) {
            const int gone = ((i - 2) * 37) % 301;
            pooled.erase(gone);
            plain.erase(gone);
        }
    }
    ASSERT_EQ(pooled.size(), plain.size());
    auto p = plain.begin();
    for (const auto& [key, value] : pooled) {
        EXPECT_EQ(key, p->first);
        EXPECT_EQ(value, p->second);
        ++p;
    }
    const auto it = pooled.begin();
    const void* node = &*it;
    pooled.erase(it);
    EXPECT_EQ(static_cast<const void*>(&*pooled.emplace(1000, 1).first), node);
}

// A pool serves the size it was first asked for; another is the caller's.
TEST(NodePool, ANodeOfAnotherSizeIsLeftToTheHeap) {
    CNodePool pool;
    void* a = pool.take(40);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(pool.serves(40));
    EXPECT_EQ(pool.take(200), nullptr);
    EXPECT_FALSE(pool.serves(200));
    pool.give(a);
    EXPECT_EQ(pool.take(40), a);
}

}  // namespace node_pool_test
