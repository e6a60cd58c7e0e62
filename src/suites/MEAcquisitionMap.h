// CMEAcquisitionMap: the acquisition map of the nine physical M/E slots.
// Each suite may hold its own ME1 to ME4, PGM and eDPM; the external DPM is
// never taken on ME-CT and only where the resource manager allows it.
#pragma once

#include "suites/AcquisitionMap.h"
#include "suites/PhysicalME.h"

class CMenuCallbacks;

class CMEAcquisitionMap : public CAcquisitionMap {
public:
    static CMEAcquisitionMap* createInstance(ObjMap* map);
    static CMEAcquisitionMap* getInstance() { return mpInstance; }
    static void destroyInstance();

    CPhysicalME* getPhysicalME(ePhysicalMEId slot) const;
    bool getAcquiredLogicalMEID(ePhysicalMEId slot, eLogicalMEId& logical, SuiteIDType& suite);
    void acquireDefaultLogicalMEs();

    bool isOkToAcquire(const CDeviceID& logical, const CDeviceID& physical,
                       SuiteIDType suite) override;
    unsigned long getFirstUnassignedLogicalDeviceID(eAcqisitionListSelector selector,
                                                    SuiteIDType suite) override;
    void notifyPhysicalAcquired(const CDeviceID& logical, SuiteIDType suite, unsigned long physical,
                                CAcquisitionState* state) override;
    void notifyPhysicalReleased(const CDeviceID& logical, SuiteIDType suite) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // The console menu: acquire and release slots for a test suite.
    bool featureTests(CMenuCallbacks* menu) override;

private:
    explicit CMEAcquisitionMap(ObjMap* map);
    ~CMEAcquisitionMap() override;
    // Tells the system state whether the suite holds the external DPM.
    void sendEDPMAcquired(SuiteIDType suite, bool acquired);
    void testSlot(CMenuCallbacks* menu, ePhysicalMEId slot, SuiteIDType suite);

    static CMEAcquisitionMap* mpInstance;
    CPhysicalME* mpSlots[CPhysicalME::kNumSlots];
};
