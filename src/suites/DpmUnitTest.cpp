#include "suites/DpmUnitTest.h"

#include <cstdio>

#include "api/cpi/IOCReturnType.h"
#include "core/Agent.h"
#include "panellink/CPISetData.h"
#include "runtime/ConsolePage.h"
#include "runtime/menutree.h"
#include "suites/EfxSendBusNumbering.h"

namespace {

constexpr eEMemLevel kLevel0 = static_cast<eEMemLevel>(0);
constexpr eTEHalChanID kAny = kTEHalChanNone;

bool isSuite(SuiteIDType suite) {
    return suite == kSuite1 || suite == kSuite2;
}

eMEBusIDType keyerBus(int n) {
    return static_cast<eMEBusIDType>(kMEBusK1 + n - 1);
}

eTEHalChanID chan(int n) {
    return static_cast<eTEHalChanID>(n);
}

using console::say;

// One character; 'x' when the console gives none.
char askChar(CMenuCallbacks* menu, const char* prompt) {
    if (menu == nullptr)
        return 'x';
    char text[64];
    std::snprintf(text, sizeof text, "%s", prompt);
    char reply[4] = {0};
    if (!menu->getString(text, reply, 2))
        return 'x';
    return reply[0];
}

// The engineer's answer after a step: false ends the run.
bool goOn(CMenuCallbacks* menu) {
    const char c = askChar(menu, "Enter 'y' | 'n'. 'x' to escape>");
    return !(c == 'n' || c == 'N' || c == 'x' || c == 'X');
}

CAgent* agent() {
    return CAgent::getInstance();
}

}  // namespace

CDpmUnitTest::CDpmUnitTest(CTEAllocatorIF& allocator) : mAllocator(allocator) {}

CDpmUnitTest::~CDpmUnitTest() = default;

bool CDpmUnitTest::busDevice(eLogicalMEId me, eMEBusIDType bus, CDeviceID& did) {
    KeyerIDType keyer;
    BkgdIDType bkgd;
    switch (CMEBusIDUtilities::translate(bus, keyer, bkgd)) {
        case CMEBusIDUtilities::kCategoryKeyer:
            did = CDeviceID(me, keyer, kLevel0);
            return true;
        case CMEBusIDUtilities::kCategoryBkgd:
            did = CDeviceID(me, bkgd, kLevel0);
            return true;
        default:
            return false;
    }
}

std::string CDpmUnitTest::describe(eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite) {
    return "suite" + CDeviceID::longName(suite) + " " + CDeviceID::longName(me, true) + " " +
           CMEBusIDUtilities::getMEBusIDStr(bus);
}

// ---- Sets and gets through the agent, as a panel's would go

bool CDpmUnitTest::debugSetPid(PIDType pid, unsigned short value, const CDeviceID& did,
                               SuiteIDType suite, eCpl2SetType setType) {
    CPISetData data(pid, did.getID(), setType, true);
    data.setVal(value);
    return agent()->setParamValue(data, suite, kSurfaceA) == kIOCSuccess;
}

bool CDpmUnitTest::debugSetPid(PIDType pid, bool value, const CDeviceID& did, SuiteIDType suite,
                               eCpl2SetType setType) {
    CPISetData data(pid, did.getID(), setType, true);
    data.setVal(value);
    return agent()->setParamValue(data, suite, kSurfaceA) == kIOCSuccess;
}

bool CDpmUnitTest::debugGetPid(PIDType pid, const CDeviceID& did, SuiteIDType suite,
                               unsigned short& value) {
    CPISetData data(pid, did.getID(), kCpl2Absolute, true);
    if (agent()->getParamValue(data, suite, kSurfaceA) != 0)
        return false;
    value = data.getVal(static_cast<unsigned short>(0));
    return true;
}

bool CDpmUnitTest::debugGetBoolPid(PIDType pid, const CDeviceID& did, SuiteIDType suite,
                                   bool& value) {
    CPISetData data(pid, did.getID(), kCpl2Absolute, true);
    if (agent()->getParamValue(data, suite, kSurfaceA) != 0)
        return false;
    value = data.getVal(false);
    return true;
}

bool CDpmUnitTest::debugAllocateTEChan(eTEHalChanID channel, eLogicalMEId me, eMEBusIDType bus,
                                       SuiteIDType suite) {
    CDeviceID did;
    if (!busDevice(me, bus, did))
        return false;
    const auto value = static_cast<unsigned short>(CEfxSendBusNumbering::translate(channel));
    return debugSetPid(kPIDEfxSendInternalBus, value, did, suite, kCpl2Absolute);
}

bool CDpmUnitTest::debugSetEfxSend(bool on, eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite) {
    CDeviceID did;
    return busDevice(me, bus, did) &&
           debugSetPid(kPIDInternalEfxSendOn, on, did, suite, kCpl2Absolute);
}

bool CDpmUnitTest::debugSetTELock(bool on, eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite) {
    CDeviceID did;
    return busDevice(me, bus, did) &&
           debugSetPid(kPIDInternaDPMLockOn, on, did, suite, kCpl2Absolute);
}

eTEHalChanID CDpmUnitTest::debugGetKeyerTEChan(eLogicalMEId me, eMEBusIDType bus,
                                               SuiteIDType suite) {
    CDeviceID did;
    unsigned short value = 0;
    if (!busDevice(me, bus, did) || !debugGetPid(kPIDEfxSendInternalBus, did, suite, value))
        return kTEHalChanNone;
    return CEfxSendBusNumbering::translate(static_cast<eEfxSendInternalBusType>(value));
}

bool CDpmUnitTest::debugGetKeyerEfxSend(eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite) {
    CDeviceID did;
    bool on = false;
    return busDevice(me, bus, did) && debugGetBoolPid(kPIDInternalEfxSendOn, did, suite, on) && on;
}

bool CDpmUnitTest::debugGetKeyerTELock(eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite) {
    CDeviceID did;
    bool on = false;
    return busDevice(me, bus, did) && debugGetBoolPid(kPIDInternaDPMLockOn, did, suite, on) && on;
}

// ---- Verified steps

bool CDpmUnitTest::debugCheckSyncWithBus(eLogicalMEId me, eMEBusIDType bus, SuiteIDType suite,
                                         CMenuCallbacks* menu) {
    const std::string who = describe(me, bus, suite);
    const eTEHalChanID keyerChan = debugGetKeyerTEChan(me, bus, suite);
    const eTEHalChanID tableChan = mAllocator.debugGetTEChan(me, bus, suite);
    const bool inTable = CFloatingTEAllocator::isValidTEChanId(tableChan);
    bool inSync = true;
    if (keyerChan != tableChan) {
        inSync = false;
        std::string text =
            "Table Not In Sync with " + who + " TEChan" + std::to_string(keyerChan + 1);
        if (inTable)
            text += " != Table TEChan" + std::to_string(tableChan + 1) + ")!\n";
        else
            text += ", but not found in Table!\n";
        say(menu, text);
    }
    if (!inTable)
        return inSync;
    struct Flag {
        const char* name;
        bool keyer;
        bool table;
    };
    const Flag flags[] = {
        {"EfxSend", debugGetKeyerEfxSend(me, bus, suite),
         mAllocator.debugGetEfxSend(me, bus, suite)},
        {"TELock", debugGetKeyerTELock(me, bus, suite), mAllocator.debugGetTELock(me, bus, suite)},
    };
    for (const Flag& f : flags) {
        if (f.keyer == f.table)
            continue;
        inSync = false;
        say(menu, "Table Not In Sync with " + who + " Keyer " + f.name + "(" +
                      std::to_string(f.keyer) + ") != Table " + f.name + "(" +
                      std::to_string(f.table) + ")!\n");
    }
    return inSync;
}

bool CDpmUnitTest::debugAllocateTEChanwChecks(eTEHalChanID channel, eLogicalMEId me,
                                              eMEBusIDType bus, SuiteIDType suite,
                                              CMenuCallbacks* menu) {
    debugAllocateTEChan(channel, me, bus, suite);
    const std::string what =
        channel == kAny ? std::string("Any TE Channel") : "TEChanId" + std::to_string(channel + 1);
    say(menu, " Set " + what + " allocated for " + " Suite" + CDeviceID::longName(suite) + " " +
                  CDeviceID::longName(me, true) + " " + CMEBusIDUtilities::getMEBusIDStr(bus) +
                  ":\n");
    return debugCheckSyncWithBus(me, bus, suite, menu);
}

bool CDpmUnitTest::debugSetEfxSendwChecks(bool on, eLogicalMEId me, eMEBusIDType bus,
                                          SuiteIDType suite, CMenuCallbacks* menu) {
    debugSetEfxSend(on, me, bus, suite);
    say(menu, std::string("Set EfxSend ") + (on ? " on " : " off") + " for " +
                  describe(me, bus, suite) + "\n");
    return debugCheckSyncWithBus(me, bus, suite, menu);
}

bool CDpmUnitTest::debugSetTELockwChecks(bool on, eLogicalMEId me, eMEBusIDType bus,
                                         SuiteIDType suite, CMenuCallbacks* menu) {
    debugSetTELock(on, me, bus, suite);
    say(menu, std::string(" Set TE Lock ") + (on ? " on " : " off") + " for " +
                  describe(me, bus, suite) + "\n");
    return debugCheckSyncWithBus(me, bus, suite, menu);
}

// ---- The tests

bool CDpmUnitTest::unitTestDpms(SuiteIDType suite, CMenuCallbacks* menu) {
    if (!isSuite(suite))
        return false;
    for (;;) {
        say(menu, "\nUnit Test DPM Allocation-Efx Send - Lock \n");
        say(menu, " [1] Unit Test Keyer DPM     ");
        say(menu, " [2] Unit Test Bkgd DPM      ");
        say(menu, " [x]   Exit\n");
        const char c = askChar(menu, "Select");
        if (c == 'x' || c == 'X')
            return true;
        if (c == '1')
            unitTestKeyerDpms(suite, menu);
        else if (c == '2')
            unitTestBkgdDpms(suite, menu);
    }
}

bool CDpmUnitTest::unitTestBkgdDpms(SuiteIDType suite, CMenuCallbacks* menu) {
    say(menu, "\nTestB1: Allocate specified (unallocated) DPM Pgm Bkgd A\n");
    debugAllocateTEChanwChecks(chan(0), kLogicalMEPGM, kMEBusA, suite, menu);
    mAllocator.debugShowTEStateTable();
    return goOn(menu);
}

bool CDpmUnitTest::unitTestKeyerDpms(SuiteIDType suite, CMenuCallbacks* menu) {
    // Each test ends with the table and the engineer's go-ahead.
    auto done = [this, menu]() {
        mAllocator.debugShowTEStateTable();
        return goOn(menu);
    };
    auto allocate = [this, suite, menu](eTEHalChanID c, eLogicalMEId me, int keyer) {
        debugAllocateTEChanwChecks(c, me, keyerBus(keyer), suite, menu);
    };
    auto efxSend = [this, suite, menu](eLogicalMEId me, int keyer) {
        debugSetEfxSendwChecks(true, me, keyerBus(keyer), suite, menu);
    };
    auto lock = [this, suite, menu](eLogicalMEId me, int keyer) {
        debugSetTELockwChecks(true, me, keyerBus(keyer), suite, menu);
    };

    say(menu, "\nTest1: Allocate specified (unallocated) DPM Pgm Keyer 1-6\n");
    for (int k = 1; k <= 6; ++k)
        allocate(chan(k - 1), kLogicalMEPGM, k);
    if (!done())
        return false;

    say(menu, "\nTest2: Steal TE1 for ME4 Keyer 1\n");
    allocate(chan(0), kLogicalME4, 1);
    if (!done())
        return false;

    say(menu,
        "\nTest3: Allocate unspecified DPM for ME1 Keyer 1-6 should allocate next unallocated\n");
    for (int k = 1; k <= 6; ++k)
        allocate(kAny, kLogicalME1, k);
    if (!done())
        return false;

    say(menu,
        "\nTest4: Implicit Allocate when effects send enabled. ME2 Keyer 1-4 should allocate "
        "next unallocated\n");
    for (int k = 1; k <= 4; ++k) {
        efxSend(kLogicalME2, k);
        if (!goOn(menu))
            return false;
    }
    if (!done())
        return false;

    say(menu, "\nTest5: Set EffectsSend On PGM Keyer1-2, Lock PGM Keyer3-4, both Keyer5-6\n");
    efxSend(kLogicalMEPGM, 1);
    efxSend(kLogicalMEPGM, 2);
    lock(kLogicalMEPGM, 3);
    lock(kLogicalMEPGM, 4);
    efxSend(kLogicalMEPGM, 5);
    lock(kLogicalMEPGM, 5);
    lock(kLogicalMEPGM, 6);
    efxSend(kLogicalMEPGM, 6);
    if (!done())
        return false;

    say(menu, "\nTest6: All TEs are Allocated steall one, but not EffectsSendOn or Locked\n");
    say(menu, "         Allocate for ME3 Keyer1, should skip over EffectsSendOn or Locked\n");
    allocate(kAny, kLogicalME3, 1);
    if (!done())
        return false;

    say(menu, "\nTest7: What happens when a specific TE is requested,  but not available\n");
    say(menu, "    Allocate and lock all,  then request a TE\n");
    struct Holder {
        eLogicalMEId me;
        int keyer;
        eTEHalChanID channel;
    };
    static const Holder kAllocateAndLock[] = {
        {kLogicalMEPGM, 1, kAny}, {kLogicalMEPGM, 2, chan(1)}, {kLogicalMEPGM, 3, chan(3)},
        {kLogicalMEPGM, 4, kAny}, {kLogicalMEPGM, 5, kAny},    {kLogicalMEPGM, 6, kAny},
        {kLogicalME1, 1, kAny},   {kLogicalME1, 2, kAny},      {kLogicalME1, 3, kAny},
        {kLogicalME1, 4, kAny},   {kLogicalME1, 5, kAny},      {kLogicalME1, 6, kAny},
        {kLogicalME2, 1, kAny},   {kLogicalME2, 2, kAny},      {kLogicalME2, 3, kAny},
        {kLogicalME2, 4, kAny},
    };
    for (const Holder& h : kAllocateAndLock) {
        allocate(h.channel, h.me, h.keyer);
        lock(h.me, h.keyer);
    }
    struct Attempt {
        const char* text;
        eLogicalMEId me;
        int keyer;
        eTEHalChanID channel;
    };
    static const Attempt kAttempts[] = {
        {"  Attempt by Bus to acquire the TE it already has should cause no errors or changes\n",
         kLogicalME4, 1, chan(0)},
        {"  Attempt by Bus to acquire the TE it does not have should fail\n", kLogicalME2, 4,
         chan(0)},
        {"  Attempt by Bus to acquire any TE, not its should fail\n", kLogicalME4, 4, chan(0)},
        {"  Attempt by Bus to acquire any TE, not it own should revert back to it own\n",
         kLogicalME4, 4, kAny},
    };
    for (const Attempt& a : kAttempts) {
        say(menu, a.text);
        allocate(a.channel, a.me, a.keyer);
    }
    if (!done())
        return false;

    say(menu, "\nTest8: What happens when a specific TE is requested, but already has 1\n");
    say(menu, "    Allocate and lock all,  then request a TE\n");
    debugAllocateTEChan(chan(0), kLogicalMEPGM, keyerBus(1), suite);
    return done();
}
