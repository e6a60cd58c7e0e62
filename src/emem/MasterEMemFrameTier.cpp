/*
 * Turns each call into one CFrameMsg: the op action, then the arguments in numbered value slots or
 * behind an untyped or XML pointer, and hands it to send, which adds the target and delivers it.
 * The handlers in MasterEMemMsgs.cpp read the slots back by number and cast the untyped pointer by
 * op action alone, so both ends must change together. Results beyond a reply code come back
 * through the struct or mask the message points at. Such a struct may live on the stack, because
 * send returns only after the delivery has been answered.
 */
#include "emem/MasterEMemFrameTier.h"

#include <algorithm>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevel.h"
#include "ids/KfCellID.h"

namespace {

// The ID names no suite: the same one stands for the master in every suite, and the suite given to
// the agent decides which master answers.
CDeviceID masterEMemDID() {
    return CDeviceID(static_cast<eEMemLevel>(1));
}

}  // namespace

// Every request goes to the suite's master as a custom op action.
int CMasterEMemFrameTier::send(CFrameMsg& msg, SuiteIDType suite) const {
    msg.setTargetDID(masterEMemDID());
    return mAgent.deliver(suite, msg, static_cast<CtrlSurfaceIndex>(0));
}

// fromPrefs counts only when update is true. With update false the master's handler does nothing
// and still answers success.
int CMasterEMemFrameTier::updateSublevelToLevelAssignments(bool update, bool fromPrefs,
                                                           SuiteIDType suite) const {
    CFrameMsg msg;
    msg.setOpAction(kActionUpdateSublevelAssignments);
    msg.setParamVal1(update);
    msg.setParamVal2(fromPrefs);
    return send(msg, suite);
}

int CMasterEMemFrameTier::updateSublevelToLevelAssignments(CDeviceID sender, bool update,
                                                           bool fromPrefs,
                                                           SuiteIDType suite) const {
    CFrameMsg msg;
    msg.setOpAction(kActionUpdateSublevelAssignments);
    msg.setSenderDID(sender);
    msg.setParamVal1(update);
    msg.setParamVal2(fromPrefs);
    return send(msg, suite);
}

// The sublevel's device ID carries level, type and number in one value, which the master decodes
// again; an ID of another type than kDIDDefEMemLevels makes its handler answer kIOCFail. The
// handler leaves the message's success flag alone, so the reply code is the whole answer.
int CMasterEMemFrameTier::updateSublevelDefinitions(const CDeviceID& sender,
                                                    unsigned long sublevelDID, bool included,
                                                    const CEMemRegisterID& reg,
                                                    SuiteIDType suite) const {
    CFrameMsg msg;
    msg.setOpAction(kActionUpdateSublevelDefinitions);
    msg.setSenderDID(sender);
    msg.setParamVal1(sublevelDID);
    msg.setParamVal2(included);
    msg.setParamVal3(static_cast<unsigned long>(reg.getRegister()));
    msg.setTargetWBDIDexplicit(true);
    return send(msg, suite);
}

namespace {

void setME(CFrameMsg& msg, short action, CDeviceID sender, eLogicalMEId me) {
    msg.setOpAction(action);
    msg.setSenderDID(sender);
    // joinEnables and splitEnables read this slot as an unsigned short, so the cast fixes the type
    // both ends rely on.
    msg.setParamVal1(static_cast<unsigned short>(me));
}

}  // namespace

int CMasterEMemFrameTier::joinLevelEnables(CDeviceID sender, eLogicalMEId me,
                                           SuiteIDType suite) const {
    CFrameMsg msg;
    setME(msg, kActionJoinLevelEnables, sender, me);
    return send(msg, suite);
}

int CMasterEMemFrameTier::splitLevelEnables(CDeviceID sender, eLogicalMEId me,
                                            SuiteIDType suite) const {
    CFrameMsg msg;
    setME(msg, kActionSplitLevelEnables, sender, me);
    return send(msg, suite);
}

// The handler itself has no failing path, so a reply other than success means that the request did
// not get through and no mutex was taken for it. After a success the caller owes a
// releaseCmdMutex.
int CMasterEMemFrameTier::takeCmdMutex(CDeviceID sender, SuiteIDType suite) const {
    CFrameMsg msg;
    msg.setOpAction(kActionTakeCmdMutex);
    msg.setSenderDID(sender);
    return send(msg, suite);
}

int CMasterEMemFrameTier::releaseCmdMutex(CDeviceID sender, SuiteIDType suite) const {
    CFrameMsg msg;
    msg.setOpAction(kActionReleaseCmdMutex);
    msg.setSenderDID(sender);
    return send(msg, suite);
}

CEMemLevel* CMasterEMemFrameTier::lookupLevel(CDeviceID sender, eEMemLevels level,
                                              SuiteIDType suite) const {
    LevelLookup lookup(level);
    CFrameMsg msg;
    msg.setOpAction(kActionLookupLevel);
    msg.setSenderDID(sender);
    msg.setVoidPtr(&lookup);
    // None has two causes that the caller cannot tell apart: the delivery failed, or it succeeded
    // and the master holds no such level, which leaves mpLevel null.
    return send(msg, suite) == kIOCSuccess ? lookup.mpLevel : nullptr;
}

// The master writes into the caller's mask itself. When the request does not reach it, the mask
// keeps what the caller put in, so the reply has to be checked first.
int CMasterEMemFrameTier::getEnables(CDeviceID sender, CGroupEnableMask& mask,
                                     SuiteIDType suite) const {
    CFrameMsg msg;
    msg.setOpAction(kActionGetEnables);
    msg.setSenderDID(sender);
    msg.setVoidPtr(&mask);
    return send(msg, suite);
}

// True says that the master got the node and ran the save; the handler passes on no outcome of the
// save itself.
bool CMasterEMemFrameTier::saveSuitePrefs(CDeviceID sender, XMLNode& node,
                                          SuiteIDType suite) const {
    CFrameMsg msg;
    msg.setOpAction(kActionSaveSuitePrefs);
    msg.setSenderDID(sender);
    msg.setXmlNode(&node);
    return send(msg, suite) == kIOCSuccess;
}

bool CMasterEMemFrameTier::saveSuitePrefs(XMLNode& node, SuiteIDType suite) const {
    CFrameMsg msg;
    msg.setOpAction(kActionSaveSuitePrefs);
    msg.setXmlNode(&node);
    return send(msg, suite) == kIOCSuccess;
}

bool CMasterEMemFrameTier::loadSuitePrefs(XMLNode& node, SuiteIDType suite) const {
    CFrameMsg msg;
    msg.setOpAction(kActionLoadSuitePrefs);
    msg.setXmlNode(&node);
    return send(msg, suite) == kIOCSuccess;
}

bool CMasterEMemFrameTier::loadSuitePrefs(short cpid, XMLNode& node, SuiteIDType suite) const {
    CFrameMsg msg;
    msg.setOpAction(kActionLoadSuitePrefs);
    msg.setXmlNode(&node);
    msg.setControlPointID(cpid);
    return send(msg, suite) == kIOCSuccess;
}

int CMasterEMemFrameTier::registerGroupOfLevels(CDeviceID sender, CEMemGroupOfLevels& group,
                                                CFrFeatureMasterEMem*& master,
                                                SuiteIDType suite) const {
    GroupRegistration registration{&group};
    CFrameMsg msg;
    msg.setOpAction(kActionRegisterGroupOfLevels);
    msg.setSenderDID(sender);
    msg.setVoidPtr(&registration);
    const int reply = send(msg, suite);
    // Written on failure too, so that the caller does not keep an old master pointer after a
    // refused registration.
    master = reply == kIOCSuccess ? registration.mpMaster : nullptr;
    return reply;
}

int CMasterEMemFrameTier::unregisterGroupOfLevels(CDeviceID sender, CEMemGroupOfLevels& group,
                                                  SuiteIDType suite) const {
    GroupRegistration registration{&group};
    CFrameMsg msg;
    msg.setOpAction(kActionUnregisterGroupOfLevels);
    msg.setSenderDID(sender);
    msg.setVoidPtr(&registration);
    return send(msg, suite);
}

int CMasterEMemFrameTier::updateStatus(CDeviceID sender, SuiteIDType suite) const {
    CFrameMsg msg;
    msg.setOpAction(kActionUpdateStatus);
    msg.setSenderDID(sender);
    return send(msg, suite);
}

int CMasterEMemFrameTier::suiteAssignExternalEMemPortal(CMEGroup* group, CExternalLevelProxy* first,
                                                        CExternalLevelProxy* second,
                                                        CDeviceID sender, SuiteIDType suite) const {
    // The master's handler refuses a null group and hands the two proxies on as given.
    ExternalPortal portal{group, first, second};
    CFrameMsg msg;
    msg.setOpAction(kActionAssignExternalEMemPortal);
    msg.setSenderDID(sender);
    msg.setVoidPtr(&portal);
    return send(msg, suite);
}

int CMasterEMemFrameTier::suiteReleaseExternalEMemPortal(CDeviceID sender,
                                                         SuiteIDType suite) const {
    CFrameMsg msg;
    msg.setOpAction(kActionReleaseExternalEMemPortal);
    msg.setSenderDID(sender);
    return send(msg, suite);
}

int CMasterEMemFrameTier::recallCwbAfterLoadingNV(SuiteIDType suite) const {
    CFrameMsg msg;
    msg.setOpAction(kActionRecallCwbAfterLoadingNV);
    msg.setTargetWBDIDexplicit(true);
    return send(msg, suite);
}
