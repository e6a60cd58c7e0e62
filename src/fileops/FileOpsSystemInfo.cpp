/*
 * Holds the single program-wide instance, which has static storage duration.
 */
#include "fileops/FileOpsSystemInfo.h"

CFileOpsSystemInfo gFileOpsSystemInfo;
