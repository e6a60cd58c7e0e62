#include "netsvc/Lanverra.h"

#include "runtime/MainFrameThreads.h"

CLanverra::CLanverra()
    : CThread(pkLanverraThreadName, kLanverraPriority, 0, 100000), mQuit(false, true, nullptr) {}

CLanverra::~CLanverra() {
    stop();
}

void CLanverra::run() {
    // The requests it answers come with the network configuration service;
    // until then it only waits to be stopped.
    while (!mQuit.lock(-1)) {
    }
}
