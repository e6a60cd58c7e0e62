// A crosspoint bus: whatever decides what a frame output carries (an
// engineering source, an aux bus, an image store bus, a preview bus or an
// M/E bus). It answers the input BNC and the engineering source of its fill
// (video) and cut (key) side.
#pragma once

#include "ids/IdTypes.h"

class CSystemConfig;

class CXptBus {
public:
    explicit CXptBus(SuiteIDType suite) : mSuite(suite) {}
    virtual ~CXptBus() = default;

    virtual unsigned short fillCrosspoint(const CSystemConfig* config) = 0;
    virtual unsigned short cutCrosspoint(const CSystemConfig* config) = 0;
    virtual unsigned short fillEngSource() = 0;
    virtual unsigned short fillSourceAliasSource() = 0;
    virtual unsigned short cutEngSource() = 0;
    virtual unsigned short cutSourceAliasSource() = 0;

    SuiteIDType getSuiteID() const { return mSuite; }
    void setSuiteID(SuiteIDType suite) { mSuite = suite; }

private:
    SuiteIDType mSuite;
};
