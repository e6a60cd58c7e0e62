// Answers of the frame's internal mail, from delivery through the object
// maps to the receiver's processing.
#pragma once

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
