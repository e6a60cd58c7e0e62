/*
 * Builds one suite's features through the module table, hands out pointers to them and passes
 * panel traffic to the control surfaces. A set, list or event first has its surface index checked,
 * is then wrapped in a CFrameMsg for the macro manager's decision, and reaches the surface
 * container only if that lets it pass. Reads and mail skip the macro manager. The feature pointers
 * are the shared state: they start null and the module table fills them in. completeInstantiation
 * has to follow construction, because it takes surface A's object map. A console menu reaches the
 * same features for testing.
 */
#include "system/SuiteContainer.h"

#include "features/me/BusLinkingConfiguration.h"
#include "ids/SuiteID.h"

#include <cstdio>
#include <cstdlib>

#include "api/cpi/ObjMap.h"
#include "config/PanelProfile.h"
#include "config/SuiteProfile.h"
#include "core/FrameMsg.h"
#include "core/SurfaceContainer.h"
#include "core/SysCPLLink.h"
#include "emem/MasterEMem.h"
#include "emem/MasterEMemFrameTier.h"
#include "extctl/CameraConfigEmem.h"
#include "extctl/EditorInterpreter.h"
#include "extctl/FrFeatureGpiOutput.h"
#include "extctl/FrFeaturePBus2.h"
#include "features/me/AuxBusSuiteGroup.h"
#include "features/me/FrFeatureBkgdGen.h"
#include "features/me/FrFeatureME.h"
#include "features/scaler/FrFeatureMatchDef.h"
#include "features/scaler/ScalerEMem.h"
#include "frame/api/DDRControl/cue/Cue.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/ConnectionList.h"
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"
#include "ids/DeviceID.h"
#include "macros/FrFeatureMacroMgr.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsA.h"
#include "runtime/ConsolePage.h"
#include "runtime/DeleteEach.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"
#include "suites/CopySwapMgr.h"
#include "suites/FrFeatureSuiteState.h"
#include "suites/SuiteSourceRemapping.h"
#include "system/AcquiredMEList.h"
#include "system/SystemModules.h"

namespace {
using console::say;

// The reply to a prompt; false when the menu's input has gone.
bool ask(CMenuCallbacks* menu, const char* prompt, std::string& reply) {
    return console::ask(menu, prompt, reply, 15);
}

// Only the first character counts, so "x", "X" and "xyz" all leave. An empty reply is no exit: in
// featureTests it becomes selection 0 and the menu is drawn again.
bool isExit(const std::string& reply) {
    return !reply.empty() && (reply[0] == 'x' || reply[0] == 'X');
}

}  // namespace

// Pointers are nulled before the body runs, here or by their initializers in the class, because
// the module table writes into this object. A feature the table does not make therefore stays
// null, which the getters can return and the destructor can delete.
CSuiteContainer::CSuiteContainer(SuiteIDType suite, CAgent* agent, CSysCPLIF* router,
                                 CSuiteComm* comm, bool printRegistry, CCplMailboxIF* next)
    : mpSurface{},
      mpAgent(agent),
      mSuite(suite),
      mpRouter(router),
      mpSuiteComm(comm),
      mPrintRegistry(printRegistry),
      mpNextLink(next),
      mpMasterEMem(nullptr),
      mpMacroMgr(nullptr),
      mpAuxBusGroup(nullptr),
      mpSourceRemapping(nullptr),
      mpME{},
      mpAcquiredMEList(nullptr),
      mpBkgdGen{},
      mpCopySwapMgr(nullptr),
      mpMachineSuiteMgr(nullptr),
      mpSuiteProfile(nullptr),
      mpBusLinkingConfig(nullptr),
      mpSuiteState(nullptr),
      mpSuiteStateLink(nullptr),
      mpMatchDef{},
      mpEditorInterpreter(nullptr) {
    // The name counts suites from one, so suite value 0 becomes "CSuiteContainer1". It is set
    // before the assembly, so the table's rows can already read it through getContainerName.
    mContainerName = "CSuiteContainer" + std::to_string(static_cast<int>(suite) + 1);
    // The suite's chain links and features, in the module table's order.
    CSystemModules::assembleSuite(*this, suite);
}

// The order of the deletes is chosen by hand: an object goes before the ones it still uses. The
// agent, the router, the communication object and the next link came in from the caller and are
// not deleted here.
CSuiteContainer::~CSuiteContainer() {
    delete mpSetDefEmem;
    delete mpMatchDefEmem;
    deleteEach(mpMatchDef);
    delete mpCopySwapMgr;
    delete mpCue;
    delete mpMachineSuiteMgr;
    delete mpAuxBusGroup;
    delete mpSourceRemapping;
    deleteEach(mpBkgdGen);
    deleteEach(mpME);
    // After the buses it links, before the profile it saves with.
    if (mpSuiteProfile)
        mpSuiteProfile->setBusLinkingMenu(nullptr);
    // The pointer is cleared after the delete, so a call to getBusLinkingConfiguration during the
    // rest of the teardown gets null and not a stale address.
    delete mpBusLinkingConfig;
    mpBusLinkingConfig = nullptr;
    delete mpMasterEMemEnables;
    delete mpGpiOutputs;
    delete mpConnectionList;
    mpConnectionList = nullptr;
    delete mpCameraConfigEmem;
    delete mpEditorInterpreter;
    delete mpPeripheralBus;
    delete mpAcquiredMEList;
    // The GPI inputs' thread acts on the macros and the master E-MEM.
    if (mpSuiteProfile)
        mpSuiteProfile->destroyGpiInputs();
    delete mpMacroMgr;
    delete mpMasterEMem;
    // Before the object map it is registered in.
    delete mpSuiteProfile;
    // The loop variable is a reference to the array slot, so the null is written into
    // mpPanelProfile itself and not into a copy.
    for (CPanelProfile*& profile : mpPanelProfile) {
        delete profile;
        profile = nullptr;
    }
    // The surfaces outlast the features because some of those were built on their object maps:
    // completeInstantiation gives surface A's map to the acquired M/E list and to the aux bus
    // group. B, A and then the SuiteState link go in the order in which a request walks the chain,
    // so a link is gone before the one it passes requests to.
    delete mpSurface[1];
    delete mpSurface[0];
    delete mpSuiteStateLink;
    delete mpSuiteState;
}

// Needs surface A to exist, since both new objects take its object map. The null tests keep an
// object that is already there, so a second call makes no duplicates, but it does call
// mpSuiteState's completeInstantiation again.
void CSuiteContainer::completeInstantiation() {
    if (mpAcquiredMEList == nullptr)
        mpAcquiredMEList = new CAcquiredMEList(
            CDeviceID(static_cast<eLogicalMEId>(255), static_cast<eEMemLevel>(0),
                      static_cast<eFieldPresent>(0), static_cast<eMEPartitionType>(2)),
            mSuite, mpSurface[0]->getObjMapPtr());
    if (mpAuxBusGroup == nullptr)
        mpAuxBusGroup = new CAuxBusSuiteGroup(CDeviceID(static_cast<eAuxBusSuiteGroup>(0)), mSuite,
                                              mpSurface[0]->getObjMapPtr());
    if (mpSuiteState)
        mpSuiteState->completeInstantiation();
}

// Compares as int, so a number cast to the enum without being one of its surfaces is caught too: 0
// and 1 pass, 2 does not.
bool CSuiteContainer::isSurfaceIndexInRange(CtrlSurfaceIndex surface) {
    int s = static_cast<int>(surface);
    return s == 0 || s == 1;
}

// The request methods below get their surface here, so mpSurface is not indexed with an unchecked
// number from a panel. Null means a bad index, and each caller turns it into its own failure
// value: 0 in setParamValue and sendEvent, -1 in setList and getParamValue, kIOCFail in
// deliverMail.
CSurfaceContainer* CSuiteContainer::surface(CtrlSurfaceIndex index) const {
    return isSurfaceIndexInRange(index) ? mpSurface[static_cast<int>(index)] : nullptr;
}

// Enters the parameter in the map of the named surface only; the other surface's map is left as it
// was.
void CSuiteContainer::registerParamRef(CDeviceID& did, CParam* param, CAppObj* owner,
                                       CtrlSurfaceIndex index) {
    if (CSurfaceContainer* s = surface(index))
        s->getObjMapPtr()->registerParamRef(did, param, owner);
}

void CSuiteContainer::registerAppObjRef(CDeviceID& did, CParam* param, CAppObj* owner,
                                        CtrlSurfaceIndex index) {
    if (CSurfaceContainer* s = surface(index))
        s->getObjMapPtr()->registerAppObjRef(did, param, owner);
}

ObjMap* CSuiteContainer::getObjMapPtr(CtrlSurfaceIndex index) {
    CSurfaceContainer* s = surface(index);
    return s ? s->getObjMapPtr() : nullptr;
}

CSurfaceContainer* CSuiteContainer::getSurfaceContainer(CtrlSurfaceIndex index) const {
    return surface(index);
}

CPanelProfile* CSuiteContainer::getPanelProfilePtr(CtrlSurfaceIndex index) const {
    CSurfaceContainer* s = surface(index);
    return s ? s->getPanelProfilePtr() : nullptr;
}

// A null result also prints a line, unlike the plain getters, so code that polls for the
// configuration fills the console. The caller still has to test the pointer.
CBusLinkingConfiguration* CSuiteContainer::getBusLinkingConfiguration() const {
    if (mpBusLinkingConfig == nullptr)
        std::printf("Suite Container: Bus Linking Configuration returns NULL.\n");
    return mpBusLinkingConfig;
}

CFrFeatureBkgdGen* CSuiteContainer::getBkgdGen(int generator) const {
    return (generator == 0 || generator == 1) ? mpBkgdGen[generator] : nullptr;
}

// The index is unsigned, so one comparison covers both ends: 31 is the last slot, 32 gives null,
// and an int of -1 passed in arrives as 65535 and gives null as well.
CFrFeatureMatchDef* CSuiteContainer::getFeatureMatchDefPtr(unsigned short n) const {
    return n < kNumMatchDefs ? mpMatchDef[n] : nullptr;
}

// Logical numbers have a gap, the array has none: 0 to 4 index mpME directly and 10 is kept in
// slot 5. So 10 returns mpME[5], while 5 is refused with the error line. A good number can still
// return null, without a message, when that M/E was not made.
CFrFeatureME* CSuiteContainer::getMePtr(eLogicalMEId id) const {
    int n = static_cast<int>(id);
    if ((n >= 0 && n <= 4) || n == 10)
        return mpME[n == 10 ? 5 : n];
    reportLine(kReportError, "ERROR:CSuiteContainer::getMePtr(MEId) called with bad argument %d\n",
               n);
    return nullptr;
}

void CSuiteContainer::processMacroDelay() {
    if (mpMacroMgr)
        mpMacroMgr->processDelay();
}

// True lets the caller go on to the surface. Without a macro manager each request passes. False
// means that the macro manager has kept the request, so the caller must not also carry it out; it
// reports the delay if it has a log and returns.
bool CSuiteContainer::macroLetsPass(CFrameMsg& msg, bool internal) {
    return mpMacroMgr == nullptr || mpMacroMgr->processIncomingMsg(msg, internal);
}

// A surface index out of range is refused before the macro manager sees the
// request: the macro manager would hold it for no surface, and the panel
// would be told it succeeded.
int CSuiteContainer::setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex index,
                                   CDebugLogCPL* log) {
    CSurfaceContainer* s = surface(index);
    if (s == nullptr)
        return 0;
    // The message exists for the macro manager's decision only. It carries the address of the
    // caller's data plus the device and control point, while the surface container is later given
    // the original data.
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeSetParamVal);
    msg.setCPIData(&data);
    msg.setTargetDID(CDeviceID(data.getDevice()));
    msg.setControlPointID(data.getControlPointID());
    if (macroLetsPass(msg, internal))
        return s->setParamValue(data, internal, index, log);
    if (log)
        log->reportEvent("setParamValue:", kCplDelayedInAttachedMacro);
    // A held request answers 1 and a bad surface 0, so the panel sees a delayed set as accepted
    // and not as refused.
    return 1;
}

// Takes the same course as setParamValue, but the results have other meanings: -1 is a bad surface
// and 0 a list that is held. Return values must not be copied from one method to the other.
int CSuiteContainer::setList(CpiSetList& list, bool internal, CtrlSurfaceIndex index,
                             CDebugLogCPL* log) {
    CSurfaceContainer* s = surface(index);
    if (s == nullptr)
        return -1;
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeSetListVal);
    msg.setCPIListData(&list);
    msg.setTargetDID(CDeviceID(list.getDevice()));
    msg.setControlPointID(list.getControlPointID());
    if (macroLetsPass(msg, internal))
        return s->setList(list, internal, index, log);
    if (log)
        log->reportEvent("setList:", kCplDelayedInAttachedMacro);
    return 0;
}

// Results follow setParamValue and not setList: 0 for a bad surface, 1 for an event that is held.
int CSuiteContainer::sendEvent(CpiEventData& event, bool internal, CtrlSurfaceIndex index,
                               CDebugLogCPL* log) {
    CSurfaceContainer* s = surface(index);
    if (s == nullptr)
        return 0;
    CFrameMsg msg;
    // getAppEventObject uses this operation type too. The two messages differ in that this one
    // also carries the event.
    msg.setOperationType(kIOCOpTypeGetSubscribeEventRef);
    msg.setCPIEvent(&event);
    msg.setTargetDID(CDeviceID(event.getDevice()));
    msg.setControlPointID(event.getControlPointID());
    if (macroLetsPass(msg, internal))
        return s->sendEvent(event, internal, index, log);
    if (log)
        log->reportEvent("sendEvent", kCplDelayedInAttachedMacro);
    return 1;
}

// Even this lookup is shown to the macro manager, which may keep it. Null can therefore mean a bad
// surface or a held request as well as a failed lookup, and the caller cannot tell which. There is
// no log parameter, so a hold is not reported here.
CAppObj* CSuiteContainer::getAppEventObject(unsigned long did, short cpid, bool internal,
                                            CtrlSurfaceIndex index) {
    CSurfaceContainer* s = surface(index);
    if (s == nullptr)
        return nullptr;
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeGetSubscribeEventRef);
    msg.setTargetDID(CDeviceID(did));
    msg.setControlPointID(cpid);
    if (!macroLetsPass(msg, internal))
        return nullptr;
    return s->getAppEventObject(did, cpid, internal, index);
}

int CSuiteContainer::getParamValue(CPISetData& data) {
    return getParamValue(data, kSurfaceA);
}

// Reads do not ask the macro manager, so they are answered at once even while sets are being held.
// A bad surface gives -1, where setParamValue gives 0.
int CSuiteContainer::getParamValue(CPISetData& data, CtrlSurfaceIndex index) {
    CSurfaceContainer* s = surface(index);
    return s ? s->getParamValue(data, index) : -1;
}

CParam* CSuiteContainer::getAppParamObject(unsigned short pid, unsigned long did, short cpid,
                                           CtrlSurfaceIndex index, CDebugLogCPL* log) {
    CSurfaceContainer* s = surface(index);
    return s ? s->getAppParamObject(pid, did, cpid, index, log) : nullptr;
}

CParamListBase* CSuiteContainer::getList(eListIDType lid, unsigned short listNumber,
                                         CCPLDeviceID did, short cpid, CtrlSurfaceIndex index,
                                         CDebugLogCPL* log) {
    CSurfaceContainer* s = surface(index);
    return s ? s->getList(lid, listNumber, did, cpid, index, log) : nullptr;
}

// Mail goes straight to the surface without the macro manager. A bad index answers kIOCFail, so
// the sender learns that nothing was delivered.
int CSuiteContainer::deliverMail(CFrameMsg& msg, CtrlSurfaceIndex index, CDebugLogCPL* log) {
    CSurfaceContainer* s = surface(index);
    return s ? s->deliverMail(msg, index, log) : static_cast<int>(kIOCFail);
}

// Starts at surface B alone. As B passes the mail on to A, a second call on mpSurface[0] would
// deliver it to A twice.
void CSuiteContainer::broadcastMail(CFrameMsg& msg, CDebugLogCPL* log) {
    mpSurface[1]->broadcastMail(msg, log);
}

// Mail addressed to the suite container itself is accepted and has no effect.
int CSuiteContainer::processMail(CFrameMsg&) {
    return kIOCSuccess;
}

// Draws the menu again after each selection and returns on an exit reply or when the input has
// gone. Features are tested for null at the moment they are picked.
void CSuiteContainer::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return;
    for (;;) {
        std::string heading = "\n" + mContainerName + "\n";
        say(menu, heading.c_str());
        say(menu, " [1] ME1    [2] ME2    [3] ME3    [4] PGM    [5] ME4    [6] EDPM \n");
        say(menu,
            " [ 7] PBus2 Container     [ 8] Logical Machine Control [ 9] Logical Gpi Outputs\n");
        say(menu, " [10] Macro Manager       [11] Master EMem             \n");
        say(menu, " [12] BkgGen 1            [13] BkgGen 2                \n");
        say(menu, " [14] AuxBus group        [15] Suite Profile           ");
        say(menu, " [20] System State\t\t");
        say(menu,
            " [23] Editor Interpreter   [24] Surface Container A    [25] Surface Container B\n");
        say(menu,
            " [26] Show Registered Pids [27] ParamList Tests        [28] DPM EffectsSend Test\n");
        say(menu, " [ x] Exit (x)\n");
        std::string reply;
        if (!ask(menu, "Select", reply) || isExit(reply))
            return;
        // Entries whose feature is not built do nothing.
        const int selected = std::atoi(reply.c_str());
        // 1 to 6: ME1, ME2, ME3, PGM, ME4 and the external DPM.
        static constexpr eLogicalMEId kMenuMEs[] = {kLogicalME1,   kLogicalME2, kLogicalME3,
                                                    kLogicalMEPGM, kLogicalME4, kLogicalMEeDPM};
        // The menu number less one indexes kMenuMEs, whose order is the menu's and not that of the
        // logical numbers: 4 takes index 3, which is PGM, and 5 takes index 4, which is ME4. The
        // continue below skips the switch.
        if (selected >= 1 && selected <= 6) {
            if (CFrFeatureME* me = getMePtr(kMenuMEs[selected - 1]))
                me->featureTests(menu);
            continue;
        }
        switch (selected) {
            // Both entries share the code: 12 - 12 picks generator 0 and 13 - 12 picks generator
            // 1.
            case 12:
            case 13:
                if (CFrFeatureBkgdGen* generator = getBkgdGen(selected - 12))
                    generator->featureTests(menu);
                break;
            case 7:
                say(menu, "\nPBus2 ");
                if (mpPeripheralBus)
                    mpPeripheralBus->featureTests(menu);
                break;
            case 8:
                if (mpMachineSuiteMgr)
                    mpMachineSuiteMgr->featureTests(menu);
                break;
            case 10:
                if (mpMacroMgr)
                    mpMacroMgr->featureTests(menu);
                break;
            case 11:
                if (mpMasterEMem)
                    mpMasterEMem->featureTests(menu);
                break;
            case 15:
                if (mpSuiteProfile)
                    mpSuiteProfile->featureTests(menu);
                break;
            case 20:
                if (mpSuiteState)
                    mpSuiteState->featureTests(menu);
                break;
            case 21:
                say(menu, "\nMatchDef");
                break;
            case 22:
                say(menu, "\nSetDef");
                break;
            case 23:
                say(menu, "\nEditIntr ");
                if (mpEditorInterpreter)
                    mpEditorInterpreter->featureTests(menu);
                break;
            case 24:
                mpSurface[0]->featureTests(menu);
                break;
            case 25:
                mpSurface[1]->featureTests(menu);
                break;
            // Losing the input at this second prompt leaves the whole menu, not just this entry,
            // as there is nobody left to answer the next one.
            case 26: {
                std::string pid;
                if (!ask(menu, "Enter Pid", pid))
                    return;
                // A reply without leading digits becomes pid 0.
                PIDType p = static_cast<PIDType>(std::atoi(pid.c_str()));
                say(menu, " SurfaceA");
                mpSurface[0]->showRegisteredPids(p);
                say(menu, " SurfaceB");
                mpSurface[1]->showRegisteredPids(p);
                break;
            }
            case 27:
                featureParamListTests(menu);
                break;
            default:
                break;
        }
    }
}

// Handles one selection and returns to the loop in featureTests, so it needs no exit entry: an
// unknown number simply falls through to the default.
void CSuiteContainer::featureParamListTests(CMenuCallbacks* menu) {
    say(menu, " [1] Test Acquired ME ParamList [2] Show Registered Lids\n");
    say(menu, " [3] Show Registered Mailboxes  [4] Show Acquired ME List\n");
    std::string reply;
    if (!ask(menu, "Select", reply))
        return;
    switch (std::atoi(reply.c_str())) {
        case 1:
            CListItemSuiteAcquiredMEs::streamTest(menu);
            break;
        case 2: {
            std::string lid;
            if (!ask(menu, "Enter Lid", lid))
                return;
            eListIDType l = static_cast<eListIDType>(std::atoi(lid.c_str()));
            mpSurface[0]->showRegisteredLids(l);
            mpSurface[1]->showRegisteredLids(l);
            break;
        }
        case 3: {
            std::string did;
            if (!ask(menu, "Enter device, 0 for all (dec)", did))
                return;
            // Reads decimal only. An entry such as 0x10 stops at the x and gives 0, which the
            // prompt defines as all devices; so does an empty reply.
            unsigned long d = std::strtoul(did.c_str(), nullptr, 10);
            mpSurface[0]->showRegisteredMailboxes(d);
            mpSurface[1]->showRegisteredMailboxes(d);
            break;
        }
        case 4:
            if (mpAcquiredMEList)
                mpAcquiredMEList->showAcquiredMEList();
            break;
        default:
            break;
    }
}

// Returns a logical M/E number, not the key: the menu has its own order, and kByKey translates.
int CSuiteContainer::debugGetMeId(CMenuCallbacks* menu) {
    say(menu, "\nSelect a Logical ME:\n");
    say(menu, " [0] PGM ");
    say(menu, " [1] ME1 ");
    say(menu, " [2] ME2 ");
    say(menu, " [3] ME3 ");
    say(menu, " [4] ME4 ");
    say(menu, " [5] EDPM \n");
    std::string reply;
    // Lost input and an empty reply both become character 0, which lies outside '0' to '5' and so
    // ends in the same -1 as a wrong key. Only the first character is used, so "12" selects ME1.
    const char key = ask(menu, "select", reply) && !reply.empty() ? reply[0] : 0;
    // Keys 0 to 5: PGM, ME1, ME2, ME3, ME4, the external DPM.
    static constexpr int kByKey[] = {kLogicalMEPGM, kLogicalME1, kLogicalME2,
                                     kLogicalME3,   kLogicalME4, kLogicalMEeDPM};
    if (key >= '0' && key <= '5')
        return kByKey[key - '0'];
    say(menu, " Invalid ME Selection\n");
    return -1;
}

// False covers three cases: no valid selection, an M/E that was not made, and an M/E that answers
// false itself. The test for a negative number comes first, so that -1 does not reach getMePtr and
// print its error.
bool CSuiteContainer::debugRequestTEChannel(CMenuCallbacks* menu, eTEHalChanID channel) {
    const int me = debugGetMeId(menu);
    if (me < 0)
        return false;
    CFrFeatureME* feature = getMePtr(static_cast<eLogicalMEId>(me));
    return feature && feature->debugRequestTEChannel(menu, channel);
}
