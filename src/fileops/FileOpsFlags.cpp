#include "fileops/FileOpsFlags.h"
