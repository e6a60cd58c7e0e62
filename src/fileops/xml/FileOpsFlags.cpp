#include "fileops/xml/FileOpsFlags.h"
