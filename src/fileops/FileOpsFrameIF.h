// What the file operations ask of the running frame: whether a suite holds
// its eDPM (which E-MEM files it loads), the remote aux panels' mapping
// assignments, where the disk status of a panel's request is shown to the
// remote aux assignment, and the master E-MEM's recall after its work-buffer
// file loads. The resource manager implements it.
#pragma once

#include "fileops/Enums_fwd.h"
#include "ids/IdTypes.h"

class CFileOpsFrameIF {
public:
    virtual ~CFileOpsFrameIF() = default;
    // Suites 0 and 1; false for any other.
    virtual bool isEDPMAcquired(SuiteIDType suite) const = 0;
    // False when the frame names no mapping assignment for the panel.
    virtual bool getRemoteAuxMappingAssignment(unsigned short& assignment,
                                               unsigned short panel) = 0;
    virtual void setRemAuxAssignDiskStatus(eDiskStatus status) = 0;
    // After a suite's E-MEM work-buffer file loads: the suite's master E-MEM
    // recalls its work buffer from what was loaded. The reply code (1 done).
    virtual int recallCwbAfterLoadingNV(SuiteIDType suite) = 0;
};
