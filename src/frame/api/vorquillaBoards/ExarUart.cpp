#include "frame/api/vorquillaBoards/ExarUart.h"

namespace {
// The simulated UART's register window: eight ports of 0x400 bytes.
unsigned char gSimUartWindow[0x2000];
}  // namespace

CExarUart::CExarUart() : mpBar(gSimUartWindow), mpIntStatus(gSimUartWindow), mPortModes(0) {}

void CExarUart::setPortMode(unsigned char port, eUartPortModes mode) {
    if (port >= kPortCount)
        return;
    unsigned shift = 2u * port;
    unsigned old = mPortModes.load();
    unsigned next;
    do {
        next = (old & ~(3u << shift)) | ((static_cast<unsigned>(mode) & 3u) << shift);
    } while (!mPortModes.compare_exchange_weak(old, next));
}

CExarUart::eUartPortModes CExarUart::getPortMode(unsigned char port) const {
    if (port >= kPortCount)
        return kUartModeDisabled;
    return static_cast<eUartPortModes>((mPortModes.load() >> (2u * port)) & 3u);
}

CExarUart* CExarUart::getInstance() {
    static CExarUart* sInstance = [] {
        CExarUart* uart = new CExarUart();
        CUartPortModeIF::setInstance(uart);
        return uart;
    }();
    return sInstance;
}
