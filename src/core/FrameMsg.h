// CFrameMsg: the internal frame message features and managers exchange through
// their mailboxes, and its return codes (eIOCReturnType). Only the shell that
// the object map needs so far.
#pragma once

#include <cstdint>

enum eIOCReturnType : int {
    kIOCFail = 0,
    kIOCSuccess = 1,
    kIOCTargetNotResolved = 2,
    kIOCTargetPointerNULL = 3,
    kIOCTargetTIDOutOfBounds = 4,
    kIOCDeliverOpNotSupported = 5,
    kIOCProcessMsgOpNotSupported = 6,
    kIOCOpTypeNotSupported = 7,
    kIOCParamPIDNotInFeature = 8,
    kIOCActionBlocked = 9,
    kIOCRegisterSubMapOnly = 10,
    kIOCEventSuccess = 11,
    kIOCReturnTypeAll = 12,
};

class CFrameMsg {
public:
    CFrameMsg() : mTargetDID(0xFFFFFFFFu) {}
    virtual ~CFrameMsg() {}

    uint32_t getTargetDID() const { return mTargetDID; }
    void setTargetDID(uint32_t did) { mTargetDID = did; }

private:
    uint32_t mTargetDID;
};
