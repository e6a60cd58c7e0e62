// Whole-program test of the DPM list: a panel subscribed to list 38 sees
// the 16 channels, each installed and free; a background's internal effects
// send takes one into use, and switched off gives it back.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/ListShadow.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace dpm_list_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kListDPMs = 38;
constexpr unsigned kInternalEfxSendOn = 4202;

unsigned long dpmListDid() {
    return CDeviceID(static_cast<eSystemConfig>(0), kSuite1).getID();
}

unsigned long bkgdA() {
    return CDeviceID(kLogicalME1, static_cast<BkgdIDType>(0), static_cast<eEMemLevel>(0)).getID();
}

class FrameSimDPMList : public framesim::FrameSimPanelDiskTest {
protected:
    // The panel's DPM records by DPM ID: installed, in use.
    std::map<unsigned, std::pair<bool, bool>> shown() const {
        std::map<unsigned, std::pair<bool, bool>> out;
        for (const auto& [id, body] :
             listshadow::records(mIssued.bytes(), kListDPMs, 1, dpmListDid()))
            if (body.size() == 4)
                out[static_cast<unsigned>(body[0] << 8 | body[1])] = {body[2] != 0, body[3] != 0};
        return out;
    }
    // The list shows all 16 channels installed, with inUse of them in use.
    bool showsInstalledWith(size_t inUse) const {
        const auto list = shown();
        size_t used = 0;
        for (unsigned dpm = 1; dpm <= 16; ++dpm) {
            const auto at = list.find(dpm);
            if (at == list.end() || !at->second.first)
                return false;
            used += at->second.second ? 1 : 0;
        }
        return list.size() == 16 && used == inUse;
    }
};

TEST_F(FrameSimDPMList, APanelSeesTheChannelsAndAnEffectsSendTakingOne) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "DPMListPanel"));
    const size_t refused = sim.out().size();
    send(subscribeMsg(4, 0x0201, 0x0001, {{kListDPMs, 1, dpmListDid()}}));
    ASSERT_TRUE(served(sim, [&] { return showsInstalledWith(0); })) << mIssued.hex(0) << sim.out();
    EXPECT_EQ(sim.out().find("List Subs: REJECTED", refused), std::string::npos);

    // Suite 1 keeps two internal DPMs; background A's send takes one.
    ASSERT_NO_FATAL_FAILURE(setTEPoolSize(sim, 2));
    send(setBoolMsg(kInternalEfxSendOn, bkgdA(), true));
    ASSERT_TRUE(served(sim, [&] { return showsInstalledWith(1); }))
        << mIssued.hex(mIssued.size() > 600 ? mIssued.size() - 600 : 0) << sim.out();
    send(setBoolMsg(kInternalEfxSendOn, bkgdA(), false));
    ASSERT_TRUE(served(sim, [&] { return showsInstalledWith(0); })) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace dpm_list_road_test
