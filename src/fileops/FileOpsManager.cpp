#include "fileops/FileOpsManager.h"

#include "frame/mainframe/vorquilla/vframe.h"

CFileOpsManager* CFileOpsManager::getInstance() {
    static CFileOpsManager* sInstance = new CFileOpsManager();
    return sInstance;
}

void CFileOpsManager::setSwitcherFullyOperational() {
    if (mSwitcherFullyOperational.exchange(true))
        return;
    CVirtualFrame::setFullyOperational();
}
