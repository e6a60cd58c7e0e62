// Counted pools of interchangeable units shared by the two suites:
//  CPermissionPool      each suite acquires a share, then uses units of it
//                       one at a time; the suites together never hold more
//                       than the pool's capacity
//  CPermissionDPMPools  the DPM channels, each suite's share split into
//                       internal and external DPMs
// Every operation refuses a suite other than 0 and 1.
#pragma once

#include <string>

#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "ids/FrameDimensions.h"
#include "ids/SuiteID.h"

class CSyncMutex;

class CPermissionPool : public CFileOpsSaveLoadXmlIF {
public:
    static constexpr int kNumSuites = ::kNumSuites;

    CPermissionPool(const char* mutexName, unsigned short capacity);
    ~CPermissionPool() override;
    CPermissionPool(const CPermissionPool&) = delete;
    CPermissionPool& operator=(const CPermissionPool&) = delete;

    static bool isPoolSuite(SuiteIDType suite) { return suite == kSuite1 || suite == kSuite2; }

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    // The suite's new share: what it asked for, or all that is free when
    // that is less. 0 for a suite that is none.
    virtual unsigned short assignN(SuiteIDType suite, unsigned short n);
    virtual void getDebugStr(SuiteIDType suite, std::string& text) const;

    // Only grows.
    void setCapacity(unsigned short n);
    unsigned short getCapacity() const { return mCapacity; }
    unsigned short acquireN(SuiteIDType suite, unsigned short n);
    // Never takes back units in use; answers the free count.
    unsigned short releaseN(SuiteIDType suite, unsigned short n);
    bool acquireOneMore(SuiteIDType suite);
    bool releaseOneMore(SuiteIDType suite);
    bool useOneMore(SuiteIDType suite, bool force);
    bool useOneLess(SuiteIDType suite);
    bool canUseOneMore(SuiteIDType suite) const;

    unsigned short getFree() const { return mFree; }
    void setFree(unsigned short n) { mFree = n; }
    unsigned short getAcquired(SuiteIDType suite) const;
    void setAcquired(SuiteIDType suite, unsigned short n);
    unsigned short getUsed(SuiteIDType suite) const;
    void setUsed(SuiteIDType suite, unsigned short n);
    unsigned short getUnUsed(SuiteIDType suite) const;
    unsigned short getRequested(SuiteIDType suite) const;
    void setRequested(SuiteIDType suite, unsigned short n);

    void setNVDirty(bool on) { mNVDirty = on; }
    bool NVReadIsNVDirtyAndClear();

protected:
    static int index(SuiteIDType suite) { return static_cast<int>(suite); }

    unsigned short mFree;
    unsigned short mCapacity;
    unsigned short mAcquired[kNumSuites];
    unsigned short mUsed[kNumSuites];
    unsigned short mRequested[kNumSuites];
    CSyncMutex* mpMutex;
    bool mNVDirty;
};

class CPermissionDPMPools : public CPermissionPool {
public:
    // Per suite at most this many of each kind, and of both together.
    static constexpr short kMaxIDPMs = 16;
    static constexpr short kMaxEDPMs = 6;
    static constexpr short kMaxDPMs = 16;

    CPermissionDPMPools(const char* mutexName, unsigned short capacity);

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    void getDebugStr(SuiteIDType suite, std::string& text) const override;

    // The suite's new internal (external) share; the dirty mark follows a
    // change.
    unsigned short acquireNiDPM(SuiteIDType suite, unsigned short n);
    unsigned short acquireNeDPM(SuiteIDType suite, unsigned short n);
    unsigned short assignNiDPM(SuiteIDType suite, unsigned short n);
    unsigned short assignNeDPM(SuiteIDType suite, unsigned short n);
    // The base pool's free count.
    unsigned short releaseNiDPM(SuiteIDType suite, unsigned short n);
    unsigned short releaseNeDPM(SuiteIDType suite, unsigned short n);
    // Sets the whole share, internal DPMs served first.
    void assignSuite(SuiteIDType suite, short iDPMs, short eDPMs);
    // Takes want from rest, or all of rest when that is less.
    static short distributeDPMAcquisition(short& rest, short want);
    // The first field's share-out: the pool's capacity, then each suite's
    // requested shares, suite 1 first; under the pool's lock, so a file load
    // or a panel's set on another thread is never half taken.
    void shareOut(unsigned short capacity);

    bool useOneMoreIDpm(SuiteIDType suite, bool force);
    bool useOneMoreEDpm(SuiteIDType suite, bool force);
    bool useOneLessIDpm(SuiteIDType suite);
    bool useOneLessEDpm(SuiteIDType suite);

    unsigned short getIDPMsAcquired(SuiteIDType suite) const { return get(mIAcquired, suite); }
    unsigned short getEDPMsAcquired(SuiteIDType suite) const { return get(mEAcquired, suite); }
    void setIDPMsAcquired(SuiteIDType suite, unsigned short n) { set(mIAcquired, suite, n); }
    void setEDPMsAcquired(SuiteIDType suite, unsigned short n) { set(mEAcquired, suite, n); }
    unsigned short getIDPMsUsed(SuiteIDType suite) const { return get(mIUsed, suite); }
    unsigned short getEDPMsUsed(SuiteIDType suite) const { return get(mEUsed, suite); }
    void setIDPMsUsed(SuiteIDType suite, unsigned short n) { set(mIUsed, suite, n); }
    void setEDPMsUsed(SuiteIDType suite, unsigned short n) { set(mEUsed, suite, n); }
    unsigned short getIDPMsUnUsed(SuiteIDType suite) const;
    unsigned short getEDPMsUnUsed(SuiteIDType suite) const;
    unsigned short getIDPMsRequested(SuiteIDType suite) const { return get(mIRequested, suite); }
    unsigned short getEDPMsRequested(SuiteIDType suite) const { return get(mERequested, suite); }
    void setIDPMsRequested(SuiteIDType suite, unsigned short n) { set(mIRequested, suite, n); }
    void setEDPMsRequested(SuiteIDType suite, unsigned short n) { set(mERequested, suite, n); }

private:
    using Counts = unsigned short[kNumSuites];
    static unsigned short get(const Counts& counts, SuiteIDType suite) {
        return isPoolSuite(suite) ? counts[index(suite)] : 0;
    }
    static void set(Counts& counts, SuiteIDType suite, unsigned short n) {
        if (isPoolSuite(suite))
            counts[index(suite)] = n;
    }
    // One split's new share, given at most limit, beside the other split.
    unsigned short assignSplit(SuiteIDType suite, unsigned short n, unsigned short limit,
                               Counts& mine, const Counts& other);
    using Assign = unsigned short (CPermissionDPMPools::*)(SuiteIDType, unsigned short);
    // Keeps the request, then assigns it; the dirty mark follows a change.
    unsigned short acquireSplit(SuiteIDType suite, unsigned short n, Counts& requested,
                                const Counts& acquired, Assign assign);
    unsigned short releaseSplit(SuiteIDType suite, unsigned short n, Counts& acquired,
                                const Counts& used);
    bool useOneMoreSplit(SuiteIDType suite, bool force, Counts& used, const Counts& acquired);
    bool useOneLessSplit(SuiteIDType suite, Counts& used);

    Counts mIAcquired;
    Counts mEAcquired;
    Counts mIUsed;
    Counts mEUsed;
    Counts mIRequested;
    Counts mERequested;
};
