// CCPIDtoSurfaceMap: which suite and control surface each control point
// (CPID) operates. CPID 1 is the work-buffer base, 2 to 9 are the fixed
// local connections (CPID n has access map n), 10 to 99 go to remote panels.
//
// A control point that is free, out of range or whose access map belongs to
// no suite is unmapped: getSuiteID answers kSuiteUnmapped and
// getSurfaceMapID kAccessMapNone, so a caller refuses the request rather
// than letting it operate some default surface.
//
// Removing a panel is two-phase: removeAccessConnection takes the control
// point out of use at once, but the CPID is not handed to a new panel until
// releaseAccessConnection says the per-control-point objects of the old one
// have been deactivated. Otherwise a panel connecting on another thread
// could be given the CPID and then lose its fresh objects to the old
// panel's deactivation.
#pragma once

#include "core/AccessMapID.h"
#include "ids/IdTypes.h"

#include <memory>

class CSyncMutex;

class CConnectionAccessEntry {
public:
    void setEntryUnused();
    void setEntryInUseRDP(eAccessMapID id);
    void setEntryInUseLocal(eAccessMapID id);
    // Out of use but held back from reuse until released.
    void setEntryRetiring();
    bool isEntryInUse() const { return mInUse; }
    bool isEntryInUseRDP() const { return mInUse && mLocal == 0; }
    bool isEntryRetiring() const { return mRetiring; }
    bool isEntryFree() const { return !mInUse && !mRetiring; }
    eAccessMapID getSurfaceID() const { return mSurfaceID; }

private:
    bool mInUse = false;
    bool mRetiring = false;
    eAccessMapID mSurfaceID = kAccessMapNone;
    int mLocal = 0;
};

class CCPIDtoSurfaceMap {
public:
    static constexpr short kMaxEntries = 100;
    static constexpr short kWorkBufBaseCPID = 1;
    static constexpr short kFirstLocalCPID = 2;
    static constexpr short kLastLocalCPID = 9;
    static constexpr short kFirstRemoteCPID = 10;
    static constexpr short kLastCPID = 99;
    static constexpr int kSuiteUnmapped = -1;
    static constexpr int kErrorRepeatInterval = 300;

    CCPIDtoSurfaceMap();
    ~CCPIDtoSurfaceMap();
    CCPIDtoSurfaceMap(const CCPIDtoSurfaceMap&) = delete;
    CCPIDtoSurfaceMap& operator=(const CCPIDtoSurfaceMap&) = delete;

    void initialize() {}

    // The lowest free CPID from 10 to 99, in use with the given access map;
    // -1 when none is free.
    short addAccessConnection(eAccessMapID id);
    // First phase of a removal: true when the CPID was in use. The CPID stays
    // reserved until releaseAccessConnection.
    bool removeAccessConnection(short cpid);
    // Second phase: a removed CPID may be given out again. False when the
    // CPID was not waiting for release.
    bool releaseAccessConnection(short cpid);

    void loginUpdate(short cpid, eAccessMapID mode);
    void logoutUpdate(short cpid, eAccessMapID id);

    // 1 or 2 for the surfaces of suite 1 or 2, 0 for the rest.
    static int whichSuite(eAccessMapID id);
    // 1 for surface B (with or without engineering login), else 0.
    static CtrlSurfaceIndex getSurfaceIndex(eAccessMapID id);
    static bool isSuiteSurface(eAccessMapID id) { return whichSuite(id) != 0; }
    static SuiteIDType unmappedSuite();

    // Suite 0 or 1, or kSuiteUnmapped.
    SuiteIDType getSuiteID(short cpid);
    // The access map of a CPID in use; kAccessMapNone (with a rate-limited
    // error line) for a free or out-of-range CPID.
    eAccessMapID getSurfaceMapID(short cpid);
    // Suite and surface read together, so a login in between cannot mix
    // them. False (suite kSuiteUnmapped, surface 0) when unmapped.
    bool getSuiteAndSurface(short cpid, SuiteIDType& suite, CtrlSurfaceIndex& surface);
    bool isCPIDInUse(short cpid);
    // Some remote panel (CPID 10 to 99) operates the suite of the given map.
    bool isSuiteConnected(eAccessMapID id);
    int getRemoteConnectionCount();

    // The local CPID of a suite's surface; 1 for any other suite.
    static short getLocalCPID(SuiteIDType suite, CtrlSurfaceIndex surface);
    // 1 to 9 give the same number, anything else -1.
    static short getLocalConnectionCPID(eAccessMapID id);
    static const char* getSurfaceIDStr(eAccessMapID id);

    void dumpConnectionInfo();

private:
    static bool isValidCPID(short cpid) { return cpid >= 0 && cpid <= kLastCPID; }
    // Rate-limited error counting for getSurfaceMapID; true when the line
    // is due.
    void reportUnmapped(short cpid, bool inRange);

    CConnectionAccessEntry mEntries[kMaxEntries];
    int mMaxEntries;
    int mRemoteCount;
    std::unique_ptr<CSyncMutex> mpMutex;
};
