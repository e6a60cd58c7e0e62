// Fixtures shared by the issue manager tests: a transport that records what
// it is given, a CPL chain over one object map, a five-byte list record,
// subscribe messages built from raw service data, and a reader that takes
// recorded packets apart byte by byte.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "api/cpi/SysCPLIF.h"
#include "ids/DeviceID.h"
#include "panellink/BlockableCommsConn.h"
#include "panellink/CpiSubscribeMsg.h"
#include "panellink/ListItem.h"
#include "runtime/SynchronizationObject.h"

namespace issuetest {

typedef std::vector<uint8_t> Bytes;

// Stands in for a panel's connection. Writes may come from the task's thread while the test takes
// packets on its own, so the lock guards the list.
class FakeConn : public CBlockableCommsConn {
public:
    int open() override { return 0; }
    long read(unsigned char*, long) override { return 0; }
    long write(unsigned char* data, long size) override {
        std::lock_guard<std::mutex> g(mLock);
        mPackets.emplace_back(data, data + size);
        mWritten.setEvent();
        // A short write still records the whole packet and only reports half of it: 72 bytes are
        // kept and 36 returned. Each one uses up one of the count, after which writes succeed
        // again.
        if (mShortWrites > 0) {
            --mShortWrites;
            return size / 2;
        }
        return size;
    }
    int close() override { return 0; }
    int resetTransport() override { return 0; }
    bool isReadReady() const override { return false; }
    bool isWriteReady(long) const override { return true; }
    bool isTxEmpty() const override { return true; }

    // Swapping empties the record, so the next check sees only what was written since this call.
    std::vector<Bytes> take() {
        std::lock_guard<std::mutex> g(mLock);
        std::vector<Bytes> out;
        out.swap(mPackets);
        return out;
    }

    std::mutex mLock;
    std::vector<Bytes> mPackets;
    CSyncEvent mWritten{false, false, nullptr};
    int mShortWrites = 0;
};

// Answers the manager's lookups from mMap, where tests register their parameters. The using lines
// keep the base's other overloads visible, which the overrides would otherwise hide.
class TestChain : public CSysCPLIF {
public:
    TestChain() { mMap.createMutex("IssueMgrTestMap"); }
    using CSysCPLIF::getAppParamObject;
    using CSysCPLIF::getList;
    CParam* getAppParamObject(unsigned short pid, unsigned long did, short cpid) override {
        return mMap.getAppParamObject(pid, did, cpid);
    }
    CParamListBase* getList(eListIDType lid, unsigned short n, CCPLDeviceID did,
                            short cpid) override {
        return mMap.getList(lid, n, CDeviceID(did.getID()), cpid);
    }
    ObjMap mMap;
};

// A list record with an odd length on the wire, five bytes, so that the articles behind it do not
// start on an even boundary by luck.
class Rec : public CListItem {
public:
    static constexpr unsigned long kSize = 5;
    explicit Rec(eListIDType lid = kLIDUInt32) : CListItem(lid) {}
    using CListItem::operator=;
    // The cast is unchecked: the other item must be a Rec too.
    CListItem& operator=(CListItem* other) override {
        mValue = static_cast<Rec*>(other)->mValue;
        itemHasChanged(false);
        return *this;
    }
    // Carries over the list ID only; the new record's value starts at 0.
    CListItem* clone() const override { return new Rec(getListIDType()); }
    unsigned long getDataSize() const override { return kSize; }
    unsigned long streamDataIn(unsigned char*, unsigned long) override { return 0; }
    unsigned long streamDataOut(unsigned char* b, unsigned long capacity) override {
        // A buffer with too little room is left untouched and 0 is returned. Otherwise the value
        // goes out high byte first: 0x01020304 gives 01 02 03 04 EE.
        if (capacity < kSize)
            return 0;
        b[0] = static_cast<uint8_t>(mValue >> 24);
        b[1] = static_cast<uint8_t>(mValue >> 16);
        b[2] = static_cast<uint8_t>(mValue >> 8);
        b[3] = static_cast<uint8_t>(mValue);
        b[4] = 0xEE;
        return kSize;
    }
    uint32_t mValue = 0;
};

inline void registerRec(eListIDType lid = kLIDUInt32) {
    auto* proto = new Rec(lid);
    // On a return of 1 the prototype is still this function's to delete; on another result it must
    // stay alive for the factory.
    if (CListItemFactory::getInstance()->registerListItem(*proto) == 1)
        delete proto;
}

// High byte first, whatever the host's order: 0x1153 becomes 11 53. Bits above the low sixteen are
// dropped.
inline void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
inline void put32(Bytes& b, unsigned long v) {
    put16(b, static_cast<unsigned>((v >> 16) & 0xFFFF));
    put16(b, static_cast<unsigned>(v & 0xFFFF));
}

// An entry of a subscription: PID or list ID, 0 or list number, device ID.
struct Entry {
    unsigned first;
    unsigned second;
    unsigned long did;
};

// Packs each entry into eight bytes: two for the first number, two for the second, four for the
// device ID. An empty list gives a message without service data, which is how the tests name a
// whole request to cancel.
inline CpiSubscribeMsg makeSub(eCplServiceIDType sid, unsigned short rqst,
                               std::vector<Entry> entries, short cpid = 10, unsigned short flag = 2,
                               unsigned short priority = 0, unsigned short serial = 0x0304) {
    CpiSubscribeMsg m;
    m.setServiceID(sid);
    m.setRqstID(rqst);
    m.setSerialNbr(serial);
    m.setServiceFlag(flag);
    m.setPriority(priority);
    m.setControlPointID(cpid);
    Bytes data;
    for (const Entry& e : entries) {
        put16(data, e.first);
        put16(data, e.second);
        put32(data, e.did);
    }
    m.setServiceData(data.data(), data.size());
    return m;
}

// Reads with at(), so a packet that is too short throws and fails the test instead of reading past
// its end.
inline unsigned rd16(const Bytes& b, size_t at) {
    return (static_cast<unsigned>(b.at(at)) << 8) | b.at(at + 1);
}
inline unsigned long rd32(const Bytes& b, size_t at) {
    return (static_cast<unsigned long>(rd16(b, at)) << 16) | rd16(b, at + 2);
}

struct Article {
    unsigned long id;
    unsigned long following;
    unsigned status;
    Bytes data;
};

struct Issue {
    unsigned rqst;
    unsigned serial;
    unsigned sid;
    unsigned count;
    Bytes area;  // the article area, pad removed by the header's length
    std::vector<Article> listArticles() const {
        std::vector<Article> out;
        size_t at = 8;
        // Articles start after the area's first eight bytes. Each has a twelve-byte head whose
        // last two bytes give the data length, so a five-byte record takes 17 bytes and a second
        // one starts at 25. Fewer than twelve bytes left over, such as a pad, end the loop.
        while (at + 12 <= area.size()) {
            Article a{rd32(area, at), rd32(area, at + 4), rd16(area, at + 8), {}};
            unsigned n = rd16(area, at + 10);
            a.data.assign(area.begin() + static_cast<long>(at + 12),
                          area.begin() + static_cast<long>(at + 12 + n));
            out.push_back(a);
            at += 12 + n;
        }
        return out;
    }
};

// The issue messages of one packet; the pad stays in area (its real length
// is not on the wire).
inline std::vector<Issue> parsePacket(const Bytes& p) {
    std::vector<Issue> out;
    size_t at = 0;
    while (at + 12 <= p.size()) {
        // The length at offset 6 leaves out the twelve-byte header but counts the pad. With 24
        // there, the message takes 36 bytes, its area is bytes 20 to 35, and the next message
        // starts at 36.
        unsigned len = rd16(p, at + 6);
        Issue i{rd16(p, at + 12), rd16(p, at + 14), rd16(p, at + 16), rd16(p, at + 18), {}};
        i.area.assign(p.begin() + static_cast<long>(at + 20),
                      p.begin() + static_cast<long>(at + 12 + len));
        out.push_back(i);
        at += 12 + len;
    }
    return out;
}

inline std::vector<Issue> parseAll(const std::vector<Bytes>& packets) {
    std::vector<Issue> out;
    for (const Bytes& p : packets) {
        auto v = parsePacket(p);
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

}  // namespace issuetest
