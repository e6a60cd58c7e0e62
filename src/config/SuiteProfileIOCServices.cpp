/*
 * Turns a feature's question to a suite's profile into one frame message and reads the answer out
 * of that same message. The getters build a request, add sender, target or parameter values, hand
 * it to ask() and read a value only when ask() reports success; otherwise the default set
 * beforehand stands. setNVDirty() sends a mark and ignores whether anybody took it.
 */
#include "config/SuiteProfileIOCServices.h"

#include <cstdio>

#include "config/EMemSublevelToLevelMap.h"
#include "config/SuiteProfile.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "runtime/ReportLine.h"

namespace {

// The value-of-a-parameter action the preference features answer.
constexpr short kActionParamValue = 7;

// The suite preference device is only the starting target: getBoolValue() and getInt16Value()
// replace it with the device they were given.
CFrameMsg request(short action) {
    CFrameMsg msg;
    msg.setOpAction(action);
    msg.setTargetDID(CDeviceID(static_cast<eSuitePref>(0)));
    return msg;
}

bool isSuite(SuiteIDType suite) {
    return suite == kSuite1 || suite == kSuite2;
}

}  // namespace

// Callers may read parameter values only after true. On false the message may still hold what the
// request put there, such as the row number sent by getSourceRulesStatus().
bool CSuiteProfileIOCServices::ask(CFrameMsg& msg, SuiteIDType suite) const {
    // A mailbox that does not know the action marks the message failed.
    return mAgent.deliver(suite, msg, static_cast<CtrlSurfaceIndex>(0)) == kIOCSuccess &&
           msg.isOperationSuccess();
}

short CSuiteProfileIOCServices::getEMemLevel(const CDeviceID& sublevel, SuiteIDType suite) const {
    if (!isSuite(suite)) {
        reportLine(kReportError,
                   "Error:  kSuiteNone in CSuiteProfileIOCServices::getEMemLevel()\n");
        return kEMemLevelNone;
    }
    CFrameMsg msg = request(CSuiteProfile::kActionEMemLevel);
    // The sublevel travels as the sender, since the target must stay the suite preference device.
    msg.setSenderDID(sublevel);
    short level = kEMemLevelNone;
    if (ask(msg, suite))
        msg.getParamVal1(level);
    // Both 33 and 34 mean no level, so 34 is folded into 33 and callers have one value to test.
    return level == kEMemLevelUndefined ? kEMemLevelNone : level;
}

short CSuiteProfileIOCServices::getAssociationState(const CDeviceID& sublevel,
                                                    SuiteIDType suite) const {
    CFrameMsg msg = request(CSuiteProfile::kActionAssociationState);
    msg.setSenderDID(sublevel);
    short state = kSublevelNotAssigned;
    if (ask(msg, suite))
        msg.getParamVal1(state);
    return state;
}

void CSuiteProfileIOCServices::setNVDirty() const {
    CFrameMsg msg = request(CSuiteProfile::kActionSetNVDirty);
    ask(msg, mAgent.getSuiteID());
}

void CSuiteProfileIOCServices::getSourceRulesStatus(unsigned short row, SuiteIDType suite,
                                                    CtrlSurfaceIndex, unsigned short alias,
                                                    SourceRulesData& rules) const {
    CFrameMsg msg = request(CSuiteProfile::kActionSourceRules);
    msg.setParamVal1(row);
    msg.setParamVal2(alias);
    // The answer comes back in value 1, where the row went out, so packed starts as "no rule" and
    // is replaced only after success. The surface argument has no effect, as ask() uses surface 0.
    unsigned short packed = SourceRulesData::kAllNoRule;
    if (ask(msg, suite))
        msg.getParamVal1(packed);
    rules = SourceRulesData(packed);
}

void CSuiteProfileIOCServices::getMEKeyDropEnables(eLogicalMEId me,
                                                   MEKeyDropEnables& enables) const {
    CFrameMsg msg = request(CSuiteProfile::kActionKeyDropEnables);
    msg.setParamVal1(static_cast<unsigned short>(me));
    unsigned short mask = 0;
    if (ask(msg, mAgent.getSuiteID()))
        msg.getParamVal1(mask);
    // Bit k belongs to keyer k: a mask of 5 (binary 101) enables keyers 0 and 2. A failed request
    // leaves the mask 0, which clears all six.
    for (int k = 0; k < 6; ++k)
        enables.keyer[k] = (mask >> k) & 1;
}

bool CSuiteProfileIOCServices::getBoolValue(const CDeviceID& target, PIDType pid) const {
    CFrameMsg msg = request(kActionParamValue);
    msg.setTargetDID(target);
    msg.setTargetPID(static_cast<short>(pid));
    bool value = false;
    if (ask(msg, mAgent.getSuiteID()))
        msg.getParamVal1(value);
    return value;
}

short CSuiteProfileIOCServices::getInt16Value(const CDeviceID& target, PIDType pid) const {
    CFrameMsg msg = request(kActionParamValue);
    msg.setTargetDID(target);
    msg.setTargetPID(static_cast<short>(pid));
    short value = 0;
    if (ask(msg, mAgent.getSuiteID()))
        msg.getParamVal1(value);
    return value;
}
