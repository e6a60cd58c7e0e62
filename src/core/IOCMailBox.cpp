#include "core/IOCMailBox.h"

#include <cstdio>

eIOCReturnType CIOCMailBox::deliver(CFrameMsg& msg) {
    std::printf("ERROR: CIOCMailBox::deliver() called with no defined ops\n");
    msg.setOperationSuccess(false);
    return kIOCDeliverOpNotSupported;
}

eIOCReturnType CIOCMailBox::processMsg(CFrameMsg& msg) {
    std::printf("ERROR: CIOCMailBox::processMsg() called with no defined ops\n");
    msg.setOperationSuccess(false);
    return kIOCDeliverOpNotSupported;
}
