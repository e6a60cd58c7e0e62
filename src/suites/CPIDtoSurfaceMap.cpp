#include "suites/CPIDtoSurfaceMap.h"
#include "ids/SuiteID.h"

#include <cstdio>
#include <mutex>

#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

namespace {

// Rate limiting of the look-up errors, shared by every map: the first
// failure of a CPID and every 300th repeat of it are printed.
std::mutex gErrorCountLock;
short gCpidPrev = -1;
int gCpidNotInvalidErrorCnt = 0;
int gCpidNotInUseErrorCnt = 0;

SuiteIDType suiteOfAccessMap(eAccessMapID id) {
    int suite = CCPIDtoSurfaceMap::whichSuite(id);
    if (suite == 0)
        return CCPIDtoSurfaceMap::unmappedSuite();
    return static_cast<SuiteIDType>(suite - 1);
}

}  // namespace

void CConnectionAccessEntry::setEntryUnused() {
    mInUse = false;
    mRetiring = false;
    mSurfaceID = kAccessMapNone;
    mLocal = 0;
}

void CConnectionAccessEntry::setEntryInUseRDP(eAccessMapID id) {
    mInUse = true;
    mRetiring = false;
    mSurfaceID = id;
    mLocal = 0;
}

void CConnectionAccessEntry::setEntryInUseLocal(eAccessMapID id) {
    mInUse = true;
    mRetiring = false;
    mSurfaceID = id;
    mLocal = 1;
}

void CConnectionAccessEntry::setEntryRetiring() {
    setEntryUnused();
    mRetiring = true;
}

CCPIDtoSurfaceMap::CCPIDtoSurfaceMap()
    : mMaxEntries(kMaxEntries),
      mRemoteCount(0),
      mpMutex(std::make_unique<CSyncMutex>(false, "CPIDtoSurfaceMapMutex")) {
    mEntries[kWorkBufBaseCPID].setEntryInUseRDP(kAccessMapWorkBufBase);
    for (short cpid = kFirstLocalCPID; cpid <= kLastLocalCPID; ++cpid)
        mEntries[cpid].setEntryInUseLocal(static_cast<eAccessMapID>(cpid));
}

CCPIDtoSurfaceMap::~CCPIDtoSurfaceMap() {}

short CCPIDtoSurfaceMap::addAccessConnection(eAccessMapID id) {
    {
        CSyncLock lock(*mpMutex);
        for (short cpid = kFirstRemoteCPID; cpid < mMaxEntries; ++cpid) {
            if (mEntries[cpid].isEntryFree()) {
                mEntries[cpid].setEntryInUseRDP(id);
                ++mRemoteCount;
                return cpid;
            }
        }
    }
    reportLine(kReportError, "RESOURCE MANAGER ERROR: EXCEEDED MAXIMUM ACCESS CONNECTIONS\n");
    return -1;
}

bool CCPIDtoSurfaceMap::removeAccessConnection(short cpid) {
    if (cpid <= kLastLocalCPID && cpid >= 0) {
        reportLine(kReportError,
                   "ERROR:CCPIDtoSurfaceMap::removeAccessConnection() cannot remove local "
                   "connections!\n");
        return false;
    }
    if (cpid < 0 || cpid > kLastCPID) {
        reportLine(kReportError,
                   "ERROR:CCPIDtoSurfaceMap::removeAccessConnection() called with out of range "
                   "CPID=%d\n",
                   cpid);
        return false;
    }
    CSyncLock lock(*mpMutex);
    if (!mEntries[cpid].isEntryInUse())
        return false;
    mEntries[cpid].setEntryRetiring();
    --mRemoteCount;
    return true;
}

bool CCPIDtoSurfaceMap::releaseAccessConnection(short cpid) {
    if (cpid < kFirstRemoteCPID || cpid > kLastCPID)
        return false;
    CSyncLock lock(*mpMutex);
    if (!mEntries[cpid].isEntryRetiring())
        return false;
    mEntries[cpid].setEntryUnused();
    return true;
}

// The console lines are printed after the map's lock is released, so the
// lock is never held across the console's own.
void CCPIDtoSurfaceMap::loginUpdate(short cpid, eAccessMapID mode) {
    eAccessMapID eic = kAccessMapNone;
    const char* text = nullptr;
    switch (static_cast<int>(mode)) {
        case kAccessMapNone:
            text = "SUITE 1, SURFACE A BY DEFAULT, NOT A DEFINED CONTROL POINT";
            eic = kAccessMapSuite1SurfaceAEIC;
            break;
        case kAccessMapSuite1SurfaceA:
        case kAccessMapSuite1SurfaceAEIC:
            text = "SUITE 1, SURFACE A";
            eic = kAccessMapSuite1SurfaceAEIC;
            break;
        case kAccessMapSuite1SurfaceB:
        case kAccessMapSuite1SurfaceBEIC:
            text = "SUITE 1, SURFACE B";
            eic = kAccessMapSuite1SurfaceBEIC;
            break;
        case kAccessMapSuite2SurfaceA:
        case kAccessMapSuite2SurfaceAEIC:
            text = "SUITE 2, SURFACE A";
            eic = kAccessMapSuite2SurfaceAEIC;
            break;
        case kAccessMapSuite2SurfaceB:
        case kAccessMapSuite2SurfaceBEIC:
            text = "SUITE 2, SURFACE B";
            eic = kAccessMapSuite2SurfaceBEIC;
            break;
        default:
            break;
    }
    bool connected;
    {
        CSyncLock lock(*mpMutex);
        // Only a connected panel can log in; a login that arrives after its
        // panel went must not bring the control point back into use.
        connected =
            cpid >= kFirstRemoteCPID && cpid <= kLastCPID && mEntries[cpid].isEntryInUseRDP();
        if (connected && text)
            mEntries[cpid].setEntryInUseRDP(eic);
    }
    if (!connected) {
        reportLine(kReportError,
                   "ERROR:CCPIDtoSurfaceMap::loginUpdate() CPID=%d is not a connected panel\n",
                   cpid);
        return;
    }
    if (text)
        std::printf("EIC LOGGED IN AS %s\n", text);
    else
        reportLine(kReportError, "EIC LOGGED IN AS %d = INVALID SUITE, SURFACE DESIGNATOR\n",
                   static_cast<int>(mode));
}

void CCPIDtoSurfaceMap::logoutUpdate(short cpid, eAccessMapID id) {
    bool connected;
    {
        CSyncLock lock(*mpMutex);
        connected =
            cpid >= kFirstRemoteCPID && cpid <= kLastCPID && mEntries[cpid].isEntryInUseRDP();
        if (connected)
            mEntries[cpid].setEntryInUseRDP(id);
    }
    if (!connected) {
        reportLine(kReportError,
                   "ERROR:CCPIDtoSurfaceMap::logoutUpdate() CPID=%d is not a connected panel\n",
                   cpid);
        return;
    }
    const char* text;
    switch (static_cast<int>(id)) {
        case kAccessMapNone:
            text = "UNDEFINED";
            break;
        case kAccessMapSuite1SurfaceA:
            text = "DEFAULT";
            break;
        case kAccessMapSuite1SurfaceB:
            text = "SUITE 1, SURFACE B";
            break;
        case kAccessMapSuite2SurfaceA:
            text = "SUITE 2, SURFACE A";
            break;
        case kAccessMapSuite2SurfaceB:
            text = "SUITE 2, SURFACE B";
            break;
        default:
            text = "INVALID SUITE, SURFACE DESIGNATOR";
            break;
    }
    std::printf("EIC LOGGED OUT, SURFACE IS %s\n", text);
}

int CCPIDtoSurfaceMap::whichSuite(eAccessMapID id) {
    switch (static_cast<int>(id)) {
        case kAccessMapSuite1SurfaceA:
        case kAccessMapSuite1SurfaceB:
        case kAccessMapSuite1SurfaceAEIC:
        case kAccessMapSuite1SurfaceBEIC:
            return 1;
        case kAccessMapSuite2SurfaceA:
        case kAccessMapSuite2SurfaceB:
        case kAccessMapSuite2SurfaceAEIC:
        case kAccessMapSuite2SurfaceBEIC:
            return 2;
        default:
            return 0;
    }
}

CtrlSurfaceIndex CCPIDtoSurfaceMap::getSurfaceIndex(eAccessMapID id) {
    switch (static_cast<int>(id)) {
        case kAccessMapSuite1SurfaceB:
        case kAccessMapSuite2SurfaceB:
        case kAccessMapSuite1SurfaceBEIC:
        case kAccessMapSuite2SurfaceBEIC:
            return kSurfaceB;
        default:
            return kSurfaceA;
    }
}

SuiteIDType CCPIDtoSurfaceMap::unmappedSuite() {
    return static_cast<SuiteIDType>(kSuiteUnmapped);
}

void CCPIDtoSurfaceMap::reportUnmapped(short cpid, bool inRange) {
    int count;
    {
        std::lock_guard<std::mutex> lock(gErrorCountLock);
        int& mine = inRange ? gCpidNotInUseErrorCnt : gCpidNotInvalidErrorCnt;
        int& other = inRange ? gCpidNotInvalidErrorCnt : gCpidNotInUseErrorCnt;
        if (cpid == gCpidPrev) {
            ++mine;
        } else {
            mine = 1;
            other = 0;
        }
        gCpidPrev = cpid;
        count = mine;
    }
    if (count != 1 && count % kErrorRepeatInterval != 0)
        return;
    if (inRange)
        reportLine(
            kReportError,
            "%d. ERROR: CCPIDtoSurfaceMap::getSurfaceMapID() called with CPID = '%d' that is not "
            "is use.\n",
            count, cpid);
    else
        reportLine(
            kReportError,
            "%d. ERROR: CCPIDtoSurfaceMap::getSurfaceMapID() called with invalid CPID = '%d'.\n",
            count, cpid);
}

SuiteIDType CCPIDtoSurfaceMap::getSuiteID(short cpid) {
    if (!isValidCPID(cpid))
        return unmappedSuite();
    CSyncLock lock(*mpMutex);
    if (!mEntries[cpid].isEntryInUse())
        return unmappedSuite();
    return suiteOfAccessMap(mEntries[cpid].getSurfaceID());
}

eAccessMapID CCPIDtoSurfaceMap::getSurfaceMapID(short cpid) {
    if (!isValidCPID(cpid)) {
        reportUnmapped(cpid, false);
        return kAccessMapNone;
    }
    {
        CSyncLock lock(*mpMutex);
        if (mEntries[cpid].isEntryInUse())
            return mEntries[cpid].getSurfaceID();
    }
    reportUnmapped(cpid, true);
    return kAccessMapNone;
}

bool CCPIDtoSurfaceMap::getSuiteAndSurface(short cpid, SuiteIDType& suite,
                                           CtrlSurfaceIndex& surface) {
    eAccessMapID id = getSurfaceMapID(cpid);
    suite = suiteOfAccessMap(id);
    if (suite == unmappedSuite()) {
        surface = kSurfaceA;
        return false;
    }
    surface = getSurfaceIndex(id);
    return true;
}

bool CCPIDtoSurfaceMap::isCPIDInUse(short cpid) {
    if (!isValidCPID(cpid))
        return false;
    CSyncLock lock(*mpMutex);
    return mEntries[cpid].isEntryInUse();
}

bool CCPIDtoSurfaceMap::isSuiteConnected(eAccessMapID id) {
    int suite = whichSuite(id);
    if (suite == 0)
        return false;
    CSyncLock lock(*mpMutex);
    for (short cpid = kFirstRemoteCPID; cpid <= kLastCPID; ++cpid) {
        const CConnectionAccessEntry& e = mEntries[cpid];
        if (e.isEntryInUseRDP() && whichSuite(e.getSurfaceID()) == suite)
            return true;
    }
    return false;
}

int CCPIDtoSurfaceMap::getRemoteConnectionCount() {
    CSyncLock lock(*mpMutex);
    return mRemoteCount;
}

short CCPIDtoSurfaceMap::getLocalCPID(SuiteIDType suite, CtrlSurfaceIndex surface) {
    bool b = static_cast<int>(surface) == 1;
    switch (static_cast<int>(suite)) {
        case 0:
            return b ? 3 : 2;
        case 1:
            return b ? 5 : 4;
        default:
            return kWorkBufBaseCPID;
    }
}

short CCPIDtoSurfaceMap::getLocalConnectionCPID(eAccessMapID id) {
    int n = static_cast<int>(id);
    if (n >= kWorkBufBaseCPID && n <= kLastLocalCPID)
        return static_cast<short>(n);
    return -1;
}

const char* CCPIDtoSurfaceMap::getSurfaceIDStr(eAccessMapID id) {
    switch (static_cast<int>(id)) {
        case kAccessMapNone:
            return "None";
        case kAccessMapWorkBufBase:
            return "WorkBufBase";
        case kAccessMapSuite1SurfaceA:
            return "Suite1 SurfaceA";
        case kAccessMapSuite1SurfaceB:
            return "Suite1 SurfaceB";
        case kAccessMapSuite2SurfaceA:
            return "Suite2 SurfaceA";
        case kAccessMapSuite2SurfaceB:
            return "Suite2 SurfaceB";
        case kAccessMapSuite1SurfaceAEIC:
            return "Suite1 SurfaceA EIC";
        case kAccessMapSuite1SurfaceBEIC:
            return "Suite1 SurfaceB EIC";
        case kAccessMapSuite2SurfaceAEIC:
            return "Suite2 SurfaceA EIC";
        case kAccessMapSuite2SurfaceBEIC:
            return "Suite2 SurfaceB EIC";
        case kAccessMapAllSurfaces:
            return "All Surfaces";
        default:
            return "??";
    }
}

void CCPIDtoSurfaceMap::dumpConnectionInfo() {
    eAccessMapID ids[kMaxEntries];
    bool shown[kMaxEntries];
    {
        CSyncLock lock(*mpMutex);
        for (short cpid = 0; cpid <= kLastCPID; ++cpid) {
            shown[cpid] = mEntries[cpid].isEntryInUseRDP();
            ids[cpid] = mEntries[cpid].getSurfaceID();
        }
    }
    std::printf("\tDUMPING CONNECTION INFO\n");
    for (short cpid = 0; cpid <= kLastCPID; ++cpid) {
        if (shown[cpid])
            std::printf("\tCPID:%d\t%s[%d]\n", cpid, getSurfaceIDStr(ids[cpid]),
                        static_cast<int>(ids[cpid]));
    }
    std::printf("\n");
}
