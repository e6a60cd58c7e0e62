// What an object map needs of a receiver of frame messages. The frame
// core's mailboxes implement it; the map only holds and calls them.
#pragma once

#include "api/cpi/IOCReturnType.h"

class CFrameMsg;

class CMailBoxIF {
public:
    virtual ~CMailBoxIF() = default;
    virtual eIOCReturnType processMsg(CFrameMsg& msg) = 0;
    // Mail addressed to this receiver: processed, and marked as failed when
    // the receiver does not serve it.
    virtual void takeMail(CFrameMsg& msg) = 0;
};
