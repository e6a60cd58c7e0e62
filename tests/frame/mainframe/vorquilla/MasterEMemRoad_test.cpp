// Whole-program test of a suite's master E-MEM: a panel switches two levels
// on, learns a register on the master, switches one level off again and
// recalls the register, which brings the learned enable back with the
// command status of every event; a name and comment the panel gives a
// register appear in the register names list.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/TestPanel.h"

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kEmemEnableGroup = 5028;
constexpr unsigned kEMemCmdStatus = 5017;
constexpr unsigned kEMemDiskLoad = 5018;
constexpr unsigned kListEMemNames = 23;
constexpr unsigned kEIDLearn = 64;
constexpr unsigned kEIDRecall = 65;
constexpr unsigned kBoolType = 4;
constexpr unsigned kStateType = 18;

unsigned long masterDid() {
    return CDeviceID(static_cast<eEMemLevel>(1)).getID();
}
unsigned long levelDid(int level) {
    return CDeviceID(static_cast<eEMemLevel>(1), static_cast<eEMemLevels>(level)).getID();
}

Bytes setBoolMsg(unsigned pid, unsigned long did, bool on) {
    Bytes body;
    put16(body, pid);
    body.push_back(static_cast<unsigned char>(kBoolType + 1));
    body.push_back(0);
    put32(body, did);
    body.push_back(on ? 1 : 0);
    return cpi(6, body);
}

// Event (token 5): EID, reserved, device, then the value bytes.
Bytes eventMsg(unsigned eid, const Bytes& value) {
    Bytes body;
    put16(body, eid);
    put16(body, 0);
    put32(body, masterDid());
    body.insert(body.end(), value.begin(), value.end());
    return cpi(5, body);
}

// A names-list record: register, validity, name, comment.
Bytes namesRecord(unsigned long reg, bool valid, const std::string& name,
                  const std::string& comment) {
    Bytes b;
    put32(b, reg);
    b.push_back(valid ? 1 : 0);
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    b.insert(b.end(), comment.begin(), comment.end());
    b.push_back(0);
    return b;
}

// Set list (token 32), modify (action 2) of one item of list 23.
Bytes modifyNamesMsg(unsigned long itemID, const Bytes& record) {
    Bytes body;
    put16(body, kListEMemNames);
    put16(body, 1);
    put32(body, masterDid());
    put32(body, itemID);
    put16(body, 2);
    put16(body, static_cast<unsigned>(record.size()));
    body.insert(body.end(), record.begin(), record.end());
    return cpi(32, body);
}

// A parameter's issue: PID, list number 0, device, size, type and value.
Bytes issueOf(unsigned pid, unsigned long did, unsigned type, const Bytes& value) {
    Bytes b;
    put16(b, pid);
    put16(b, 0);
    put32(b, did);
    put16(b, static_cast<unsigned>(value.size()));
    put16(b, type);
    b.insert(b.end(), value.begin(), value.end());
    return b;
}
Bytes enableIssue(int level, bool on) {
    return issueOf(kEmemEnableGroup, levelDid(level), kBoolType, {static_cast<unsigned char>(on)});
}
Bytes stateIssue(unsigned pid, unsigned state) {
    Bytes v;
    put16(v, state);
    return issueOf(pid, masterDid(), kStateType, v);
}
Bytes statusIssue(unsigned status) { return stateIssue(kEMemCmdStatus, status); }

class FrameSimMasterEMem : public framesim::FrameSimDiskTest {
protected:
    void send(const Bytes& msg) { ASSERT_TRUE(mPanel.send(mPort, msg)); }

    // Where what is asked shows in what the frame sent behind from,
    // receiving more until it does.
    size_t seen(FrameSim& sim, const Bytes& what, size_t from, int ms = 30000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            if (from < mIssued.size()) {
                auto at = std::search(mIssued.begin() + static_cast<long>(from), mIssued.end(),
                                      what.begin(), what.end());
                if (at != mIssued.end())
                    return static_cast<size_t>(at - mIssued.begin());
            }
            if (std::chrono::steady_clock::now() >= end)
                return std::string::npos;
            if (auto d = mPanel.receive(200))
                mIssued.insert(mIssued.end(), d->begin(), d->end());
            sim.waitFor("\x01", sim.out().size(), 1);
        }
    }
    size_t seenText(FrameSim& sim, const std::string& text, size_t from) {
        return seen(sim, Bytes(text.begin(), text.end()), from);
    }

    // What the frame sent from a point on, for a failure's message.
    std::string hex(size_t from) const {
        std::string out;
        char b[4];
        for (size_t i = from; i < mIssued.size() && i < from + 600; ++i) {
            const unsigned char c = mIssued[i];
            std::snprintf(b, sizeof b, "%02x ", c);
            out += b;
        }
        return out;
    }

    Panel mPanel;
    uint16_t mPort = 0;
    Bytes mIssued;
};

TEST_F(FrameSimMasterEMem, APanelLearnsAndRecallsARegisterAndNamesIt) {
    FrameSim sim(mDisk);
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitFor("SWITCHER FULLY OPERATIONAL\n", 0, 60000)) << sim.out();
    ASSERT_TRUE(mPanel.ok());
    mPort = framesim::connectPanel(mPanel, sim, "EMemPanel");
    ASSERT_NE(mPort, 0) << sim.out();
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kEmemEnableGroup, 0, levelDid(12)},
                       {kEmemEnableGroup, 0, levelDid(13)}}));
    ASSERT_NE(seen(sim, enableIssue(13, false), 0), std::string::npos) << sim.out();
    // Until the registers are loaded from disk, a learn is refused (status
    // 12), as a panel sees from "EMemDiskLoad".
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, 60000), std::string::npos)
        << hex(0) << sim.out();

    // Levels 12 and 13 take part; the learn stores both enables in
    // register 5 and ends with status 0.
    size_t mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(12), true));
    send(setBoolMsg(kEmemEnableGroup, levelDid(13), true));
    ASSERT_NE(seen(sim, enableIssue(13, true), mark), std::string::npos) << sim.out();
    mark = mIssued.size();
    send(eventMsg(kEIDLearn, {5, 0}));
    ASSERT_NE(seen(sim, statusIssue(0), mark), std::string::npos) << hex(mark) << sim.out();

    // Level 13 off; the recall brings the learned enable back. Level 13
    // holds the macro sublevel, so the register has data (status 0).
    mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(13), false));
    ASSERT_NE(seen(sim, enableIssue(13, false), mark), std::string::npos) << sim.out();
    mark = mIssued.size();
    send(eventMsg(kEIDRecall, {0, 1, 2, 3, 5, 0}));
    const size_t back = seen(sim, enableIssue(13, true), mark);
    ASSERT_NE(back, std::string::npos) << sim.out();
    ASSERT_NE(seen(sim, statusIssue(0), mark), std::string::npos) << hex(mark) << sim.out();

    // The names list: every register has its item, the learned one with
    // the master's default name; the panel names register 5 through its
    // item.
    mark = mIssued.size();
    send(subscribeMsg(4, 0x0201, 0x0002, {{kListEMemNames, 1, masterDid()}}));
    // An article: item ID, following ID, status, record size, record.
    const Bytes rec5 = namesRecord(5, true, "E005", "");
    Bytes named5 = {0x00, static_cast<unsigned char>(rec5.size())};
    named5.insert(named5.end(), rec5.begin(), rec5.end());
    const size_t at = seen(sim, named5, mark);
    ASSERT_NE(at, std::string::npos) << hex(mark) << sim.out();
    ASSERT_GE(at, 10u);
    unsigned long itemID = 0;
    for (size_t i = at - 10; i < at - 6; ++i)
        itemID = itemID << 8 | mIssued[i];
    mark = mIssued.size();
    send(modifyNamesMsg(itemID, namesRecord(5, true, "OPENER", "FIRST CUE")));
    ASSERT_NE(seenText(sim, "OPENER", mark), std::string::npos) << hex(mark) << sim.out();
    ASSERT_NE(seenText(sim, "FIRST CUE", mark), std::string::npos) << sim.out();
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace
