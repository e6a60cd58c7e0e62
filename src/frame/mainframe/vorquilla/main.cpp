#include "frame/mainframe/vorquilla/FrameStartUp.h"
#include "platform/CodePages.h"
#include "platform/HeapPages.h"

int main(int argc, char** argv) {
    plat::startOnHugePageHeap(argv);
    plat::putCodeOnHugePages();
    return frameMain(argc, argv, reinterpret_cast<const void*>(&frameMain));
}
