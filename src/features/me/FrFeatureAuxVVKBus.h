// One aux bus (video and video key) of a suite: the source it selects for
// one of the frame's aux outputs, recalculated once every 96 fields by its
// suite's aux bus group, and saved and loaded as a tagged section.
//
// Panels select its fill bus's front and back sources (BusSourceFront and
// BusSourceBack under the fill bus's device ID); like every bus source the
// set is applied field accurately. Relative steps are turned into sources
// when they are applied, so two steps in one field add up. The bus is a
// linkable bus: it follows a master through its suite's substitution table
// and passes its own changes on to its slaves.
#pragma once

#include <atomic>
#include <cstdint>

#include "config/ConfigNotice.h"
#include "core/FeatureBase.h"
#include "emem/EMemParams.h"
#include "features/me/LinkableBus.h"

class ObjMap;

class CFrFeatureAuxVVKBus : public CFeature, public CLinkableBus {
public:
    static constexpr const char* kSection = "AuxVVKBus";
    static constexpr unsigned short kPIDBusSourceFront = 4170;
    static constexpr unsigned short kPIDBusSourceBack = 4171;
    static constexpr unsigned short kFirstSource = 1;
    static constexpr unsigned short kLastSource = 809;
    // The fill bus's identifier within the aux bus.
    static constexpr unsigned short kFillBus = 1;

    CFrFeatureAuxVVKBus(CDeviceID did, ObjMap* map, SuiteIDType suite, bool registered,
                        CBusLinkingIF* linking = &CBusLinkingHelper::instance());
    ~CFrFeatureAuxVVKBus() override;

    // One mutex for every aux bus of both suites.
    static void lockAuxBusMutex();
    static void unlockAuxBusMutex();

    // The per-field recalculation.
    void update();
    unsigned long getUpdateCount() const { return mUpdates.load(); }
    // After E-MEM or copy/swap moved the sources behind the panels' back.
    void refresh() { update(); }
    void setAuxBus(unsigned short videoSource, unsigned short keySource, unsigned short transType,
                   unsigned short rate, bool fieldAccurate);
    unsigned short getVideoSource() const { return mFront.getVal(); }
    unsigned short getKeySource() const { return mKeySource.load(); }
    unsigned short getAuxNumber() const { return mAux; }
    // The fill bus's device ID, under which panels set its sources.
    CDeviceID getFillBusDevice() const;
    // True when the bus changed since the last call.
    bool testAndResetDirtyBit() { return mDirty.exchange(false); }

    // Remote aux control: the holder of the bus's remote lock (a client's
    // IPv4 address, 0 when unlocked), and a take from a router control
    // client onto the fill (its selected side) or the key bus.
    uint32_t getRemAuxDeviceLock() const { return mRemAuxLock.load(); }
    void setRemAuxDeviceLock(uint32_t owner) { mRemAuxLock = owner; }
    short remAuxDeviceSetSource(unsigned short source, bool fill, int side, bool routerControl);

    // Whether the bus shows a clip store channel, as the system
    // configuration announces it.
    bool isClipStoreBus() const { return mIsClipStoreBus.load(); }
    void setIsClipStoreBusState(bool on) { mIsClipStoreBus = on; }

    // Panel sets of the fill bus's sources.
    short setAbs(CPISetData& set) override;
    short setRel(CPISetData& set) override;
    short setAbsNoSourceChangeDelay(CPISetData& set);

    // Linkable bus.
    void followFront(unsigned short masterSource, CLinkWalk& walk, int depth) override;
    void followBack(unsigned short masterSource, CLinkWalk& walk, int depth) override;
    SuiteIDType getSuiteId() const override { return getFeatureSuiteID(); }
    unsigned short getSourceFront() const override { return mFront.getVal(); }
    unsigned short getSourceBack() const override { return mBack.getVal(); }

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    // The change itself and the slaves' part of it.
    short changeSide(bool front, unsigned short source, CLinkWalk& walk, int depth);
    void follow(unsigned short masterSource, bool front, CLinkWalk& walk, int depth);
    static bool isSource(unsigned short s) { return s >= kFirstSource && s <= kLastSource; }

    unsigned short mAux;
    ObjMap* mpObjMap;
    CRegParamSourceID mFront;
    CRegParamSourceID mBack;
    std::atomic<unsigned short> mKeySource;
    std::atomic<unsigned long> mUpdates;
    std::atomic<bool> mDirty;
    std::atomic<bool> mIOCReady;
    std::atomic<uint32_t> mRemAuxLock{0};
    std::atomic<bool> mIsClipStoreBus{false};
    CConfigNotice<unsigned short, SuiteIDType, bool>::CSubscription mClipStoreNotice;
};

XMLNode& operator<<(XMLNode& node, CFrFeatureAuxVVKBus& bus);
XMLNode& operator>>(XMLNode& node, CFrFeatureAuxVVKBus& bus);
