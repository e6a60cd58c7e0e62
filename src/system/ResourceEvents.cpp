/*
 * Checks and dispatches the panel events meant for the resource manager. The handle method looks
 * up the event's row in a constant table, tests payload size, suite and engineering login in that
 * order, and only then calls the row's handler. Handlers keep no state here: they decode the
 * payload and pass the work to the manager, its connections, its acquisitions or its file
 * operations. Because the row has vouched for the payload, a handler may index just as many bytes
 * as its row demands.
 */
#include "system/ResourceEvents.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "system/ResourceAcquisitions.h"
#include "system/ResourceConnections.h"
#include "system/SysResourceMgr.h"
#include "fileops/FileOpsManager.h"
#include "ids/SuiteID.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"
#include "suites/CPIDtoSurfaceMap.h"

namespace {

// Any other value, the system suite included, fails, so rows that need a suite hand their handlers
// one of these two.
bool isSuite(SuiteIDType suite) {
    return suite == kSuite1 || suite == kSuite2;
}

// An event's extra data as text: up to its first zero byte, never past its
// end.
std::string extraDataText(const CpiEventData& event) {
    // The data pointer and the size are read separately, and either may say there is nothing; both
    // cases give an empty string.
    const unsigned char* p = event.getVal(nullptr);
    const unsigned long n = event.getExtraDataSize();
    if (p == nullptr || n == 0)
        return std::string();
    // The search is bounded by the payload size because the sender need not terminate the text.
    // Five bytes a, b, 0, c, d give "ab"; five bytes without a zero give all five.
    const void* nul = std::memchr(p, 0, n);
    const unsigned long len =
        nul ? static_cast<unsigned long>(static_cast<const unsigned char*>(nul) - p) : n;
    return std::string(reinterpret_cast<const char*>(p), len);
}

bool unsupported(CpiEventData& event) {
    reportLine(kReportError, "ERROR:CSysResourceMgr::enjoyEvent() called with unsupported EID=%u\n",
               static_cast<unsigned>(event.getEid()));
    return false;
}

// The first payload byte is the GPI output to fire on the sender's suite.
bool runGPI(CSysResourceMgr& mgr, CpiEventData& event, short cpid) {
    // Read without a null check: the row's minimum of one byte has already refused a null or empty
    // payload.
    const unsigned char* data = event.getVal(nullptr);
    const CDeviceID gpi(static_cast<eGPIOutType>(data[0]), static_cast<eEMemLevel>(0));
    // The device must be in the event before it is sent on, since the same event object is
    // forwarded to the suite.
    event.setDevice(gpi.getID());
    return mgr.sendEvent(event, mgr.getSuiteID(cpid), kSurfaceA) != 0;
}

// Big-endian 16-bit mask of file groups.
bool deleteNV(CSysResourceMgr& mgr, CpiEventData& event, short) {
    CFileOpsManager* fileOps = mgr.getFileOpsMgr();
    // A false answer here counts as a failed event, although the row's checks have passed.
    if (fileOps == nullptr)
        return false;
    const unsigned char* data = event.getVal(nullptr);
    // The shift binds tighter than the OR: bytes 0x01, 0x02 give 0x0102, or 258. The row's minimum
    // of two bytes covers both reads.
    fileOps->deleteNV(static_cast<unsigned short>(data[0] << 8 | data[1]));
    return true;
}

bool logStamp(CSysResourceMgr&, CpiEventData& event, short) {
    // The text goes through %s, so a percent sign in it prints as it is.
    std::printf("%s\n", extraDataText(event).c_str());
    return true;
}

// The first big-endian 16-bit value is the sender's suite's new internal
// or external DPM share.
bool poolSize(CSysResourceMgr& mgr, CpiEventData& event, short cpid) {
    // Two rows share this handler, so the event ID is read again below to pick the pool. A further
    // row pointing here would fall into the EDPM branch unless that choice is extended.
    const unsigned char* data = event.getVal(nullptr);
    const auto size = static_cast<unsigned short>(data[0] << 8 | data[1]);
    CResourceAcquisitions& acquisitions = mgr.getAcquisitions();
    const SuiteIDType suite = mgr.getSuiteID(cpid);
    return event.getEid() == CSysResourceMgr::kEIDSuiteSetTEPoolSize
               ? acquisitions.setTEPoolSize(suite, size)
               : acquisitions.setEDPMPoolSize(suite, size);
}

// The password travels as the event's text. A wrong one is handled too: the
// failure shows in the system state.
bool logIn(CSysResourceMgr& mgr, CpiEventData& event, short cpid) {
    // The login row has no requirements, since a control point logging in may not operate a suite
    // yet; the handler checks for itself that the sender is connected.
    CResourceConnections& connections = mgr.getConnections();
    if (!connections.isCPIDInUse(cpid)) {
        reportLine(kReportError, "ERROR:CSysResourceMgr::enjoyEvent() login from unknown CPID %d\n",
                   static_cast<int>(cpid));
        return false;
    }
    // Measured on the whole payload, not on the text before the first zero byte, so a short
    // password with long padding is too long as well. The flag is still passed on, with an empty
    // text, so that the failure gets marked.
    const bool tooLong = event.getExtraDataSize() > CSysResourceMgr::kMaxPasswordLength;
    eAccessMapID mode;
    // The new surface in mode is read only after a successful login; on failure it may be unset. A
    // surface of suite 2 gives start-up state 2, any other gives 1.
    if (connections.logIn(cpid, tooLong ? std::string() : extraDataText(event), tooLong, mode))
        mgr.setStartUpState(CCPIDtoSurfaceMap::whichSuite(mode) == 2 ? 2 : 1);
    return true;
}

// Only a logged-in control point changes the password; others are ignored.
bool password(CSysResourceMgr& mgr, CpiEventData& event, short cpid) {
    // The login is tested here rather than by the row's needsEngineering, because a refusal by the
    // row answers false, while an ignored change must count as handled.
    CResourceConnections& connections = mgr.getConnections();
    if (!connections.isEICLoggedOn(cpid) ||
        event.getExtraDataSize() > CSysResourceMgr::kMaxPasswordLength)
        return true;
    connections.setPassword(extraDataText(event));
    return true;
}

bool logOut(CSysResourceMgr& mgr, CpiEventData&, short cpid) {
    mgr.getConnections().logOut(cpid);
    return true;
}

using M = CSysResourceMgr;

// What a refusal prints; the texts with %d take the control point ID.
const char* const kQuiet = nullptr;
const char kNoFileMask[] = "ERROR:CSysResourceMgr::enjoyEvent() delete NV files has no file mask\n";
const char kNoTimestamp[] =
    "ERROR:CSysResourceMgr::enjoyEvent() timestamp logging has no parameter\n";
const char kNoPoolSize[] = "ERROR:CSysResourceMgr::enjoyEvent() pool size has no value\n";
const char kPoolNoSuite[] =
    "ERROR:CSysResourceMgr::enjoyEvent() pool size from CPID %d that operates no suite\n";
const char kNoSuite[] =
    "ERROR:CSysResourceMgr::enjoyEvent() run from CPID %d that operates no suite\n";
const char kNoLogin[] =
    "ERROR:CSysResourceMgr::enjoyEvent() delete NV files needs the engineering login (CPID %d)\n";

// Deleting every stored setting is an engineer's operation.
// clang-format off
const CResourceEvents::Rule kRules[] = {
    // event                    least suite  login  handler      refusals: short, no suite, no login
    {M::kEIDRun,                  1, true,  false, runGPI,      kQuiet,       kNoSuite, kQuiet},
    {M::kEIDDeleteNVFiles,        2, true,  true,  deleteNV,    kNoFileMask,  kQuiet,   kNoLogin},
    {M::kEIDLogTimestamp,         1, false, false, logStamp,    kNoTimestamp, kQuiet,   kQuiet},
    {M::kEIDSuiteSetTEPoolSize,   2, true,  false, poolSize,    kNoPoolSize,  kPoolNoSuite, kQuiet},
    {M::kEIDSuiteSetEDPMPoolSize, 2, true,  false, poolSize,    kNoPoolSize,  kPoolNoSuite, kQuiet},
    {M::kEIDLogin,                0, false, false, logIn,       kQuiet,       kQuiet,   kQuiet},
    {M::kEIDPasswordChange,       0, false, false, password,    kQuiet,       kQuiet,   kQuiet},
    {M::kEIDLogout,               0, false, false, logOut,      kQuiet,       kQuiet,   kQuiet},
};
// clang-format on

bool refuse(const char* text, short cpid) {
    // The control point ID is passed even to texts without %d, where printf ignores the extra
    // argument. A refusal text may therefore hold one %d at most and no other conversion.
    if (text)
        std::printf(text, static_cast<int>(cpid));
    return false;
}

}  // namespace

std::span<const CResourceEvents::Rule> CResourceEvents::rules() {
    // The table has static storage, so the span stays valid after the call.
    return kRules;
}

const CResourceEvents::Rule* CResourceEvents::find(unsigned short eid) {
    // The first match wins: a second row with the same event ID would never be reached.
    for (const Rule& rule : kRules) {
        if (rule.eid == eid)
            return &rule;
    }
    return nullptr;
}

bool CResourceEvents::handle(CSysResourceMgr& mgr, CpiEventData& event) {
    const Rule* rule = find(event.getEid());
    if (rule == nullptr)
        return unsupported(event);
    const short cpid = event.getControlPointID();
    // A minimum of 0 skips the null test too, so handlers of such rows must cope with missing data
    // themselves, as extraDataText does. The first failing check alone prints: a one-byte delete
    // NV event is refused as 1 < 2 before its login is looked at.
    if (rule->leastPayload > 0 &&
        (event.getVal(nullptr) == nullptr || event.getExtraDataSize() < rule->leastPayload))
        return refuse(rule->shortPayloadText, cpid);
    if (rule->needsSuite && !isSuite(mgr.getSuiteID(cpid)))
        return refuse(rule->noSuiteText, cpid);
    if (rule->needsEngineering && !mgr.isEICLoggedOn(cpid))
        return refuse(rule->noEngineeringText, cpid);
    return rule->handler(mgr, event, cpid);
}
