// The built simulator, for the benchmarks that start it as its own process.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench_sim {

// VFRAME_SIM when set, else the simulator beside the benchmark's folder.
inline std::string simulatorPath() {
    if (const char* env = std::getenv("VFRAME_SIM"))
        return env;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "vframe_sim").string();
}

}  // namespace bench_sim
