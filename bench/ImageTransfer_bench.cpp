// The HAL's register-image transfer pass per field, over every image a large
// frame holds (171, at their real sizes), each bound to a plain-memory
// register block: clean (nothing changed since the last field) and all dirty
// (every word changed), by programmed I/O and with DMA on.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/IDTdmaControl.h"

namespace {

// One image to create: its name, its size in bytes (two per register word) and whether it is
// created for DMA.
struct ImageRow {
    std::string name;
    unsigned size;
    bool dma;
};

// The rows add up to 171: 5 single images, 16 for each of eight slots (128), 18 for ME-91, then 4,
// 8 and 8 from the last three loops.
std::vector<ImageRow> frameImages() {
    static const char* kSlots[9] = {"ME-A1", "ME-A2", "ME-B1", "ME-B2", "ME-91",
                                    "ME-C1", "ME-C2", "ME-D1", "ME-D2"};
    std::vector<ImageRow> rows = {{"XptImage", 576, false},
                                  {"BackgroundGenImage", 96, false},
                                  {"TestGen1Image", 22, false},
                                  {"TestGen2Image", 22, false},
                                  {"ImageStore", 3328, true}};
    for (int me = 0; me < 9; ++me) {
        std::string slot = kSlots[me];
        // The fifth slot has no DPRam image and gets three others in its place, which is why it
        // has 18 rows and not 16.
        if (me == 4) {
            rows.push_back({"ME-91_AuxMixer", 728, true});
            rows.push_back({"ME-91_AuxMxrWipe", 560, true});
            rows.push_back({"ME-92_MuViewer", 240, false});
        } else {
            rows.push_back({slot + "_DPRam", 2984, true});
        }
        rows.push_back({slot + "_VorqMixer", 728, true});
        rows.push_back({slot + "_VorqMxrWipe", 560, true});
        rows.push_back({slot + "_VorqMuView", 240, false});
        for (int vp = 1; vp <= 3; ++vp) {
            std::string n = std::to_string(vp);
            rows.push_back({slot + "_VorqMeVP" + n, 1220, true});
            rows.push_back({slot + "_VorqVPwipe" + n, 448, true});
            rows.push_back({slot + "_VorqVPresizer" + n, 512, true});
            rows.push_back({slot + "_VorqVPKeyStore" + n, 32, true});
        }
    }
    for (int me : {0, 2, 5, 7})
        rows.push_back({"MEXptImage_" + std::to_string(me), 288, true});
    static const char* kOut[4] = {"Out1-16", "Out17-32", "Out33-48", "Out49-64"};
    for (const char* board : kOut)
        for (const char* fpga : {"Aux1", "Aux2"})
            rows.push_back({std::string(board) + fpga, 432, true});
    for (int b = 0; b < 8; ++b)
        rows.push_back({"ScalerAuxIO_" + std::to_string(b), 752, true});
    return rows;
}

// Registers every image and keeps hardware, memory and words in step: index i means the same image
// in all three.
struct Frame {
    CIDTdmaControl control;
    // The blocks standing in for registers. When the outer vector grows, the inner ones are moved
    // and keep their storage, so the pointers already handed out stay valid.
    std::vector<std::vector<uint16_t>> hardware;
    std::vector<uint16_t*> memory;
    std::vector<unsigned> words;
    uint16_t stamp = 0;

    Frame() {
        // The services are given the address of a member, so this object has to outlive every
        // transfer.
        CFPGA_IOServices::DMAControlSet(&control);
        for (const ImageRow& row : frameImages()) {
            CFPGA_IOServices::createTransferImage(row.name.c_str(), row.size, nullptr,
                                                  kAfterVerticalBlanking, row.dma);
            // Sizes are in bytes and the registers 16 bits wide: 576 bytes make 288 words, 22
            // bytes make 11.
            hardware.emplace_back(row.size / 2);
            CFPGA_IOServices::setTransferImageAttributes(row.name.c_str(), hardware.back().data(),
                                                         true);
            // Kept so that dirtyAll can write to the images without looking each one up by name.
            memory.push_back(CFPGA_IOServices::imageGet(row.name.c_str())->memory);
            words.push_back(row.size / 2);
        }
        // A first pass outside any timing sends what creating the images left pending, so that a
        // clean run has nothing to send.
        CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    }
    // Each call raises every word by one, so none equals its value from the call before: word 3
    // holds 4 at stamp 1 and 5 at stamp 2. Wrapping from 65535 to 0 is still a change.
    void dirtyAll() {
        ++stamp;
        for (size_t i = 0; i < memory.size(); ++i)
            for (unsigned w = 0; w < words[i]; ++w)
                memory[i][w] = static_cast<uint16_t>(stamp + w);
    }
};

// The images are registered process-wide by name, so the four benchmarks share one Frame, built on
// first use and never deleted.
Frame& frame() {
    static Frame* sFrame = new Frame();
    return *sFrame;
}

void run(benchmark::State& state, bool dma, bool dirty) {
    Frame& f = frame();
    // Set on every run, because the shared Frame and its services carry the previous benchmark's
    // choice over.
    CFPGA_IOServices::imageTransferViaDMAEnableSet(kAfterVerticalBlanking, dma);
    for (auto _ : state) {
        if (dirty) {
            // Filling the images is kept off the clock; only the transfer is measured.
            state.PauseTiming();
            f.dirtyAll();
            state.ResumeTiming();
        }
        CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    }
    state.counters["images"] = static_cast<double>(f.memory.size());
    state.counters["words"] = static_cast<double>(CFPGA_IOServices::getRegXfrCount());
}

void BM_TransferPIOClean(benchmark::State& state) {
    run(state, false, false);
}
void BM_TransferPIOAllDirty(benchmark::State& state) {
    run(state, false, true);
}
void BM_TransferDMAClean(benchmark::State& state) {
    run(state, true, false);
}
void BM_TransferDMAAllDirty(benchmark::State& state) {
    run(state, true, true);
}

}  // namespace

BENCHMARK(BM_TransferPIOClean);
BENCHMARK(BM_TransferPIOAllDirty);
BENCHMARK(BM_TransferDMAClean);
BENCHMARK(BM_TransferDMAAllDirty);
