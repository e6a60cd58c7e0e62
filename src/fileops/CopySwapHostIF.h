// What a suite's copy/swap needs of the layers above it: the suite's E-MEM
// command lock, held around every setup, and the reentry rules of a suite's
// profile. The application gives one per suite.
#pragma once

#include "ids/IdTypes.h"

class CCopySwapHostIF {
public:
    virtual ~CCopySwapHostIF() = default;
    virtual void takeCmdMutex() = 0;
    virtual void releaseCmdMutex() = 0;
    virtual bool isEnforceReentryRulesEnabled(SuiteIDType suite) const = 0;
};

// Holds the E-MEM command lock for a scope.
class CCopySwapCmdHold {
public:
    explicit CCopySwapCmdHold(CCopySwapHostIF& host) : mHost(host) { mHost.takeCmdMutex(); }
    ~CCopySwapCmdHold() { mHost.releaseCmdMutex(); }
    CCopySwapCmdHold(const CCopySwapCmdHold&) = delete;
    CCopySwapCmdHold& operator=(const CCopySwapCmdHold&) = delete;

private:
    CCopySwapHostIF& mHost;
};
