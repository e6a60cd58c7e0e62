// One field of peripheral bus 2 traffic: 24 devices on 8 ports, each asking
// a learn, a recall and triggers, merged per port and sent at the bank
// switch. The commands go to a line that only counts bytes.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "extctl/PBus2Protocol.h"

namespace {

// Takes the place of the serial line for all ports at once. The data is dropped and only its size
// added up, so the total covers the whole bus.
class CountingLine : public CPBus2LineIF {
public:
    void write(const char*, unsigned long size) override { bytes += size; }
    unsigned long bytes = 0;
};

void BM_PBus2FieldMergeAndSwitch(benchmark::State& state) {
    constexpr int kPorts = CPBus2Protocol::kNumProtocols;
    constexpr int kDevicesPerPort = 3;
    std::unique_ptr<CPBus2Protocol> ports[kPorts];
    CountingLine line;
    for (int p = 0; p < kPorts; ++p) {
        ports[p] = std::make_unique<CPBus2Protocol>(p);
        ports[p]->setLine(&line);
    }
    unsigned short reg = 0;
    long allocations = 0;
    for (auto _ : state) {
        const long before = gAllocations.load();
        for (int p = 0; p < kPorts; ++p) {
            for (int d = 0; d < kDevicesPerPort; ++d) {
                // Gives each device an address of its own across the bus: device 1 on port 2 gets
                // 2 * 3 + 1 = 7.
                const unsigned short address = static_cast<unsigned short>(p * kDevicesPerPort + d);
                ports[p]->learn(address, reg);
                // The recall names the register after the learned one, so the two requests of a
                // device differ.
                ports[p]->recall(address, static_cast<unsigned short>(reg + 1));
                // Two triggers per device, 0 to 2 and 15, give the port something to merge.
                ports[p]->trigger(address, static_cast<unsigned short>(d));
                ports[p]->trigger(address, 15);
            }
        }
        // The ports are serviced only after all requests are in, since merging needs the whole
        // field's requests before anything is sent.
        for (auto& port : ports)
            port->servicePass();
        allocations += gAllocations.load() - before;
        // Adding 2 and masking leaves reg even, so learns use even registers and recalls odd ones,
        // and the mask keeps the number in range.
        reg = static_cast<unsigned short>((reg + 2) & CPBus2Protocol::kRegisterDigits);
    }
    state.counters["allocs/field"] = benchmark::Counter(static_cast<double>(allocations) /
                                                        static_cast<double>(state.iterations()));
    state.counters["bytes/field"] = benchmark::Counter(static_cast<double>(line.bytes) /
                                                       static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PBus2FieldMergeAndSwitch);

}  // namespace
