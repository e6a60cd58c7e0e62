// Which subscription a message speaks of: the panel's request ID, its serial
// number and the service, three words on the wire in that order. A
// subscription brings it in; the issue that answers it carries it back.
#pragma once

#include "panellink/CpiMessage.h"

enum eCplServiceIDType : int {
    kCplParamService = 3,
    kCplListService = 4,
};

class CCpiServiceRef {
public:
    unsigned short getRqstID() const { return mRqstID; }
    void setRqstID(unsigned short id) { mRqstID = id; }
    unsigned short getSerialNbr() const { return mSerialNbr; }
    void setSerialNbr(unsigned short n) { mSerialNbr = n; }
    eCplServiceIDType getServiceID() const { return mServiceID; }
    void setServiceID(eCplServiceIDType id) { mServiceID = id; }

protected:
    void streamRefIn(const unsigned char*& q) {
        mRqstID = CCpiMessage::ExtractUInt16(q);
        mSerialNbr = CCpiMessage::ExtractUInt16(q);
        mServiceID = static_cast<eCplServiceIDType>(CCpiMessage::ExtractInt16(q));
    }
    void streamRefOut(unsigned char*& q) const {
        CCpiMessage::AppendWord(q, static_cast<short>(mRqstID));
        CCpiMessage::AppendWord(q, static_cast<short>(mSerialNbr));
        CCpiMessage::AppendWord(q, static_cast<short>(mServiceID));
    }

    unsigned short mRqstID = 0;
    unsigned short mSerialNbr = 0;
    eCplServiceIDType mServiceID = static_cast<eCplServiceIDType>(0);
};
