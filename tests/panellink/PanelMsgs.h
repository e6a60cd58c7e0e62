// The CPI messages a scripted panel sends beyond TestPanel.h's own, the issue
// records it looks for, and IssueLog: everything the frame issued the panel,
// kept in order so that a test waits until what it looks for shows behind a
// mark it took before its own message.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "panellink/TestPanel.h"

namespace paneltest {

// Set data (token 6) of a bool: PID, type 4 + 1, absolute, device, one byte.
inline Bytes setBoolMsg(unsigned pid, unsigned long did, bool on) {
    Bytes body;
    put16(body, pid);
    body.push_back(4 + 1);
    body.push_back(0);
    put32(body, did);
    body.push_back(on ? 1 : 0);
    return cpi(6, body);
}

// Set data (token 6) of a text: PID, type 7 + 1, absolute, device, the text
// with its zero byte.
inline Bytes setTextMsg(unsigned pid, unsigned long did, const std::string& text) {
    Bytes body;
    put16(body, pid);
    body.push_back(7 + 1);
    body.push_back(0);
    put32(body, did);
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    return cpi(6, body);
}

// Event (token 5): EID, reserved, device, then the value bytes. With a
// return ID the frame acknowledges the event once it has been carried out.
inline Bytes eventMsg(unsigned long did, unsigned eid, const Bytes& value,
                      unsigned returnID = 0) {
    Bytes body;
    put16(body, eid);
    put16(body, 0);
    put32(body, did);
    body.insert(body.end(), value.begin(), value.end());
    return cpi(5, body, returnID);
}

// 32-bit values one after the other, as an event's data.
inline Bytes words(std::initializer_list<unsigned long> values) {
    Bytes b;
    for (unsigned long v : values)
        put32(b, v);
    return b;
}

// A parameter's issue: PID, list number 0, device, size, type and value.
inline Bytes issueOf(unsigned pid, unsigned long did, unsigned type, const Bytes& value) {
    Bytes b;
    put16(b, pid);
    put16(b, 0);
    put32(b, did);
    put16(b, static_cast<unsigned>(value.size()));
    put16(b, type);
    b.insert(b.end(), value.begin(), value.end());
    return b;
}
// The same of a 16-bit value (a state, a 16-bit number).
inline Bytes issue16(unsigned pid, unsigned long did, unsigned type, unsigned value) {
    Bytes v;
    put16(v, value);
    return issueOf(pid, did, type, v);
}
inline Bytes boolIssue(unsigned pid, unsigned long did, bool on) {
    return issueOf(pid, did, 4, {static_cast<unsigned char>(on)});
}

class IssueLog {
public:
    size_t size() const { return mBytes.size(); }
    unsigned char operator[](size_t at) const { return mBytes.at(at); }
    const Bytes& bytes() const { return mBytes; }
    void clear() { mBytes.clear(); }

    // Where what stands from `from` on; npos when it does not (yet).
    size_t find(const Bytes& what, size_t from = 0) const {
        if (from >= mBytes.size())
            return std::string::npos;
        auto at = std::search(mBytes.begin() + static_cast<long>(from), mBytes.end(), what.begin(),
                              what.end());
        return at == mBytes.end() ? std::string::npos : static_cast<size_t>(at - mBytes.begin());
    }
    size_t find(const std::string& text, size_t from = 0) const {
        return find(Bytes(text.begin(), text.end()), from);
    }

    // Receives from the panel until done() holds or ms pass; between runs
    // after every receive, for what the caller must keep served meanwhile.
    template <class Done, class Between>
    bool until(Panel& panel, Done done, int ms, Between between, int32_t receiveMs = 200) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            if (auto d = panel.receive(receiveMs))
                mBytes.insert(mBytes.end(), d->begin(), d->end());
            between();
        }
    }

    // Takes what the frame has sent so far without waiting: a test busy
    // with another peer keeps its panel's link acknowledged this way.
    void takePending(Panel& panel) {
        while (auto d = panel.receive(0))
            mBytes.insert(mBytes.end(), d->begin(), d->end());
    }

    // Where what shows from `from` on, receiving more until it does; npos
    // after ms.
    template <class What, class Between>
    size_t seen(Panel& panel, const What& what, size_t from, int ms, Between between) {
        size_t at = std::string::npos;
        until(
            panel, [&] { return (at = find(what, from)) != std::string::npos; }, ms, between);
        return at;
    }

    // Receives until what came from `from` on holds every text.
    template <class Between>
    bool seenAll(Panel& panel, const std::vector<std::string>& texts, size_t from, int ms,
                 Between between) {
        return until(
            panel,
            [&] {
                return std::all_of(texts.begin(), texts.end(), [&](const std::string& t) {
                    return find(t, from) != std::string::npos;
                });
            },
            ms, between, 500);
    }

    // What was issued from a point on, in hexadecimal, for a failure's
    // message.
    std::string hex(size_t from, size_t most = 600) const {
        std::string out;
        char b[4];
        for (size_t i = from; i < mBytes.size() && i < from + most; ++i) {
            std::snprintf(b, sizeof b, "%02x ", mBytes[i]);
            out += b;
        }
        return out;
    }

private:
    Bytes mBytes;
};

}  // namespace paneltest
