// A scripted control panel on loopback for the connection tests: it speaks
// the reliable datagram protocol by hand over an rdptest::Peer (its even
// port P sends, P+1 takes the frame's own DATA) and builds its CPI messages
// byte by byte, so what it expects of the frame is written down as bytes.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "panellink/RdpTestPeer.h"

namespace paneltest {

using Bytes = std::vector<unsigned char>;

inline void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}
inline void put32(Bytes& b, unsigned long v) {
    put16(b, static_cast<unsigned>((v >> 16) & 0xFFFF));
    put16(b, static_cast<unsigned>(v & 0xFFFF));
}
inline unsigned rd16(const Bytes& b, size_t at) {
    return static_cast<unsigned>(b.at(at) << 8 | b.at(at + 1));
}

// A CPI message: the 12-byte header (priority 0, version 2, token, return
// ID, data length, checksum = sum of the five fields) and the body.
inline Bytes cpi(unsigned token, const Bytes& body, unsigned returnID = 0) {
    Bytes m;
    m.push_back(0);
    m.push_back(2);
    put16(m, token);
    put16(m, returnID);
    put16(m, static_cast<unsigned>(body.size()));
    put32(m, 0 + 2 + token + returnID + body.size());
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

// Whether the bytes hold the record (or text) anywhere.
inline bool holds(const Bytes& data, const Bytes& record) {
    return std::search(data.begin(), data.end(), record.begin(), record.end()) != data.end();
}
inline bool holds(const Bytes& data, const std::string& text) {
    return std::search(data.begin(), data.end(), text.begin(), text.end()) != data.end();
}

inline Bytes connectMsg(unsigned type, unsigned port, const std::string& name) {
    Bytes body;
    put16(body, type);
    put16(body, port);
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
    return cpi(31, body);
}

// Subscribe (token 8): request address 0, request ID, serial, service ID,
// flag 2, priority 0, reserved 0, then the entries (PID or list ID, 0 or
// list number, device ID).
struct Entry {
    unsigned first;
    unsigned second;
    unsigned long did;
};
inline Bytes subscribeMsg(unsigned service, unsigned rqst, unsigned serial,
                          const std::vector<Entry>& entries) {
    Bytes body(16, 0);
    put16(body, rqst);
    put16(body, serial);
    put16(body, service);
    put16(body, 2);
    put16(body, 0);
    put16(body, 0);
    for (const Entry& e : entries) {
        put16(body, e.first);
        put16(body, e.second);
        put32(body, e.did);
    }
    return cpi(8, body);
}

// Set data (token 6): PID, value type + 1, set type 0 (absolute), device,
// a 16-bit value. With a return ID the frame acknowledges the set once it
// has been carried out (returnIDAck).
inline Bytes setMsg(unsigned pid, unsigned type, unsigned long did, unsigned value,
                    unsigned returnID = 0) {
    Bytes body;
    put16(body, pid);
    body.push_back(static_cast<unsigned char>(type + 1));
    body.push_back(0);
    put32(body, did);
    put16(body, value);
    return cpi(6, body, returnID);
}

// The start of the frame's acknowledgement of a return ID: priority 0,
// version 2, token 17 and the return ID, little-endian as the frame holds
// its header.
inline Bytes returnIDAckHead(unsigned returnID) {
    return {0x00, 0x02, 17, 0x00, static_cast<unsigned char>(returnID),
            static_cast<unsigned char>(returnID >> 8)};
}

// Whether the frame's message is that acknowledgement: the head, then after
// the rest of the header the return ID again.
inline bool isReturnIDAck(const Bytes& m, unsigned returnID) {
    const Bytes head = returnIDAckHead(returnID);
    return m.size() >= 16 && std::equal(head.begin(), head.end(), m.begin()) &&
           (static_cast<unsigned>(m[12]) << 24 | m[13] << 16 | m[14] << 8 | m[15]) == returnID;
}

// The same with a 32-bit value.
inline Bytes setMsg32(unsigned pid, unsigned type, unsigned long did, unsigned long value) {
    Bytes body;
    put16(body, pid);
    body.push_back(static_cast<unsigned char>(type + 1));
    body.push_back(0);
    put32(body, did);
    put32(body, value);
    return cpi(6, body);
}

class Panel {
public:
    explicit Panel(const char* ip = "127.0.0.1") : mPeer(ip) {}

    bool ok() const { return mPeer.ok(); }
    uint16_t port() const { return mPeer.port(); }
    rdptest::Peer& peer() { return mPeer; }

    // SYNC to a frame port until it is acknowledged.
    bool sync(uint16_t to) {
        // Answers still waiting belong to what went before.
        while (mPeer.recvEven(0)) {
        }
        if (!resendUntilAcked(to, rdptest::make(1, 0), 0))
            return false;
        mSeq[to] = 0;
        return true;
    }

    // One DATA to a frame port, resent until acknowledged.
    bool send(uint16_t to, const Bytes& payload) {
        uint16_t seq = static_cast<uint16_t>(mSeq[to] + 1);
        if (!resendUntilAcked(to, rdptest::make(4, seq, payload), seq))
            return false;
        mSeq[to] = seq;
        return true;
    }

    // The next DATA the frame sends to P+1, acknowledged; SYNCs and
    // repeats on the way are acknowledged and passed over. Each datagram
    // is waited for at most ms; the link is kept alive meanwhile.
    std::optional<Bytes> receive(int32_t ms = rdptest::kWaitMs) {
        for (;;) {
            auto d = recvOddKeptAlive(ms);
            if (!d) {
                return std::nullopt;
            }
            if (d->bytes.size() < 4) {
                continue;
            }
            uint16_t fromPort = d->fromPort();
            if (d->token() == 1 || d->token() == 6) {
                mPeer.sendOdd(fromPort, rdptest::make(2, d->token() == 1 ? 0 : d->seq()));
                if (d->token() == 1) {
                    mLastFrameSeq[fromPort] = 0;
                }
                continue;
            }
            if (d->token() != 4) {
                continue;
            }
            mPeer.sendOdd(fromPort, rdptest::make(2, d->seq()));
            if (mLastFrameSeq.count(fromPort) && mLastFrameSeq[fromPort] == d->seq()) {
                continue;  // a repeat of what was taken
            }
            mLastFrameSeq[fromPort] = d->seq();
            return Bytes(d->bytes.begin() + 4, d->bytes.end());
        }
    }

    // Connects as name through the frame's monitor port and opens the
    // connection on the port pair the frame assigns: that port, or 0.
    uint16_t connect(uint16_t monitorPort, const std::string& name) {
        if (!sync(monitorPort) || !send(monitorPort, connectMsg(1, port(), name)))
            return 0;
        auto reply = receive();
        // A connect reply (31) of type 2, with the assigned port.
        if (!reply || reply->size() < 16 || rd16(*reply, 2) != 31u || rd16(*reply, 12) != 2u)
            return 0;
        const uint16_t assigned = static_cast<uint16_t>(rd16(*reply, 14));
        if (assigned == 0 || !sync(assigned) || !send(assigned, connectMsg(3, assigned, name)))
            return 0;
        return assigned;
    }

    // Nothing more from the frame within ms.
    bool quiet(int32_t ms) { return !receive(ms).has_value(); }

    // A KEEP-ALIVE, with the number of the last DATA, to the port last
    // spoken to, once the panel has been quiet for kKeepAliveMs. None
    // before the first DATA there: its answer would look like a SYNC's.
    // A panel waiting without receive() calls it from the thread that sends.
    void keepAlive() {
        if (mLastTo == 0 || mSeq[mLastTo] == 0 ||
            std::chrono::steady_clock::now() - mLastSent <
                std::chrono::milliseconds(kKeepAliveMs)) {
            return;
        }
        mPeer.sendEven(mLastTo, rdptest::make(6, mSeq[mLastTo]));
        mLastSent = std::chrono::steady_clock::now();
    }

    void close() { mPeer.close(); }

private:
    // A frame busy on a loaded machine may take many seconds to answer.
    static constexpr auto kAckBound = std::chrono::seconds(30);
    // The frame gives a panel up that it has not heard for 30 s; a panel
    // with nothing to say asks whether the frame is there well before.
    static constexpr int32_t kKeepAliveMs = 3000;

    // What arrives on P+1 within ms, waited for in slices between which
    // the link is kept alive. The frame's answers to the KEEP-ALIVEs come
    // to the even port, where waitAck passes over them.
    std::optional<rdptest::Datagram> recvOddKeptAlive(int32_t ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            keepAlive();
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  end - std::chrono::steady_clock::now())
                                  .count();
            auto d =
                mPeer.recvOdd(static_cast<int32_t>(std::clamp<long long>(left, 0, kKeepAliveMs)));
            if (d || left <= 0) {
                return d;
            }
        }
    }

    bool resendUntilAcked(uint16_t to, const Bytes& packet, uint16_t seq) {
        const auto end = std::chrono::steady_clock::now() + kAckBound;
        mLastTo = to;
        do {
            mPeer.sendEven(to, packet);
            mLastSent = std::chrono::steady_clock::now();
            if (waitAck(to, seq, 250))
                return true;
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    // The ACK of seq from the frame port it was sent to: an answer to a
    // KEEP-ALIVE that went to another port may carry the same number.
    bool waitAck(uint16_t from, uint16_t seq, int32_t ms) {
        for (;;) {
            auto d = mPeer.recvEven(ms);
            if (!d) {
                return false;
            }
            if (d->token() == 2 && d->seq() == seq && d->fromPort() == from) {
                return true;
            }
        }
    }

    rdptest::Peer mPeer;
    std::map<uint16_t, uint16_t> mSeq;
    std::map<uint16_t, uint16_t> mLastFrameSeq;
    uint16_t mLastTo = 0;  // the frame port last sent to
    std::chrono::steady_clock::time_point mLastSent{};
};

}  // namespace paneltest
