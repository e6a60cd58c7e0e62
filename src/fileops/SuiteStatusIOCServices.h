// How any feature puts a text on a suite's status line or disk status line:
// a frame message to the suite state feature of that suite. Also the disk
// status values the suite state shows for each kind of file operation.
#pragma once

#include <string>

#include "ids/DeviceID.h"
#include "fileops/Enums_fwd.h"

enum eDiskStatus : int {
    kDiskIdle = 0,
    kDiskExitedWithError = 1,
    kDiskLoading = 2,
    kDiskSaving = 3,
    kDiskInitialBootValue = 4,
    kDiskAborting = 5,
};

class CSuiteStatusIOCServices {
public:
    // The custom operation actions the suite state answers.
    enum eDiskStatusOpAction : short {
        kSetAllDiskStatus = 0,
        kSetStatusMessage = 1,
        kSetCPIDStatusMessage = 2,
        kSetDiskStatusMessage = 3,
        kSetCPIDDiskStatusMessage = 4,
        kSystemConfigDiskStatus = 5,
        kUserConfigDiskStatus = 6,
        kUserTransitionsDiskStatus = 7,
        kSuiteConfigDiskStatus = 8,
        kEMemDiskStatus = 9,
        kRMemDiskStatus = 10,
        kSourceMemDiskStatus = 11,
        kEventListDiskStatus = 12,
        kSuiteAccessDiskStatus = 13,
        kUserRemoteAuxDiskStatus = 14,
        kUserRemAuxDiskStatus = 15,
        kMacroDiskStatus = 16,
        kPanelConfigDiskStatus = 17,
        kCMemDiskStatus = 18,
        kSourceRulesDiskStatus = 19,
        kEdpmDiskStatus = 20,
        kCacheMgrDiskStatus = 21,
        kSourceTableDiskStatus = 22,
    };

    // The suite state's device ID (the same in both suites; the suite
    // chooses the chain).
    static CDeviceID suiteStateDID();

    // A suite-wide message, queued and shown in turn.
    void setStatusMessage(CDeviceID sender, SuiteIDType suite, const std::string& text,
                          long long seconds);
    // The status line of one control point, at once.
    void setStatusMessage(short cpid, SuiteIDType suite, const std::string& text,
                          long long seconds);
    void setDiskStatusMessage(CDeviceID sender, SuiteIDType suite, const std::string& text,
                              long long seconds);
    void setDiskStatusMessage(short cpid, SuiteIDType suite, const std::string& text,
                              long long seconds);
};
