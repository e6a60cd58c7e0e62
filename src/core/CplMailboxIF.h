// CCplMailboxIF: a CPL chain link that also carries frame mail.
#pragma once

#include "api/cpi/SysCPLIF.h"

class CFrameMsg;

class CCplMailboxIF : public CSysCPLIF {
public:
    ~CCplMailboxIF() override {}
    // 1 when a mailbox here or further down took the message.
    virtual int deliverMail(CFrameMsg& msg, CtrlSurfaceIndex surface, CDebugLogCPL* log) = 0;
    // Every registered mailbox of this link and, by the link's own rule, of
    // the links after it.
    virtual void broadcastMail(CFrameMsg& msg, CDebugLogCPL* log) = 0;
    // A message addressed to the link itself.
    virtual int processMail(CFrameMsg& msg) = 0;
};
