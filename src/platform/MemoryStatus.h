// The operating system's memory status.
#pragma once

namespace plat {

struct MemoryStatus {
    unsigned long long availPageFile;  // bytes that can still be committed
};

// False when the host does not tell.
bool globalMemoryStatus(MemoryStatus& status);

}  // namespace plat
