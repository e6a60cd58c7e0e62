/*
 * Defines the one object through which the current file job's classification is shared.
 */
#include "fileops/xml/FileOpsSystemInfo.h"

CFileOpsSystemInfo gFileOpsSystemInfo;
