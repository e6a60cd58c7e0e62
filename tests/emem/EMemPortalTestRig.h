// A concrete portal for tests: the operations the master E-MEM or an M/E's
// local E-MEM would answer, as plain settable values.
#pragma once

#include <memory>
#include <string>

#include "api/cpi/CPIDParamRegistry.h"
#include "emem/EMemEnables.h"
#include "emem/EMemPortal.h"

class CTestPortal : public CEMemPortal {
public:
    CTestPortal(CEMemPortalMasterIF* master, CEMemEnables& enables, CDeviceID did,
                SuiteIDType suite, ObjMap* map, CCPIDMgrIF& cpid, eEMemPortals portal)
        : CEMemPortal(master, enables, did, suite, map, cpid, portal),
          mPortalID(static_cast<unsigned long>(portal)) {}

    unsigned long getPortalID() const override { return mPortalID; }
    int getMEid() const override { return mMEid; }
    bool isEffectsDissolveOn(const CEMemRegisterID&) const override { return mEffDisOn; }
    bool isAutoRunOn() const override { return false; }
    bool isDelayOn() const override { return false; }
    unsigned long getDelay() const override { return 0; }
    bool isNextRegisterSpecified() const override { return false; }
    void prepNextRegister() override {}

    unsigned long mPortalID;
    int mMEid = -1;
    bool mEffDisOn = false;
};

// A portal with nothing around it: no master, no object map.
struct CLoneTestPortal {
    explicit CLoneTestPortal(int portal = 6, SuiteIDType suite = static_cast<SuiteIDType>(0))
        : mEnables(nullptr, "TestPortalEnables"),
          mPortal(nullptr, mEnables, CDeviceID(), suite, nullptr, mCPID,
                  static_cast<eEMemPortals>(portal)) {}

    CCPIDParamRegistry mCPID;
    CEMemEnables mEnables;
    CTestPortal mPortal;
};
