#include "fileops/FileOpsJob.h"

CFileOpsJob::CFileOpsJob() : CListItem(kLIDFileOpsJobs) {}

CListItem& CFileOpsJob::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CFileOpsJob::clone() const {
    return new CFileOpsJob();
}

unsigned long CFileOpsJob::getDataSize() const {
    return 0;
}

unsigned long CFileOpsJob::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CFileOpsJob::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}
