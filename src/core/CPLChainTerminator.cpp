/*
 * Gives the final answer to requests that no earlier link took. The inherited walk calls the own*
 * hooks here, and they return the value that means not found or not handled for that kind of
 * request, so the miss travels back to the first caller. mShowFails, off at construction, controls
 * only the console lines; answers and log entries are the same either way. Broadcasts do not go
 * through a hook: broadcastMail() replaces the walk and ends it.
 */
#include "core/CPLChainTerminator.h"
#include "ids/SuiteID.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/FrameMsg.h"
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

namespace {

// E-MEM level devices and the 0x02000100 block are asked for sets that are
// expected to miss.
bool quietSetMiss(uint32_t did) {
    // The top byte has to be 0x34 and the low byte nonzero: 0x34000002 is quiet, while a miss on
    // 0x34000000 is still printed.
    if ((did >> 24) == 0x34 && (did & 0xFF) != 0)
        return true;
    return did >= 0x02000100u && did <= 0x0200010Fu;
}

// Picks the get misses that are not printed. For devices 0x03000000 to 0x0300001F only pids 0 to
// 9998 are reported, so pid -1 or 9999 is quiet and pid 20 is not. Device 0x35000001 is quiet for
// pid 5025 alone.
bool quietGetMiss(uint32_t did, short pid) {
    if (did >= 0x03000000u && did <= 0x0300001Fu && (pid < 0 || pid > 9998))
        return true;
    return did == 0x35000001u && pid == 5025;
}
}  // namespace

// mpName keeps the caller's pointer rather than a copy, so the string must outlive this object;
// logName() and the log calls read it later.
CCPLChainTerminator::CCPLChainTerminator(const char* name, CAgent* agent, bool printRegistry)
    : CCPLChainLink(agent, kSystemSuite, printRegistry, nullptr), mpName(name), mShowFails(false) {
    std::string n = name ? name : "";
    setContainerName(n);
    createMutex(n + "Mutex");
}

CCPLChainTerminator::~CCPLChainTerminator() {}

int CCPLChainTerminator::ownSet(CPISetData& data, bool) {
    // Nothing held the parameter: nothing was applied.
    data.setSetResult(kCPLSetUnsupported);
    uint32_t did = static_cast<uint32_t>(data.getDevice());
    if (mShowFails && !quietSetMiss(did))
        reportLine(kReportError,
                   "SIOC Error: setParamValue() Did Not Find Target! PID:%d DID:0x%x\n",
                   static_cast<int>(static_cast<short>(data.getPID())), static_cast<unsigned>(did));
    return kIOCTargetNotResolved;
}

int CCPLChainTerminator::ownGet(CPISetData& data) {
    uint32_t did = static_cast<uint32_t>(data.getDevice());
    // As a signed short a pid of 65535 reads as -1, which the pid < 0 test in quietGetMiss() can
    // then catch.
    short pid = static_cast<short>(data.getPID());
    if (mShowFails && !quietGetMiss(did, pid))
        reportLine(kReportError,
                   "SIOC Error:getParamValue() Did Not Find Target! PID:%d DID:0x%x\n",
                   static_cast<int>(pid), static_cast<unsigned>(did));
    return -1;
}

CParam* CCPLChainTerminator::ownParam(unsigned short pid, unsigned long did, short) {
    if (mShowFails)
        reportLine(
            kReportError,
            "%u SIOC Error:getAppParamObject() PID:%u DID:0x%lx Issue Subscription target not "
            "found!\n",
            static_cast<unsigned>(pid), static_cast<unsigned>(pid), did);
    return nullptr;
}

CParamListBase* CCPLChainTerminator::ownList(eListIDType lid, unsigned short listNumber,
                                             CCPLDeviceID did, short) {
    if (mShowFails)
        reportLine(kReportError,
                   "%d SIOC Error:getList() Did Not Find Target! LID:%d ListNum:%u DID:0x%x\n",
                   static_cast<int>(lid), static_cast<int>(lid), static_cast<unsigned>(listNumber),
                   static_cast<unsigned>(did.getID()));
    return nullptr;
}

int CCPLChainTerminator::ownSetList(CpiSetList& list, bool) {
    if (mShowFails)
        reportLine(kReportError,
                   "SIOC Error:setList() Did Not Find Target! LID:%d ListNum:%u DID:0x%lx\n",
                   static_cast<int>(list.getListID()), static_cast<unsigned>(list.getListNumber()),
                   list.getDevice());
    return -1;
}

CAppObj* CCPLChainTerminator::ownEventObject(unsigned long did, short, bool) {
    if (mShowFails)
        reportLine(kReportError, "SIOC Error:getAppEventObject() Did Not Find Target!  DID:0x%lx\n",
                   did);
    return nullptr;
}

int CCPLChainTerminator::ownEvent(CpiEventData& event, bool, int& logStatus) {
    logStatus = -1;
    if (mShowFails)
        reportLine(kReportError, "SIOC Error:sendEvent() Did Not Find Target! EID:%u DID:0x%lx\n",
                   static_cast<unsigned>(event.getEid()), event.getDevice());
    return 0;
}

int CCPLChainTerminator::ownMail(CFrameMsg& msg, CtrlSurfaceIndex, CDebugLogCPL*) {
    if (mShowFails) {
        std::string summary;
        msg.getIocContentStr(summary);
        reportLine(kReportError,
                   "SIOC Error:deliverMail() Did Not Find Target!  to:0x%x from:0x%x%s\n",
                   static_cast<unsigned>(msg.getTargetDID().getID()),
                   static_cast<unsigned>(msg.getSenderDID().getID()), summary.c_str());
    }
    return kIOCFail;
}

// The found flag is ignored because ownParam() and ownList() here return null on every call; list
// alone picks the event.
void CCPLChainTerminator::reportLookup(CDebugLogCPL& log, bool list, bool) {
    log.reportEvent(mpName,
                    list ? kIssueSysStateListSubsLookupFail : kIssueSysStatePidSubsLookupFail);
}

// Does not call the base method, so the broadcast stops here and is logged with -1 instead of the
// 0 an ordinary link writes.
void CCPLChainTerminator::broadcastMail(CFrameMsg&, CDebugLogCPL* log) {
    if (log)
        log->reportMailEvent(mpName, -1, kSystemSuite);
}

int CCPLChainTerminator::processMail(CFrameMsg&) {
    return kIOCTargetNotResolved;
}

void CCPLChainTerminator::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return;
    // Repeats until exit is chosen. The label names the state that choice 1 will switch to, so it
    // reads Off while printing is on; other selections just show the page again.
    for (;;) {
        const int selection = console::page(
            menu,
            std::string("Sys CPL Chain Terminator Menu\n") +
                (mShowFails ? " [ 1]Turn Show Fails:Off\n" : " [ 1]Turn Show Fails:On\n") +
                " [x] Exit\n",
            "Select Test");
        if (selection == console::kExit)
            return;
        if (selection == 1)
            mShowFails = !mShowFails;
    }
}
