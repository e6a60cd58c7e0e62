/*
 * Shares a counted stock of units between two suites and counts how many of its share each suite
 * uses. Units move between the free count and a suite's share through assignN and releaseN, which
 * keep free plus both shares equal to the capacity. The DPM pool lays an internal and an external
 * split over that share and moves total and split together. Saving writes the shares granted;
 * loading keeps the figures read as requests and then assigns them. Save, load, shareOut and the
 * split acquires take the mutex, while the assign calls beneath them take none.
 */
#include "suites/PermissionPool.h"

#include <algorithm>
#include <cstdio>

#include "api/cpi/AdtTemplate.h"
#include "api/cpi/ParamXml.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/SynchronizationObject.h"

namespace {

const SuiteIDType kPoolSuites[] = {kSuite1, kSuite2};

// Tags count suites from 1, so suite 0 with "Acquired" becomes "Suite1_Acquired". With another
// form, counts already saved would read as 0.
std::string suiteTag(SuiteIDType suite, const char* what) {
    char text[32];
    std::snprintf(text, sizeof text, "Suite%d_%s", static_cast<int>(suite) + 1, what);
    return text;
}

// A saved count; 0 when the element is missing.
unsigned short readCount(XMLNode& node, const std::string& tag) {
    CAdtTemplate<unsigned short> value(0, tag.c_str());
    node >> value;
    return value.hcGetVal();
}

void writeCount(XMLNode& node, const std::string& tag, unsigned short n) {
    CAdtTemplate<unsigned short> value(0, tag.c_str());
    value = n;
    node << value;
}

}  // namespace

// ==== CPermissionPool

CPermissionPool::CPermissionPool(const char* mutexName, unsigned short capacity)
    : CFileOpsSaveLoadXmlIF("PermissionPool", "1"),
      mFree(capacity),
      mCapacity(capacity),
      mAcquired{},
      mUsed{},
      mRequested{},
      mpMutex(new CSyncMutex(false, mutexName)),
      mNVDirty(false) {}

CPermissionPool::~CPermissionPool() {
    delete mpMutex;
}

// Growth goes wholly to the free units: with capacity 16 and 4 free, a new capacity of 20 leaves 8
// free. A value no larger than the present one is ignored, since those units may already be shared
// out.
void CPermissionPool::setCapacity(unsigned short n) {
    if (n <= mCapacity)
        return;
    mFree = static_cast<unsigned short>(mFree + (n - mCapacity));
    mCapacity = n;
}

// n is the suite's whole new share, not an addition, so one call can grow or shrink it. With 4
// free and 3 held, asking for 10 gives 7 and leaves none free, while asking for 2 leaves 5 free.
// The sums are done as int, so they do not wrap before the compare.
unsigned short CPermissionPool::assignN(SuiteIDType suite, unsigned short n) {
    if (!isPoolSuite(suite))
        return 0;
    unsigned short& acquired = mAcquired[index(suite)];
    if (mFree + acquired < n) {
        acquired = static_cast<unsigned short>(acquired + mFree);
        mFree = 0;
    } else {
        // A smaller share gives units back, even units in use.
        mFree = static_cast<unsigned short>(mFree + acquired - n);
        acquired = n;
    }
    return acquired;
}

unsigned short CPermissionPool::acquireN(SuiteIDType suite, unsigned short n) {
    if (!isPoolSuite(suite))
        return 0;
    const unsigned short before = mAcquired[index(suite)];
    const unsigned short after = assignN(suite, n);
    // Marked only when the grant differs from the old share, so a request the pool cannot meet any
    // further causes no save.
    if (after != before)
        mNVDirty = true;
    return after;
}

unsigned short CPermissionPool::releaseN(SuiteIDType suite, unsigned short n) {
    if (!isPoolSuite(suite))
        return mFree;
    unsigned short& acquired = mAcquired[index(suite)];
    const unsigned short used = mUsed[index(suite)];
    // Only idle units go back: with 8 held and 5 used, a request to release 4 returns 3 and the
    // share stops at 5. Forced use or a shrunken share can put used above acquired; then nothing
    // is idle, and the test keeps the subtraction from wrapping.
    const unsigned short unused =
        acquired > used ? static_cast<unsigned short>(acquired - used) : 0;
    const unsigned short d = n > acquired ? unused : std::min(n, unused);
    mFree = static_cast<unsigned short>(mFree + d);
    acquired = static_cast<unsigned short>(acquired - d);
    return mFree;
}

bool CPermissionPool::acquireOneMore(SuiteIDType suite) {
    if (!isPoolSuite(suite))
        return false;
    // With nothing free, assignN hands back the old share, which differs from wanted, so the
    // answer is false.
    const unsigned short wanted = static_cast<unsigned short>(mAcquired[index(suite)] + 1);
    return acquireN(suite, wanted) == wanted;
}

bool CPermissionPool::releaseOneMore(SuiteIDType suite) {
    if (!isPoolSuite(suite))
        return false;
    const unsigned short before = mFree;
    // releaseN answers the free count, so success shows as a rise of exactly one; a suite without
    // an idle unit leaves it unchanged.
    return releaseN(suite, 1) == before + 1;
}

bool CPermissionPool::useOneMore(SuiteIDType suite, bool force) {
    if (!isPoolSuite(suite))
        return false;
    unsigned short& used = mUsed[index(suite)];
    // With force a unit is counted even beyond the share, so used may exceed acquired afterwards.
    if (!force && used + 1 > mAcquired[index(suite)])
        return false;
    ++used;
    return true;
}

bool CPermissionPool::useOneLess(SuiteIDType suite) {
    // A count already at 0 is refused, as an unsigned decrement would wrap to 65535.
    if (!isPoolSuite(suite) || mUsed[index(suite)] == 0)
        return false;
    --mUsed[index(suite)];
    return true;
}

bool CPermissionPool::canUseOneMore(SuiteIDType suite) const {
    return isPoolSuite(suite) && mUsed[index(suite)] < mAcquired[index(suite)];
}

unsigned short CPermissionPool::getAcquired(SuiteIDType suite) const {
    return isPoolSuite(suite) ? mAcquired[index(suite)] : 0;
}

void CPermissionPool::setAcquired(SuiteIDType suite, unsigned short n) {
    if (isPoolSuite(suite))
        mAcquired[index(suite)] = n;
}

unsigned short CPermissionPool::getUsed(SuiteIDType suite) const {
    return isPoolSuite(suite) ? mUsed[index(suite)] : 0;
}

void CPermissionPool::setUsed(SuiteIDType suite, unsigned short n) {
    if (isPoolSuite(suite))
        mUsed[index(suite)] = n;
}

unsigned short CPermissionPool::getUnUsed(SuiteIDType suite) const {
    return static_cast<unsigned short>(getAcquired(suite) - getUsed(suite));
}

unsigned short CPermissionPool::getRequested(SuiteIDType suite) const {
    return isPoolSuite(suite) ? mRequested[index(suite)] : 0;
}

void CPermissionPool::setRequested(SuiteIDType suite, unsigned short n) {
    if (isPoolSuite(suite))
        mRequested[index(suite)] = n;
}

// Reading clears the mark, so the next call answers false until something sets it again.
bool CPermissionPool::NVReadIsNVDirtyAndClear() {
    const bool dirty = mNVDirty;
    mNVDirty = false;
    return dirty;
}

void CPermissionPool::doSave(XMLNode& node) {
    CSyncLock guard(*mpMutex);
    for (SuiteIDType suite : kPoolSuites)
        writeCount(node, suiteTag(suite, "Acquired"), mAcquired[index(suite)]);
}

void CPermissionPool::doLoad(XMLNode& node) {
    CSyncLock guard(*mpMutex);
    for (SuiteIDType suite : kPoolSuites) {
        const unsigned short n = readCount(node, suiteTag(suite, "Acquired"));
        // The request keeps the file's figure even when the grant below is smaller.
        mRequested[index(suite)] = n;
        assignN(suite, n);
    }
    // assignN sets no mark, but one left from before the load would ask for a save of shares that
    // have just been replaced.
    mNVDirty = false;
}

void CPermissionPool::getDebugStr(SuiteIDType suite, std::string& text) const {
    text.clear();
    if (!isPoolSuite(suite))
        return;
    char line[96];
    std::snprintf(line, sizeof line, "free=%u capacity=%u acquired[]=%u used[]=%u", mFree,
                  mCapacity, mAcquired[index(suite)], mUsed[index(suite)]);
    text = line;
}

// ==== CPermissionDPMPools

CPermissionDPMPools::CPermissionDPMPools(const char* mutexName, unsigned short capacity)
    : CPermissionPool(mutexName, capacity),
      mIAcquired{},
      mEAcquired{},
      mIUsed{},
      mEUsed{},
      mIRequested{},
      mERequested{} {}

// The base pool knows one total per suite, so the new split is asked for on top of the other one,
// and whatever is granted beyond the other becomes this split's share. With 10 internal held, 4
// units free and 8 external asked for, the limit makes it 6, the total asked for is 16, the pool
// grants 14 and the external share becomes 4.
unsigned short CPermissionDPMPools::assignSplit(SuiteIDType suite, unsigned short n,
                                                unsigned short limit, Counts& mine,
                                                const Counts& other) {
    if (!isPoolSuite(suite))
        return 0;
    const int s = index(suite);
    // Added as int and capped, so a very large request does not wrap round to a small total.
    const int wanted = std::min<int>(std::min(n, limit) + other[s], 0xFFFF);
    const unsigned short total = assignN(suite, static_cast<unsigned short>(wanted));
    mine[s] = total > other[s] ? static_cast<unsigned short>(total - other[s]) : 0;
    return mine[s];
}

unsigned short CPermissionDPMPools::assignNiDPM(SuiteIDType suite, unsigned short n) {
    return assignSplit(suite, n, 0xFFFF, mIAcquired, mEAcquired);
}

unsigned short CPermissionDPMPools::assignNeDPM(SuiteIDType suite, unsigned short n) {
    return assignSplit(suite, n, static_cast<unsigned short>(kMaxEDPMs), mEAcquired, mIAcquired);
}

unsigned short CPermissionDPMPools::acquireNiDPM(SuiteIDType suite, unsigned short n) {
    return acquireSplit(suite, n, mIRequested, mIAcquired, &CPermissionDPMPools::assignNiDPM);
}

unsigned short CPermissionDPMPools::acquireNeDPM(SuiteIDType suite, unsigned short n) {
    return acquireSplit(suite, n, mERequested, mEAcquired, &CPermissionDPMPools::assignNeDPM);
}

// Serves both kinds: assign must be the member that sets the very split passed as acquired. The
// old share is read ahead of that call, because the call changes the same array.
unsigned short CPermissionDPMPools::acquireSplit(SuiteIDType suite, unsigned short n,
                                                 Counts& requested, const Counts& acquired,
                                                 Assign assign) {
    CSyncLock guard(*mpMutex);
    // The share asked for is what the first field's share-out grants, so a
    // set made before it is not taken back.
    set(requested, suite, n);
    const unsigned short before = get(acquired, suite);
    const unsigned short after = (this->*assign)(suite, n);
    if (after != before)
        setNVDirty(true);
    return after;
}

void CPermissionDPMPools::shareOut(unsigned short capacity) {
    CSyncLock guard(*mpMutex);
    // Capacity goes first, so the units it adds are already free when suite 1's request is met.
    // Requests are used rather than present shares, so a suite that was granted less earlier can
    // now reach its full figure.
    setCapacity(capacity);
    for (SuiteIDType suite : kPoolSuites)
        assignSuite(suite, static_cast<short>(mIRequested[index(suite)]),
                    static_cast<short>(mERequested[index(suite)]));
}

unsigned short CPermissionDPMPools::releaseSplit(SuiteIDType suite, unsigned short n,
                                                 Counts& acquired, const Counts& used) {
    if (!isPoolSuite(suite))
        return getFree();
    // The base share and the split come down together, and units in use stay. With 5 held and 3
    // used, releasing 9 returns 2 and leaves 3, while releasing 1 leaves 4.
    const int s = index(suite);
    const unsigned short unused =
        acquired[s] > used[s] ? static_cast<unsigned short>(acquired[s] - used[s]) : 0;
    if (n > acquired[s]) {
        releaseN(suite, unused);
        acquired[s] = used[s];
    } else {
        const unsigned short d = std::min(unused, n);
        releaseN(suite, d);
        acquired[s] = static_cast<unsigned short>(acquired[s] - d);
    }
    return getFree();
}

unsigned short CPermissionDPMPools::releaseNiDPM(SuiteIDType suite, unsigned short n) {
    return releaseSplit(suite, n, mIAcquired, mIUsed);
}

unsigned short CPermissionDPMPools::releaseNeDPM(SuiteIDType suite, unsigned short n) {
    return releaseSplit(suite, n, mEAcquired, mEUsed);
}

// rest is changed in place so that successive calls divide one grant: rest 10 and want 4 gives 4
// and leaves 6, after which want 8 gives 6 and leaves 0.
short CPermissionDPMPools::distributeDPMAcquisition(short& rest, short want) {
    if (rest < want) {
        const short taken = rest > 0 ? rest : 0;
        rest = 0;
        return taken;
    }
    rest = static_cast<short>(rest - want);
    return want;
}

void CPermissionDPMPools::assignSuite(SuiteIDType suite, short iDPMs, short eDPMs) {
    if (!isPoolSuite(suite))
        return;
    // A negative count (a damaged file) asks for none of that kind.
    const short i = std::clamp<short>(iDPMs, 0, kMaxIDPMs);
    const short e = std::clamp<short>(eDPMs, 0, kMaxEDPMs);
    // Asking for 12 internal and 6 external makes 18, cut to 16. If all 16 are granted, internal
    // takes its 12 and external gets the 4 left.
    const short total = std::min<short>(static_cast<short>(i + e), kMaxDPMs);
    short rest = static_cast<short>(assignN(suite, static_cast<unsigned short>(total)));
    mIAcquired[index(suite)] = static_cast<unsigned short>(distributeDPMAcquisition(rest, i));
    mEAcquired[index(suite)] = static_cast<unsigned short>(distributeDPMAcquisition(rest, e));
}

bool CPermissionDPMPools::useOneMoreSplit(SuiteIDType suite, bool force, Counts& used,
                                          const Counts& acquired) {
    if (!isPoolSuite(suite))
        return false;
    const int s = index(suite);
    // The split needs its own test. With 4 internal units all in use and 2 external idle, the base
    // count alone would allow one more internal use.
    if (!force && used[s] >= acquired[s])
        return false;
    // The split count rises only after the base has accepted the unit, so the two stay in step.
    if (!useOneMore(suite, force))
        return false;
    ++used[s];
    return true;
}

bool CPermissionDPMPools::useOneLessSplit(SuiteIDType suite, Counts& used) {
    // A split at 0 is refused before the base is touched, so one kind cannot give back a use
    // counted for the other.
    if (!isPoolSuite(suite) || used[index(suite)] == 0)
        return false;
    if (!useOneLess(suite))
        return false;
    --used[index(suite)];
    return true;
}

bool CPermissionDPMPools::useOneMoreIDpm(SuiteIDType suite, bool force) {
    return useOneMoreSplit(suite, force, mIUsed, mIAcquired);
}

bool CPermissionDPMPools::useOneMoreEDpm(SuiteIDType suite, bool force) {
    return useOneMoreSplit(suite, force, mEUsed, mEAcquired);
}

bool CPermissionDPMPools::useOneLessIDpm(SuiteIDType suite) {
    return useOneLessSplit(suite, mIUsed);
}

bool CPermissionDPMPools::useOneLessEDpm(SuiteIDType suite) {
    return useOneLessSplit(suite, mEUsed);
}

unsigned short CPermissionDPMPools::getIDPMsUnUsed(SuiteIDType suite) const {
    return static_cast<unsigned short>(getIDPMsAcquired(suite) - getIDPMsUsed(suite));
}

unsigned short CPermissionDPMPools::getEDPMsUnUsed(SuiteIDType suite) const {
    return static_cast<unsigned short>(getEDPMsAcquired(suite) - getEDPMsUsed(suite));
}

void CPermissionDPMPools::doSave(XMLNode& node) {
    CPermissionPool::doSave(node);
    // Taken only after the base save has freed the same mutex, so the lock is not nested; doLoad
    // keeps the same order.
    CSyncLock guard(*mpMutex);
    for (SuiteIDType suite : kPoolSuites) {
        writeCount(node, suiteTag(suite, "EDPMAcquired"), mEAcquired[index(suite)]);
        writeCount(node, suiteTag(suite, "IDPMAcquired"), mIAcquired[index(suite)]);
    }
}

void CPermissionDPMPools::doLoad(XMLNode& node) {
    // The totals assigned here are provisional: the loops below give them back and assign each
    // suite anew from its two splits. With 20 units and 16 internal asked for by each suite, suite
    // 1 gets 16 and suite 2 gets 4.
    CPermissionPool::doLoad(node);
    CSyncLock guard(*mpMutex);
    // Both suites give everything back first, so suite 1 is served first
    // when the file asks for more than the pool holds.
    for (SuiteIDType suite : kPoolSuites)
        assignSuite(suite, 0, 0);
    for (SuiteIDType suite : kPoolSuites) {
        const unsigned short e = readCount(node, suiteTag(suite, "EDPMAcquired"));
        const unsigned short i = readCount(node, suiteTag(suite, "IDPMAcquired"));
        mERequested[index(suite)] = e;
        mIRequested[index(suite)] = i;
        assignSuite(suite, static_cast<short>(i), static_cast<short>(e));
    }
    setNVDirty(false);
}

void CPermissionDPMPools::getDebugStr(SuiteIDType suite, std::string& text) const {
    if (!isPoolSuite(suite)) {
        char line[48];
        std::snprintf(line, sizeof line, " Invalid SuiteID:%d\n", static_cast<int>(suite));
        text = line;
        return;
    }
    CPermissionPool::getDebugStr(suite, text);
    const int s = index(suite);
    char line[160];
    std::snprintf(line, sizeof line,
                  "\n  mIDPMsAcquired[]=%u  mIDPMsUsed[]=%u  mEDPMsAcquired[]=%u  mEDPMsUsed[]=%u",
                  mIAcquired[s], mIUsed[s], mEAcquired[s], mEUsed[s]);
    text += line;
}
