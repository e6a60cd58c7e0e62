// The Ethernet remote aux panels against a frame written here: sign-on,
// buttons to aux bus operations, polling, lamp tally, and the datagrams
// that must be dropped.
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/KRemoteAuxCtrl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeRemAuxPanel.h"

namespace kremoteaux_test {

using namespace remauxtest;

namespace {

// Each panel's configuration and one aux bus per suite number, with every
// call recorded as text.
class FakeFrame : public CKRemoteAuxFrameIF {
public:
    // Bus buttons index busWord from 0, while the lookups read sources from 1 to 64 and jso from 1
    // to 14, so entry 0 of those two is filled but not handed out.
    struct Panel {
        std::string address;
        PanelConfig config;
        unsigned short busWord[16];
        unsigned short sources[65];
        unsigned short jso[15];
    };
    // The main bus has two sides, front and back, of which backSelected names the current one;
    // second is the source of the second bus and has no sides here.
    struct Bus {
        unsigned short front = 0, back = 0, second = 0;
        bool backSelected = false, onAir = false, held = false;
    };

    FakeFrame() {
        // By default entry n maps to source n, and JSO entry n to source 100 + n. That is why
        // button 107, the first JSO button, appears as src=101 in the expected calls.
        for (int p = 0; p < 40; ++p) {
            Panel& panel = mPanels[p];
            for (int b = 0; b < 16; ++b)
                panel.busWord[b] = static_cast<unsigned short>(b);
            for (int e = 0; e <= 64; ++e)
                panel.sources[e] = static_cast<unsigned short>(e);
            for (int e = 0; e < 15; ++e)
                panel.jso[e] = static_cast<unsigned short>(100 + e);
        }
    }
    void configure(int p, const char* address, bool online = true) {
        std::lock_guard<std::mutex> g(mMutex);
        mPanels[p].address = address;
        // Both this flag and ifType 1 are needed for panelOfAddress() to find the panel.
        mPanels[p].config.configured = true;
        mPanels[p].config.ifType = 1;
        mPanels[p].config.online = online;
    }
    template <class F>
    void edit(F f) {
        // f runs under the lock, so it must not call the other methods of this class that lock:
        // the mutex is not recursive.
        std::lock_guard<std::mutex> g(mMutex);
        f(mPanels, mBuses);
    }
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> g(mMutex);
        // Returned as a copy, so a test can compare it while the controller's threads go on
        // recording.
        return mCalls;
    }
    void clearCalls() {
        std::lock_guard<std::mutex> g(mMutex);
        mCalls.clear();
    }
    bool online(int p) {
        std::lock_guard<std::mutex> g(mMutex);
        return mPanels[p].config.online;
    }

    int panelOfAddress(const char* address) override {
        std::lock_guard<std::mutex> g(mMutex);
        // Addresses are compared as text, so a datagram's sender has to read exactly as
        // configure() was given it.
        for (int p = 0; p < 40; ++p)
            if (mPanels[p].config.configured && mPanels[p].config.ifType == 1 &&
                mPanels[p].address == address)
                return p;
        return -1;
    }
    bool readPanel(int p, PanelConfig& config) override {
        std::lock_guard<std::mutex> g(mMutex);
        config = mPanels[p].config;
        return true;
    }
    void setOnline(int p, bool on) override {
        std::lock_guard<std::mutex> g(mMutex);
        mPanels[p].config.online = on;
    }
    unsigned short busOfButton(int p, int b) override {
        std::lock_guard<std::mutex> g(mMutex);
        return b >= 0 && b < 16 ? mPanels[p].busWord[b] : 0xFFFF;
    }
    unsigned short buttonSource(int p, int e) override {
        std::lock_guard<std::mutex> g(mMutex);
        return e >= 1 && e <= 64 ? mPanels[p].sources[e] : 0;
    }
    unsigned short jsoSource(int p, int e) override {
        std::lock_guard<std::mutex> g(mMutex);
        return e >= 1 && e <= 14 ? mPanels[p].jso[e] : 0;
    }
    int buttonOfSource(int p, unsigned short source) override {
        std::lock_guard<std::mutex> g(mMutex);
        // The first match wins, which matters once a source stands in the table twice: after
        // sources[1] = 7, the default entry 7 still holds 7 as well, and the answer is button 1.
        for (int e = 1; e <= 64; ++e)
            if (mPanels[p].sources[e] == source)
                return e;
        return 0;
    }
    // A press is only recorded and leaves mBuses alone, so a tally shows what the test put on the
    // bus through edit(), not what was pressed.
    void press(int bus, SuiteIDType, unsigned short source, int panel, bool fill,
               int side) override {
        record("press bus=%d src=%u panel=%d fill=%d side=%d", bus, source, panel, fill, side);
    }
    void release(int bus, SuiteIDType, int panel) override {
        record("release bus=%d panel=%d", bus, panel);
    }
    void jsoActivate(int bus, SuiteIDType, unsigned short source, int panel, bool fill) override {
        record("jso bus=%d src=%u panel=%d fill=%d", bus, source, panel, fill);
    }
    void jsoDeactivate(int bus, SuiteIDType, int panel) override {
        record("jsoOff bus=%d panel=%d", bus, panel);
    }
    void setBusHeld(int bus, SuiteIDType, bool held) override {
        record("held bus=%d %d", bus, held);
    }
    bool readBus(int bus, SuiteIDType, bool second, bool otherSide, BusView& view) override {
        std::lock_guard<std::mutex> g(mMutex);
        const Bus& b = mBuses[bus];
        // otherSide flips the selected side: with backSelected false and otherSide true, back
        // becomes true and the back source is read. A request for the second bus ignores both.
        const bool back = b.backSelected != otherSide;
        view.source = second ? b.second : (back ? b.back : b.front);
        view.onAir = b.onAir;
        view.held = b.held;
        return true;
    }
    void sourceName(unsigned short source, SuiteIDType, char* out, std::size_t size) override {
        std::snprintf(out, size, "Src%u", source);
    }
    bool auxBusName(int bus, SuiteIDType, char* out, std::size_t size) override {
        // Bus 3 alone has a name. The empty name of the others makes the controller build a label
        // itself, such as Aux 5 for bus 4.
        if (bus == 3)
            std::snprintf(out, size, "MON");
        else
            out[0] = 0;
        return true;
    }

private:
    template <class... A>
    void record(const char* format, A... a) {
        // Formatted before the lock is taken; a line over 127 characters is cut. Callers must not
        // hold mMutex.
        char line[128];
        std::snprintf(line, sizeof line, format, a...);
        std::lock_guard<std::mutex> g(mMutex);
        mCalls.push_back(line);
    }
    std::mutex mMutex;
    Panel mPanels[40];
    Bus mBuses[96];
    std::vector<std::string> mCalls;
};

using Calls = std::vector<std::string>;

// Ties one controller to a FakeFrame and to a real UDP socket that stands for panel 3. Input goes
// in through deliver() on the test's own thread, so the recorded calls can be checked as soon as
// it returns; output arrives at mPanel as datagrams and has to be waited for.
class RemAuxRig : public ::testing::Test {
protected:
    void SetUp() override {
        auto frame = std::make_unique<FakeFrame>();
        // Taken before the controller gets ownership. The pointer is good only while mCtrl lives,
        // so a test that replaces mCtrl must set it again.
        mFrame = frame.get();
        mFrame->configure(3, "127.0.0.2");
        // mPanel is bound to whatever port was free, so the controller has to be told where to
        // send its datagrams.
        mCtrl = std::make_unique<CKRemoteAuxCtrl>(std::move(frame), 0, mPanel.port());
        ASSERT_TRUE(mCtrl->openSocket());
    }
    void deliver(const Bytes& d, const char* from = "127.0.0.2") {
        mCtrl->handleDatagram(d.data(), static_cast<long>(d.size()), plat::inetAddr(from));
    }
    void signOnAs(uint32_t type) {
        // The calls are cleared after the sign-on, so that a test sees only those its own buttons
        // cause.
        deliver(signOn(type));
        deliver(event(CKRemoteAuxCtrl::kEIDOnlineApp, 0));
        mFrame->clearCalls();
    }
    void tap(unsigned button) {
        deliver(event(CKRemoteAuxCtrl::kEIDButtonDown, button));
        deliver(event(CKRemoteAuxCtrl::kEIDButtonUp, button));
    }
    void down(unsigned button) { deliver(event(CKRemoteAuxCtrl::kEIDButtonDown, button)); }
    void up(unsigned button) { deliver(event(CKRemoteAuxCtrl::kEIDButtonUp, button)); }
    // The lamps of the last tally the panel was sent (after draining).
    Bytes lastLamps(std::string* text = nullptr) {
        Bytes lamps;
        // Only the first read waits, up to 200 ms; the others take what is queued already. Later
        // messages overwrite earlier ones, so the newest state wins. With no tally the result is
        // empty, and with no text message the caller's string keeps its old value.
        for (Bytes d = mPanel.receive(200); !d.empty(); d = mPanel.receive(0))
            for (const Msg& m : parse(d)) {
                if (m.token == 6 && m.pid == 8205)
                    lamps = m.value;
                // The last byte of the value is left off, so that the string compares equal to
                // plain text such as MON.
                if (m.token == 6 && m.pid == 8203 && text)
                    *text = std::string(m.value.begin(), m.value.end() - 1);
            }
        return lamps;
    }

    // Declared before mCtrl and so destroyed after it: the panel's socket outlives the controller
    // that sends to it.
    FakePanel mPanel;
    FakeFrame* mFrame = nullptr;
    std::unique_ptr<CKRemoteAuxCtrl> mCtrl;
};

}  // namespace

TEST_F(RemAuxRig, SignedOnPanelSwitchesItsBusFromTheMappingAndGetsItsLamps) {
    // Button 5 gets a source unlike its own number, so a press that skipped the mapping would show
    // as src=5. Source 7 goes on bus 0 and onto button 1, which is then the lamp to look for.
    mFrame->edit([](FakeFrame::Panel* p, FakeFrame::Bus* b) {
        p[3].sources[5] = 44;
        p[3].sources[1] = 7;
        b[0].front = 7;
    });
    signOnAs(CKRemoteAuxCtrl::kTypeSourcePanel);
    EXPECT_EQ(mCtrl->getActivePanels(), 1);
    tap(5);
    EXPECT_EQ(mFrame->calls(),
              (Calls{"press bus=0 src=44 panel=3 fill=1 side=2", "release bus=0 panel=3"}));
    // Source 7 on the bus is button 1: lamp 1, the low nibble of byte 0.
    Msg tally;
    ASSERT_TRUE(mPanel.waitFor(6, 8205, tally, 2000));
    EXPECT_EQ(tally.device, 120u);
    // Lamps are packed two to a byte: lamp 120 lies in byte (120 - 1) / 2 = 59, so 61 bytes have
    // room for them all.
    ASSERT_EQ(tally.value.size(), 61u);
    const Bytes& lamps = tally.value;
    EXPECT_EQ(lamps[0] & 0x0F, 2);  // not on air
    EXPECT_EQ(lamp(lamps, 37), 1);  // UnShift high: the bank it was found in
    EXPECT_EQ(lamp(lamps, 38), 0);

    // On air: lamp 1 takes the first state; nothing changes, nothing is sent.
    mFrame->edit([](FakeFrame::Panel*, FakeFrame::Bus* b) { b[0].onAir = true; });
    mCtrl->generateTally();
    Bytes now = lastLamps();
    ASSERT_EQ(now.size(), 61u);
    EXPECT_EQ(lamp(now, 1), 1);
    // Counted only after the on-air change has gone out, so two more passes over the same bus
    // state must leave the number as it is.
    const unsigned long sent = mCtrl->getDatagramsSent();
    mCtrl->generateTally();
    mCtrl->generateTally();
    EXPECT_EQ(mCtrl->getDatagramsSent(), sent);
}

TEST_F(RemAuxRig, BusAndSourcePanelShowsFarOnLamp58AndTheBusNameWhileABusButtonIsHeld) {
    signOnAs(CKRemoteAuxCtrl::kTypeBusAndSourcePanel);
    // Bus button 4 reads busWord[3], which is 3, the one bus that has a name in the fake frame.
    tap(4);  // bus button 4: aux bus 3
    std::string text;
    down(58);  // Far
    Bytes lamps = lastLamps(&text);
    ASSERT_EQ(lamps.size(), 61u);
    EXPECT_EQ(lamps[28] >> 4, 1);  // lamp 58, the high nibble of byte 28
    EXPECT_EQ(lamp(lamps, 4), 1);  // the bus button
    // The bus button was let go again, so the text is the name of the source on bus 3, which is
    // source 0.
    EXPECT_EQ(text, "Src0");
    down(4);
    lastLamps(&text);
    EXPECT_EQ(text, "MON");
    up(4);
    // Bus button 5 reads busWord[4] and selects bus 4. Its name is empty, so the label is made
    // from the bus number counted from 1.
    down(5);
    lastLamps(&text);
    EXPECT_EQ(text, "Aux 5");
    // Split shows the second bus.
    down(55);
    // Button 5 is still down, so the text remains a bus name, now with the B of the second bus.
    lastLamps(&text);
    EXPECT_EQ(text, "Aux 5B");
}

TEST_F(RemAuxRig, ButtonsBecomeTheAuxBusOperationsTheirStateAsks) {
    // A row gives button events for a freshly signed-on panel and the exact calls, in order, that
    // they must cause.
    struct Case {
        const char* what;
        uint32_t type;
        bool shiftPref;
        std::vector<std::pair<unsigned, bool>> buttons;  // button, pressed
        Calls expected;
    };
    // Button numbers follow the layout of the row's panel type: on the source panel 34 is fixed
    // source 2, as that group starts at 33, and on the bus and source panel 17 is source 1. The
    // shifted row expects 5 + 32 = 37, one bank of 32 further on. Events and calls need not pair
    // up: the four events of the JSO row give five calls.
    const Case cases[] = {
        {"a second source releases the first on the current bus",
         CKRemoteAuxCtrl::kTypeSourcePanel,
         false,
         {{5, true}, {2, true}},
         {"press bus=0 src=5 panel=3 fill=1 side=2", "release bus=0 panel=3",
          "press bus=0 src=2 panel=3 fill=1 side=2"}},
        {"Shift with fixed-source button 2 takes 710",
         CKRemoteAuxCtrl::kTypeSourcePanel,
         false,
         {{38, true}, {34, true}},
         {"press bus=0 src=710 panel=3 fill=1 side=2"}},
        {"a shifted panel's button 5 takes entry 37",
         CKRemoteAuxCtrl::kTypeSourcePanel,
         true,
         {{5, true}},
         {"press bus=0 src=37 panel=3 fill=1 side=2"}},
        {"a JSO over a held source, then all let go",
         CKRemoteAuxCtrl::kTypeSourcePanel,
         false,
         {{1, true}, {107, true}, {1, false}, {107, false}},
         {"press bus=0 src=1 panel=3 fill=1 side=2", "release bus=0 panel=3",
          "jso bus=0 src=101 panel=3 fill=1", "jso bus=0 src=101 panel=3 fill=1",
          "jsoOff bus=0 panel=3"}},
        {"Far alone takes the other side, Near and Far both",
         CKRemoteAuxCtrl::kTypeSourcePanel,
         false,
         {{42, true}, {3, true}, {3, false}, {40, true}, {4, true}},
         {"press bus=0 src=3 panel=3 fill=1 side=1", "release bus=0 panel=3",
          "press bus=0 src=4 panel=3 fill=1 side=2"}},
        {"Split on a fill-bus button switches the second bus",
         CKRemoteAuxCtrl::kTypeSourcePanel,
         false,
         {{39, true}, {6, true}},
         {"press bus=0 src=6 panel=3 fill=0 side=2"}},
        {"bus button 2 with bit 7 addresses the second bus of aux 1",
         CKRemoteAuxCtrl::kTypeBusAndSourcePanel,
         false,
         {{2, true}, {2, false}, {17, true}, {57, true}},
         {"press bus=1 src=1 panel=3 fill=0 side=2", "held bus=1 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Done before the sign-on, so the panel starts with the row's settings. 0x81 is bit 7, the
        // second bus, plus aux bus 1, hence bus=1 with fill=0 in the last row. The other rows do
        // not use bus button 2.
        mFrame->edit([&](FakeFrame::Panel* p, FakeFrame::Bus*) {
            p[3].config.shiftPref = c.shiftPref;
            p[3].busWord[1] = 0x81;
        });
        // This also clears whatever calls the closing sign-on of the previous row caused.
        signOnAs(c.type);
        for (const auto& [button, pressed] : c.buttons)
            pressed ? down(button) : up(button);
        EXPECT_EQ(mFrame->calls(), c.expected);
        // A new sign-on gives back what the panel held.
        deliver(signOn(CKRemoteAuxCtrl::kTypeSourcePanel));
        EXPECT_EQ(mCtrl->getStatus(3).state, 0);
    }
}

TEST_F(RemAuxRig, ABadDatagramIsDroppedAndChangesNothing) {
    signOnAs(CKRemoteAuxCtrl::kTypeSourcePanel);
    Bytes noZero = signOnRecord(CKRemoteAuxCtrl::kTypeBusAndSourcePanel);
    // Overwrites the zero after S1. signOn() pads the body with zeros from 18 + 39 = 57 bytes to
    // 60, so a zero still follows the 'x', but outside the article's 39 bytes. The search for the
    // end of the name must therefore stop at the article's length.
    noZero.back() = 'x';
    Bytes nameFull = signOnRecord(CKRemoteAuxCtrl::kTypeBusAndSourcePanel);
    // The device name starts after the 4 bytes of the panel type; filling all 32 leaves no zero
    // inside the field.
    std::memset(nameFull.data() + 4, 'n', 32);
    Bytes badChecksum = event(CKRemoteAuxCtrl::kEIDButtonDown, 5);
    // Byte 11 is the low byte of the header's checksum: 2 + 5 + 8 = 15 becomes 14.
    badChecksum[11] ^= 1;
    Bytes shortBody = event(CKRemoteAuxCtrl::kEIDButtonDown, 5);
    // The header still announces 8 bytes of body, but only 6 are left.
    shortBody.resize(shortBody.size() - 2);
    struct Case {
        const char* what;
        Bytes datagram;
        const char* from;
    };
    // The bad sign-ons ask for the bus and source type while the panel is signed on as a source
    // panel, so one that got through would show in the matrix type. A button that got through
    // would show as a recorded call.
    const Case cases[] = {
        {"an article longer than the datagram",
         signOn(signOnRecord(CKRemoteAuxCtrl::kTypeBusAndSourcePanel), 8209, 200), "127.0.0.2"},
        {"a system name with no zero byte", signOn(noZero), "127.0.0.2"},
        {"a device name with no zero byte", signOn(nameFull), "127.0.0.2"},
        {"a button above 120", event(CKRemoteAuxCtrl::kEIDButtonDown, 121), "127.0.0.2"},
        {"a bad checksum", badChecksum, "127.0.0.2"},
        {"a message longer than its datagram", shortBody, "127.0.0.2"},
        {"an address that is no Ethernet panel", signOn(CKRemoteAuxCtrl::kTypeBusAndSourcePanel),
         "127.0.0.9"},
        {"an unconfigured address's button", event(CKRemoteAuxCtrl::kEIDButtonDown, 5),
         "127.0.0.9"},
        {"an unsupported token", message(31, Bytes(8, 0)), "127.0.0.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew for each row, so that each datagram has to add exactly one.
        const unsigned long dropped = mCtrl->getDropped();
        deliver(c.datagram, c.from);
        EXPECT_EQ(mCtrl->getDropped(), dropped + 1);
        EXPECT_EQ(mCtrl->getMatrix(3).type, kRemAuxSourcePanel);
        EXPECT_TRUE(mFrame->calls().empty());
    }
    // A datagram over 1024 bytes, cut by the receive.
    const Bytes big = message(5, Bytes(1100, 0));
    const unsigned long dropped = mCtrl->getDropped();
    // The length field and the checksum of this message are right, so neither of those checks can
    // account for the drop.
    mCtrl->handleDatagram(big.data(), 1100 + 12, mPanel.address());
    EXPECT_EQ(mCtrl->getDropped(), dropped + 1);
    // Held events and set data change nothing either.
    deliver(event(CKRemoteAuxCtrl::kEIDButtonHeld, 5));
    deliver(message(6, Bytes(12, 0)));
    EXPECT_TRUE(mFrame->calls().empty());
}

TEST_F(RemAuxRig, TheReceiveThreadDropsADatagramOver1024Bytes) {
    // The controller from SetUp() goes first and takes its frame with it; mFrame must not be used
    // until it is set again below.
    mCtrl.reset();
    auto frame = std::make_unique<FakeFrame>();
    mFrame = frame.get();
    mFrame->configure(3, "127.0.0.2");
    mCtrl = std::make_unique<CKRemoteAuxCtrl>(std::move(frame), 0, mPanel.port());
    mCtrl->activate();
    // The port is asked for only after this wait, since the sends below need the one the socket
    // was really bound to.
    ASSERT_TRUE(mCtrl->waitUntilListening(10000));
    Bytes big = signOn(CKRemoteAuxCtrl::kTypeSourcePanel);
    // A valid sign-on of 72 bytes with zeros behind it. Its start alone would still parse, so a
    // receive that cut it without notice would sign the panel on; the drop count of 1 at the end
    // shows that it was refused.
    big.resize(1100, 0);
    mPanel.sendTo(mCtrl->getBoundPort(), big);
    mPanel.sendTo(mCtrl->getBoundPort(), signOn(CKRemoteAuxCtrl::kTypeBusAndSourcePanel));
    Msg tally;
    ASSERT_TRUE(mPanel.waitFor(6, 8205, tally));
    EXPECT_EQ(mCtrl->getMatrix(3).type, kRemAuxBusAndSourcePanel);
    EXPECT_EQ(mCtrl->getDropped(), 1u);
}

TEST_F(RemAuxRig, APanelThatStopsAnsweringPollsGivesBackItsBus) {
    signOnAs(CKRemoteAuxCtrl::kTypeSourcePanel);
    // Left down on purpose, so that the panel holds bus 0 when it falls silent.
    down(5);
    mPanel.drain();
    mFrame->clearCalls();
    Msg poll;
    mCtrl->DoPolling();
    ASSERT_TRUE(mPanel.waitFor(5, CKRemoteAuxCtrl::kEIDOnlinePoll, poll, 2000));
    EXPECT_EQ(poll.device, 0u);
    mCtrl->DoPolling();
    EXPECT_TRUE(mFrame->calls().empty());
    // The third pass without an answer is the one that gives the panel up; the two before it must
    // not release anything.
    mCtrl->DoPolling();
    EXPECT_EQ(mFrame->calls(), Calls{"release bus=0 panel=3"});
    EXPECT_FALSE(mFrame->online(3));
    EXPECT_FALSE(mCtrl->getMatrix(3).enabled);
    EXPECT_EQ(mCtrl->getActivePanels(), 0);
    // Its buttons are ignored now.
    down(6);
    // Still only the release from the third pass, with no press added.
    EXPECT_EQ(mFrame->calls().size(), 1u);
}

TEST_F(RemAuxRig, APanelThatAnswersStaysAndOneSignedOnOfflineGoesAtTheFirstVisit) {
    signOnAs(CKRemoteAuxCtrl::kTypeSourcePanel);
    // Six passes are twice the number that ends a silent panel, so the answer after each one must
    // start the count again.
    for (int i = 0; i < 6; ++i) {
        mCtrl->DoPolling();
        deliver(event(CKRemoteAuxCtrl::kEIDOnlineApp, 0));
    }
    EXPECT_TRUE(mCtrl->getMatrix(3).enabled);

    mFrame->edit([](FakeFrame::Panel* p, FakeFrame::Bus*) { p[3].config.online = false; });
    deliver(signOn(CKRemoteAuxCtrl::kTypeSourcePanel));
    EXPECT_TRUE(mCtrl->getMatrix(3).enabled);
    // A single pass is enough here: a panel that signs on while its configuration says offline is
    // not given the three passes of a silent one.
    mCtrl->DoPolling();
    EXPECT_FALSE(mCtrl->getMatrix(3).enabled);
}

TEST_F(RemAuxRig, AnUnknownPanelTypeStaysDisabled) {
    deliver(signOn(232));
    // The sign-on is well formed and comes from a configured address, so the unknown type alone
    // must keep this button without effect.
    down(5);
    EXPECT_FALSE(mCtrl->getMatrix(3).enabled);
    EXPECT_TRUE(mFrame->calls().empty());
    EXPECT_EQ(mCtrl->getActivePanels(), 0);
}

TEST(CKRemoteAuxMatrix, TheLayoutOfBothPanelTypes) {
    struct Case {
        int type, button, function, index;
    };
    // Type 0 is the source panel, type 1 the bus and source panel. The index counts from 1 within
    // a group: button 48 less the 16 bus buttons is source 32, and button 120 is JSO 120 - 106 =
    // 14. The rows with no function try numbers outside the groups, such as 0, 43 and 121.
    const Case cases[] = {
        {1, 1, kRemAuxEvBus, 1},          {1, 16, kRemAuxEvBus, 16},
        {1, 17, kRemAuxEvSource, 1},      {1, 48, kRemAuxEvSource, 32},
        {1, 52, kRemAuxEvFixedSource, 4}, {1, 53, kRemAuxEvUnShift, 1},
        {1, 57, kRemAuxEvHold, 1},        {1, 58, kRemAuxEvFar, 1},
        {1, 107, kRemAuxEvJso, 1},        {1, 120, kRemAuxEvJso, 14},
        {0, 1, kRemAuxEvSource, 1},       {0, 33, kRemAuxEvFixedSource, 1},
        {0, 38, kRemAuxEvShift, 1},       {0, 42, kRemAuxEvFar, 1},
        {0, 43, kRemAuxEvNone, 0},        {0, 0, kRemAuxEvNone, 0},
        {1, 121, kRemAuxEvNone, 0},       {1, 100, kRemAuxEvNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.button);
        const CKRemoteAuxMatrix::Function f = CKRemoteAuxMatrix::lookUp(c.type, c.button);
        EXPECT_EQ(f.function, c.function);
        // For a button without a function the index is not compared, so the 0 in those rows is
        // only a filler.
        if (c.function != kRemAuxEvNone) {
            EXPECT_EQ(f.index, c.index);
        }
    }
}

// Button events from two panels on the receive thread, polls and tally
// passes on theirs and on this one, all on the one panel state.
TEST_F(RemAuxRig, ThreeThreadsWorkOnTheSharedPanelState) {
    mCtrl.reset();
    auto frame = std::make_unique<FakeFrame>();
    mFrame = frame.get();
    mFrame->configure(3, "127.0.0.2");
    mFrame->configure(4, "127.0.0.3");
    // Bound to the same port number on another address, because the controller is given one panel
    // port and has to reach both panels at it.
    FakePanel other("127.0.0.3", mPanel.port());
    mCtrl = std::make_unique<CKRemoteAuxCtrl>(std::move(frame), 0, mPanel.port());
    mCtrl->activate();
    ASSERT_TRUE(mCtrl->waitUntilListening(10000));
    const unsigned short port = mCtrl->getBoundPort();
    for (FakePanel* p : {&mPanel, &other}) {
        p->sendTo(port, signOn(CKRemoteAuxCtrl::kTypeBusAndSourcePanel));
        p->sendTo(port, event(CKRemoteAuxCtrl::kEIDOnlineApp, 0));
    }
    std::atomic<bool> end{false};
    // No ASSERT may stand between here and the join: it would return from the test, and destroying
    // a std::thread that is still joinable ends the program.
    std::thread extra([&] {
        while (!end) {
            mCtrl->generateTally();
            mCtrl->DoPolling();
        }
    });
    // The panels take what they are sent as they go, so that no socket
    // buffer overflows and drops datagrams.
    for (int i = 0; i < 200; ++i)
        for (FakePanel* p : {&mPanel, &other}) {
            // 7 and 58 have no common factor, so every 58 rounds reach each button from 1 to 58
            // once: 1, 8, 15 and so on to 57, then 6.
            const unsigned button = static_cast<unsigned>(1 + (i * 7) % 58);
            p->sendTo(port, event(CKRemoteAuxCtrl::kEIDButtonDown, button));
            // Answers the polls while the button is down, since the extra thread polls without a
            // pause and unanswered passes give a panel up.
            p->sendTo(port, event(CKRemoteAuxCtrl::kEIDOnlineApp, 0));
            p->sendTo(port, event(CKRemoteAuxCtrl::kEIDButtonUp, button));
            p->drain();
        }
    // Has to come before the join, as the extra thread runs until it sees the flag.
    end = true;
    extra.join();
    // Still working: a fresh sign-on and Far light lamp 58. Datagrams may
    // be lost, as UDP may lose them: each try sends the three again.
    Msg tally;
    bool farLit = false;
    for (int i = 0; i < 50 && !farLit; ++i) {
        mPanel.drain();
        mPanel.sendTo(port, signOn(CKRemoteAuxCtrl::kTypeBusAndSourcePanel));
        mPanel.sendTo(port, event(CKRemoteAuxCtrl::kEIDOnlineApp, 0));
        mPanel.sendTo(port, event(CKRemoteAuxCtrl::kEIDButtonDown, 58));
        // A deadline for this try; inside the loop it hides the atomic flag of the same name,
        // which has done its work by now.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        // A tally may have been sent before Far was handled, so the search goes on past those with
        // lamp 58 dark until the second is over.
        while (!farLit && std::chrono::steady_clock::now() < end)
            farLit = mPanel.waitFor(6, 8205, tally, 100) && lamp(tally.value, 58) == 1;
    }
    EXPECT_TRUE(farLit);
    mPanel.drain();
    other.drain();
}

}  // namespace kremoteaux_test
