// One tally pass of the Ethernet remote aux panels over 40 signed-on
// panels: what a pass costs, how many heap allocations it makes and how many
// datagrams it sends when no lamp changed (none), and when every panel's
// bus changes source each pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "AllocationCounter.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/KRemoteAuxCtrl.h"
#include "platform/Socket.h"

namespace {

// 40 Ethernet panels at 127.0.1.1 to 127.0.1.40, aux bus n for panel n.
class BenchFrame : public CKRemoteAuxFrameIF {
public:
    unsigned short busSource[96] = {};

    int panelOfAddress(const char* address) override {
        int last = 0;
        if (std::sscanf(address, "127.0.1.%d", &last) != 1 || last < 1 || last > 40)
            return -1;
        return last - 1;
    }
    bool readPanel(int, PanelConfig& config) override {
        config.configured = true;
        config.ifType = 1;
        config.online = true;
        return true;
    }
    void setOnline(int, bool) override {}
    unsigned short busOfButton(int panel, int) override {
        return static_cast<unsigned short>(panel);
    }
    unsigned short buttonSource(int, int entry) override {
        return static_cast<unsigned short>(entry);
    }
    unsigned short jsoSource(int, int entry) override { return static_cast<unsigned short>(entry); }
    int buttonOfSource(int, unsigned short source) override {
        return source >= 1 && source <= 64 ? source : 0;
    }
    void press(int, SuiteIDType, unsigned short, int, bool, int) override {}
    void release(int, SuiteIDType, int) override {}
    void jsoActivate(int, SuiteIDType, unsigned short, int, bool) override {}
    void jsoDeactivate(int, SuiteIDType, int) override {}
    void setBusHeld(int, SuiteIDType, bool) override {}
    bool readBus(int bus, SuiteIDType, bool, bool, BusView& view) override {
        view.source = busSource[bus];
        view.onAir = (busSource[bus] & 1) != 0;
        return true;
    }
    void sourceName(unsigned short source, SuiteIDType, char* out, std::size_t size) override {
        std::snprintf(out, size, "SRC%u", source);
    }
    bool auxBusName(int, SuiteIDType, char* out, std::size_t) override {
        out[0] = 0;
        return true;
    }
};

std::vector<unsigned char> signOnDatagram(uint32_t type) {
    std::vector<unsigned char> v;
    auto put16 = [&](unsigned x) {
        v.push_back(static_cast<unsigned char>(x >> 8));
        v.push_back(static_cast<unsigned char>(x));
    };
    const unsigned body = 8 + 10 + 40;
    v = {0, 2};
    put16(16);
    put16(0);
    put16(body);
    put16(0);
    put16(2 + 16 + body);
    put16(1), put16(1), put16(0), put16(1);
    put16(8209), put16(0), put16(0), put16(40), put16(20);
    put16(type >> 16), put16(type & 0xFFFF);
    for (int i = 0; i < 36; ++i)
        v.push_back(i < 32 ? 'P' * (i < 4) : 0);
    return v;
}

// The panels' datagrams go to a socket nobody reads: the kernel drops them
// once its buffer is full.
struct Rig {
    Rig() {
        mSink = plat::socketDatagram();
        plat::SockAddrIn a{plat::kAfInet, 0, plat::inetAddr("127.0.0.1")};
        plat::bindSocket(mSink, a);
        plat::SockAddrIn bound{};
        plat::getSocketName(mSink, &bound);
        auto frame = std::make_unique<BenchFrame>();
        mpFrame = frame.get();
        mpCtrl = std::make_unique<CKRemoteAuxCtrl>(std::move(frame), 0,
                                                   plat::netToHost16(bound.sin_port));
        mpCtrl->openSocket();
        for (int p = 0; p < 40; ++p) {
            char address[24];
            std::snprintf(address, sizeof address, "127.0.1.%d", p + 1);
            const auto d = signOnDatagram(p % 2 ? 231 : 230);
            mpCtrl->handleDatagram(d.data(), static_cast<long>(d.size()), plat::inetAddr(address));
        }
    }
    ~Rig() { plat::closeSocket(mSink); }
    plat::SocketHandle mSink;
    BenchFrame* mpFrame;
    std::unique_ptr<CKRemoteAuxCtrl> mpCtrl;
};

void BM_RemoteAuxTallyPassNoChange(benchmark::State& state) {
    Rig rig;
    rig.mpCtrl->generateTally();
    long allocations = 0;
    const unsigned long sentBefore = rig.mpCtrl->getDatagramsSent();
    for (auto _ : state) {
        const long before = gAllocations.load();
        rig.mpCtrl->generateTally();
        allocations += gAllocations.load() - before;
    }
    state.counters["active_panels"] = rig.mpCtrl->getActivePanels();
    state.counters["allocs_per_pass"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["datagrams_per_pass"] =
        static_cast<double>(rig.mpCtrl->getDatagramsSent() - sentBefore) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_RemoteAuxTallyPassNoChange);

void BM_RemoteAuxTallyPassEveryBusChanges(benchmark::State& state) {
    Rig rig;
    long allocations = 0;
    unsigned short source = 1;
    const unsigned long sentBefore = rig.mpCtrl->getDatagramsSent();
    for (auto _ : state) {
        source = static_cast<unsigned short>(source % 64 + 1);
        for (unsigned short& s : rig.mpFrame->busSource)
            s = source;
        const long before = gAllocations.load();
        rig.mpCtrl->generateTally();
        allocations += gAllocations.load() - before;
    }
    state.counters["allocs_per_pass"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["datagrams_per_pass"] =
        static_cast<double>(rig.mpCtrl->getDatagramsSent() - sentBefore) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_RemoteAuxTallyPassEveryBusChanges);

}  // namespace
