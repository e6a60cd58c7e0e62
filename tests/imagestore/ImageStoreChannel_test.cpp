// An engine channel as a source machine: image names, stop as a still, and
// requests refused while the engine is closed.
#include "imagestore/ImageStoreChannel.h"

#include <gtest/gtest.h>

#include "ImageStoreLinkFixture.h"

namespace image_store_channel_test {

using namespace image_store_link_fixture;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

struct Machine : CImageStoreLogicalChannelIF {
    unsigned short output = 0;
    std::vector<std::string> clips;
    unsigned short getFreezeMode() const override { return 2; }
    unsigned short getOutputMode() const override { return output; }
    void getCurrentLoadedClip(std::string&) const override {}
    unsigned short getInputID() const override { return 1; }
    SuiteIDType getSuiteID() const override { return static_cast<SuiteIDType>(0); }
    void updateAvailStatus(unsigned short) override {}
    void updateTransportMode(unsigned short) override {}
    void updateLoadedClipName(const std::string&) override {}
    void updateLoopStatus(bool) override {}
    void updateBounceStatus(bool) override {}
    void updateTimeCode(const CTimeCode&) override {}
    void updateClipList(const std::vector<std::string>& names) override { clips = names; }
    void engineChannelGone(const CImageStoreEngineChannelIF* engine) override { gone = engine; }
    const CImageStoreEngineChannelIF* gone = nullptr;
};

class ImageStoreChannelTest : public ImageStoreLink {
protected:
    void SetUp() override {
        ImageStoreLink::SetUp();
        // Built after the base SetUp because it needs the manager. Number 3 counts from 1, so its
        // commands appear at index 2 in io.
        channel = std::make_unique<CImageStoreChannel>(*manager, 3);
        channel->attach(&machine);
    }
    void TearDown() override {
        // The channel holds a reference to the manager, so it has to go before the base class
        // takes the link down. Its destructor also calls the attached machine, which is still
        // alive here.
        channel.reset();
        ImageStoreLink::TearDown();
    }
    Machine machine;
    std::unique_ptr<CImageStoreChannel> channel;
};

// The engine's channels go before the suites' machines at the frame's end:
// the machine attached is told, so it never reaches the channel again.
TEST_F(ImageStoreChannelTest, AChannelThatGoesTellsItsMachineAndItsOwner) {
    struct Owner : CImageStoreChannelOwnerIF {
        void engineChannelGone(const CImageStoreEngineChannelIF* engine) override { gone = engine; }
        const CImageStoreEngineChannelIF* gone = nullptr;
    } owner;
    channel->setOwner(&owner);
    // The address is noted before the reset and afterwards only compared, not followed.
    const CImageStoreEngineChannelIF* was = channel.get();
    channel.reset();
    EXPECT_EQ(machine.gone, was);
    EXPECT_EQ(owner.gone, was);
}

// Each suite's channel of this number is linked, the attached one or not.
TEST_F(ImageStoreChannelTest, AChannelThatGoesTellsEveryLinkedMachineOnce) {
    Machine other;
    // The attached machine is linked as well, and the other one twice; neither overlap may disturb
    // the notice that both receive when the channel goes.
    channel->link(&machine);
    channel->link(&other);
    channel->link(&other);
    const CImageStoreEngineChannelIF* was = channel.get();
    channel.reset();
    EXPECT_EQ(machine.gone, was);
    EXPECT_EQ(other.gone, was);
}

TEST_F(ImageStoreChannelTest, ImageNamesOutOfRangeLoadNothing) {
    openSimulated();
    // Image 12 is loaded first so that the refused names below have a valid image to leave
    // unchanged.
    ASSERT_EQ(channel->loadAndCueClip("12", 0, false), 0);
    EXPECT_EQ(channel->getImageID(), 12);
    // The names lie just outside 1 to 9999 or aren't numbers. 65537 would become 1 if it were cut
    // to 16 bits before the range check, and a wrong image would load.
    for (const char* name : {"0", "10000", "65537", "x", ""}) {
        SCOPED_TRACE(name);
        CaptureStdout();
        EXPECT_EQ(channel->loadAndCueClip(name, 0, false), -1);
        EXPECT_NE(GetCapturedStdout().find("ERROR: image ID out of range."), std::string::npos);
        EXPECT_EQ(channel->getImageID(), 12);
        CaptureStdout();
        // Cueing for record refuses the same names but has its own message, so both ways in are
        // checked.
        EXPECT_EQ(channel->loadAndCueClipForRecord(name, 0), -1);
        EXPECT_NE(GetCapturedStdout().find("ERROR: Record image ID out of range."),
                  std::string::npos);
    }
    EXPECT_EQ(CImageStoreChannel::readImageName("9999"), 9999u);
}

TEST_F(ImageStoreChannelTest, AStopHoldsTheImageAsAStillOutsideEE) {
    openSimulated();
    ASSERT_EQ(channel->loadAndCueClip("7", 0, false), 0);
    // A field must pass between the requests: the load goes out in this one, and the stop queued
    // after it reaches the slot in the next.
    field();
    EXPECT_EQ(channel->stopClip(), 0);
    field();
    // Outside E-E a stop is sent as Still, which keeps the image on the output.
    EXPECT_EQ(io->getChannelCmd(2), Still);
    // In E-E the channel stops.
    machine.output = CImageStoreChannel::kOutputEE;
    EXPECT_EQ(channel->stopClip(), 0);
    field();
    EXPECT_EQ(io->getChannelCmd(2), IseHostDpRam::Stop);
}

TEST_F(ImageStoreChannelTest, RequestsWhileTheEngineIsClosedAreRefused) {
    // The test doesn't call openSimulated, so the engine is still closed. These requests report -1
    // to the caller.
    EXPECT_EQ(channel->playClip(), -1);
    EXPECT_EQ(channel->showEE(), -1);
    EXPECT_EQ(channel->jogForward(), -1);
    // A still asked for while closed is refused silently.
    ASSERT_EQ(channel->loadAndCueClip("7", 0, false), 0);
    // The load above was accepted with the engine closed, and the stop that follows returns 0
    // rather than -1.
    EXPECT_EQ(channel->stopClip(), 0);
}

}  // namespace image_store_channel_test
