// CIOCMailBox: the receiver of internal frame messages. An object map
// registers a mailbox under a device identifier; mail for that identifier
// reaches its processMsg. The defaults report that nothing is defined and
// mark the message as not handled.
#pragma once

#include "core/FrameMsg.h"

class CIOCMailBox {
public:
    virtual ~CIOCMailBox() {}
    virtual eIOCReturnType deliver(CFrameMsg& msg);
    virtual eIOCReturnType processMsg(CFrameMsg& msg);
};
