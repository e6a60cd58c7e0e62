/*
 * Exercises the sharing of a fixed number of units between two suites, with a count of units in
 * use beside each share. The plain pool comes first, then the variant that splits a share into
 * internal and external units, then its XML save and load and the later share-out. Acquiring draws
 * on the free units, using draws on the suite's own share, and a request can be remembered even
 * when it cannot be granted yet. Every test builds its own pools, so no counts carry over.
 */
#include "suites/PermissionPool.h"

#include <gtest/gtest.h>

#include <string>

#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/XmlNode.h"

namespace permission_pool_test {

namespace {

const SuiteIDType kS1 = kSuite1;
const SuiteIDType kS2 = kSuite2;

// Suite 1 holds acquired units of which it uses used.
void share(CPermissionPool& pool, SuiteIDType suite, unsigned short acquired, unsigned short used) {
    pool.acquireN(suite, acquired);
    for (unsigned short i = 0; i < used; ++i)
        ASSERT_TRUE(pool.useOneMore(suite, false));
}

}  // namespace

TEST(PermissionPool, SharesAndUsesPerSuiteWithinTheCapacity) {
    for (SuiteIDType suite : {kS1, kS2}) {
        SCOPED_TRACE(static_cast<int>(suite));
        const SuiteIDType other = suite == kS1 ? kS2 : kS1;
        CPermissionPool pool("PoolTestMutex", 8);
        // The other suite takes 6 of 8, so the request for 4 below can get only 2.
        share(pool, other, 6, 0);
        // Only what is free is given.
        EXPECT_EQ(pool.acquireN(suite, 4), 2);
        EXPECT_FALSE(pool.acquireOneMore(suite));
        EXPECT_EQ(pool.getFree(), 0);
        // Free units and both shares add up to the capacity: 0 + 2 + 6 = 8.
        EXPECT_EQ(pool.getFree() + pool.getAcquired(kS1) + pool.getAcquired(kS2), 8);
        EXPECT_TRUE(pool.useOneMore(suite, false));
        EXPECT_TRUE(pool.useOneMore(suite, false));
        EXPECT_FALSE(pool.canUseOneMore(suite));
        EXPECT_FALSE(pool.useOneMore(suite, false));
        // Passing true forces the use past the share, so 3 units are in use with 2 acquired.
        EXPECT_TRUE(pool.useOneMore(suite, true));
        EXPECT_EQ(pool.getUsed(suite), 3);
        // Reading the flag also clears it, so the second read must be false.
        EXPECT_TRUE(pool.NVReadIsNVDirtyAndClear());
        EXPECT_FALSE(pool.NVReadIsNVDirtyAndClear());
    }
}

TEST(PermissionPool, GivingBackKeepsUnitsInUseOnlyOnRelease) {
    CPermissionPool assigned("PoolTestMutex", 8);
    share(assigned, kS1, 5, 3);
    // assignN sets the share outright, even below what is in use: 2 acquired, 3 still used, 8 - 2
    // = 6 free.
    EXPECT_EQ(assigned.assignN(kS1, 2), 2);
    EXPECT_EQ(assigned.getUsed(kS1), 3);
    EXPECT_EQ(assigned.getFree(), 6);

    CPermissionPool released("PoolTestMutex", 8);
    share(released, kS1, 5, 3);
    // releaseN takes the number to give back and returns the free count afterwards: 5 - 2 leaves 3
    // acquired and 8 - 3 = 5 free.
    EXPECT_EQ(released.releaseN(kS1, 2), 5);
    EXPECT_EQ(released.getAcquired(kS1), 3);
    // All 3 remaining units are in use, so none can go until useOneLess frees one.
    EXPECT_FALSE(released.releaseOneMore(kS1));
    EXPECT_TRUE(released.useOneLess(kS1));
    EXPECT_TRUE(released.releaseOneMore(kS1));

    // A capacity below the current one is ignored. Raising it to 10 adds to the free units: 10 - 2
    // acquired = 8.
    released.setCapacity(4);
    EXPECT_EQ(released.getCapacity(), 8);
    released.setCapacity(10);
    EXPECT_EQ(released.getFree(), 8);
}

// The system side passes suite 3; nothing may index past the two suites.
TEST(PermissionPool, EveryOperationRefusesASuiteThatIsNone) {
    // One pool serves all the bad ids, so a change leaked by one of them would also show up in the
    // checks of the next. Suite 1 holds 2 units, which leaves 6 free.
    CPermissionDPMPools pools("PoolTestMutex", 8);
    share(pools, kS1, 2, 1);
    for (int s : {2, 3, 4, -1, 200}) {
        SCOPED_TRACE(s);
        const auto suite = static_cast<SuiteIDType>(s);
        EXPECT_EQ(pools.acquireN(suite, 4), 0);
        EXPECT_EQ(pools.assignN(suite, 4), 0);
        // Even for a refused suite the free count is returned, so 6 here does not mean that units
        // were released.
        EXPECT_EQ(pools.releaseN(suite, 4), 6);
        EXPECT_FALSE(pools.acquireOneMore(suite));
        EXPECT_FALSE(pools.releaseOneMore(suite));
        // The force flag gets past the share limit but not past the suite check.
        EXPECT_FALSE(pools.useOneMore(suite, true));
        EXPECT_FALSE(pools.useOneLess(suite));
        EXPECT_FALSE(pools.canUseOneMore(suite));
        EXPECT_EQ(pools.acquireNiDPM(suite, 4), 0);
        EXPECT_EQ(pools.acquireNeDPM(suite, 4), 0);
        pools.assignSuite(suite, 4, 4);
        EXPECT_FALSE(pools.useOneMoreIDpm(suite, true));
        EXPECT_FALSE(pools.useOneMoreEDpm(suite, true));
        EXPECT_FALSE(pools.useOneLessIDpm(suite));
        EXPECT_FALSE(pools.useOneLessEDpm(suite));
        // The setters drop the value for a bad suite, and the getters answer 0 instead of reading
        // a slot.
        pools.setAcquired(suite, 9);
        pools.setIDPMsAcquired(suite, 9);
        EXPECT_EQ(pools.getAcquired(suite), 0);
        EXPECT_EQ(pools.getIDPMsAcquired(suite), 0);
        std::string text;
        pools.getDebugStr(suite, text);
        EXPECT_NE(text.find("Invalid SuiteID:"), std::string::npos);
        EXPECT_EQ(pools.getFree(), 6);
        EXPECT_EQ(pools.getAcquired(kS1), 2);
        EXPECT_EQ(pools.getUsed(kS1), 1);
    }
}

TEST(PermissionDPMPools, SplitsEachShareIntoInternalAndExternal) {
    const struct {
        unsigned short capacity;
        short i, e;
        unsigned short wantI, wantE;
    } cases[] = {
        {16, 20, 10, 16, 0},  // 16 internal and 6 external asked, 16 together
        {4, 3, 2, 3, 1},      // internal served first
        {16, 4, 9, 4, 6},     // at most 6 external
        {16, -3, 2, 0, 2},    // a negative count asks for none
    };
    for (const auto& c : cases) {
        for (SuiteIDType suite : {kS1, kS2}) {
            SCOPED_TRACE(testing::Message() << c.i << "," << c.e << " suite " << suite);
            CPermissionDPMPools pools("PoolTestMutex", c.capacity);
            pools.assignSuite(suite, c.i, c.e);
            EXPECT_EQ(pools.getIDPMsAcquired(suite), c.wantI);
            EXPECT_EQ(pools.getEDPMsAcquired(suite), c.wantE);
            EXPECT_EQ(pools.getAcquired(suite), c.wantI + c.wantE);
        }
    }
    CPermissionDPMPools pools("PoolTestMutex", 16);
    // The external limit of 6 cuts the request for 9, although 16 units are free.
    EXPECT_EQ(pools.acquireNeDPM(kS2, 9), 6);
    EXPECT_EQ(pools.acquireNiDPM(kS2, 3), 3);
    EXPECT_EQ(pools.getAcquired(kS2), 9);
    EXPECT_TRUE(pools.useOneMoreEDpm(kS2, false));
    // With the use above, these five fill the external share of 6. The next unforced use fails
    // even though 3 internal units are idle, and a forced one raises both the external and the
    // total count to 7.
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(pools.useOneMoreEDpm(kS2, false));
    EXPECT_FALSE(pools.useOneMoreEDpm(kS2, false));
    EXPECT_EQ(pools.getEDPMsUsed(kS2), 6);
    EXPECT_TRUE(pools.useOneMoreEDpm(kS2, true));
    EXPECT_EQ(pools.getEDPMsUsed(kS2), 7);
    EXPECT_EQ(pools.getUsed(kS2), 7);
    // Releasing never takes back what is in use.
    EXPECT_EQ(pools.releaseNeDPM(kS2, 10), 7);
    EXPECT_EQ(pools.getEDPMsAcquired(kS2), 7);
    // No internal unit is in use, so one of the 3 can go and the returned free count rises from 7
    // to 8.
    EXPECT_EQ(pools.releaseNiDPM(kS2, 1), 8);
    EXPECT_EQ(pools.getIDPMsAcquired(kS2), 2);
}

TEST(PermissionDPMPools, SavedSharesLoadWithSuiteOneServedFirst) {
    CXmlDoc doc;
    FileHeaderInfoXML header(kFileTypeSuiteProfile, doc, true);
    XMLNode& root = header.getRootNode();
    ASSERT_FALSE(root.isEmpty());
    {
        // The saving pool ends with this block, so the loaded values can come only from the
        // document.
        CPermissionDPMPools saved("PoolTestMutex", 16);
        saved.getFeatureFileOps().setTag("3");
        saved.assignSuite(kS1, 6, 2);
        saved.assignSuite(kS2, 5, 3);
        root << saved;
    }
    // A smaller frame: suite 1 gets its whole share, suite 2 the rest.
    CPermissionDPMPools loaded("PoolTestMutex", 10);
    loaded.getFeatureFileOps().setTag("3");
    // Suite 2 holds the whole pool before the load. Suite 1 can get its 8 units only if loading
    // drops the old shares first.
    loaded.acquireN(kS2, 10);
    loaded.setNVDirty(true);
    root >> loaded;
    EXPECT_EQ(loaded.getIDPMsAcquired(kS1), 6);
    EXPECT_EQ(loaded.getEDPMsAcquired(kS1), 2);
    // 10 - 8 leaves 2 for suite 2, both internal. The requested counts keep the saved 5 and 3, so
    // the cut does not lose what was asked.
    EXPECT_EQ(loaded.getIDPMsAcquired(kS2), 2);
    EXPECT_EQ(loaded.getEDPMsAcquired(kS2), 0);
    EXPECT_EQ(loaded.getIDPMsRequested(kS2), 5);
    EXPECT_EQ(loaded.getEDPMsRequested(kS2), 3);
    // Loading clears the dirty flag that was set just before it.
    EXPECT_FALSE(loaded.NVReadIsNVDirtyAndClear());

    // A section without its elements leaves both suites with nothing.
    CXmlDoc emptyDoc;
    // A second document keeps the section saved above out of this case. The 4 units assigned below
    // make the final 0 a result of the load, not the starting state.
    FileHeaderInfoXML emptyHeader(kFileTypeSuiteProfile, emptyDoc, true);
    CPermissionDPMPools none("PoolTestMutex", 8);
    none.getFeatureFileOps().setTag("3");
    none.assignSuite(kS1, 4, 0);
    SectionHeaderXML section(emptyHeader.getRootNode(), "PermissionPool", "3");
    emptyHeader.getRootNode() << section;
    emptyHeader.getRootNode() >> none;
    EXPECT_EQ(none.getAcquired(kS1), 0);
    EXPECT_EQ(none.getFree(), 8);
}

// The first field's share-out grants what was asked last, whether a file
// load (made while the pool had no capacity yet) or a panel's set asked it.
TEST(PermissionDPMPools, TheShareOutGrantsTheLatestShareAskedFor) {
    CXmlDoc doc;
    FileHeaderInfoXML header(kFileTypeSuiteProfile, doc, true);
    XMLNode& root = header.getRootNode();
    {
        CPermissionDPMPools saved("PoolTestMutex", 16);
        saved.getFeatureFileOps().setTag("3");
        saved.assignSuite(kS2, 2, 0);
        root << saved;
    }
    // With capacity 0 the load can grant nothing but still records the request, which shareOut(16)
    // then fulfils: 2 granted, 14 free.
    CPermissionDPMPools pools("PoolTestMutex", 0);
    pools.getFeatureFileOps().setTag("3");
    root >> pools;
    EXPECT_EQ(pools.getIDPMsAcquired(kS2), 0);  // nothing to give yet
    pools.shareOut(16);
    EXPECT_EQ(pools.getIDPMsAcquired(kS2), 2);
    EXPECT_EQ(pools.getFree(), 14);

    // A panel's set before the share-out is not taken back by it.
    CPermissionDPMPools early("PoolTestMutex", 0);
    // These calls find no free units, yet they count as the latest request, so the share-out
    // grants 3 + 1 and leaves 12.
    early.acquireNiDPM(kS1, 3);
    early.acquireNeDPM(kS1, 1);
    early.shareOut(16);
    EXPECT_EQ(early.getIDPMsAcquired(kS1), 3);
    EXPECT_EQ(early.getEDPMsAcquired(kS1), 1);
    EXPECT_EQ(early.getFree(), 12);
}

}  // namespace permission_pool_test
