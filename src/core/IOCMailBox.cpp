/*
 * Fallback answers for mailboxes plus the fixed wrapper takeMail, which runs the virtual
 * processMsg and stores its answer in the message as the delivery reply.
 */
#include "core/IOCMailBox.h"

#include <cstdio>

#include "runtime/ReportLine.h"

eIOCReturnType CIOCMailBox::deliver(CFrameMsg& msg) {
    reportLine(kReportError, "ERROR: CIOCMailBox::deliver() called with no defined ops\n");
    msg.setOperationSuccess(false);
    return kIOCDeliverOpNotSupported;
}

eIOCReturnType CIOCMailBox::processMsg(CFrameMsg& msg) {
    reportLine(kReportError, "ERROR: CIOCMailBox::processMsg() called with no defined ops\n");
    msg.setOperationSuccess(false);
    return kIOCDeliverOpNotSupported;
}

void CIOCMailBox::takeMail(CFrameMsg& msg) {
    const eIOCReturnType answer = processMsg(msg);
    // An override may return one of these without touching the success flag, so it is cleared
    // here; with other answers the flag stays as processMsg left it.
    if (answer == kIOCDeliverOpNotSupported || answer == kIOCProcessMsgOpNotSupported ||
        answer == kIOCOpTypeNotSupported) {
        msg.setOperationSuccess(false);
    }
    msg.setDeliveryReply(answer);
}
