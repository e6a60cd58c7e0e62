// A suite's resource allocator: one allocation item per (M/E, partition),
// giving a partition a job other than ordinary mixing. An aux transition
// lends its partition to an aux bus so the bus can mix or wipe to a new
// source. Items follow the M/Es the suite holds; an item the suite does not
// hold is always ordinary. The M/Es are reached through a small interface,
// since they sit above this library.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "config/AppAllocation.h"
#include "runtime/SynchronizationObject.h"

class ObjMap;
class CParamList;
class CParamRegistrations;
class CListItemSuiteAllocate;
class CFileSaveFlagIF;
class CMenuCallbacks;
class CpiEventData;

class CAuxTransition;

// What the allocator asks of the suite's logical M/Es (0 to 4, and 10 the
// eDPM).
class CSuiteMEsIF {
public:
    virtual ~CSuiteMEsIF() = default;
    // The M/E while the suite holds it, else null.
    virtual void* getME(int me) = 0;
    virtual bool isHalfME(int me) = 0;
    // Split mode (3).
    virtual void setSplitMode(int me) = 0;
    virtual void setLayeredModeOff(int me, int partition) = 0;
    virtual short getPartitionAllocation(int me, int partition) = 0;
    virtual void setPartitionAllocation(int me, int partition, short kind) = 0;
    // Every keyer of the M/E to the partition.
    virtual void assignKeyersTo(int me, int partition) = 0;
    virtual void setAuxBusTransitionMode(int me, int partition, bool on) = 0;
    virtual void copyWipes(int me, int partition, int fromMe, int fromPartition) = 0;
    virtual bool isPartitionPresent(int me, int partition) = 0;
    virtual void setTransitionDuration(int me, int partition, float seconds) = 0;
    virtual void allstop(int me, int partition) = 0;
    // What an aux transition works on the partition: the front source of
    // its A (b false) or B bus, its transition type, its auto transition,
    // and the transition the partition's end of transition completes (null
    // detaches).
    virtual void setPartitionBusFront(int, int, bool, unsigned short) {}
    virtual void setPartitionTransitionType(int, int, short) {}
    virtual void autoTransition(int, int) {}
    virtual void attachAuxTransition(int, int, CAuxTransition*) {}
};

class CSuiteResourceAllocator;

// The aux bus a transition serves, as the transition drives it.
class CAuxTransitionBusIF {
public:
    virtual ~CAuxTransitionBusIF() = default;
    virtual unsigned short getAuxTransitionAuxID() const = 0;
    // A source put straight on the fill's front (or back), as E-MEM puts it.
    virtual void setAuxTransitionSource(unsigned short source, bool front) = 0;
    // The fill's front source becomes what the crosspoint override restores.
    virtual void holdAuxTransitionFront() = 0;
    virtual bool getTransitionInProgress() const = 0;
    virtual void setTransitionInProgress(bool on) = 0;
    // The transition no longer serves the bus.
    virtual void forgetAuxTransition(CAuxTransition* t) = 0;
};

// A partition lent to aux buses. Idle it serves aux 98 (none).
class CAuxTransition {
public:
    static constexpr unsigned short kNoAux = 98;
    // Kinds a selection carries: none (a cut), mix, wipe.
    static constexpr unsigned short kKindCut = 0;
    static constexpr unsigned short kKindMix = 1;
    static constexpr unsigned short kKindWipe = 2;

    CAuxTransition(int me, int partition, unsigned short mixerOutput,
                   CSuiteResourceAllocator& allocator);
    // A transition destroyed while it serves a bus leaves the bus on the
    // final source.
    ~CAuxTransition();
    CAuxTransition(const CAuxTransition&) = delete;
    CAuxTransition& operator=(const CAuxTransition&) = delete;

    // The bus mixes (or wipes) from one source to the other through the
    // partition; a change while one runs only retargets it.
    void doTransition(unsigned short from, unsigned short to, CAuxTransitionBusIF& bus,
                      unsigned short kind, bool front);
    // The partition's transition ended: the bus takes the final source.
    void completeTransition();
    CAuxTransitionBusIF* getTarget() const { return mpTarget; }
    // The bus is going away: nothing reaches back to it.
    void dropTarget(const CAuxTransitionBusIF* bus) {
        if (mpTarget == bus)
            mpTarget = nullptr;
    }
    unsigned short getFinalSource() const { return mFinal; }
    bool isTransitionAvailable() const;
    bool isSameAux(unsigned short aux) const { return mAux == aux; }
    void setTransitionBusy(bool busy);
    bool isBusy() const { return mBusy; }
    void setDuration(float seconds);
    bool isWipeAvailable() const { return !mNoWipe; }
    void setNoWipe(bool on) { mNoWipe = on; }
    void setAux(unsigned short aux) { mAux = aux; }
    unsigned short getAux() const { return mAux; }
    int getME() const { return mME; }
    int getPartition() const { return mPartition; }
    unsigned short getMixerOutput() const { return mMixerOutput; }

private:
    int mME;
    int mPartition;
    CSuiteResourceAllocator& mAllocator;
    bool mBusy = false;
    bool mNoWipe = false;
    unsigned short mMixerOutput;
    unsigned short mAux = kNoAux;
    CAuxTransitionBusIF* mpTarget = nullptr;
    unsigned short mFinal = 0;
    // The side of the bus the mixer output went to, and the final source goes.
    bool mFront = true;
};

class CSuiteResourceAllocator : public CAppObj {
public:
    static constexpr int kNumItems = 12;
    static constexpr unsigned short kEIDSuiteResourceAllocate = 1212;

    // mes may be null (no M/E is then ever held); file is marked with every
    // accepted change.
    CSuiteResourceAllocator(CDeviceID did, ObjMap* map, CSuiteMEsIF* mes, CFileSaveFlagIF* file);
    ~CSuiteResourceAllocator() override;
    CSuiteResourceAllocator(const CSuiteResourceAllocator&) = delete;
    CSuiteResourceAllocator& operator=(const CSuiteResourceAllocator&) = delete;

    void setMEs(CSuiteMEsIF* mes) { mpMEs = mes; }
    CSuiteMEsIF* getMEs() const { return mpMEs; }
    void notifyMEAssignChange(int me, bool assigned);
    // Each item with the M/E the suite holds now (start-up).
    void syncMEAssignments();
    // Event 1212: M/E, partition, kind. False, nothing changed, for an event
    // shorter than 3 bytes or a kind outside 0 to 6.
    bool processAllocateEvent(CpiEventData& event);
    void allocateResource(CListItemSuiteAllocate* item, short kind);
    void unallocateResource(CListItemSuiteAllocate* item);
    void updateAuxTransServices();
    void updateAuxTransAvailable();
    void updateArcChanlAvailable();
    bool allocationListIsDifferent(unsigned long& counter);
    // The transition for the aux bus, or null (the bus then cuts). kind 2
    // asks for one that can wipe.
    CAuxTransition* requestAuxTransition(unsigned short kind, unsigned short aux);

    bool isPartitionPresent(int me, int partition) const;
    void setTransitionDuration(int me, int partition, float seconds);
    CListItemSuiteAllocate* lookup(int me, int partition) const;
    CParamList* getList() const { return mpList; }
    size_t getAuxTransitionCount() const;
    short getAuxTransServices() const { return mAuxTransServices.hcGetVal(); }
    unsigned short getAuxTransAvailable() const { return mAuxTransAvailable.hcGetVal(); }
    float getAutoTransitionRate() const { return mAutoTransitionRate.hcGetVal(); }

    static const char* getStr(int kind);
    void showAllocationList(CMenuCallbacks* menu) const;

    short setAbs(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    void doSave(XMLNode& node);
    void doLoad(XMLNode& node);

private:
    static bool isValidKind(long kind) { return kind >= kAppNormal && kind < kAppAllocationLimit; }
    void adjust(int me, int partition, void* feature);
    void createAuxTransition(CListItemSuiteAllocate* item);
    void deleteAuxTransition(CListItemSuiteAllocate* item);
    void setRates();

    CDeviceID mDevice;
    ObjMap* mpMap = nullptr;
    CSuiteMEsIF* mpMEs;
    CFileSaveFlagIF* mpFile;
    std::vector<std::unique_ptr<CAuxTransition>> mTransitions;
    // Re-entrant: a transition's busy change recounts under it.
    mutable CSyncMutex mMutex;
    CParamFloat mAutoTransitionRate;
    CParamUInt16 mBusSourceFront;
    CParamState mAuxTransServices;
    CParamUInt16 mAuxTransAvailable;
    CParamUInt16 mArcAvailable;
    CParamState mArcConfiguration;
    CParamList* mpList;
    std::array<CListItemSuiteAllocate*, kNumItems> mpItems{};
    CParamRegistrations* mpRegs;
};
