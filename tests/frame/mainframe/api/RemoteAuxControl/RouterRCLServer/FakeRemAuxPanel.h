// An Ethernet remote aux panel for the tests: builds the panel messages
// (header, sign-on issue, events) and takes the frame's datagrams on a UDP
// socket of its own address.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Socket.h"

namespace remauxtest {

using Bytes = std::vector<unsigned char>;

inline void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}
inline unsigned rd16(const unsigned char* p) {
    return static_cast<unsigned>((p[0] << 8) | p[1]);
}
inline uint32_t rd32(const unsigned char* p) {
    return (static_cast<uint32_t>(rd16(p)) << 16) | rd16(p + 2);
}

// A message: the 12-byte header (version 2, checksum the field sum) and
// the body.
inline Bytes message(unsigned token, const Bytes& body) {
    Bytes m;
    m.push_back(0);
    m.push_back(2);
    put16(m, token);
    put16(m, 0);
    put16(m, static_cast<unsigned>(body.size()));
    put32(m, 2 + token + static_cast<uint32_t>(body.size()));
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

inline Bytes event(unsigned eid, uint32_t device) {
    Bytes b;
    put16(b, eid);
    put16(b, 0);
    put32(b, device);
    return message(5, b);
}

// The sign-on record: the panel type, the 32-byte device name, the system
// name.
inline Bytes signOnRecord(uint32_t type, const char* device = "RAP", const char* system = "S1") {
    Bytes r;
    put32(r, type);
    Bytes name(32, 0);
    std::memcpy(name.data(), device, std::min<size_t>(std::strlen(device), 31));
    r.insert(r.end(), name.begin(), name.end());
    r.insert(r.end(), system, system + std::strlen(system) + 1);
    return r;
}

// An issue of one article (PID 8209 unless given); length overrides the
// article's value length.
inline Bytes signOn(const Bytes& record, unsigned pid = 8209, int length = -1) {
    Bytes b;
    put16(b, 1);
    put16(b, 1);
    put16(b, 0);
    put16(b, 1);
    put16(b, pid);
    put32(b, 0);
    put16(b, length < 0 ? static_cast<unsigned>(record.size()) : static_cast<unsigned>(length));
    put16(b, 20);
    b.insert(b.end(), record.begin(), record.end());
    while (b.size() % 4)
        b.push_back(0);
    return message(16, b);
}

inline Bytes signOn(uint32_t type) {
    return signOn(signOnRecord(type));
}

// What the frame sent, one message of a datagram.
struct Msg {
    unsigned token = 0;
    unsigned pid = 0;  // or the EID of an event
    uint32_t device = 0;
    Bytes value;  // after the 8 fixed bytes of the body
};

inline std::vector<Msg> parse(const Bytes& d) {
    std::vector<Msg> out;
    size_t at = 0;
    while (at + 12 <= d.size()) {
        const unsigned token = rd16(&d[at + 2]);
        const unsigned len = rd16(&d[at + 6]);
        if (at + 12 + len > d.size() || len < 8)
            break;
        Msg m;
        m.token = token;
        m.pid = rd16(&d[at + 12]);
        m.device = rd32(&d[at + 16]);
        m.value.assign(d.begin() + static_cast<long>(at + 20),
                       d.begin() + static_cast<long>(at + 12 + len));
        out.push_back(m);
        at += 12 + len;
    }
    return out;
}

// Lamp n's nibble of a tally value.
inline int lamp(const Bytes& lamps, int n) {
    const unsigned char b = lamps[static_cast<size_t>((n - 1) / 2)];
    return (n - 1) % 2 == 0 ? (b & 0x0F) : (b >> 4);
}

class FakePanel {
public:
    explicit FakePanel(const char* address = "127.0.0.2", unsigned short port = 0)
        : mAddress(address) {
        mSocket = plat::socketDatagram();
        plat::SockAddrIn a{plat::kAfInet, plat::hostToNet16(port), plat::inetAddr(address)};
        if (plat::bindSocket(mSocket, a) == 0) {
            plat::SockAddrIn bound{};
            plat::getSocketName(mSocket, &bound);
            mPort = plat::netToHost16(bound.sin_port);
        }
    }
    ~FakePanel() {
        if (mSocket != plat::kInvalidSocket)
            plat::closeSocket(mSocket);
    }
    FakePanel(const FakePanel&) = delete;
    FakePanel& operator=(const FakePanel&) = delete;

    unsigned short port() const { return mPort; }
    uint32_t address() const { return plat::inetAddr(mAddress.c_str()); }
    void sendTo(unsigned short framePort, const Bytes& d) {
        plat::SockAddrIn to{plat::kAfInet, plat::hostToNet16(framePort),
                            plat::inetAddr("127.0.0.1")};
        plat::sendTo(mSocket, d.data(), static_cast<long>(d.size()), to);
    }
    // The next datagram within ms; empty when none came.
    Bytes receive(int ms) {
        if (plat::waitReadable(mSocket, ms) != 1)
            return {};
        Bytes d(2048);
        const long n = plat::recvFrom(mSocket, d.data(), static_cast<long>(d.size()), nullptr);
        d.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return d;
    }
    // The first message of the kind (token and PID or EID) within ms;
    // other datagrams are passed over.
    bool waitFor(unsigned token, unsigned pid, Msg& found, int ms = 10000,
                 std::vector<Msg>* whole = nullptr) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            const Bytes d = receive(50);
            for (const Msg& m : parse(d))
                if (m.token == token && m.pid == pid) {
                    found = m;
                    if (whole)
                        *whole = parse(d);
                    return true;
                }
        }
        return false;
    }
    // Takes whatever is waiting, without waiting.
    int drain() {
        int n = 0;
        while (!receive(0).empty())
            ++n;
        return n;
    }

private:
    std::string mAddress;
    plat::SocketHandle mSocket = plat::kInvalidSocket;
    unsigned short mPort = 0;
};

}  // namespace remauxtest
