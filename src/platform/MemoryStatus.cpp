#include "platform/MemoryStatus.h"

#include <sys/sysinfo.h>

namespace plat {

bool globalMemoryStatus(MemoryStatus& status) {
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return false;
    // Free memory and free swap together are what a commit can still take.
    status.availPageFile =
        (static_cast<unsigned long long>(info.freeram) + info.freeswap) * info.mem_unit;
    return true;
}

}  // namespace plat
