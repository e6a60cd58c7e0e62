// What every crosspoint bus answers: the input crosspoints of its fill and
// cut and the engineering and alias sources behind them. The engineering
// sources answer for themselves, bound to no suite.
#pragma once

#include "ids/SuiteID.h"

class CSystemConfig;

class CXptBus {
public:
    explicit CXptBus(SuiteIDType suite) : mSuite(suite) {}
    virtual ~CXptBus() = default;

    virtual unsigned short fillCrosspoint(const CSystemConfig* config) const = 0;
    virtual unsigned short cutCrosspoint(const CSystemConfig* config) const = 0;
    virtual unsigned short fillEngSource() const = 0;
    virtual unsigned short fillSourceAliasSource() const = 0;
    virtual unsigned short cutEngSource() const = 0;
    virtual unsigned short cutSourceAliasSource() const = 0;

    SuiteIDType getSuiteID() const { return mSuite; }
    void setSuiteID(SuiteIDType suite) { mSuite = suite; }

private:
    SuiteIDType mSuite;
};
