// CLinkableBus: a bus that can drive slave buses and follow a master through
// its suite's substitution table. The suite's bus-linking configuration is
// reached through CBusLinkingIF; CBusLinkingHelper is the frame's, which
// knows the live buses of each suite by bus id and hands lookups to the
// suite's CBusLinkingConfiguration (tables, links, inhibits).
//
// A master's change walks its slaves, their slaves and so on. A walk visits
// each bus once and goes at most kMaxDepth links deep, so a loop of links
// ends instead of running the stack out.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ids/IdTypes.h"
#include "ids/SuiteID.h"

class CLinkableBus;
class CBusLinkingConfiguration;

class CBusLinkingIF {
public:
    static constexpr unsigned short kNoBus = 1000;
    static constexpr unsigned short kNoTable = 16;

    virtual ~CBusLinkingIF() = default;
    // The table (0 to 15) through which the bus follows its master; 16 none.
    virtual unsigned short getSubstitutionTable(SuiteIDType suite, unsigned short busId) const = 0;
    // The table's source for a master source; 0 none.
    virtual unsigned short getLinkedSourceId(SuiteIDType suite, unsigned short table,
                                             unsigned short masterSource) const = 0;
    virtual bool isInhibitingAllBusLinks(SuiteIDType suite) const = 0;
    virtual bool isBusHoldInhibitingAllBusLinks(SuiteIDType suite) const = 0;
    // The live bus of a bus id in the bus's suite; null takes it out.
    virtual void setLinkableBus(unsigned short busId, CLinkableBus* bus) = 0;
    // Takes the bus out wherever it is registered, with its links.
    virtual void nullifyLinkableBus(CLinkableBus*) {}
    // A master whose sources E-MEM just recalled: its slaves follow on the
    // helper's task.
    virtual void addBusLinkingMasterBus(CLinkableBus*) {}
};

class CBusLinkingHelper : public CBusLinkingIF {
public:
    // Bus ids 0 to 161: aux buses 0-95, twelve per M/E 0-4 from 96 (keyers
    // 1-6, then A, B, C, D, U1, U2), external DPM channels 156-161.
    static constexpr unsigned short kNumBusIds = 162;
    static constexpr unsigned short kNumAuxBusIds = 96;
    static constexpr int kNumSuites = 2;
    // The helper task's stack: a chain of every bus id follows depth first.
    static constexpr long kTaskStackBytes = 1024 * 1024;

    static CBusLinkingHelper& instance();
    // 102 + 12 x M/E + background for M/Es 0 to 4; 1000 otherwise.
    static unsigned short getBkgdBusId(eLogicalMEId me, BkgdIDType bkgd);
    // 96 + 12 x M/E + keyer for M/Es 0 to 4, 156 + keyer for the eDPM.
    static unsigned short getKeyerBusId(eLogicalMEId me, unsigned short keyer);
    static unsigned short getAuxBusId(unsigned short aux) {
        return aux < kNumAuxBusIds ? aux : kNoBus;
    }
    // "AuxVVKBus1", "ME1Key1", "ME1A", "EDPMChannel1"...; "Unknown".
    static std::string getLogicalBusName(unsigned short busId);
    // "AUX0", "ME1 K1", "ME1 A", "eDPM C1"...; "No Bus" for 1000, "??".
    static std::string getStr(unsigned short busId);
    // Files of system type 1 up to major version 4 numbered the buses apart.
    static unsigned short translateOldBus(unsigned short busId, int systemType, int major);

    // The suites' configurations (null takes one out).
    void setConfiguration(SuiteIDType suite, CBusLinkingConfiguration* config);
    CBusLinkingConfiguration* getConfiguration(SuiteIDType suite) const;

    unsigned short getSubstitutionTable(SuiteIDType suite, unsigned short busId) const override;
    unsigned short getLinkedSourceId(SuiteIDType suite, unsigned short table,
                                     unsigned short masterSource) const override;
    bool isInhibitingAllBusLinks(SuiteIDType suite) const override;
    bool isBusHoldInhibitingAllBusLinks(SuiteIDType suite) const override;
    void setLinkableBus(unsigned short busId, CLinkableBus* bus) override;
    void nullifyLinkableBus(CLinkableBus* bus) override;
    CLinkableBus* getLinkableBus(SuiteIDType suite, unsigned short busId) const;
    unsigned short getMasterBus(SuiteIDType suite, unsigned short busId) const;

    // The E-MEM-driven propagation: queued masters, taken by the task once
    // per field after the field's E-MEM operations.
    void addBusLinkingMasterBus(CLinkableBus* bus) override;
    // Wakes the task when a master is queued (the field task, once per
    // field); true when it did.
    bool signal();
    // Propagates what is queued on the calling thread; the number taken.
    int propagateQueued();
    size_t getQueuedCount() const;
    // The field task's locks, taken around a propagation in its order (the
    // frame installs them; none until then).
    void setPropagationLocks(std::function<void()> lock, std::function<void()> unlock);
    bool startTask();
    void stopTask();
    bool isTaskRunning() const;
    unsigned long getPropagationCount() const { return mPropagations.load(); }

    // Every walk of slave lists, and every change of them, holds this lock
    // (re-entrant for its holder).
    static std::recursive_mutex& linkListMutex();

private:
    CBusLinkingHelper();
    ~CBusLinkingHelper() override;
    static int suiteIndex(SuiteIDType suite) { return suite == kSuite2 ? 1 : 0; }

    CBusLinkingConfiguration* mpConfig[kNumSuites] = {};
    CLinkableBus* mBuses[kNumSuites][kNumBusIds] = {};
    bool isRegistered(const CLinkableBus* bus) const;
    mutable std::mutex mQueueMutex;
    std::vector<CLinkableBus*> mQueue;
    // mQueue is not empty; written under mQueueMutex, read by signal() without it.
    std::atomic<bool> mQueued{false};
    // The masters being propagated and by whom (under mQueueMutex): a bus
    // that goes waits for another thread's walk of it to finish.
    std::vector<std::pair<CLinkableBus*, std::thread::id>> mInFlight;
    std::condition_variable mInFlightDone;
    std::function<void()> mLock;
    std::function<void()> mUnlock;
    std::atomic<unsigned long> mPropagations{0};
    class CTaskImpl;
    CTaskImpl* mpTask = nullptr;
};

// The buses one master's change has reached.
class CLinkWalk {
public:
    // A chain through every bus id is the deepest a walk can go.
    static constexpr int kMaxDepth = CBusLinkingHelper::kNumBusIds - 1;
    static constexpr int kMaxVisited = CBusLinkingHelper::kNumBusIds;

    explicit CLinkWalk(const CLinkableBus* start) { enter(start, 0); }
    // False (the bus is left alone) when it was reached already or lies
    // deeper than kMaxDepth links.
    bool enter(const CLinkableBus* bus, int depth);
    bool stopped() const { return mStopped; }

private:
    const CLinkableBus* mVisited[kMaxVisited] = {};
    int mCount = 0;
    bool mStopped = false;
};

class CLinkableBus {
public:
    explicit CLinkableBus(CBusLinkingIF* linking);
    virtual ~CLinkableBus();
    CLinkableBus(const CLinkableBus&) = delete;
    CLinkableBus& operator=(const CLinkableBus&) = delete;

    // False for a bus that follows a master already, or this bus.
    bool addSlaveBus(CLinkableBus* slave);
    bool removeSlaveBus(CLinkableBus* slave);
    void releaseAllSlaveBuses();
    // Not linked, no master, no slaves (the former slaves are left alone).
    void clear();
    const std::vector<CLinkableBus*>& getSlaves() const { return mSlaves; }
    bool hasSlaves() const { return !mSlaves.empty(); }
    bool isLinked() const { return mLinked; }
    void setLinked(bool on) { mLinked = on; }
    CLinkableBus* getMasterBus() const { return mpMaster; }
    void setMasterBus(CLinkableBus* master) { mpMaster = master; }
    // Whether bus is anywhere in the slave tree below this bus.
    bool isBusLinkingRecursive(const CLinkableBus* bus) const;
    // The E-MEM-driven hand-off, on the helper's task: the slaves take this
    // bus's front and back sources.
    void changeSourceForLinkedBuses();
    unsigned short getAuxBusTransType() const { return mAuxTransType; }
    void setAuxBusTransType(unsigned short type) { mAuxTransType = type; }

    void enableBusLinking(bool on) { mLinkEnabled = on; }
    // Linked to a master, with linking on.
    bool isLinkEnabled() const { return mLinked && mLinkEnabled; }
    void setBusLinksAssigned(bool on) { mLinksAssigned = on; }
    bool areBusLinksAssigned() const { return mLinksAssigned; }
    void setEMemSourceFrontSelection(bool on) { mEMemFront = on; }
    void setEMemSourceBackSelection(bool on) { mEMemBack = on; }
    void setEMemSourceSelection(bool on) { mEMemFront = mEMemBack = on; }
    bool isEMemSetSourceFrontSelection() const { return mEMemFront; }
    bool isEMemSetSourceBackSelection() const { return mEMemBack; }
    unsigned short getPhysicalBusId() const { return mPhysicalBusId; }
    unsigned short getLogicalBusId() const { return mLogicalBusId; }
    void setBusIds(unsigned short physical, unsigned short logical) {
        mPhysicalBusId = physical;
        mLogicalBusId = logical;
    }
    void setLogicalBusId(unsigned short id) { mLogicalBusId = id; }
    CBusLinkingIF* getBusLinking() const { return mpLinking; }
    void setBusLinking(CBusLinkingIF* linking) { mpLinking = linking; }

    unsigned short getSubstitutionTable() const;
    // The source this bus takes for a master's; 0 none (and for a master
    // source of 0 or above 809).
    unsigned short getLinkedSourceId(unsigned short masterSource) const;
    bool isInhibitingAllBusLinks() const;
    bool isBusHoldInhibitingAllBusLinks() const;

    // A master's change reaching this bus as a slave.
    void changeSourceFront(const unsigned short& masterSource);
    void changeSourceBack(const unsigned short& masterSource);
    // The same inside a walk that other buses of the change already took.
    virtual void followFront(unsigned short masterSource, CLinkWalk& walk, int depth) = 0;
    virtual void followBack(unsigned short masterSource, CLinkWalk& walk, int depth) = 0;

    virtual SuiteIDType getSuiteId() const = 0;
    virtual unsigned short getSourceFront() const = 0;
    virtual unsigned short getSourceBack() const = 0;
    virtual bool isBkgd() const { return false; }
    virtual eLogicalMEId getMEType() const;

protected:
    // Each slave the walk has not reached yet, in list order.
    template <class Fn>
    void forEachSlave(CLinkWalk& walk, int depth, Fn&& fn) {
        // A copy: a follower may link or unlink while the walk goes on.
        std::vector<CLinkableBus*> slaves;
        {
            std::lock_guard<std::recursive_mutex> hold(CBusLinkingHelper::linkListMutex());
            slaves = mSlaves;
        }
        for (CLinkableBus* slave : slaves)
            if (walk.enter(slave, depth + 1))
                fn(*slave);
    }

private:
    CBusLinkingIF* mpLinking;
    std::vector<CLinkableBus*> mSlaves;
    CLinkableBus* mpMaster = nullptr;
    bool mLinked = false;
    unsigned short mAuxTransType = 0;
    bool mLinkEnabled = true;
    bool mLinksAssigned = true;
    bool mEMemFront = false;
    bool mEMemBack = false;
    unsigned short mPhysicalBusId = CBusLinkingIF::kNoBus;
    unsigned short mLogicalBusId = CBusLinkingIF::kNoBus;
};
