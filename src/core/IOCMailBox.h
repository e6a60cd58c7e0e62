// CIOCMailBox: the receiver of internal frame messages. An object map
// registers a mailbox under a device identifier; mail for that identifier
// reaches its processMsg. The defaults report that nothing is defined and
// mark the message as not handled.
#pragma once

#include "api/cpi/MailBoxIF.h"
#include "core/FrameMsg.h"

class CIOCMailBox : public CMailBoxIF {
public:
    ~CIOCMailBox() override {}
    virtual eIOCReturnType deliver(CFrameMsg& msg);
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void takeMail(CFrameMsg& msg) final;
};
