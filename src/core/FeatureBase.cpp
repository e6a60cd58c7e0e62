/*
 * Supplies the behaviour features share when they have none of their own: answers to frame
 * messages, a ping to themselves and console prompts for debug menus. Messages enter through
 * deliver() or processMsg(), and a derived processMsg() can pass what it does not handle to
 * processCommonMsgs(), which reports it and answers with a result code. The three agent pointers
 * are shared by all features and stay null until setUpAgents() runs, so that call has to come
 * before anything that dereferences them. The debug set and get helpers go through
 * CAgent::getInstance() instead and do not use those pointers. CFeature adds an XML section and
 * tag, with save and load steps that do nothing until overridden.
 */
#include "core/FeatureBase.h"
#include "ids/SuiteID.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Agent.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

// Static, so one setUpAgents() call serves every feature. getSysAgent() dereferences the chosen
// pointer unchecked, while pingSelf() tests it for null first.
CAgent* CFeatureBase::mpSuite1Agent = nullptr;
CAgent* CFeatureBase::mpSuite2Agent = nullptr;
CAgent* CFeatureBase::mpSysAgent = nullptr;

namespace {
// Widened to unsigned because the value goes through variadic calls to %x, which expects exactly
// that type.
unsigned hex(const CDeviceID& did) {
    return static_cast<unsigned>(did.getID());
}

// A reply of at most size characters; empty when none is read.
std::string ask(CMenuCallbacks* menu, const char* prompt, unsigned short size) {
    std::string reply;
    // The limit passed on is one more than the characters wanted, so a size of 4 hands over 5. The
    // sum is computed as int, hence the cast back.
    console::ask(menu, prompt, reply, static_cast<unsigned short>(size + 1));
    return reply;
}

using console::say;

CtrlSurfaceIndex surface0() {
    return kSurfaceA;
}
}  // namespace

CFeatureBase::CFeatureBase(CDeviceID did)
    : mDevice(did), mSuite(kSystemSuite), mSurface(surface0()) {}

CFeatureBase::CFeatureBase(CDeviceID did, SuiteIDType suite, CtrlSurfaceIndex surface)
    : mDevice(did), mSuite(suite), mSurface(surface) {}

CFeatureBase::~CFeatureBase() {}

// Stores the pointers without taking ownership: nothing in this class deletes them, so the agents
// have to outlive their use by the features.
void CFeatureBase::setUpAgents(CAgent* suite1Agent, CAgent* suite2Agent, CAgent* sysAgent) {
    mpSuite1Agent = suite1Agent;
    mpSuite2Agent = suite2Agent;
    mpSysAgent = sysAgent;
}

CAgent* CFeatureBase::getSysAgentPtr(SuiteIDType suite) {
    // The cast lets the switch work on plain numbers, so the system suite and any value out of
    // range both land in default. Suite 0 gives mpSuite1Agent, since the member names count from
    // one.
    switch (static_cast<int>(suite)) {
        case 0:
            return mpSuite1Agent;
        case 1:
            return mpSuite2Agent;
        default:
            return mpSysAgent;
    }
}

const CAgent* CFeatureBase::getConstAgentPtr(SuiteIDType suite) {
    return getSysAgentPtr(suite);
}

eIOCReturnType CFeatureBase::deliver(CFrameMsg& msg) {
    reportLine(
        kReportError,
        "ERROR: %s CFeatureBase::::deliver() called with no defined ops,  optype: %s from: 0x%x "
        "to: "
        "0x%x\n",
        getClassName().c_str(), CFrameMsg::getIOCOpType(msg.getOperationType()),
        hex(msg.getSenderDID()), hex(msg.getTargetDID()));
    // A virtual call, so a derived override does handle the message. Its return code is dropped
    // here, and the sender learns the outcome from what the handler left in the message.
    processMsg(msg);
    return kIOCDeliverOpNotSupported;
}

bool CFeatureBase::featureTests(CMenuCallbacks* menu) {
    say(menu, "\n");
    featureInfo(menu);
    say(menu, " [ 1] Run Ping Test\n");
    say(menu, "Other Feature Tests not supported for this feature\n");
    // 1 is the one selection that acts. Any other number, including the 120 that stands for x,
    // falls through to the same true result.
    if (getTestSelection(menu) == 1)
        pingSelf();
    return true;
}

eIOCReturnType CFeatureBase::processMsg(CFrameMsg& msg) {
    const char* name = getClassName().c_str();
    reportLine(kReportError, "ERROR: %s::processMsg() called with no defined ops\n", name);
    reportLine(
        kReportError,
        "ERROR: %s CFeatureBase::::processMsg() called with no defined ops,  optype: %s from: 0x%x "
        "to: 0x%x\n",
        name, CFrameMsg::getIOCOpType(msg.getOperationType()), hex(msg.getSenderDID()),
        hex(msg.getTargetDID()));
    // deliver() discards the code returned below, so on that path this flag is what still shows
    // the failure to the sender.
    msg.setOperationSuccess(false);
    return kIOCProcessMsgOpNotSupported;
}

eIOCReturnType CFeatureBase::registerSelf(CFrameMsg& msg) {
    // The answer travels in the message itself: the caller reads the feature's device identifier
    // back from the target field.
    msg.setTargetDID(mDevice);
    return kIOCSuccess;
}

// Cases that return end with their own result, and cases that break share the failure at the
// bottom. Ready-set and ping succeed and leave the message's success flag as it was. Set, list,
// subscribe and event operations are reported and then fail with kIOCFail, while an unknown
// operation gives kIOCProcessMsgOpNotSupported, so the two kinds of failure can be told apart.
eIOCReturnType CFeatureBase::processCommonMsgs(CFrameMsg& msg) {
    const unsigned own = hex(mDevice);
    const unsigned target = hex(msg.getTargetDID());
    const unsigned sender = hex(msg.getSenderDID());
    switch (msg.getOperationType()) {
        case kIOCOpTypeSetParamVal: {
            // The text has no newline yet: the printf calls below add the PID, if there is one,
            // and then the target and sender that finish the line.
            reportLine(kReportWarning, "Warning:: Feature 0x%x rxd : kIOCOpTypeSetParamVal", own);
            // Every sender attaches the set data; a message without it must
            // not bring the frame down.
            if (CPISetData* data = msg.getCPIData())
                std::printf(" for PID:%d", static_cast<int>(data->getPID()));
            std::printf(" for TargetDID:%x from 0x:%x\n", target, sender);
            break;
        }
        case kIOCOpTypeSetListVal: {
            reportLine(kReportWarning, "Warning:: Feature 0x%x rxd : kIOCOpTypeSetListVal", own);
            // Without list data the list details are left out, and the line still ends with target
            // and sender.
            if (CpiSetList* list = msg.getCPIListData())
                std::printf(" for LID:%d ListNumber:%u Action:%d",
                            static_cast<int>(list->getListID()),
                            static_cast<unsigned>(list->getListNumber()), list->getAction());
            std::printf(" for TargetDID:%x from 0x:%x\n", target, sender);
            break;
        }
        case kIOCOpTypeGetSubscribeRef:
            reportLine(kReportWarning,
                       "Warning::  Feature 0x%x rxd : kIOCOpTypeGetSubscribeRef for PID:%d for "
                       "TargetDID:%x from 0x:%x\n",
                       own, static_cast<int>(msg.getTargetPID()), target, sender);
            break;
        case kIOCOpTypeGetSubscribeListRef: {
            short lid;
            // A list subscription carries its LID in parameter value 1, unlike the parameter
            // subscription above, which uses the target PID.
            msg.getParamVal1(lid);
            reportLine(kReportWarning,
                       "Warning:: Feature 0x%x rxd : kIOCOpTypeGetSubscribeListRef for LID:%d "
                       "TargetDID:%x from 0x:%x\n",
                       own, static_cast<int>(lid), target, sender);
            break;
        }
        case kIOCOpTypeGetSubscribeEventRef:
            reportLine(
                kReportWarning,
                "Warning:: Feature 0x%x rxd : kIOCOpTypeGetSubscribeEventRef for TargetDID:%x "
                "from 0x:%x\n",
                own, target, sender);
            break;
        case kIOCOpTypeEnjoyEvent: {
            reportLine(kReportWarning, "Warning:: Feature 0x%x rxd : kIOCOpTypeEnjoyEvent", own);
            if (CpiEventData* event = msg.getCPIEvent())
                std::printf(" EID:%u rxd : kIOCOpTypeEnjoyEvent",
                            static_cast<unsigned>(event->getEid()));
            std::printf(" for TargetDID:%x from 0x:%x\n", target, sender);
            break;
        }
        case kIOCOpTypeIOCReadySet:
            return kIOCSuccess;
        case kIOCOpPingTest:
            // The suite is printed counting from one, so suite 0 shows as 1. A ping from another
            // suite changes the text but not the result, which is kIOCSuccess either way.
            std::printf("%s received kIOCOpPingTest %s%d DID 0x%x", getClassName().c_str(),
                        checkPing(msg) ? "From My Suite " : "WRONG Suite, My Suite:",
                        static_cast<int>(mSuite) + 1, own);
            // The ping text ends without a newline, so a line-buffered stdout would hold it back
            // without this flush.
            std::fflush(stdout);
            return kIOCSuccess;
        default:
            reportLine(
                kReportError,
                "ERROR: %s::processMsg() called with un-supported optype: %s from: 0x%x to: 0x%x "
                "?=  this 0x%x\n",
                getClassName().c_str(), CFrameMsg::getIOCOpType(msg.getOperationType()), sender,
                target, own);
            msg.setOperationSuccess(false);
            return kIOCProcessMsgOpNotSupported;
    }
    // Reached by the cases that break: operations this class recognises and reports but does not
    // carry out.
    msg.setOperationSuccess(false);
    return kIOCFail;
}

// Sends a message from this feature to its own device, with its own suite in parameter value 1 for
// checkPing() to compare on arrival. Without an agent nothing is sent and kIOCTargetNotResolved
// comes back. The message is a local, so it ends when this call returns.
int CFeatureBase::pingSelf() {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpPingTest);
    msg.setTargetDID(mDevice);
    msg.setParamVal1(static_cast<short>(mSuite));
    CAgent* agent = getSysAgentPtr();
    if (agent == nullptr)
        return kIOCTargetNotResolved;
    return agent->deliver(msg);
}

bool CFeatureBase::checkPing(const CFrameMsg& msg) const {
    short suite;
    msg.getParamVal1(suite);
    // Compared as short, the type pingSelf() stored. mSuite is read on arrival, so a
    // setFeatureSuiteID() call between sending and receiving would make the feature's own ping
    // count as the wrong suite.
    return suite == static_cast<short>(mSuite);
}

bool CFeatureBase::featureInfo(CMenuCallbacks* menu) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%x", hex(mDevice));
    say(menu, std::string("Device ID: ") + text + "\n");
    return true;
}

int CFeatureBase::askTestSelection(CMenuCallbacks* menu, const char* prompt) {
    return console::choice(menu, prompt);
}

int CFeatureBase::getTestArgument(CMenuCallbacks* menu, std::string& prompt) {
    // atoi gives 0 for an empty or non-numeric reply, so the caller cannot tell that from a typed
    // 0. Five characters keep the number at 99999 or below.
    return std::atoi(ask(menu, prompt.c_str(), 5).c_str());
}

ePhysicalMEId CFeatureBase::getPhysMESelection(CMenuCallbacks* menu) {
    say(menu, " [ 1] MEA1    [ 2] MEA2 \n");
    say(menu, " [ 3] MEB1    [ 4] MEB2 \n");
    say(menu, " [ 5] ME90 \n");
    say(menu, " [ 6] MEC1    [ 7] MEC2 \n");
    say(menu, " [ 8] MED1    [ 9] MED2 \n");
    std::string reply = ask(menu, "Select Feature", 4);
    // The first character alone decides, and the result counts from zero: '1' gives 0 and '9'
    // gives 8. An empty or other reply keeps 0, the same as choosing 1, and "12" also gives 0.
    int me = 0;
    if (!reply.empty() && reply[0] >= '1' && reply[0] <= '9')
        me = reply[0] - '1';
    return static_cast<ePhysicalMEId>(me);
}

KeyerIDType CFeatureBase::getKeyerSelection(CMenuCallbacks* menu) {
    say(menu, " [1] Keyer1  [2] Keyer2  [3] Keyer3\n");
    say(menu, " [4] Keyer4  [5] Keyer5  [6] Keyer6\n");
    std::string reply = ask(menu, "Select Feature", 4);
    // Same rule as the M/E selection with a smaller range: '6' gives 5, while '7' or an empty
    // reply gives 0.
    int keyer = 0;
    if (!reply.empty() && reply[0] >= '1' && reply[0] <= '6')
        keyer = reply[0] - '1';
    return static_cast<KeyerIDType>(keyer);
}

namespace {
// A template so that setVal() receives the value in the caller's own type. With no agent instance
// nothing is sent and the result is 0.
template <class T>
int sendDebugSet(PIDType pid, T v, const CDeviceID& did, SuiteIDType suite, eCpl2SetType setType) {
    CPISetData data(pid, did.getID(), setType, true);
    data.setVal(v);
    CAgent* agent = CAgent::getInstance();
    return agent ? agent->setParamValue(data, suite, surface0()) : 0;
}

// True when an agent exists and answers 0. The debugGet methods ignore this and return whatever
// data holds after the call, so their callers get no separate sign of a failed read.
bool readDebugGet(CPISetData& data, SuiteIDType suite) {
    CAgent* agent = CAgent::getInstance();
    return agent && agent->getParamValue(data, suite, surface0()) == 0;
}
}  // namespace

// The overloads differ in the value's type alone. A plain int or double argument converts equally
// well to all four and does not compile as ambiguous, so callers have to pass or cast to the exact
// type.
int CFeatureBase::debugSetPid(PIDType pid, unsigned short v, const CDeviceID& did,
                              SuiteIDType suite, eCpl2SetType setType) {
    return sendDebugSet(pid, v, did, suite, setType);
}
int CFeatureBase::debugSetPid(PIDType pid, short v, const CDeviceID& did, SuiteIDType suite,
                              eCpl2SetType setType) {
    return sendDebugSet(pid, v, did, suite, setType);
}
int CFeatureBase::debugSetPid(PIDType pid, bool v, const CDeviceID& did, SuiteIDType suite,
                              eCpl2SetType setType) {
    return sendDebugSet(pid, v, did, suite, setType);
}
int CFeatureBase::debugSetPid(PIDType pid, float v, const CDeviceID& did, SuiteIDType suite,
                              eCpl2SetType setType) {
    return sendDebugSet(pid, v, did, suite, setType);
}

float CFeatureBase::debugGetFloatPid(PIDType pid, const CDeviceID& did, SuiteIDType suite) {
    CPISetData data(pid, did.getID(), kCpl2Absolute, true);
    readDebugGet(data, suite);
    return data.getVal(0.0f);
}
short CFeatureBase::debugGetIntPid(PIDType pid, const CDeviceID& did, SuiteIDType suite) {
    CPISetData data(pid, did.getID(), kCpl2Absolute, true);
    readDebugGet(data, suite);
    // The cast is needed because a bare 0 is an int, while this read is of a short.
    return data.getVal(static_cast<short>(0));
}
bool CFeatureBase::debugGetBoolPid(PIDType pid, const CDeviceID& did, SuiteIDType suite) {
    CPISetData data(pid, did.getID(), kCpl2Absolute, true);
    readDebugGet(data, suite);
    return data.getVal(false);
}

// CFeature

namespace {
// Gives features on different devices different tags when none is supplied. A device 0x1A2B
// becomes "1a2b", without the 0x prefix that featureInfo() prints.
std::string tagOrDevice(const std::string& tag, const CDeviceID& did) {
    if (!tag.empty())
        return tag;
    char text[16];
    std::snprintf(text, sizeof text, "%x", hex(did));
    return text;
}
}  // namespace

CFeature::CFeature(CDeviceID did, const std::string& section, const std::string& tag)
    : CFeatureBase(did), CFileOpsSaveLoadXmlIF(section, tagOrDevice(tag, did)) {}

CFeature::CFeature(CDeviceID did, SuiteIDType suite, const std::string& section,
                   const std::string& tag, CtrlSurfaceIndex surface)
    : CFeatureBase(did, suite, surface), CFileOpsSaveLoadXmlIF(section, tagOrDevice(tag, did)) {}

CFeature::~CFeature() {}

// Leaves the node untouched, so a feature with no settings to store needs no override.
void CFeature::doSave(XMLNode&) {}

void CFeature::doLoad(XMLNode&) {}
