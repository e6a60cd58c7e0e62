// A suite's machines: its 42 logical machines and the machine-control
// panel managers of its two surfaces. Machine management reaches a suite's
// machines through forSuite().
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "config/ConfigNotice.h"
#include "config/SrcMachineConfig.h"
#include "core/FeatureBase.h"
#include "frame/api/DDRControl/panelmgr/MachineControlPanelManager.h"
#include "ids/FrameDimensions.h"

class ObjMap;
class CLogicalSrcMachine;
class CPISetData;
class CPhysicalSrcMachine;
class CSuiteProfile;
class CFrFeatureSrcMachinePool;
class XMLNode;

class CLogicalMachineSuiteMgr : public CFeature {
public:
    static constexpr unsigned short kNumMachines = CSrcMachineConfig::kNumMachines;

    CLogicalMachineSuiteMgr(ObjMap* surfaceAMap, ObjMap* surfaceBMap, SuiteIDType suite);
    ~CLogicalMachineSuiteMgr() override;

    // Suite 0 or 1; null before its manager exists.
    static CLogicalMachineSuiteMgr* forSuite(SuiteIDType suite);
    // The table has a row for suites 0 and 1 only: any other suite is
    // refused (false) and the table stays as it is.
    static bool setSuiteMachAgent(SuiteIDType suite, CLogicalMachineSuiteMgr* manager);
    // Machine 1 to 42; null outside.
    CLogicalSrcMachine* getLogicalSrcMachine(unsigned short machine) const;
    // Whether the suite holds the machine (it is attached), so a panel of
    // the suite may change its enable.
    bool isMachineAcquired(unsigned short machine) const;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // The suite's console: the two surfaces' panel managers and the
    // machine pool (the list of the 42 machines and each machine's menu).
    bool featureTests(CMenuCallbacks* menu) override;
    bool poolTests(CMenuCallbacks* menu);
    void listMachines(CMenuCallbacks* menu) const;

    // A panel set routed to machine 1 to 42 that the suite holds; any other
    // answers kCPLSetUnsupported and changes nothing.
    short routeSetAbs(unsigned short machine, CPISetData& set);
    // The suite holds the physical machine as its logical machine; one
    // held already is released first.
    void setLogicalSrcAcquired(unsigned short machine, CPhysicalSrcMachine* physical);
    // The machine leaves the suite gang and the panels, then detaches.
    void setLogicalSrcReleased(unsigned short machine);
    bool cleanUpDeviceParams(unsigned short machine);

    // Every status report of a machine goes to both panel managers.
    void updateMachineStatus(unsigned short machine, eMachineStatusKind kind, unsigned long value);
    CMachineControlPanelManager* getPanelManager(int surface) const {
        return surface >= 0 && surface < kNumSurfaces ? mpPanelMgrs[surface].get() : nullptr;
    }

    // Each acquired machine whose primary is the given one, under the
    // suite's device lock.
    void forEachGangMember(unsigned short primary,
                           const std::function<void(CLogicalSrcMachine&)>& action);

    // Whether a machine of the map, or its primary, is in a machine gang
    // already; every other machine of a machine's gang taken out of it.
    bool isGangConflict(std::uint64_t map) const;
    // The device lock if it is free now: the field task never waits on it.
    std::unique_lock<std::recursive_mutex> tryLockDevices() const {
        return std::unique_lock<std::recursive_mutex>(mDevMutex, std::try_to_lock);
    }
    // Every acquired machine of the map takes the server gang ID, under the
    // device lock.
    void insertServerGangEventToQ(unsigned short gangID, std::uint64_t map);
    void clearDevicesFromExtGang(unsigned short machine);

    // The suite's source machine pool (its console menu, the source
    // hand-over and the machine test task).
    CFrFeatureSrcMachinePool* getMachinePool() const { return mpPool.get(); }
    // Whether either surface's panel manager has the machine selected, and
    // both surfaces' selection dropped.
    bool isSelectedSrcMachine(const CLogicalSrcMachine* machine) const;
    void clearCurrentSelection();

    // A panel's cue: the machine, or under gang control every machine of
    // the suite gang, loads or cues, all behind one barrier. Panels 0, 1.
    void doCueClip(unsigned short machine, unsigned short panel, unsigned short mapper);

    // Over the machine's own gang map (itself included): the record enable
    // set to each, answering the last non-zero result (3 when the machine
    // is not held); each machine's record clip prepared from the base name
    // and its number in two digits.
    short setRecordEnableGanged(unsigned short machine, CPISetData& set, unsigned short id);
    void setupForGangRecord(unsigned short machine, const std::string& baseName,
                            unsigned long duration);

    // The suite gang: the machines selected together on the panels.
    bool addToSuiteGang(unsigned short machine);
    bool removeFromSuiteGang(unsigned short machine);
    std::uint64_t getSuiteGang() const;
    bool isGangSet() const { return getSuiteGang() != 0; }
    bool isInSuiteGang(unsigned short machine) const;
    unsigned short getSuiteGangPrimary() const;
    // An acquired machine joins (the first becomes primary and both
    // surfaces show the gang) or leaves; both repaint the rows.
    void addDeviceToGang(unsigned short machine);
    void deleteDeviceFromGang(unsigned short machine);
    // A machine's GangSelectStatus: 2 joins, any other leaves; the status,
    // or 0 for a machine the suite does not hold.
    unsigned short updateGangStatus(unsigned short machine, unsigned short status);
    void clearDevicesFromGang(std::uint64_t mask);
    // The gang's OR-ed transport, mark-in and load/cue status on both
    // panel managers.
    void orStatusesOfAllDevicesInGang();
    // The machine a row's command goes to: under gang control the suite
    // gang is formed and its primary answers.
    CLogicalSrcMachine* setupSrcMachine(unsigned short machine, int surface, unsigned short mapper);
    // Forms the machine gang of the acquired machines of the map around
    // the primary; clearGang lets every acquired machine of the map go.
    void setupExtGang(unsigned short primary, std::uint64_t map, bool enable);
    void clearGang(std::uint64_t map);

    // Starts both surfaces' panel managers (their selection tasks).
    void openPanelManagers();
    // A machine's loaded clip, to both panel managers.
    void updateClipName(unsigned short machine, const std::string& name);
    // A machine's speeds, to both panel managers' rows.
    void updateVariablePlaySpeed(unsigned short machine, float speed);
    void updateShuttlePlaySpeed(unsigned short machine, float speed);
    // A machine's show-clip values, to both panel managers.
    void updatePanelShowClip(unsigned short machine, std::string clip, bool flagA, bool flagB,
                             unsigned short status, unsigned short loaded);

    // The suite profile's NV file carries the 42 event lists, a section
    // each; a list changed since it was last written or read marks the
    // file at the profile's dirty test.
    void attachSuiteProfile(CSuiteProfile* profile);
    void saveEventLists(XMLNode& node);
    void loadEventLists(XMLNode& node);
    bool haveEventListsChanged() const;

private:
    // The source the machine feeds is in the suite, not ganged.
    static void resetSourceGangSelect(const CLogicalSrcMachine& logical);
    void setGangActive(bool on);
    void repaintGang();

    ObjMap* mpObjMap;
    mutable std::recursive_mutex mDevMutex;
    mutable std::mutex mSuiteGangMutex;
    std::uint64_t mSuiteGang;
    unsigned short mSuiteGangPrimary = 0;
    std::unique_ptr<CLogicalSrcMachine> mpMachines[kNumMachines];
    std::unique_ptr<CMachineControlPanelManager> mpPanelMgrs[kNumSurfaces];
    std::unique_ptr<CFrFeatureSrcMachinePool> mpPool;
    // Each event list's change count when last written or read.
    std::atomic<unsigned long> mStoredListCounts[kNumMachines] = {};
    CSuiteProfile* mpProfile = nullptr;
    CConfigNotice<XMLNode&>::CSubscription mListSave;
    CConfigNotice<XMLNode&>::CSubscription mListLoad;
    CConfigNotice<>::CSubscription mDirtyTest;
};
