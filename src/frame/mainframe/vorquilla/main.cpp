#include "frame/mainframe/vorquilla/FrameStartUp.h"

int main(int argc, char** argv) {
    return frameMain(argc, argv, reinterpret_cast<const void*>(&frameMain));
}
