// CDpmUnitTest: the console self-test of the transform-engine channel
// allocation. It drives real keyers and backgrounds of a suite through
// their effects-send parameters, as a panel would, and after every step
// compares what the keyer reports with the allocator's channel table,
// printing each disagreement. Nothing in normal operation calls it; the
// tests change the live state and do not restore it.
#pragma once

#include <string>

#include "api/cpi/AppObj.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "suites/MEBusIDUtilities.h"
#include "suites/TEAllocator.h"

class CMenuCallbacks;

class CDpmUnitTest {
public:
    explicit CDpmUnitTest(CTEAllocatorIF& allocator);
    virtual ~CDpmUnitTest();
    CDpmUnitTest(const CDpmUnitTest&) = delete;
    CDpmUnitTest& operator=(const CDpmUnitTest&) = delete;

    // The test menu for suite 0 or 1; false at once for any other suite.
    bool unitTestDpms(SuiteIDType suite, CMenuCallbacks* menu);
    // False when the engineer ended the run early.
    bool unitTestKeyerDpms(SuiteIDType suite, CMenuCallbacks* menu);
    bool unitTestBkgdDpms(SuiteIDType suite, CMenuCallbacks* menu);

    // Parameter sets on the keyer or background of an M/E bus; a bus that
    // is neither does nothing (false). Channel 17 asks for any channel.
    static bool debugAllocateTEChan(eTEHalChanID channel, eLogicalMEId me, eMEBusIDType bus,
                                    SuiteIDType suite);
    static bool debugSetEfxSend(bool on, eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite);
    static bool debugSetTELock(bool on, eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite);
    static bool debugSetPid(PIDType pid, unsigned short value, const CDeviceID& did,
                            SuiteIDType suite, eCpl2SetType setType);
    static bool debugSetPid(PIDType pid, bool value, const CDeviceID& did, SuiteIDType suite,
                            eCpl2SetType setType);

    // What the keyer or background reports; 17 and false when it does not
    // answer.
    static eTEHalChanID debugGetKeyerTEChan(eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite);
    static bool debugGetKeyerEfxSend(eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite);
    static bool debugGetKeyerTELock(eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite);
    static bool debugGetPid(PIDType pid, const CDeviceID& did, SuiteIDType suite,
                            unsigned short& value);
    static bool debugGetBoolPid(PIDType pid, const CDeviceID& did, SuiteIDType suite, bool& value);

    // A set, what was done, and the comparison with the table.
    bool debugAllocateTEChanwChecks(eTEHalChanID channel, eLogicalMEId me, eMEBusIDType bus,
                                    SuiteIDType suite, CMenuCallbacks* menu);
    bool debugSetEfxSendwChecks(bool on, eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite,
                                CMenuCallbacks* menu);
    bool debugSetTELockwChecks(bool on, eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite,
                               CMenuCallbacks* menu);
    // True when the keyer and the allocator's table agree.
    bool debugCheckSyncWithBus(eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite,
                               CMenuCallbacks* menu);

    // The device of a bus's keyer or background; false for another bus.
    static bool busDevice(eLogicalMEId me, eMEBusIDType bus, CDeviceID& did);
    // "suite", the suite's, M/E's and bus's names.
    static std::string describe(eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite);

private:
    CTEAllocatorIF& mAllocator;
};
