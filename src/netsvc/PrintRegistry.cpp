#include "netsvc/PrintRegistry.h"

PrintRegistry* PrintRegistry::getPrintRegistry() {
    static PrintRegistry sInstance;
    return &sInstance;
}
