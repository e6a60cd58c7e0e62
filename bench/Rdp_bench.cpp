// Round trips over loopback through the reliable datagram connection: a
// panel (client role) writes a block and the frame (server role) takes it
// (its DATA and the frame's ACK), or echoes it back; beside them, a bare UDP
// echo of the same block as the reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "panellink/RDPConn.h"
#include "platform/Socket.h"

namespace {

plat::SocketHandle bindUdp(uint16_t port) {
    plat::SocketHandle s = plat::socketDatagram();
    plat::SockAddrIn a{plat::kAfInet, plat::hostToNet16(port), plat::inetAddr("127.0.0.1")};
    if (s != plat::kInvalidSocket && plat::bindSocket(s, a) != 0) {
        plat::closeSocket(s);
        return plat::kInvalidSocket;
    }
    return s;
}

// An even port whose pair is free just now.
uint16_t freeUdpPair() {
    for (int i = 0; i < 500; ++i) {
        plat::SocketHandle probe = bindUdp(0);
        plat::SockAddrIn a{};
        plat::getSocketName(probe, &a);
        plat::closeSocket(probe);
        uint16_t n = static_cast<uint16_t>(plat::netToHost16(a.sin_port) & ~1u);
        if (n < 1024 || n == 65534) {
            continue;
        }
        plat::SocketHandle e = bindUdp(n), o = bindUdp(static_cast<uint16_t>(n + 1));
        bool ok = e != plat::kInvalidSocket && o != plat::kInvalidSocket;
        if (e != plat::kInvalidSocket)
            plat::closeSocket(e);
        if (o != plat::kInvalidSocket)
            plat::closeSocket(o);
        if (ok) {
            return n;
        }
    }
    return 0;
}

bool openOn(CRDPConn& c, uint16_t* port) {
    for (int i = 0; i < 20; ++i) {
        *port = freeUdpPair();
        if (*port && c.setLocalPortNumber(*port) == 0 && c.open() == 0) {
            return true;
        }
    }
    return false;
}

// One panel and the frame, which takes everything it sends and, as an echo,
// writes it back.
struct Link {
    explicit Link(bool echoBack = true) : echoBack(echoBack) {}
    const bool echoBack;
    CRDPConn frame{true};
    CRDPConn panel{false};
    std::atomic<bool> stop{false};
    std::thread echo;

    bool start() {
        uint16_t framePort = 0, panelPort = 0;
        frame.setRecvTimeout(100);
        frame.setSendTimeout(500);
        panel.setRecvTimeout(1000);
        panel.setSendTimeout(500);
        // The frame learns the panel's port pair first, then the reverse.
        if (!openOn(panel, &panelPort) ||
            frame.setDestinationInetAddr("127.0.0.1", panelPort) != 0 ||
            !openOn(frame, &framePort) ||
            panel.setDestinationInetAddr("127.0.0.1", framePort) != 0) {
            return false;
        }
        echo = std::thread([this] {
            unsigned char buf[kRdpMaxPayload];
            while (!stop.load()) {
                long n = frame.read(buf, sizeof buf, nullptr);
                if (n > 0 && echoBack) {
                    frame.write(buf, n);
                }
            }
        });
        return true;
    }
    ~Link() {
        stop = true;
        if (echo.joinable()) {
            echo.join();
        }
    }
};

void BM_RdpRoundTrip(benchmark::State& state) {
    auto link = std::make_unique<Link>();
    if (!link->start()) {
        state.SkipWithError("no loopback port pair");
        return;
    }
    unsigned char block[64];
    std::memset(block, 0x5A, sizeof block);
    unsigned char back[kRdpMaxPayload];
    for (auto _ : state) {
        if (link->panel.write(block, sizeof block) != sizeof block) {
            state.SkipWithError("write failed");
            break;
        }
        long n;
        do {
            n = link->panel.read(back, sizeof back, nullptr);
        } while (n == 0 || n == -5);
        if (n != sizeof block) {
            state.SkipWithError("read failed");
            break;
        }
    }
    state.counters["round_trips/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Voluntary context switches of the process so far: each is a thread that
// went to sleep waiting for a datagram.
long sleepsSoFar() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
}

// A bare UDP exchange on loopback. As an echo, one socket answers every
// datagram to its sender. As the four-way exchange, the least any
// implementation of the protocol does for one round trip on the wire: the
// panel's DATA, the frame's ACK and its DATA back, the panel's ACK, each a
// datagram of the same size as the connection's, by plain blocking system
// calls (four sends, four receives; the echo's two and two).
struct UdpExchange {
    explicit UdpExchange(bool fourWay) : fourWay(fourWay) {}
    const bool fourWay;
    plat::SocketHandle server = bindUdp(0);
    plat::SocketHandle client = bindUdp(0);
    plat::SockAddrIn to{};
    std::thread echo;
    unsigned char ack[kRdpHeaderSize] = {0, 2, 0, 0};

    bool start() {
        if (server == plat::kInvalidSocket || client == plat::kInvalidSocket ||
            plat::getSocketName(server, &to) != 0) {
            return false;
        }
        echo = std::thread([this] {
            unsigned char buf[kRdpMaxDatagram];
            for (;;) {
                plat::SockAddrIn from{};
                long n = plat::recvFrom(server, buf, sizeof buf, &from);
                if (n <= 0) {
                    return;  // closed
                }
                if (fourWay) {
                    if (n == kRdpHeaderSize) {
                        continue;  // the panel's ACK
                    }
                    plat::sendTo(server, ack, sizeof ack, from);
                }
                plat::sendTo(server, buf, n, from);
            }
        });
        return true;
    }
    bool roundTrip(unsigned char* block, long size) {
        unsigned char back[kRdpMaxDatagram];
        if (!fourWay) {
            return plat::sendTo(client, block, size, to) == size &&
                   plat::recvFrom(client, back, sizeof back, nullptr) == size;
        }
        return plat::sendTo(client, block, size, to) == size &&
               plat::recvFrom(client, back, sizeof back, nullptr) == kRdpHeaderSize &&
               plat::recvFrom(client, back, sizeof back, nullptr) == size &&
               plat::sendTo(client, ack, sizeof ack, to) == kRdpHeaderSize;
    }
    ~UdpExchange() {
        plat::closeSocket(server);  // wakes the echo thread
        if (echo.joinable()) {
            echo.join();
        }
        plat::closeSocket(client);
    }
};
struct UdpEcho : UdpExchange {
    UdpEcho() : UdpExchange(false) {}
};
struct UdpFourWay : UdpExchange {
    UdpFourWay() : UdpExchange(true) {}
};

void BM_UdpEchoRoundTrip(benchmark::State& state) {
    UdpEcho echo;
    if (!echo.start()) {
        state.SkipWithError("no loopback socket");
        return;
    }
    unsigned char block[kRdpHeaderSize + 64];
    std::memset(block, 0x5A, sizeof block);
    for (auto _ : state) {
        if (!echo.roundTrip(block, sizeof block)) {
            state.SkipWithError("echo failed");
            break;
        }
    }
}
BENCHMARK(BM_UdpEchoRoundTrip)->UseRealTime();

double median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The connection beside the bare echo, in interleaved blocks of round trips,
// so all see the same load; each figure is the median over blocks of a block
// to the echo block beside it (the mean of a block swings with whatever else
// has the cores, the median of neighbours much less).
// - data_ack_ratio: one write, the panel's DATA and the frame's ACK, two
//   datagrams like the echo's request and reply.
// - ratio: a request and its reply through the connection, the frame echoing
//   the block: DATA, ACK, DATA back, ACK, four datagrams. ratio_of_means and
//   ratio_best (the fastest blocks) are kept beside it.
// - floor_ratio: the bare four-datagram exchange, what the protocol's own
//   datagrams cost for a request and reply, and rdp_to_floor the connection
//   to that exchange: what is left to the implementation.
void BM_RdpToUdpEchoRatio(benchmark::State& state) {
    auto link = std::make_unique<Link>();
    auto sink = std::make_unique<Link>(false);
    UdpEcho echo;
    UdpFourWay floor;
    if (!link->start() || !sink->start() || !echo.start() || !floor.start()) {
        state.SkipWithError("no loopback port pair");
        return;
    }
    unsigned char block[kRdpHeaderSize + 64];
    std::memset(block, 0x5A, sizeof block);
    unsigned char back[kRdpMaxPayload];
    using Clock = std::chrono::steady_clock;
    constexpr int kBlock = 20;
    Clock::duration rdpTime{}, udpTime{};
    Clock::duration rdpBest = Clock::duration::max(), udpBest = Clock::duration::max();
    std::vector<double> rdpToUdp, floorToUdp, rdpToFloor, dataAckToUdp;
    long trips = 0;
    long udpSleeps = 0, rdpSleeps = 0, floorSleeps = 0, dataAckSleeps = 0;
    for (auto _ : state) {
        const long s0 = sleepsSoFar();
        auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) {
            echo.roundTrip(block, sizeof block);
        }
        auto t1 = Clock::now();
        const long s1 = sleepsSoFar();
        for (int i = 0; i < kBlock; ++i) {
            link->panel.write(block, 64);
            long n;
            do {
                n = link->panel.read(back, sizeof back, nullptr);
            } while (n == 0 || n == -5);
        }
        auto t2 = Clock::now();
        const long s2 = sleepsSoFar();
        for (int i = 0; i < kBlock; ++i) {
            floor.roundTrip(block, sizeof block);
        }
        auto t3 = Clock::now();
        const long s3 = sleepsSoFar();
        for (int i = 0; i < kBlock; ++i) {
            sink->panel.write(block, 64);
        }
        auto t4 = Clock::now();
        dataAckSleeps += sleepsSoFar() - s3;
        floorSleeps += s3 - s2;
        udpSleeps += s1 - s0;
        rdpSleeps += s2 - s1;
        udpTime += t1 - t0;
        rdpTime += t2 - t1;
        udpBest = std::min(udpBest, t1 - t0);
        rdpBest = std::min(rdpBest, t2 - t1);
        const double u = std::chrono::duration<double>(t1 - t0).count();
        const double r = std::chrono::duration<double>(t2 - t1).count();
        const double f = std::chrono::duration<double>(t3 - t2).count();
        const double d = std::chrono::duration<double>(t4 - t3).count();
        rdpToUdp.push_back(r / u);
        floorToUdp.push_back(f / u);
        rdpToFloor.push_back(r / f);
        dataAckToUdp.push_back(d / u);
        trips += kBlock;
    }
    auto us = [](Clock::duration d, long n) {
        return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(n);
    };
    auto perTrip = [&](long n) { return static_cast<double>(n) / static_cast<double>(trips); };
    state.counters["udp_us"] = us(udpTime, trips);
    state.counters["rdp_us"] = us(rdpTime, trips);
    state.counters["data_ack_ratio"] = median(dataAckToUdp);
    state.counters["ratio"] = median(rdpToUdp);
    state.counters["ratio_of_means"] = us(rdpTime, trips) / us(udpTime, trips);
    state.counters["ratio_best"] = us(rdpBest, kBlock) / us(udpBest, kBlock);
    state.counters["floor_ratio"] = median(floorToUdp);
    state.counters["rdp_to_floor"] = median(rdpToFloor);
    state.counters["udp_sleeps"] = perTrip(udpSleeps);
    state.counters["rdp_sleeps"] = perTrip(rdpSleeps);
    state.counters["floor_sleeps"] = perTrip(floorSleeps);
    state.counters["data_ack_sleeps"] = perTrip(dataAckSleeps);
}
BENCHMARK(BM_RdpToUdpEchoRatio)->UseRealTime();

// One connection, and twenty connections served side by side.
BENCHMARK(BM_RdpRoundTrip)->Threads(1)->UseRealTime();
BENCHMARK(BM_RdpRoundTrip)->Threads(20)->UseRealTime();

}  // namespace
