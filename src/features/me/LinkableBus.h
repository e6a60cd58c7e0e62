// CLinkableBus: a bus that can drive slave buses and follow a master through
// its suite's substitution table. The suite's bus-linking configuration is
// reached through CBusLinkingIF; CBusLinkingHelper is the frame's, which
// knows the live buses by bus id and holds no substitution table yet, so no
// bus follows another until the suite preferences bring the tables.
//
// A master's change walks its slaves, their slaves and so on. A walk visits
// each bus once and goes at most kMaxDepth links deep, so a loop of links
// ends instead of running the stack out.
#pragma once

#include <vector>

#include "ids/IdTypes.h"
#include "ids/SuiteID.h"

class CLinkableBus;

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
    // The live bus of a bus id; null takes it out.
    virtual void setLinkableBus(unsigned short busId, CLinkableBus* bus) = 0;
};

class CBusLinkingHelper : public CBusLinkingIF {
public:
    // Bus ids 0 to 161.
    static constexpr unsigned short kNumBusIds = 162;

    static CBusLinkingHelper& instance();
    // 102 + 12 x M/E + background for M/Es 0 to 4; 1000 otherwise.
    static unsigned short getBkgdBusId(eLogicalMEId me, BkgdIDType bkgd);

    unsigned short getSubstitutionTable(SuiteIDType, unsigned short) const override {
        return kNoTable;
    }
    unsigned short getLinkedSourceId(SuiteIDType, unsigned short, unsigned short) const override {
        return 0;
    }
    bool isInhibitingAllBusLinks(SuiteIDType) const override { return false; }
    bool isBusHoldInhibitingAllBusLinks(SuiteIDType) const override { return false; }
    void setLinkableBus(unsigned short busId, CLinkableBus* bus) override;
    CLinkableBus* getLinkableBus(unsigned short busId) const;
    // Takes the bus out wherever it is registered.
    void nullifyLinkableBus(CLinkableBus* bus);

private:
    CLinkableBus* mBuses[kNumBusIds] = {};
};

// The buses one master's change has reached.
class CLinkWalk {
public:
    static constexpr int kMaxDepth = 16;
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

    void addSlaveBus(CLinkableBus* slave);
    void removeSlaveBus(CLinkableBus* slave);
    void releaseAllSlaveBuses() { mSlaves.clear(); }
    const std::vector<CLinkableBus*>& getSlaves() const { return mSlaves; }

    void enableBusLinking(bool on) { mLinkEnabled = on; }
    bool isLinkEnabled() const { return mLinkEnabled; }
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
        for (CLinkableBus* slave : mSlaves)
            if (walk.enter(slave, depth + 1))
                fn(*slave);
    }

private:
    CBusLinkingIF* mpLinking;
    std::vector<CLinkableBus*> mSlaves;
    bool mLinkEnabled = true;
    bool mLinksAssigned = true;
    bool mEMemFront = false;
    bool mEMemBack = false;
    unsigned short mPhysicalBusId = CBusLinkingIF::kNoBus;
    unsigned short mLogicalBusId = CBusLinkingIF::kNoBus;
};
