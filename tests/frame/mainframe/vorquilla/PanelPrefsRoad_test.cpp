// Whole-program test of the panel and suite preferences: a panel on surface
// A of suite 0 changes its panel profile (on-air colour, a crossbar
// function code, a bus latch, an aux delegation button); the
// surface's file takes them while the other three surfaces' files hold only
// the source colours, and a restart brings every change back. The preview
// positions start in the frame's 16:9 aspect and a saved one survives a
// restart. A clip store channel on an aux bus is exclusive frame-wide.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace panel_prefs_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;

namespace {

constexpr unsigned kPanelOnAirColor = 5318;
constexpr unsigned kButtonAssignmentID = 4997;
constexpr unsigned kDoubleClickAction = 5381;
constexpr unsigned kButtonAuxBusID = 5055;
constexpr unsigned kSafeAreaLeft = 5080;
constexpr unsigned kClipStoreSelect = 4847;
constexpr unsigned kAuxVVKName = 4195;
constexpr unsigned kAuxBusIsPair = 4843;
constexpr unsigned kTypeInt16 = 0;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypeScreenUnit = 16;
constexpr unsigned kTypeState = 18;
constexpr unsigned kListService = 4;
constexpr unsigned kSourceColorList = 24;
constexpr unsigned kSaveToken = 7;
constexpr unsigned kLoadToken = 2;
constexpr unsigned kPanelProfileFile = 14;

const unsigned long kProfile = CDeviceID(static_cast<eCtrlSurface>(0)).getID();

unsigned long crossbarButton(int mapping, int type, int button) {
    return CDeviceID(CDeviceID(static_cast<ButtonMappingIDType>(mapping),
                               static_cast<CrossbarTypes>(type)),
                     CButtonID(static_cast<unsigned short>(button)))
        .getID();
}
unsigned long latch(int me, int bus) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<eMEBusIDType>(bus)).getID();
}
unsigned long auxButton(int type, int section, int button) {
    return CDeviceID(CDeviceID(static_cast<CrossbarTypes>(type),
                               static_cast<eAuxBusDelegSection>(section)),
                     static_cast<eAuxBusDelegationButton>(button))
        .getID();
}
unsigned long previewSet0() {
    return CDeviceID(static_cast<eLogicalMEId>(0), static_cast<eMEPartitionType>(0),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long clipStoreChannel(int aux, int channel) {
    return CDeviceID(static_cast<eAuxBusClipStoreSelect>(0),
                     static_cast<AuxVideoVideoKeyBusIDType>(aux),
                     static_cast<eClipStoreChannelID>(channel), static_cast<SuiteIDType>(0))
        .getID();
}
unsigned long auxBus(int aux) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(aux), static_cast<eEMemLevel>(0))
        .getID();
}

unsigned long bits(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

Bytes screenUnit(unsigned long did, float v) {
    Bytes value;
    put32(value, bits(v));
    return issueOf(kSafeAreaLeft, did, kTypeScreenUnit, value);
}

// Set list (token 32): modify (action 2) the colour of a logical source in
// the profile's source colour list (list 1); the record is the source, the
// invert flag and the colour with its zero byte.
Bytes setSourceColorMsg(unsigned source, const std::string& colour) {
    Bytes record;
    put16(record, source);
    record.push_back(0);
    record.insert(record.end(), colour.begin(), colour.end());
    record.push_back(0);
    Bytes body;
    put16(body, kSourceColorList);
    put16(body, 1);
    put32(body, kProfile);
    put32(body, source);
    put16(body, 2);
    put16(body, static_cast<unsigned>(record.size()));
    body.insert(body.end(), record.begin(), record.end());
    return cpi(32, body);
}

// A panel's user file request of its panel preferences: file type, the
// load's section mask, device, address, levels, registers, the name.
Bytes prefsFileRequest(unsigned token, const std::string& name, unsigned mask) {
    Bytes body;
    put16(body, kPanelProfileFile);
    put16(body, mask);
    for (int i = 0; i < 3; ++i)
        put32(body, 0);
    for (int i = 0; i < 3; ++i)
        put16(body, 0);
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
    return cpi(token, body);
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class FrameSimPanelPrefs : public framesim::FrameSimPanelDiskTest {
protected:
    fs::path nv(const char* name) const {
        return fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / name;
    }
    bool fileHolds(FrameSim& sim, const fs::path& file, const std::string& text) {
        return served(
            sim, [&] { return readText(file).find(text) != std::string::npos; }, 60000);
    }
    void subscribeAll() {
        send(subscribeMsg(3, 0x0102, 0x0001,
                          {{kPanelOnAirColor, 0, kProfile},
                           {kButtonAssignmentID, 0, crossbarButton(0, 1, 85)},
                           {kSafeAreaLeft, 0, previewSet0()},
                           {kAuxVVKName, 0, auxBus(3)},
                           {kAuxBusIsPair, 0, auxBus(3)},
                           {kClipStoreSelect, 0, clipStoreChannel(5, 2)},
                           {kDoubleClickAction, 0, latch(0, 7)}}));
        send(subscribeMsg(kListService, 0x0302, 0x0001, {{kSourceColorList, 1, kProfile}}));
    }
};

}  // namespace

TEST_F(FrameSimPanelPrefs, PanelPreferencesPreviewPositionsAndClipStoreChannels) {
    const fs::path panel1 = nv("PanelPrf.nva");
    {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "PrefsPanel"));
        ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
        subscribeAll();
        // The preview positions start in the frame's 16:9 aspect.
        ASSERT_NE(seen(sim, screenUnit(previewSet0(), -14.4f)), std::string::npos)
            << mIssued.hex(0);
        // A fresh frame writes all four panel files: the source colours,
        // no parameter.
        for (const char* name : {"Panl2Prf.nva", "Panl3Prf.nva", "Panl4Prf.nva"}) {
            ASSERT_TRUE(fileHolds(sim, nv(name), "</PanelProfileSettings>")) << name << sim.out();
            const std::string text = readText(nv(name));
            EXPECT_EQ(count(text, "<param"), 0u) << name;
            EXPECT_EQ(count(text, "<Item "), 809u) << name;
        }

        send(setTextMsg(kPanelOnAirColor, kProfile, "BLUE"));
        send(setMsg(kButtonAssignmentID, kTypeInt16, crossbarButton(0, 1, 10), 0xFFFE));
        send(setMsg(kDoubleClickAction, kTypeInt16, latch(0, 7), 3));
        send(setMsg(kButtonAuxBusID, kTypeInt16, auxButton(0, 0, 20), 42));
        send(setMsg32(kSafeAreaLeft, kTypeFloat, previewSet0(), bits(-15.0f)));
        send(setSourceColorMsg(722, "CYAN"));
        ASSERT_NE(
            seen(sim, issue16(kButtonAssignmentID, crossbarButton(0, 1, 85), kTypeInt16, 0xFFFE)),
            std::string::npos);
        ASSERT_TRUE(fileHolds(sim, panel1, "\"ButtonAuxBusID_20\" datatype=\"State\">42<"))
            << readText(panel1) << sim.out();
        for (const char* what :
             {"\"PanelOnAirColor\" datatype=\"String\">BLUE<",
              "\"ButtonAssignmentID_10\" datatype=\"Int16\">-2<",
              "\"ButtonAssignmentID_85\" datatype=\"Int16\">-2<",
              "\"CrossbarSourceDoubleClickAction\" datatype=\"State\">3<", "CYAN"})
            EXPECT_TRUE(fileHolds(sim, panel1, what)) << what;
        EXPECT_TRUE(sim.waitFor("Panel preferences save started.\n", 0, 30000));
        EXPECT_TRUE(sim.waitFor("Panel preferences save ended.\n", 0, 30000));
        ASSERT_TRUE(
            fileHolds(sim, nv("SuitePrf.nva"), "\"SafeAreaLeft\" datatype=\"ScreenUnit\">-15<"))
            << readText(nv("SuitePrf.nva"));

        // Aux 3 shows clip store channel 2: a pair named after it, and the
        // channel taken on every other bus.
        size_t mark = mIssued.size();
        send(setMsg(kClipStoreSelect, kTypeUInt16, clipStoreChannel(3, 2), 1));
        ASSERT_NE(seenText(sim, "CS-2", mark), std::string::npos) << mIssued.hex(mark);
        ASSERT_NE(seen(sim, boolIssue(kAuxBusIsPair, auxBus(3), true), mark), std::string::npos);
        ASSERT_NE(
            seen(sim, issue16(kClipStoreSelect, clipStoreChannel(5, 2), kTypeUInt16, 2), mark),
            std::string::npos);
        // Aux 5 cannot take it.
        const size_t out = sim.out().size();
        send(setMsg(kClipStoreSelect, kTypeUInt16, clipStoreChannel(5, 2), 1));
        ASSERT_TRUE(
            sim.waitFor("ERROR: Constrained aux bus channel value in CSystemConfig", out, 30000))
            << sim.out().substr(out);
        // Freed, the bus keeps being a pair and loses the name.
        mark = mIssued.size();
        send(setMsg(kClipStoreSelect, kTypeUInt16, clipStoreChannel(3, 2), 0));
        ASSERT_NE(
            seen(sim, issue16(kClipStoreSelect, clipStoreChannel(5, 2), kTypeUInt16, 0), mark),
            std::string::npos);
        ASSERT_NE(seen(sim, issueOf(kAuxVVKName, auxBus(3), 7, {' '}), mark), std::string::npos)
            << mIssued.hex(mark);
        // The configuration file keeps the pair before the frame stops.
        ASSERT_TRUE(fileHolds(sim, nv("SysConfg.nva"), "\"AuxBusIsPair\" datatype=\"Bool\">true<"))
            << sim.out();
        EXPECT_TRUE(sim.alive());
        sim.kill();
    }
    newPanel();
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "PrefsPanel"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    ASSERT_TRUE(sim.waitFor("Panel preferences load ended.\n", 0, 60000)) << sim.out();
    subscribeAll();
    ASSERT_NE(seenText(sim, "BLUE"), std::string::npos) << mIssued.hex(0);
    ASSERT_NE(seen(sim, issue16(kButtonAssignmentID, crossbarButton(0, 1, 85), kTypeInt16, 0xFFFE)),
              std::string::npos);
    // The saved 16:9 position survives the start-up in 16:9.
    ASSERT_NE(seen(sim, screenUnit(previewSet0(), -15.0f)), std::string::npos) << mIssued.hex(0);
    ASSERT_NE(seen(sim, boolIssue(kAuxBusIsPair, auxBus(3), true)), std::string::npos);
    ASSERT_NE(seenText(sim, "CYAN"), std::string::npos) << mIssued.hex(0);

    // A user load with mask 2 leaves the colours and reloads the latching.
    size_t out = sim.out().size();
    send(prefsFileRequest(kSaveToken, "Prefs1.xml", 0));
    ASSERT_TRUE(sim.waitFor("Panel preferences save ended.\n", out, 60000)) << sim.out();
    ASSERT_TRUE(fileHolds(sim, fs::path(mDisk) / "V_FRAME" / "user" / "Prefs1.xml",
                          "</PanelProfileSettings>"));
    send(setTextMsg(kPanelOnAirColor, kProfile, "RED"));
    send(setMsg(kDoubleClickAction, kTypeInt16, latch(0, 7), 1));
    ASSERT_NE(seen(sim, issue16(kDoubleClickAction, latch(0, 7), kTypeState, 1)), std::string::npos)
        << mIssued.hex(0);
    ASSERT_NE(seenText(sim, "RED"), std::string::npos);
    const size_t mark = mIssued.size();
    out = sim.out().size();
    send(prefsFileRequest(kLoadToken, "Prefs1.xml", 2));
    ASSERT_TRUE(sim.waitFor("Panel preferences load ended.\n", out, 60000)) << sim.out();
    ASSERT_NE(seen(sim, issue16(kDoubleClickAction, latch(0, 7), kTypeState, 3), mark),
              std::string::npos)
        << mIssued.hex(mark);
    EXPECT_EQ(mIssued.find(Bytes{'B', 'L', 'U', 'E'}, mark), std::string::npos);
    EXPECT_TRUE(sim.alive());
}

}  // namespace panel_prefs_road_test
