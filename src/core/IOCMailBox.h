// CIOCMailBox: the receiver of internal frame messages. The object map hands
// mail to processMsg.
#pragma once

#include "core/FrameMsg.h"

class CIOCMailBox {
public:
    virtual ~CIOCMailBox() {}
    virtual eIOCReturnType deliver(CFrameMsg&) { return kIOCDeliverOpNotSupported; }
    virtual eIOCReturnType processMsg(CFrameMsg&) { return kIOCProcessMsgOpNotSupported; }
};
