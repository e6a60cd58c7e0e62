// A scripted panel for the reliable datagram tests: a raw UDP socket pair on
// loopback that sends hand-made datagrams and reads what the connection under
// test sends, so every header byte can be checked.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Socket.h"

namespace rdptest {

constexpr int32_t kWaitMs = 5000;  // generous bound for anything that must arrive

inline plat::SockAddrIn loopback(uint16_t port, char const* ip = "127.0.0.1") {
    return plat::SockAddrIn{plat::kAfInet, plat::hostToNet16(port), plat::inetAddr(ip)};
}

inline plat::SocketHandle bindUdp(uint16_t port, char const* ip = "127.0.0.1") {
    plat::SocketHandle s = plat::socketDatagram();
    if (s == plat::kInvalidSocket) {
        return s;
    }
    if (plat::bindSocket(s, loopback(port, ip)) != 0) {
        plat::closeSocket(s);
        return plat::kInvalidSocket;
    }
    return s;
}

// An even port N with N and N+1 free just now (the host picks from its
// ephemeral range, so parallel tests do not collide).
inline uint16_t freeUdpPair(char const* ip = "127.0.0.1") {
    for (int i = 0; i < 500; ++i) {
        plat::SocketHandle probe = bindUdp(0, ip);
        plat::SockAddrIn a{};
        plat::getSocketName(probe, &a);
        plat::closeSocket(probe);
        uint16_t n = static_cast<uint16_t>(plat::netToHost16(a.sin_port) & ~1u);
        if (n < 1024 || n == 65534) {
            continue;
        }
        plat::SocketHandle even = bindUdp(n, ip);
        plat::SocketHandle odd = bindUdp(static_cast<uint16_t>(n + 1), ip);
        bool ok = even != plat::kInvalidSocket && odd != plat::kInvalidSocket;
        if (even != plat::kInvalidSocket) {
            plat::closeSocket(even);
        }
        if (odd != plat::kInvalidSocket) {
            plat::closeSocket(odd);
        }
        if (ok) {
            return n;
        }
    }
    return 0;
}

struct Datagram {
    std::vector<unsigned char> bytes;
    plat::SockAddrIn from{};
    uint16_t token() const { return bytes.size() >= 2 ? uint16_t(bytes[0] << 8 | bytes[1]) : 0; }
    uint16_t seq() const { return bytes.size() >= 4 ? uint16_t(bytes[2] << 8 | bytes[3]) : 0; }
    size_t payloadSize() const { return bytes.size() >= 4 ? bytes.size() - 4 : 0; }
    uint16_t fromPort() const { return plat::netToHost16(from.sin_port); }
};

inline std::vector<unsigned char> make(uint16_t token, uint16_t seq,
                                       std::vector<unsigned char> payload = {}) {
    std::vector<unsigned char> d = {uint8_t(token >> 8), uint8_t(token), uint8_t(seq >> 8),
                                    uint8_t(seq)};
    d.insert(d.end(), payload.begin(), payload.end());
    return d;
}

// The panel: sends its DATA/SYNC/KEEP-ALIVE/LATCH from its even port P to
// the frame's even port, and takes the frame's own DATA on P+1.
class Peer {
public:
    explicit Peer(char const* ip = "127.0.0.1") : mIp(ip) {
        for (int i = 0; i < 20 && mEven == plat::kInvalidSocket; ++i) {
            mPort = freeUdpPair(ip);
            mEven = bindUdp(mPort, ip);
            mOdd = bindUdp(static_cast<uint16_t>(mPort + 1), ip);
            if (mEven == plat::kInvalidSocket || mOdd == plat::kInvalidSocket) {
                close();
            }
        }
    }
    ~Peer() { close(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    void close() {
        if (mEven != plat::kInvalidSocket) {
            plat::closeSocket(mEven);
        }
        if (mOdd != plat::kInvalidSocket) {
            plat::closeSocket(mOdd);
        }
        mEven = mOdd = plat::kInvalidSocket;
    }

    bool ok() const { return mEven != plat::kInvalidSocket && mOdd != plat::kInvalidSocket; }
    uint16_t port() const { return mPort; }

    // From the even port to frame port `to` (the frame's receive port).
    void sendEven(uint16_t to, std::vector<unsigned char> const& d) {
        plat::sendTo(mEven, d.data(), long(d.size()), loopback(to));
    }
    // From the odd port (answers to the frame's own DATA go to its N+1).
    void sendOdd(uint16_t to, std::vector<unsigned char> const& d) {
        plat::sendTo(mOdd, d.data(), long(d.size()), loopback(to));
    }
    std::optional<Datagram> recvEven(int32_t ms = kWaitMs) { return recv(mEven, ms); }
    std::optional<Datagram> recvOdd(int32_t ms = kWaitMs) { return recv(mOdd, ms); }

    static std::optional<Datagram> recv(plat::SocketHandle s, int32_t ms) {
        if (plat::waitReadable(s, ms) <= 0) {
            return std::nullopt;
        }
        Datagram d;
        d.bytes.resize(2048);
        long n = plat::recvFrom(s, d.bytes.data(), long(d.bytes.size()), &d.from);
        if (n < 0) {
            return std::nullopt;
        }
        d.bytes.resize(size_t(n));
        return d;
    }

private:
    char const* mIp;
    uint16_t mPort = 0;
    plat::SocketHandle mEven = plat::kInvalidSocket;
    plat::SocketHandle mOdd = plat::kInvalidSocket;
};

}  // namespace rdptest
