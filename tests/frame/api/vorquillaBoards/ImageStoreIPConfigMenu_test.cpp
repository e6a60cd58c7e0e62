/*
 * Drives the image store's IP configuration menu with scripted console replies against an
 * in-memory link, and checks what gets stored, printed and handed on. The two fake interfaces
 * share one change flag that lives in the fake link: a save raises it, and taking it clears it.
 * The tests enter values through the menu first and then leave it, because the notices to the link
 * go out on leaving, once for each change.
 */
#include "frame/api/vorquillaBoards/ImageStoreIPConfigMenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/api/ScriptedCallbacks.h"
#include "frame/api/vorquillaBoards/IPConfig.h"
#include "frame/api/vorquillaBoards/ImageStoreBoard.h"
#include "platform/Socket.h"

namespace image_store_ip_config_menu_test {

namespace {

// One interface's settings in memory; any save marks the shared change.
class Interface : public CIPConfigBase {
public:
    // The flag is kept by reference, so it must outlive the interface and is shared with whoever
    // else was given it.
    Interface(unsigned selector, bool& changed) : mSelector(selector), mChanged(changed) {}
    bool saveIPAddress(unsigned long a) override { return keep(mIP, a); }
    bool saveGatewayAddress(unsigned long a) override { return keep(mGateway, a); }
    bool saveSubnetMask(unsigned long m) override { return keep(mMask, m); }
    // Copies the full size of mMac, so the caller must pass at least six bytes.
    bool saveMACAddress(const unsigned char* mac) override {
        std::memcpy(mMac, mac, sizeof mMac);
        // The assignment is also the return value: the flag goes up and the save reports success.
        return mChanged = true;
    }
    bool retrieveIPAddress(unsigned long* p) override { return give(p, mIP); }
    bool retrieveGatewayAddress(unsigned long* p) override { return give(p, mGateway); }
    bool retrieveSubnetMask(unsigned long* p) override { return give(p, mMask); }
    bool retrieveMACAddress(unsigned char* mac) override {
        std::memcpy(mac, mMac, sizeof mMac);
        return true;
    }
    const char* interfaceNameGet() override { return "Image Store"; }
    unsigned interfaceSelectorGet() override { return mSelector; }
    CVorquillaNVConfigurationStorage* systemNVConfigStorageGet() override { return nullptr; }
    unsigned long mIP = 0, mGateway = 0, mMask = 0;
    unsigned char mMac[6] = {};

private:
    // Raises the flag without comparing, so storing the value already held still counts as a
    // change.
    bool keep(unsigned long& field, unsigned long value) {
        field = value;
        return mChanged = true;
    }
    // A null pointer is skipped and still reported as success.
    static bool give(unsigned long* p, unsigned long value) {
        if (p)
            *p = value;
        return true;
    }
    unsigned mSelector;
    bool& mChanged;
};

// The engine's side as the menu sees it: two interfaces and what was handed on.
class Link : public CImageStoreBoardLinkIF {
public:
    void openBoard(CImageStoreBoard&) override {}
    void closeBoard(CImageStoreBoard&) override {}
    void postInitializeBoard(CImageStoreBoard&) override {}
    void setVideoReference(unsigned short, unsigned short, unsigned short,
                           unsigned short) override {}
    bool getSensor(unsigned, float&) const override { return false; }
    void enableUpdates(bool) override {}
    void setSimulation(bool) override {}
    bool isSimulation() const override { return true; }
    bool dpmTests(CMenuCallbacks&) override { return true; }
    bool dpmMonitoring(CMenuCallbacks&) override { return true; }
    bool suiteTests(CMenuCallbacks&, int) override { return true; }
    // Selectors count from zero while the console text counts from one: 0 is the first interface,
    // 1 the second, and anything else yields null.
    CIPConfigBase* ipConfig(unsigned selector) override {
        return selector == 0 ? &first : selector == 1 ? &second : nullptr;
    }
    // Reading the flag clears it, so a second call with no save in between returns false.
    bool takeIpConfigChanged() override {
        const bool was = changed;
        changed = false;
        return was;
    }
    void notifyPrimaryIpConfigChange() override { ++primaryNotices; }
    void notifyIpDefaultChange() override { ++defaultNotices; }

    // Declared ahead of the two interfaces, which bind to it when they are built.
    bool changed = false;
    Interface first{0, changed}, second{1, changed};
    int primaryNotices = 0, defaultNotices = 0;
};

// Compared whole with what leaving prints, so each character and newline counts.
constexpr char kChangedLines[] =
    "IP Config changed.\nManual reset of ImageStore required for changes to take affect.\n";

class ImageStoreIPConfigMenuTest : public testing::Test {
protected:
    // What leaving the menu shows.
    std::string leave() {
        // A new set of callbacks for each call, so the returned text holds only what this one
        // leave() printed.
        ScriptedCallbacks io;
        mMenu.leave(io);
        return io.mShown;
    }
    Link mLink;
    // Members are built in declaration order, so the pointer must stay above the menu that is
    // constructed from it.
    CImageStoreBoardLinkIF* mpLink = &mLink;
    CImageStoreIPConfigMenu mMenu{mpLink};
};

}  // namespace

TEST_F(ImageStoreIPConfigMenuTest, LeavingWithNoChangeAndNoConfirmedInitPrintsNothing) {
    // Any difference from "clear RW", letter case included, is no confirmation.
    for (const char* answer : {"clear rw", "Clear RW", "clear RW ", "clear", ""}) {
        // The single scripted reply answers the confirmation question.
        ScriptedCallbacks io({answer});
        mMenu.initEEProm(io);
        EXPECT_NE(io.mShown.find("\nEEPROM initialization NOT confirmed\n\n"), std::string::npos)
            << answer;
    }
    // Five refused attempts in a row must leave nothing pending.
    EXPECT_EQ(leave(), "");
    // The counters only go up, so a sum of zero means that neither notice was sent.
    EXPECT_EQ(mLink.primaryNotices + mLink.defaultNotices, 0);
}

TEST_F(ImageStoreIPConfigMenuTest, SettingOnlyIPTwoSendsTheWholeConfigurationOnLeaving) {
    ScriptedCallbacks set({"10.0.0.9"});
    mMenu.setIP2(set);
    // The expected value goes through the platform's own text conversion, so the test need not
    // spell out a byte order.
    EXPECT_EQ(mLink.second.mIP, plat::inetAddr("10.0.0.9"));
    EXPECT_EQ(mLink.first.mIP, 0u);

    EXPECT_EQ(leave(), kChangedLines);
    // A change to the second interface alone is enough to send the primary notice.
    EXPECT_EQ(mLink.primaryNotices, 1);
    EXPECT_EQ(mLink.defaultNotices, 0);
    // Taken once: leaving again says nothing.
    EXPECT_EQ(leave(), "");
    EXPECT_EQ(mLink.primaryNotices, 1);
}

TEST_F(ImageStoreIPConfigMenuTest, AConfirmedInitAsksForTheDefaultsOnLeavingOnce) {
    ScriptedCallbacks init({"clear RW"});
    mMenu.initEEProm(init);
    EXPECT_NE(init.mShown.find("EEPROM default values set\n\n"), std::string::npos);
    EXPECT_EQ(mLink.defaultNotices, 0);  // nothing until the menu is left

    // The text is the same as after an address edit, but the link gets the defaults notice in
    // place of the primary one.
    EXPECT_EQ(leave(), kChangedLines);
    EXPECT_EQ(mLink.defaultNotices, 1);
    EXPECT_EQ(mLink.primaryNotices, 0);
    EXPECT_EQ(leave(), "");
    EXPECT_EQ(mLink.defaultNotices, 1);
}

TEST_F(ImageStoreIPConfigMenuTest, EntriesReachTheirInterfaceAndDisplayInfoShowsBoth) {
    ScriptedCallbacks gateway({"10.0.0.1"}), mask({"255.255.255.0"}), ip({"10.0.0.5"}),
        mac({"00:11:22:33:44:55"});
    // The setters without a number act on the first interface, and those ending in 2 on the
    // second.
    mMenu.setGateway(gateway);
    mMenu.setSubnetMask(mask);
    mMenu.setIP(ip);
    mMenu.setMAC2(mac);
    EXPECT_EQ(mLink.first.mGateway, plat::inetAddr("10.0.0.1"));
    EXPECT_EQ(mLink.first.mMask, plat::inetAddr("255.255.255.0"));
    EXPECT_EQ(mLink.first.mIP, plat::inetAddr("10.0.0.5"));
    // Index 5 is the last byte of 00:11:22:33:44:55. The first interface keeps its zero, which
    // shows that the address went to one interface only.
    EXPECT_EQ(mLink.second.mMac[5], 0x55);
    EXPECT_EQ(mLink.first.mMac[5], 0x00);

    ScriptedCallbacks io;
    mMenu.displayInfo(io);
    const size_t one = io.mShown.find("Image Store Interface 1:\n");
    const size_t two = io.mShown.find("Image Store Interface 2:\n");
    ASSERT_NE(one, std::string::npos) << io.mShown;
    ASSERT_NE(two, std::string::npos) << io.mShown;
    EXPECT_LT(one, two);
    EXPECT_NE(io.mShown.find("10.0.0.5"), std::string::npos) << io.mShown;

    // Without a link the entries do nothing.
    CImageStoreBoardLinkIF* none = nullptr;
    CImageStoreIPConfigMenu alone(none);
    ScriptedCallbacks quiet({"10.0.0.7"});
    // Both calls return true although there is nothing to act on, and no text reaches the console.
    EXPECT_TRUE(alone.setIP(quiet));
    EXPECT_TRUE(alone.leave(quiet));
    EXPECT_EQ(quiet.mShown, "");
}

}  // namespace image_store_ip_config_menu_test
