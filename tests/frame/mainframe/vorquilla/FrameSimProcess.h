// Drives the built simulator for the whole-program tests: started in a
// temporary frame disk with its standard input and output on pipes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "frame/mainframe/vorquilla/SimProcess.h"

namespace framesim {

class FrameSim : public SimProcess {
public:
    // env: extra environment variables of the simulator.
    explicit FrameSim(const std::string& disk, const std::vector<std::string>& args = {},
                      const std::vector<std::pair<std::string, std::string>>& env = {})
#ifdef VFRAME_SIM_PATH
        : SimProcess(VFRAME_SIM_PATH, disk, args, env){}
#else
    {
        (void)disk;
        (void)args;
        (void)env;
    }
#endif
          void send(const std::string& line) {
        ASSERT_TRUE(sendLine(line));
    }
};

// A whole-program test in its own temporary frame disk, skipped where the
// build has no simulator.
class FrameSimDiskTest : public testing::Test {
protected:
    explicit FrameSimDiskTest(const char* prefix = "vframe-sim") : mPrefix(prefix) {}
    void SetUp() override {
#ifndef VFRAME_SIM_PATH
        GTEST_SKIP() << "the simulator is not part of this build";
#endif
        std::string tmpl = "/tmp/" + mPrefix + "-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        mDisk = tmpl;
        writeFpgaFiles(mDisk);
    }
    // The frame's FPGA configuration files, so that its boards come up
    // configured; the simulated boards take any data.
    static void writeFpgaFiles(const std::string& disk) {
        const std::filesystem::path dir =
            std::filesystem::path(disk) / "V_FRAME" / "boot1" / "FPGA";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        for (const char* name :
             {"vrq_sync_a.000", "vrq_sync_b.000", "vrq_vp_a.000", "vrq_mix_a.000",
              "vrq_dpram_a.000", "vrq_deint_a.000", "vrq_xform_a.000", "vrq_recur_a.000",
              "vrq_sharc_a.ldr", "vrq_aux_a.000", "vrq_scal_a.000"}) {
            FILE* file = std::fopen((dir / name).c_str(), "wb");
            if (file) {
                std::fputs("configuration", file);
                std::fclose(file);
            }
        }
    }
    void TearDown() override {
        std::error_code ec;
        if (!mDisk.empty())
            std::filesystem::remove_all(mDisk, ec);
    }
    std::string mDisk;

private:
    std::string mPrefix;
};

}  // namespace framesim
