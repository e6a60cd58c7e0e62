// The router control server: the latency from an aux bus change to its
// "NY\tDJ" notification at 30 subscribed clients (one tally pass and one
// pass of the receive loop, as the server's threads run them), with the heap
// allocations made per notification; and the build of the QN reply of the
// 809 source names.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLRemoteAuxCtrl.h"
#include "ids/DeviceID.h"
#include "platform/Socket.h"

namespace {

struct Pair {
    plat::SocketHandle client = -1;
    plat::SocketHandle server = -1;
};

Pair makePair() {
    Pair p;
    plat::SocketHandle l = plat::socketStream();
    plat::SockAddrIn any{plat::kAfInet, 0, plat::inetAddr("127.0.0.1")};
    plat::bindSocket(l, any);
    plat::listenSocket(l, 4);
    plat::SockAddrIn bound{};
    plat::getSocketName(l, &bound);
    p.client = plat::socketStream();
    if (plat::connectSocket(p.client, bound) == 0)
        p.server = plat::acceptSocket(l, nullptr);
    plat::closeSocket(l);
    return p;
}

std::string framed(const std::string& text) {
    std::string body = "N0" + text;
    const int sum = CRCLMessage::checksum(static_cast<int>(body.size()), body.data()) & 0xFF;
    return "\x01" + body + CRCLMessage::byte2hex(static_cast<unsigned char>(sum))[0] +
           CRCLMessage::byte2hex(static_cast<unsigned char>(sum))[1] + "\x04";
}

class Rig {
public:
    explicit Rig(int clients) {
        for (int s = 0; s < 2; ++s)
            for (int d = 0; d < 96; ++d)
                mBuses[s][d] = std::make_unique<CFrFeatureAuxVVKBus>(
                    CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(d),
                              static_cast<eEMemLevel>(0)),
                    nullptr, s == 0 ? kSuite1 : kSuite2, true, nullptr);
        CRCLRemoteAuxCtrl::Frame f;
        f.auxBus = [this](unsigned short d, int s) { return mBuses[s][d].get(); };
        mpCtrl = CRCLRemoteAuxCtrl::create("RCLRemoteAuxCtrl", f, 1, "BenchCon", -1, 0, 20000, 0,
                                           "BenchRec", -1, 0, 20000);
        mpCtrl->init();
        for (int i = 0; i < clients; ++i) {
            Pair p = makePair();
            plat::SockAddrIn a{plat::kAfInet, 0, plat::hostToNet32(0x0A000001u + i)};
            mpCtrl->getReceiveServer().addClient(p.server, &a);
            mClients.push_back(p);
            const std::string sb = framed("SB\tDJ\t005F");
            plat::sendStream(p.client, sb.data(), static_cast<long>(sb.size()));
        }
        // Take the subscriptions and their acknowledges.
        for (int i = 0; i < 5; ++i)
            mpCtrl->getReceiveServer().servePass();
        drain();
    }
    ~Rig() {
        for (Pair& p : mClients)
            plat::closeSocket(p.client);
        CRCLRemoteAuxCtrl::destroy();
    }
    void drain() {
        char buf[4096];
        for (Pair& p : mClients)
            while (plat::waitReadable(p.client, 0) == 1 &&
                   plat::recvStream(p.client, buf, sizeof buf) > 0) {
            }
    }
    CRCLRemoteAuxCtrl& ctrl() { return *mpCtrl; }
    CFrFeatureAuxVVKBus& bus(int d) { return *mBuses[0][d]; }
    const std::vector<Pair>& clients() const { return mClients; }

private:
    std::unique_ptr<CFrFeatureAuxVVKBus> mBuses[2][96];
    CRCLRemoteAuxCtrl* mpCtrl;
    std::vector<Pair> mClients;
};

void BM_AuxChangeToNotification(benchmark::State& state) {
    Rig rig(static_cast<int>(state.range(0)));
    unsigned short source = 1;
    long allocations = 0;
    long notifications = 0;
    char buf[4096];
    for (auto _ : state) {
        source = static_cast<unsigned short>(source % 800 + 1);
        rig.bus(95).remAuxDeviceSetSource(source, true, 0, true);
        const long before = gAllocations.load();
        // The tally thread's pass: it sees the change and sends what is due.
        rig.ctrl().tallyPass();
        allocations += gAllocations.load() - before;
        // Every client has its notification.
        for (const Pair& p : rig.clients())
            if (plat::waitReadable(p.client, 1000) == 1 &&
                plat::recvStream(p.client, buf, sizeof buf) > 0)
                ++notifications;
    }
    state.counters["clients"] = static_cast<double>(rig.clients().size());
    state.counters["allocs/notification"] =
        notifications ? static_cast<double>(allocations) / static_cast<double>(notifications) : 0;
}
BENCHMARK(BM_AuxChangeToNotification)->Arg(30)->Unit(benchmark::kMicrosecond);

void BM_QNSourceNamesReply(benchmark::State& state) {
    Rig rig(1);
    const Pair& p = rig.clients()[0];
    const std::string qn = framed("QN\tS");
    char buf[65536];
    long bytes = 0;
    for (auto _ : state) {
        plat::sendStream(p.client, qn.data(), static_cast<long>(qn.size()));
        // The receive pass reads the request and builds and sends the reply.
        rig.ctrl().getReceiveServer().servePass();
        state.PauseTiming();
        std::string got;
        while (got.find("\x01N0NQ") == std::string::npos &&
               plat::waitReadable(p.client, 1000) == 1) {
            const long n = plat::recvStream(p.client, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, static_cast<size_t>(n));
        }
        while (got.find('\x04', got.find("\x01N0NQ")) == std::string::npos &&
               plat::waitReadable(p.client, 1000) == 1) {
            const long n = plat::recvStream(p.client, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, static_cast<size_t>(n));
        }
        bytes += static_cast<long>(got.size());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_QNSourceNamesReply)->Unit(benchmark::kMicrosecond);

}  // namespace
