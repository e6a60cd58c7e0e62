// What a panel parameter is known by, alike for every value type: its PID,
// writability, data type, tag and panel change count.
#pragma once

#include <string>

#include "api/cpi/AppObj.h"

class CParamIdentity : public CParam {
public:
    unsigned short getPID() const override { return mPID; }
    eCPLDataType getDataType() const override { return mDataType; }
    eCPLWritability getCPLWritability() const override { return mCPLWritability; }
    void setCPLReadOnly() override { mCPLWritability = kCPLReadOnly; }

    std::string& getTag() { return mTag; }
    const std::string& getTag() const { return mTag; }
    unsigned short getCPLChangeCount() const { return mCPLChangeCount; }

protected:
    CParamIdentity() = default;
    // An empty tag takes the PID's name.
    CParamIdentity(unsigned short pid, eCPLWritability writability, const char* tag);
    // The five fields only; the application-object texts stay.
    void copyIdentity(const CParamIdentity& source);

    unsigned short mPID = 0;
    eCPLWritability mCPLWritability = kCPLWritable;
    eCPLDataType mDataType = kCplUndefined;
    unsigned short mCPLChangeCount = 0;
    std::string mTag;
};
