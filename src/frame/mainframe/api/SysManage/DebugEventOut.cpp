#include "frame/mainframe/api/SysManage/DebugEventOut.h"

CDebugEventOut* CDebugEventOut::create() {
    static CDebugEventOut* sInstance = new CDebugEventOut();
    return sInstance;
}

void CDebugEventOut::initMenu() {
    // The event menu's entries come with the debug events themselves.
    mMenuCreated = true;
}
