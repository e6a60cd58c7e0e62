#include "frame/mainframe/vorquilla/FrameStartUp.h"
#include "platform/HeapPages.h"

int main(int argc, char** argv) {
    plat::startOnHugePageHeap(argv);
    return frameMain(argc, argv, reinterpret_cast<const void*>(&frameMain));
}
