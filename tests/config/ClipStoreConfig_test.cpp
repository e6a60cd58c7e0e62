// The clip store channel set-up: offset limits by line rate, and the
// console's choice of a channel.
#include "config/ClipStoreConfig.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "config/DeviceTestSupport.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/menutree.h"

namespace clip_store_config_test {

using namespace device_test;

namespace {

// Answers the prompts in turn; none left reads as no answer.
class ScriptedMenu : public CMenuCallbacks {
public:
    explicit ScriptedMenu(std::deque<std::string> answers) : mAnswers(std::move(answers)) {}
    // Collects all output in one string, which the tests search after the menu has returned.
    bool writeString(char const* text) override {
        mOut += text;
        return true;
    }
    bool getString(char* prompt, char* buffer, unsigned short size) override {
        // The prompt is recorded before the answer is looked up, so it shows in mOut even when the
        // script has run out.
        mOut += prompt;
        if (mAnswers.empty())
            return false;
        // Cuts an answer longer than the buffer and always ends it with a null, as long as size is
        // not zero.
        std::snprintf(buffer, size, "%s", mAnswers.front().c_str());
        mAnswers.pop_front();
        return true;
    }
    std::string mOut;

private:
    std::deque<std::string> mAnswers;
};

// Wires one clip store configuration to four channel machines. The machines own the channel
// set-ups, and the configuration is only handed pointers to them, which fixes the order of
// teardown.
class ClipRig : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        mConfig = std::make_unique<CClipStoreConfig>(kConfigDID, &mMap);
        // Channels count from 1 and channel c is machine 28 + c, so channel 1 is machine 29 and
        // channel 4 is machine 32.
        for (unsigned short c = 1; c <= 4; ++c) {
            mMachines.push_back(std::make_unique<CClipStoreSrcMachineConfig>(
                machineDID(static_cast<unsigned short>(28 + c)), &mMap));
            mConfig->setChannelConfig(mMachines.back()->getClipStoreChannelConfig(), c);
        }
    }
    void TearDown() override {
        // The configuration goes first, while the channel set-ups it was given still exist. The
        // base fixture goes last because the objects were built on its map.
        mConfig.reset();
        mMachines.clear();
        DeviceFixture::TearDown();
    }
    // c must be 1 to 4, as it is turned into a vector index without a check.
    CClipStoreChannelSetup& channel(unsigned short c) {
        return *mMachines[c - 1]->getClipStoreChannelConfig();
    }
    const CDeviceID kConfigDID{static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)};
    std::unique_ptr<CClipStoreConfig> mConfig;
    std::vector<std::unique_ptr<CClipStoreSrcMachineConfig>> mMachines;
};

}  // namespace

TEST_F(ClipRig, OffsetsAreHeldToTheLastLineAndSampleOfTheLineRate) {
    const CDeviceID did = machineDID(29);
    struct Case {
        short lineRate;
        unsigned short lineMax, sampleMax;
    };
    // 625 lines end at line 624 (sample 1727), not at the 525-line values.
    for (const Case c : {Case{-1, 1124, 1715}, Case{0, 524, 1715}, Case{1, 624, 1727},
                         Case{2, 749, 1649}, Case{3, 1124, 2199}}) {
        // The rows run on one channel in turn, so the limits have to follow the rate down as well
        // as up: the sample limit drops from 1727 to 1649 before rising to 2199.
        SCOPED_TRACE(c.lineRate);
        set(kPIDClipStoreOutputLineRate, did, c.lineRate);
        EXPECT_EQ(channel(1).getLineOffsetMax(), c.lineMax);
        EXPECT_EQ(channel(1).getSampleOffsetMax(), c.sampleMax);
    }
    // A line offset of 1000 at 720 lines is held to 749, the samples to 1649.
    set(kPIDClipStoreOutputLineRate, did, static_cast<short>(3));
    set(kPIDClipStoreLineOffset, did, static_cast<unsigned short>(1000));
    set(kPIDClipStoreSampleOffset, did, static_cast<unsigned short>(2000));
    set(kPIDClipStoreOutputLineRate, did, static_cast<short>(2));
    // Rate 3 allowed up to 1124 lines, so 1000 was stored whole. Lowering the rate rewrites the
    // stored offset itself, not just the limit for later sets.
    EXPECT_EQ(channel(1).getLineOffset(), 749);
    EXPECT_LE(channel(1).getSampleOffset(), 1649);
    // At the maximum a set answers constrained although nothing changes.
    EXPECT_EQ(set(kPIDClipStoreLineOffset, did, static_cast<unsigned short>(749)),
              kCPLSetConstrained);
    EXPECT_EQ(set(kPIDClipStoreLineOffset, did, static_cast<unsigned short>(100)), kCPLSetSuccess);
    // The frame's reference moves the line rate and the offsets with it.
    set(kPIDClipStoreLineOffset, did, static_cast<unsigned short>(700));
    // Goes straight to the machine instead of through a parameter set. Reference 0 selects line
    // rate 0, whose last line is 524, so the 700 is cut to that.
    mMachines[0]->updateLineRate(static_cast<eRefType>(0));
    EXPECT_EQ(channel(1).getOutputLineRate(), 0);
    EXPECT_EQ(channel(1).getLineOffset(), 524);
}

// Runs the console menu with scripted answers and tells from the printed text whether a channel
// was opened, and which one.
TEST_F(ClipRig, TheSetupPromptOpensAChannelOnlyForANumberOfOneOrMore) {
    // Each channel shows its own line offset, 10 times its number.
    for (unsigned short c = 1; c <= 4; ++c)
        set(kPIDClipStoreLineOffset, machineDID(static_cast<unsigned short>(28 + c)),
            static_cast<unsigned short>(10 * c));
    struct Case {
        const char* answer;
        int opened;  // 0: none
    };
    // Text without a number, a number with trailing characters and anything below 1 open nothing.
    // A number past the last channel is held to it, so 7 opens channel 4.
    for (const Case c : {Case{"0", 0}, Case{"abc", 0}, Case{"", 0}, Case{"-2", 0}, Case{"2x", 0},
                         Case{"1", 1}, Case{"4", 4}, Case{"7", 4}}) {
        SCOPED_TRACE(c.answer);
        // The first answer picks the menu entry that asks for a set-up, and the second is the
        // number under test. The rest serve whatever is asked afterwards.
        ScriptedMenu menu({"1", c.answer, "x", "x"});
        mConfig->featureTests(&menu);
        const bool opened = menu.mOut.find("CClipStoreChannelSetup") != std::string::npos;
        EXPECT_EQ(opened, c.opened != 0) << menu.mOut;
        // Expected for refused answers too, which proves that the run reached the prompt and did
        // not stop earlier.
        EXPECT_NE(menu.mOut.find("Select Setup[1..4]"), std::string::npos);
        if (c.opened) {
            // The offset identifies the channel: answer 7 must show 40. The spaces around the
            // number keep 10 from matching a longer one such as 100.
            EXPECT_NE(menu.mOut.find(" mLineOffset:" + std::to_string(10 * c.opened) + " "),
                      std::string::npos)
                << menu.mOut;
        }
    }
}

TEST_F(ClipRig, AChannelThatIsNotInstalledLoadsItsDefaults) {
    // With two channels installed, channels 3 and 4 are absent. Machine 31 is channel 3, held at
    // index 2.
    CClipStoreSrcMachineConfig::setInstalledChannels(2);
    EmptyDocument document;
    XMLNode& root = document.root();
    // The name and the enable flag are set first so that the load has something to replace; on a
    // fresh machine the checks could pass without it.
    setText(kPIDDeviceName, machineDID(31), "Named");
    set(kPIDExtDevEnable, machineDID(31), true);
    mMachines[2]->doLoad(root);
    EXPECT_EQ(mMachines[2]->getName(), "");
    EXPECT_FALSE(mMachines[2]->getEnabled());
    // The installed count is static and outlives the fixture, so it is put back for tests that run
    // later in the same process.
    CClipStoreSrcMachineConfig::setInstalledChannels(0);
}

}  // namespace clip_store_config_test
