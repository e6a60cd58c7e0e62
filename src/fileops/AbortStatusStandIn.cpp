// Stands in for the disk status report of an aborted request until the
// disk status reporting is built; it reports nothing.
#include "fileops/FileOpsManager.h"

void CFileOpsManager::setStatusOnAbort(eFileTypes, short, SuiteIDType) {}
