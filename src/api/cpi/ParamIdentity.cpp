#include "api/cpi/ParamIdentity.h"

#include "ids/PidMap.h"

CParamIdentity::CParamIdentity(unsigned short pid, eCPLWritability writability, const char* tag)
    : mPID(pid), mCPLWritability(writability), mTag(tag ? tag : "") {
    if (mTag.empty())
        mTag = CPidMap::getMapString(static_cast<PIDType>(static_cast<int>(pid)));
}

void CParamIdentity::copyIdentity(const CParamIdentity& source) {
    mPID = source.mPID;
    mCPLWritability = source.mCPLWritability;
    mDataType = source.mDataType;
    mCPLChangeCount = source.mCPLChangeCount;
    mTag = source.mTag;
}
