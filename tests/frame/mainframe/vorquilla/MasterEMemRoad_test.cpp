// Whole-program test of a suite's master E-MEM: a panel switches two levels
// on, learns a register on the master, switches one level off again and
// recalls the register, which brings the learned enable back with the
// command status of every event; a name and comment the panel gives a
// register appear in the register names list.
#include <gtest/gtest.h>

#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace master_e_mem_road_test {

using namespace paneltest;
using namespace masteremem;
using framesim::FrameSim;

namespace {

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

Bytes statusIssue(unsigned status) { return stateIssue(kEMemCmdStatus, status); }

using FrameSimMasterEMem = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimMasterEMem, APanelLearnsAndRecallsARegisterAndNamesIt) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "EMemPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kEmemEnableGroup, 0, levelDid(12)},
                       {kEmemEnableGroup, 0, levelDid(13)}}));
    ASSERT_NE(seen(sim, enableIssue(13, false), 0), std::string::npos) << sim.out();
    // Until the registers are loaded from disk, a learn is refused (status
    // 12), as a panel sees from "EMemDiskLoad".
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << mIssued.hex(0) << sim.out();

    // Levels 12 and 13 take part; the learn stores both enables in
    // register 5 and ends with status 0.
    size_t mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(12), true));
    send(setBoolMsg(kEmemEnableGroup, levelDid(13), true));
    ASSERT_NE(seen(sim, enableIssue(13, true), mark), std::string::npos) << sim.out();
    mark = mIssued.size();
    send(learnMsg(5));
    ASSERT_NE(seen(sim, statusIssue(0), mark), std::string::npos) << mIssued.hex(mark) << sim.out();

    // Level 13 off; the recall brings the learned enable back. Level 13
    // holds the macro sublevel, so the register has data (status 0).
    mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(13), false));
    ASSERT_NE(seen(sim, enableIssue(13, false), mark), std::string::npos) << sim.out();
    mark = mIssued.size();
    send(recallMsg(5));
    const size_t back = seen(sim, enableIssue(13, true), mark);
    ASSERT_NE(back, std::string::npos) << sim.out();
    ASSERT_NE(seen(sim, statusIssue(0), mark), std::string::npos) << mIssued.hex(mark) << sim.out();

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
    ASSERT_NE(at, std::string::npos) << mIssued.hex(mark) << sim.out();
    ASSERT_GE(at, 10u);
    unsigned long itemID = 0;
    for (size_t i = at - 10; i < at - 6; ++i)
        itemID = itemID << 8 | mIssued[i];
    mark = mIssued.size();
    send(modifyNamesMsg(itemID, namesRecord(5, true, "OPENER", "FIRST CUE")));
    ASSERT_NE(seenText(sim, "OPENER", mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seenText(sim, "FIRST CUE", mark), std::string::npos) << sim.out();
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace master_e_mem_road_test
