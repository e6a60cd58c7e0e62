/*
 * Exercises the registry of register images: named blocks of memory that are bound to service and
 * instance numbers, written through handles and sent to hardware addresses by transfer passes.
 * Vectors stand for the hardware, so a test can see which words a pass wrote and which it left. A
 * typical path is create, bind, open, enable with an address, write, then transferImages for a
 * phase. Enabled images go by programmed I/O or, in DMA mode, through a descriptor chain whose
 * completion runs inside the pass. The registry, the DMA control and the counters are static, so
 * the fixture puts an empty registry around each test.
 */
#include "frame/api/HardwareSupport/FPGA_IOServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EmptyImageRegistry.h"
#include "frame/api/HardwareSupport/DMADesc.h"
#include "frame/api/HardwareSupport/IDTdmaControl.h"
#include "frame/api/HardwareSupport/ImageWords.h"

namespace fpga_io_services_test {

namespace {

using Image = CFPGA_IOServices::FPGAImageType;

// Takes a plain function pointer, so just lambdas without captures fit. GoogleTest allows one
// stdout capture at a time: the work must not start its own, and no capture may be open when this
// is called.
std::string captured(void (*work)()) {
    testing::internal::CaptureStdout();
    work();
    return testing::internal::GetCapturedStdout();
}

// The name must be registered, as the pointer is dereferenced whatever the check says; for an
// image that may be gone the tests call imageGet. The reference is good until the image is
// deleted.
const Image& image(const char* name) {
    const Image* i = CFPGA_IOServices::imageGet(name);
    EXPECT_NE(i, nullptr) << name;
    return *i;
}

// Registered as a callback with its own address as the context, so the object must live for as
// long as passes can run.
struct Counter {
    int calls = 0;
    static void hit(void* self) { ++static_cast<Counter*>(self)->calls; }
};

// Each test starts with an empty registry and no DMA control, whatever the
// tests before it made.
class FPGA_IOServices : public testing::Test {
    // Made before a test's body and destroyed after it, so handles local to the body are gone
    // before the registry is.
    EmptyImageRegistry mRegistry;
};

TEST_F(FPGA_IOServices, HandleOpensOnceAndClosesOnce) {
    ASSERT_TRUE(CFPGA_IOServices::createTransferImage("Mixer", 728, nullptr, kAfterVerticalBlanking,
                                                      false));
    // After the name come the service, the instance key, and the window's size and offset in
    // bytes. The last argument is 0 throughout these tests.
    ASSERT_TRUE(
        CFPGA_IOServices::bindTransferImageToService("Mixer", kFPGAServiceMeMixer, 2, 728, 0, 0));
    CFPGA_IOServices handle;
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned s1 = 0, s2 = 0;
    ASSERT_TRUE(handle.openImagePtr(kFPGAServiceMeMixer, 2, &p1, &s1));
    // Opening again through the same handle gives the same pointer and leaves the use count at 1,
    // so a single close is enough to let the image go.
    ASSERT_TRUE(handle.openImagePtr(kFPGAServiceMeMixer, 2, &p2, &s2));
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(s1, 728u);
    EXPECT_EQ(s2, 728u);
    EXPECT_EQ(image("Mixer").useCount, 1);

    // Another instance through the same handle is refused.
    void* p3 = &p3;
    // The outputs start with values that no failed open would give, to show that a refusal clears
    // them to null and 0 instead of leaving them.
    unsigned s3 = 9;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(handle.openImagePtr(kFPGAServiceMeMixer, 3, &p3, &s3));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Opening with a different instance than was specifed in \"open\""),
              std::string::npos);
    EXPECT_EQ(p3, nullptr);
    EXPECT_EQ(s3, 0u);

    // While held, the image cannot be deleted, and stays transferable.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CFPGA_IOServices::deleteTransferImage("Mixer"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("A \"Mixer\" image is still in use"),
              std::string::npos);
    EXPECT_TRUE(handle.close());
    // A second close reports false and must not lower the count again: it stays at 0 and the image
    // can then be deleted.
    EXPECT_FALSE(handle.close());
    EXPECT_EQ(image("Mixer").useCount, 0);
    EXPECT_TRUE(CFPGA_IOServices::deleteTransferImage("Mixer"));
    EXPECT_EQ(CFPGA_IOServices::imageGet("Mixer"), nullptr);

    // The binding of a deleted image opens to nothing, never to freed memory.
    CFPGA_IOServices late;
    // The binding of this service and instance still stands although its image is gone. The
    // pointer starts non-null so that the clearing shows, and the failed open leaves the handle
    // with no service.
    void* p4 = &p4;
    EXPECT_FALSE(late.openImagePtr(kFPGAServiceMeMixer, 2, &p4, nullptr));
    EXPECT_EQ(p4, nullptr);
    EXPECT_EQ(late.getService(), kFPGAServiceNone);
}

TEST_F(FPGA_IOServices, BindingWithoutImageOpensToNothing) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CFPGA_IOServices::bindTransferImageToService("Nope", 80, 1, 16, 0, 0));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CFPGA_IOServices::bindTransferImageToService: The \"Nope\" image could "
                       "not be found"),
              std::string::npos);
    CFPGA_IOServices handle;
    // The refused binding still left an entry for service 80, instance 1, so a plain open
    // succeeds. Asking for the image then fails, clears both outputs and takes the service away
    // from the handle again.
    EXPECT_TRUE(handle.open(80, 1));
    void* p = &p;
    unsigned size = 5;
    EXPECT_FALSE(handle.openImagePtr(80, 1, &p, &size));
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(handle.getService(), kFPGAServiceNone);
}

TEST_F(FPGA_IOServices, BindingsRefuseBadServicesKeysAndWindowsOutsideTheImage) {
    ASSERT_TRUE(CFPGA_IOServices::createTransferImage("DPRam", 2984, nullptr,
                                                      kAfterVerticalBlanking, false));
    struct Case {
        int service;
        uint16_t key;
        unsigned window, offset;
        bool ok;
        const char* text;
    };
    // The image has 2984 bytes. 1492 + 1492 ends exactly there and is accepted; 1492 + 1493 is one
    // byte over. The row with 0xFFFF and 2 adds up to 0x10001, which would pass as 1 if the sum
    // were kept in 16 bits. Service 91 and -1 lie outside the range, and 0xFFFF is no legal key.
    const Case cases[] = {
        {50, 0, 1492, 0, true, nullptr},
        {51, 0, 1492, 1492, true, nullptr},  // the second half ends at the image's end
        {52, 0, 1492, 1493, false, "outside the \"DPRam\" image of 0xba8 bytes"},
        {53, 0, 4, 2984, false, "outside"},
        {53, 1, 0, 0x10000, false, "outside"},  // an offset past the image, whatever the size
        {53, 2, 0xFFFF, 2, false, "outside"},
        {91, 0, 2, 0, false, "CFPGA_IOServices::bindTransferImageToService: Out of range"},
        {-1, 0, 2, 0, false, "Out of range"},
        {50, 0xFFFF, 2, 0, false, "Illegal service selector key for service 50"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(CFPGA_IOServices::bindTransferImageToService("DPRam", c.service, c.key, c.window,
                                                               c.offset, 0),
                  c.ok)
            << c.service << "/" << c.offset;
        std::string out = testing::internal::GetCapturedStdout();
        if (c.text) {
            EXPECT_NE(out.find(c.text), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, "");
        }
    }
    // A refused window leaves no binding behind.
    CFPGA_IOServices probe;
    testing::internal::CaptureStdout();
    // Unlike a binding to an unknown image, a window that does not fit leaves no entry, so even
    // the plain open fails.
    EXPECT_FALSE(probe.open(52, 0));
    testing::internal::GetCapturedStdout();

    // Through a handle every register access stays inside the window.
    CFPGA_IOServices second;
    void* p = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(second.openImagePtr(51, 0, &p, &size));
    // The offset is in bytes while memory points to 16-bit words, so the cast has to come before
    // the addition.
    EXPECT_EQ(static_cast<uint8_t*>(p), reinterpret_cast<uint8_t*>(image("DPRam").memory) + 1492);
    // 1490 is the last offset at which two bytes fit a window of 1492. In the image it is byte
    // 1492 + 1490 = 2982, which is word 1491.
    EXPECT_TRUE(second.writeReg(1490, 0xBEEF));
    uint16_t v = 0;
    EXPECT_TRUE(second.readReg(1490, v));
    EXPECT_EQ(v, 0xBEEF);
    EXPECT_EQ(image("DPRam").memory[2982 / 2], 0xBEEF);
    // At 1491 the first byte is inside but the second is not. 0xFFFFFFFF would wrap to 1 if the
    // check added the two bytes in 32 bits, so the refusal must not rest on such a sum.
    for (unsigned offset : {1491u, 1492u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(second.writeReg(offset, 1)) << offset;
        EXPECT_FALSE(second.readReg(offset, v)) << offset;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("ERROR: offset"), std::string::npos) << out;
        EXPECT_NE(out.find("service 51, instance 0"), std::string::npos) << out;
    }
    CFPGA_IOServices none;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(none.writeReg(0, 1));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: nothing is open"),
              std::string::npos);
}

TEST_F(FPGA_IOServices, OpenChecksAndLimitsItsMissMessages) {
    ASSERT_TRUE(
        CFPGA_IOServices::createTransferImage("VP", 32, nullptr, kAfterVerticalBlanking, false));
    ASSERT_TRUE(CFPGA_IOServices::bindTransferImageToService("VP", 73, 2, 32, 0, 0));
    CFPGA_IOServices handle;
    // Both outputs are optional: with null for pointer and size the call still opens the handle.
    ASSERT_TRUE(handle.openImagePtr(73, 2, nullptr, nullptr));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(handle.open(74, 2));
    EXPECT_FALSE(handle.open(73, 3));
    std::string out = testing::internal::GetCapturedStdout();
    // The message names the other call: a refused open speaks of openImagePtr, just as a refused
    // openImagePtr speaks of open.
    EXPECT_NE(out.find("Opening with a different service than was specifed in \"openImagePtr\""),
              std::string::npos);
    EXPECT_NE(out.find("Opening with a different instance than was specifed in \"openImagePtr\""),
              std::string::npos);
    // The two refusals did not disturb the handle; the service and instance it holds are still
    // accepted.
    EXPECT_TRUE(handle.open(73, 2));

    CFPGA_IOServices fresh;
    // Seven misses on service 60 give five lines, the fifth ending in "more probable", and then
    // silence. Service 95 adds no line, while the illegal key 0xFFFF is still reported after the
    // limit was reached.
    std::string misses = captured([] {
        CFPGA_IOServices h;
        for (int i = 0; i < 7; ++i)
            h.open(60, static_cast<uint16_t>(i));
        h.open(95, 0);
        h.open(61, 0xFFFF);
    });
    EXPECT_EQ(misses,
              "CFPGA_IOServices::open: Service 60, instance 0 not available\n"
              "CFPGA_IOServices::open: Service 60, instance 1 not available\n"
              "CFPGA_IOServices::open: Service 60, instance 2 not available\n"
              "CFPGA_IOServices::open: Service 60, instance 3 not available\n"
              "CFPGA_IOServices::open: Service 60, instance 4 not available, more probable\n"
              "CFPGA_IOServices::open: Illegal service selector key for service 61\n");
}

TEST_F(FPGA_IOServices, PassMovesOnlyChangedWordsAndCountsEveryEnabledDestination) {
    // The fill of 0xAAAA differs from the image's zeros and from the values written below, so a
    // word that still has it was not touched by a pass.
    std::vector<uint16_t> hw(64, 0xAAAA), hw2(64, 0xAAAA);
    ASSERT_TRUE(
        CFPGA_IOServices::createTransferImage("A", 128, nullptr, kAfterVerticalBlanking, false));
    ASSERT_TRUE(
        CFPGA_IOServices::createTransferImage("Idle", 64, nullptr, kAfterVerticalBlanking, false));
    ASSERT_TRUE(CFPGA_IOServices::bindTransferImageToService("A", 70, 0, 128, 0, 0));
    CFPGA_IOServices handle;
    ASSERT_TRUE(handle.openImagePtr(70, 0, nullptr, nullptr));
    // Written while no destination is set. The word stays in the image and goes out with the first
    // transfer.
    handle.writeReg(0, 0x1111);
    Counter done;
    CFPGA_IOServices::imageTransferCompletionCallbackSet(&Counter::hit, &done);

    // Nothing enabled: nothing counted, no completion.
    CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    EXPECT_EQ(CFPGA_IOServices::getRegXfrCount(), 0u);
    EXPECT_EQ(done.calls, 0);
    EXPECT_EQ(image("Idle").transferCount(), 0u);

    // A new destination gets the whole image once.
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("A", hw.data(), true));
    CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    // 128 bytes are 64 words. The count is in words, and a pass counts an enabled image in full
    // whether or not its words had changed.
    EXPECT_EQ(CFPGA_IOServices::getRegXfrCount(), 64u);
    EXPECT_EQ(hw[0], 0x1111);
    EXPECT_EQ(hw[63], 0);
    EXPECT_EQ(done.calls, 1);

    // Clean: a word changed on the hardware side is not written over.
    hw[10] = 0x5555;
    CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    EXPECT_EQ(hw[10], 0x5555);
    // Dirty: only the changed word moves.
    handle.writeReg(2 * 40, 0x2222);
    CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    EXPECT_EQ(hw[40], 0x2222);
    EXPECT_EQ(hw[10], 0x5555);
    // Three passes ran with the image enabled: the first, the clean one and the one with a changed
    // word. The clean one counts although it moved nothing; the earlier pass with nothing enabled
    // does not.
    EXPECT_EQ(image("A").transferCount(), 3u);

    // Both destinations count twice; an odd transfer size counts whole words.
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageSecondAddr("A", hw2.data(), true));
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageSize("A", 7));
    CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    // Seven bytes hold three whole words, and two destinations make 6.
    EXPECT_EQ(CFPGA_IOServices::getRegXfrCount(), 6u);
    EXPECT_EQ(hw2[0], 0x1111);
    EXPECT_EQ(hw2[3], 0xAAAA);  // beyond the transfer size
    // A size above the image's is accepted but cut to the 128 bytes it has, so the stored size
    // never reaches past the memory.
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageSize("A", 5000));
    EXPECT_EQ(image("A").transferSize, 128);
    EXPECT_FALSE(CFPGA_IOServices::setTransferImageSize("Nope", 4));

    // A pass of another phase moves nothing; with all transfers off the
    // counter keeps the last pass's value.
    CFPGA_IOServices::transferImages(kDuringVerticalBlanking);
    EXPECT_EQ(CFPGA_IOServices::getRegXfrCount(), 0u);
    CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    EXPECT_EQ(CFPGA_IOServices::getRegXfrCount(), 128u);
    CFPGA_IOServices::disableAllTransfers(true);
    EXPECT_FALSE(CFPGA_IOServices::allTransfersAreEnabled());
    const uint32_t before = image("A").transferCount();
    // With transfers off a pass changes neither the word count nor the image's own count, whereas
    // the pass of another phase above had set the word count to 0.
    CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    EXPECT_EQ(CFPGA_IOServices::getRegXfrCount(), 128u);
    EXPECT_EQ(image("A").transferCount(), before);

    // Disabling keeps the old address; re-enabling sends the whole image.
    CFPGA_IOServices::disableAllTransfers(false);
    // Null with enabled false means off and not a new address: the stored hardware address
    // survives.
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("A", nullptr, false));
    EXPECT_EQ(image("A").hardwareAddress, hw.data());
    hw[10] = 0x5555;
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("A", hw.data(), true));
    CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    // The address is the same as before, so it is the switch from off to on that sends the whole
    // image again. The image's word 10 is 0 and replaces the 0x5555 that a clean pass would have
    // left.
    EXPECT_EQ(hw[10], 0);
}

TEST_F(FPGA_IOServices, CreationRefusesBadNamesAndSizes) {
    struct Case {
        const char* name;
        unsigned size;
        bool ok;
        const char* text;
    };
    // The rows run in order and share one registry: the second "X" is refused because the first
    // row made it. 0x10000 is one more than a 16-bit size can hold.
    const Case cases[] = {
        {"X", 16, true, nullptr},
        {"X", 16, false, "A \"X\" image already exists"},
        {"", 16, false, "You must specify an image name"},
        {nullptr, 16, false, "You must specify an image name"},
        {"Huge", 0x10000, false, "ERROR: size 65536"},
        {"NoDMA", 16, true, "Could not create a new DMA descriptor"},  // no control yet
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(CFPGA_IOServices::createTransferImage(c.name, c.size, nullptr,
                                                        kAfterVerticalBlanking, true),
                  c.ok);
        std::string out = testing::internal::GetCapturedStdout();
        if (c.text) {
            EXPECT_NE(out.find(c.text), std::string::npos) << out;
        }
    }
    // The creation itself succeeded. Lacking a descriptor, the image goes by programmed I/O, so a
    // caller has to look at the dma flag to learn whether DMA was granted.
    EXPECT_FALSE(image("NoDMA").dma);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CFPGA_IOServices::deleteTransferImage("Gone"));
    EXPECT_FALSE(CFPGA_IOServices::setTransferImageAttributes("Gone", nullptr, true));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("A \"Gone\" image was not found"), std::string::npos);
    EXPECT_NE(out.find("The \"Gone\" image could not be found"), std::string::npos);
}

TEST_F(FPGA_IOServices, DMAPassStartsOneChainAndCountsEachImageOnce) {
    testing::internal::CaptureStdout();
    // The order is fixed: a DMA control has to be set before DMA mode can be switched on.
    EXPECT_FALSE(CFPGA_IOServices::imageTransferViaDMAEnableSet(kAfterVerticalBlanking, true));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "DMA enable cannot be changed without DMA Control object set."),
              std::string::npos);

    // Static, so that the control is still there when the fixture puts the registry back, which
    // happens after the locals of this body are gone.
    static CIDTdmaControl control;
    static CIDTdmaControl other;
    ASSERT_TRUE(CFPGA_IOServices::DMAControlSet(&control));
    testing::internal::CaptureStdout();
    // The first control stays: a different one is refused while it is set.
    EXPECT_FALSE(CFPGA_IOServices::DMAControlSet(&other));
    EXPECT_FALSE(CFPGA_IOServices::imageTransferViaDMAEnableSet(kDuringVerticalBlanking, true));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("DMA Control Interface already set to"), std::string::npos);
    EXPECT_NE(out.find("DMA supported for kAfterVerticalBlanking only (specified phase = 0x01)"),
              std::string::npos);

    Counter done;
    // The false does not mean that the callback is lost: done.calls reaches 2 in the passes below.
    EXPECT_FALSE(CFPGA_IOServices::imageTransferCompletionCallbackSet(&Counter::hit, &done));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(CFPGA_IOServices::imageTransferViaDMAEnableSet(kAfterVerticalBlanking, true));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("IDT PCIe switch in DMA mode"),
              std::string::npos);
    EXPECT_TRUE(CFPGA_IOServices::imageTransferViaDMAIsEnabled(kAfterVerticalBlanking));
    EXPECT_EQ(CFPGA_IOServices::imageTransferStatus(kAfterVerticalBlanking), 1);
    EXPECT_EQ(CFPGA_IOServices::imageTransferStatus(kEndField), 1);

    std::vector<uint16_t> hw(256, 0), hw2(256, 0), pio(16, 0);
    ASSERT_TRUE(
        CFPGA_IOServices::createTransferImage("VP1", 448, nullptr, kAfterVerticalBlanking, true));
    ASSERT_TRUE(
        CFPGA_IOServices::createTransferImage("Text", 24, nullptr, kAfterVerticalBlanking, false));
    EXPECT_TRUE(image("VP1").dma);

    // No descriptor enabled: the empty chain is told once per run of them.
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("Text", pio.data(), true));
    std::string empty = captured([] {
        CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
        CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    });
    EXPECT_EQ(empty, "CFPGA_IOServices::transferImages: No enabled descriptors\n");
    // The text image has 24 bytes, so 12 words. A pass without a chain still serves the programmed
    // I/O images.
    EXPECT_EQ(CFPGA_IOServices::getRegXfrCount(), 12u);  // the PIO image still moves

    // Two destinations of one DMA image take two descriptors, desc and desc2, which are chained
    // into a single start per pass.
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("VP1", hw.data(), true));
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageSecondAddr("VP1", hw2.data(), true));
    const uint32_t starts = CIdtDMAHWControl::mTransferCount;
    CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    EXPECT_EQ(CIdtDMAHWControl::mTransferCount, starts + 2);
    EXPECT_EQ(done.calls, 2);  // from the engine's completion, inside the pass
    // By DMA an image counts its words once even with two destinations: 448 bytes give 224, and
    // the 12 words of the text image are added.
    EXPECT_EQ(CFPGA_IOServices::getRegXfrCount(), 224u + 12u);
    EXPECT_EQ(image("VP1").transferCount(), 2u);
    EXPECT_EQ(image("VP1").desc->DMAStartCountGet(), 2u);
    // The starts are counted per descriptor, and the second destination's descriptor keeps the
    // same count as the first's.
    EXPECT_EQ(image("VP1").desc2->DMAStartCountGet(), 2u);
    EXPECT_EQ(CFPGA_IOServices::DMAListOfReadyGet().size(), 2u);

    // An empty pass after one with descriptors is told again.
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("VP1", nullptr, false));
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageSecondAddr("VP1", nullptr, false));
    EXPECT_EQ(captured([] { CFPGA_IOServices::transferImages(kAfterVerticalBlanking); }),
              "CFPGA_IOServices::transferImages: No enabled descriptors\n");

    // Another phase goes by programmed I/O, both destinations counted.
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("VP1", hw.data(), true));
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageSecondAddr("VP1", hw2.data(), true));
    // kAnyTime takes in these images' phase, but DMA is tied to the kAfterVerticalBlanking pass
    // itself. VP1 therefore goes by programmed I/O and counts once per destination: 2 * 224 = 448,
    // plus 12.
    CFPGA_IOServices::transferImages(kAnyTime);
    EXPECT_EQ(CFPGA_IOServices::getRegXfrCount(), 448u + 12u);
}

TEST_F(FPGA_IOServices, ListingsShowEachImageAndItsDescriptors) {
    char line[256];
    // Starts at 7 to show that an empty registry sets the line count to 0 instead of leaving it
    // alone.
    int lines = 7;
    EXPECT_FALSE(CFPGA_IOServices::firstImageInfoGet(line, sizeof line));
    EXPECT_FALSE(CFPGA_IOServices::firstImageDMAInfoGet(line, sizeof line, lines));
    EXPECT_EQ(lines, 0);

    static CIDTdmaControl control;
    ASSERT_TRUE(CFPGA_IOServices::DMAControlSet(&control));
    std::vector<uint16_t> hw(64), hw2(64);
    ASSERT_TRUE(CFPGA_IOServices::createTransferImage("Plain", 22, nullptr, kEndField, false));
    ASSERT_TRUE(
        CFPGA_IOServices::createTransferImage("Dual", 96, nullptr, kAfterVerticalBlanking, true));
    // Phase 5 is not one of the named phases. The image is accepted all the same and is listed as
    // "unkn( 5)".
    ASSERT_TRUE(CFPGA_IOServices::createTransferImage("Odd", 2, nullptr,
                                                      static_cast<ImageTransferPhase>(5), true));
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("Dual", hw.data(), true));
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageSecondAddr("Dual", hw2.data(), true));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(CFPGA_IOServices::imageTransferViaDMAEnableSet(kAfterVerticalBlanking, true));
    CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    testing::internal::GetCapturedStdout();

    CFPGA_IOServices::imageInfoTitleGet(line, sizeof line);
    EXPECT_STREQ(line, "ram addr   hw addr    hw addr2   size   cnt    phase    enabled name\n");
    char small[5];
    CFPGA_IOServices::imageInfoTitleGet(small, sizeof small);
    // A short buffer gets as many characters as fit and the closing null: five bytes hold four
    // characters.
    EXPECT_STREQ(small, "ram ");

    std::vector<std::string> images;
    // The first call starts the walk and each next call goes one image further until it returns
    // false. The images come in the order in which they were made.
    for (bool more = CFPGA_IOServices::firstImageInfoGet(line, sizeof line); more;
         more = CFPGA_IOServices::nextImageInfoGet(line, sizeof line))
        images.push_back(line);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_NE(images[0].find(" 0x0016 0x0000 EndField false   Plain\n"), std::string::npos)
        << images[0];
    // 0x0060 is the size of 96 bytes and 0x0001 the one pass run above, in which this image was
    // the one that moved.
    EXPECT_NE(images[1].find(" 0x0060 0x0001 After    true    Dual\n"), std::string::npos)
        << images[1];
    EXPECT_NE(images[2].find(" unkn( 5) false   Odd\n"), std::string::npos) << images[2];
    EXPECT_FALSE(CFPGA_IOServices::nextImageInfoGet(line, sizeof line));

    CFPGA_IOServices::imageDMAInfoTitleGet(line, sizeof line);
    EXPECT_STREQ(line, "source        dest        size     cnt  phase    en name\n");
    std::vector<std::pair<std::string, int>> dma;
    // Here lines is an output as well: it tells how many text lines the one returned string holds.
    for (bool more = CFPGA_IOServices::firstImageDMAInfoGet(line, sizeof line, lines); more;
         more = CFPGA_IOServices::nextImageDMAInfoGet(line, sizeof line, lines))
        dma.emplace_back(line, lines);
    ASSERT_EQ(dma.size(), 3u);
    // An image without a descriptor still gets a row, with zeros for the addresses and size
    // instead of being left out.
    EXPECT_EQ(dma[0].first,
              "0x00000000 0x00000000 0x00000000 0x0000 0x0000 EndField F       Plain\n");
    EXPECT_EQ(dma[1].second, 2);
    // Two descriptors make two lines in one string. The first ends after its size, and the count,
    // phase and name stand just at the end of the second.
    EXPECT_NE(dma[1].first.find(" 0x0060\n0x"), std::string::npos) << dma[1].first;
    EXPECT_NE(dma[1].first.find(" 0x0060  0x0001 After    T  Dual\n"), std::string::npos)
        << dma[1].first;
    EXPECT_EQ(dma[2].second, 1);
    EXPECT_NE(dma[2].first.find(" 0x0002  0x0000 unkn( 5) F  Odd\n"), std::string::npos)
        << dma[2].first;
    // A null buffer is accepted: the result still says that there is an image, while no text line
    // is counted.
    EXPECT_TRUE(CFPGA_IOServices::firstImageDMAInfoGet(nullptr, 0, lines));
    EXPECT_EQ(lines, 0);
}

TEST_F(FPGA_IOServices, PhaseLabelsCoverEveryValue) {
    // Labels are eight characters wide so that columns line up. The single bits 1, 2, 4 and 8 and
    // the full set 15 have names; other values from 0 to 15 show their number, and those outside
    // show dashes.
    const std::pair<int, const char*> cases[] = {
        {1, "During  "}, {2, "After   "}, {4, "EndField"},  {8, "Async   "},  {15, "AnyTime "},
        {0, "unkn( 0)"}, {5, "unkn( 5)"}, {14, "unkn(14)"}, {16, "unkn(--)"}, {-3, "unkn(--)"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CFPGA_IOServices::phaseLabel(c.first), c.second) << c.first;
}

}  // namespace

namespace {

// Control objects switch image transfers on and off on their own threads
// while the field-rate task runs passes: each pass sees a whole ready list.
// The DMA pass keeps its lists of the enabled images between passes: each
// change between two passes (an image made and enabled, a second address,
// a destination off, an image deleted) shows in the next pass's counts and
// words, and a standing image's changed word still reaches its destination.
TEST_F(FPGA_IOServices, TheDMAPassFollowsEveryChangeOfItsImagesBetweenPasses) {
    static CIDTdmaControl control;
    ASSERT_TRUE(CFPGA_IOServices::DMAControlSet(&control));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(CFPGA_IOServices::imageTransferViaDMAEnableSet(kAfterVerticalBlanking, true));
    std::vector<uint16_t> hw(64, 0), hw2(64, 0), pio(64, 0);
    ASSERT_TRUE(
        CFPGA_IOServices::createTransferImage("D", 128, nullptr, kAfterVerticalBlanking, true));
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("D", hw.data(), true));
    ASSERT_TRUE(CFPGA_IOServices::bindTransferImageToService("D", 71, 0, 128, 0, 0));
    CFPGA_IOServices handle;
    ASSERT_TRUE(handle.openImagePtr(71, 0, nullptr, nullptr));
    // Runs one pass and returns the words it counted, which is the figure the table below gives
    // for each step.
    const auto pass = [] {
        CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
        return static_cast<unsigned>(CFPGA_IOServices::getRegXfrCount());
    };
    EXPECT_EQ(pass(), 64u);
    // Each row acts on what the rows before it left. D counts 64 words in DMA mode whether it has
    // one destination or two; P adds 16 for each of its destinations.
    const struct {
        const char* change;
        std::function<void()> run;
        unsigned words;
    } changes[] = {
        {"a PIO image made", [&] {
             ASSERT_TRUE(CFPGA_IOServices::createTransferImage("P", 32, nullptr,
                                                               kAfterVerticalBlanking, false));
         }, 64},
        {"the PIO image enabled", [&] {
             ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("P", pio.data(), true));
         }, 64 + 16},
        {"an image of another phase enabled", [&] {
             // This image uses the same destination as P but belongs to another phase, so these
             // passes must neither count it nor send its words.
             ASSERT_TRUE(CFPGA_IOServices::createTransferImage("E", 32, nullptr, kEndField, false));
             ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("E", pio.data(), true));
         }, 64 + 16},
        {"a second address", [&] {
             ASSERT_TRUE(CFPGA_IOServices::setTransferImageSecondAddr("D", hw2.data(), true));
         }, 64 + 16},
        {"the PIO image's second address", [&] {
             // The second address is the upper half of the same vector, so the two copies of 16
             // words do not overlap. By programmed I/O both count, which turns 16 into 32.
             ASSERT_TRUE(CFPGA_IOServices::setTransferImageSecondAddr("P", pio.data() + 32, true));
         }, 64 + 32},
        {"the PIO image off", [&] {
             ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("P", nullptr, false));
             ASSERT_TRUE(CFPGA_IOServices::setTransferImageSecondAddr("P", nullptr, false));
         }, 64},
        {"the PIO image deleted", [&] {
             // Turned on again just before the deletion, so that the image is deleted while
             // enabled: the next pass must no longer find it on a list it kept.
             ASSERT_TRUE(CFPGA_IOServices::setTransferImageSecondAddr("P", pio.data(), true));
             ASSERT_TRUE(CFPGA_IOServices::deleteTransferImage("P"));
         }, 64},
        {"the DMA image off", [&] {
             ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("D", nullptr, false));
             ASSERT_TRUE(CFPGA_IOServices::setTransferImageSecondAddr("D", nullptr, false));
         }, 0},
        {"the DMA image on again", [&] {
             ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("D", hw.data(), true));
         }, 64},
    };
    uint16_t value = 0x100;
    for (const auto& c : changes) {
        c.run();
        // The value rises with each row, so the word differs from what was sent before and finding
        // it in the destination proves that this row's pass moved it.
        handle.writeReg(2 * 5, ++value);
        EXPECT_EQ(pass(), c.words) << c.change;
        // The second pass runs with no change in between and must count the same, since what the
        // pass keeps between runs has to be as good as a new look.
        EXPECT_EQ(pass(), c.words) << c.change << ", a second pass";
        if (c.words != 0) {
            EXPECT_EQ(hw[5], value) << c.change;
        }
    }
    // The second address went off two rows before the end: the last value it got is 0x107, while
    // value has gone on to 0x109.
    EXPECT_EQ(hw2[5], value - 2);
    EXPECT_EQ(image("E").transferCount(), 0u);
    testing::internal::GetCapturedStdout();
}

TEST_F(FPGA_IOServices, EnablingWhilePassesRunKeepsTheReadyListWhole) {
    static CIDTdmaControl control;
    ASSERT_TRUE(CFPGA_IOServices::DMAControlSet(&control));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(CFPGA_IOServices::imageTransferViaDMAEnableSet(kAfterVerticalBlanking, true));
    constexpr int kImages = 16;
    static std::vector<uint16_t> hw(kImages * 64);
    for (int i = 0; i < kImages; ++i) {
        std::string name = "Img" + std::to_string(i);
        // Even images are made for DMA and odd ones for programmed I/O, so the toggling reaches
        // both kinds of list.
        ASSERT_TRUE(CFPGA_IOServices::createTransferImage(name.c_str(), 128, nullptr,
                                                          kAfterVerticalBlanking, i % 2 == 0));
    }
    std::atomic<bool> stop{false};
    std::atomic<bool> passing{false};
    std::thread toggler([&] {
        // The toggles start once the passes run, or a quick toggler could
        // end before the first pass.
        while (!passing)
            std::this_thread::yield();
        for (int round = 0; round < 200; ++round)
            for (int i = 0; i < kImages; ++i) {
                std::string name = "Img" + std::to_string(i);
                // Each image has its own 64 words of hw, so images do not write over each other.
                // The modulo changes which third of them is off from round to round.
                CFPGA_IOServices::setTransferImageAttributes(name.c_str(), &hw[i * 64],
                                                             (round + i) % 3 != 0);
            }
        stop = true;
    });
    int passes = 0;
    // The loop runs at least once and reports passing just after a full pass; the toggler waits
    // for that, so its changes fall among running passes. It ends when the toggler is through.
    do {
        CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
        ++passes;
        passing = true;
        // How many images are on is open while the other thread works, so an upper limit is what
        // can be checked: 16 images of 64 words, 1024 in all, each counted at most once.
        EXPECT_LE(CFPGA_IOServices::getRegXfrCount(), static_cast<unsigned long>(kImages * 64));
    } while (!stop);
    // The join comes before the checks below, which read the images and the ready list without
    // guarding against the toggler.
    toggler.join();
    testing::internal::GetCapturedStdout();
    EXPECT_GT(passes, 0);
    // Every image ends enabled or not as its last setting says, its
    // descriptor on the ready list exactly when enabled.
    int ready = 0;
    for (int i = 0; i < kImages; ++i) {
        const Image& img = image(("Img" + std::to_string(i)).c_str());
        // 199 is the last round. Image 0 gives 199 % 3 = 1 and ends on; image 2 gives 201 % 3 = 0
        // and ends off.
        EXPECT_EQ(img.enabled, (199 + i) % 3 != 0) << i;
        if (img.dma && img.enabled)
            ++ready;
    }
    // Of the eight DMA images, 2, 8 and 14 end off, so five descriptors should be on the list. A
    // lost or doubled entry would change the size.
    EXPECT_EQ(CFPGA_IOServices::DMAListOfReadyGet().size(), static_cast<size_t>(ready));
}

// An image whose writers mark their writes is compared only after a mark;
// its destinations get what an unmarked twin's get, through every change
// between passes, by programmed I/O and by DMA alike.
TEST_F(FPGA_IOServices, AMarkedImageReachesItsDestinationsAsAnUnmarkedOneDoes) {
    static CIDTdmaControl control;
    ASSERT_TRUE(CFPGA_IOServices::DMAControlSet(&control));
    testing::internal::CaptureStdout();
    for (const bool dma : {false, true}) {
        SCOPED_TRACE(dma ? "DMA" : "programmed I/O");
        ASSERT_TRUE(CFPGA_IOServices::imageTransferViaDMAEnableSet(kAfterVerticalBlanking, dma));
        const std::string tag = dma ? "D" : "P";
        // Holds one image with its handle, its raw window and its two destinations. The two twins
        // get the same changes and differ in whether the image was declared to mark its writes.
        struct Twin {
            std::string name;
            CFPGA_IOServices handle;
            uint16_t* window = nullptr;
            std::vector<uint16_t> hw = std::vector<uint16_t>(64, 0xAAAA);
            std::vector<uint16_t> hw2 = std::vector<uint16_t>(64, 0xAAAA);
        } twins[2];
        // Each mode uses its own service number and name prefix, because the images and bindings
        // of the first round are still registered in the second.
        const int service = dma ? 72 : 73;
        for (int t = 0; t < 2; ++t) {
            Twin& w = twins[t];
            w.name = tag + (t == 0 ? "Marked" : "Plain");
            ASSERT_TRUE(CFPGA_IOServices::createTransferImage(w.name.c_str(), 128, nullptr,
                                                              kAfterVerticalBlanking, dma));
            ASSERT_TRUE(CFPGA_IOServices::bindTransferImageToService(w.name.c_str(), service, t,
                                                                     128, 0, 0));
            void* window = nullptr;
            ASSERT_TRUE(w.handle.openImagePtr(service, t, &window, nullptr));
            w.window = static_cast<uint16_t*>(window);
            ASSERT_TRUE(
                CFPGA_IOServices::setTransferImageAttributes(w.name.c_str(), w.hw.data(), true));
        }
        // From here on the first twin promises that its writers mark what they write; the second
        // goes on being compared at each pass and serves as the reference.
        ASSERT_TRUE(CFPGA_IOServices::setTransferImageMarksWrites(twins[0].name.c_str()));
        EXPECT_FALSE(CFPGA_IOServices::setTransferImageMarksWrites("Nope"));
        const auto both = [&](const std::function<void(Twin&)>& change) {
            for (Twin& w : twins)
                change(w);
        };
        const struct {
            const char* change;
            std::function<void(Twin&)> run;
        } changes[] = {
            {"the first pass", [](Twin&) {}},
            {"a register written", [](Twin& w) { w.handle.writeReg(2 * 7, 0x1234); }},
            {"nothing written, the hardware side changed", [](Twin& w) { w.hw[7] = 0x5555; }},
            {"words written through the window, then marked", [](Twin& w) {
                 // Writes through the window pointer bypass writeReg, so the writer has to set the
                 // mark itself. The words come first and the mark last: a pass falling in between
                 // could otherwise use up the mark and miss the later words.
                 w.window[0] = 0x0101;
                 w.window[63] = 0x6363;
                 w.handle.writeMark()->store(true);
             }},
            {"a second destination", [](Twin& w) {
                 ASSERT_TRUE(CFPGA_IOServices::setTransferImageSecondAddr(w.name.c_str(),
                                                                          w.hw2.data(), true));
             }},
            {"a smaller size, then a word beyond it", [](Twin& w) {
                 // 16 bytes are words 0 to 7, so word 40 lies beyond what a pass now sends. Its
                 // mark is used while the word cannot go out, and the word still has to arrive
                 // once the size is whole again.
                 ASSERT_TRUE(CFPGA_IOServices::setTransferImageSize(w.name.c_str(), 16));
                 w.handle.writeReg(2 * 40, 0x4040);
             }},
            {"the whole size again", [](Twin& w) {
                 ASSERT_TRUE(CFPGA_IOServices::setTransferImageSize(w.name.c_str(), 128));
             }},
            {"a destination off, a word written, the destination on", [](Twin& w) {
                 ASSERT_TRUE(
                     CFPGA_IOServices::setTransferImageSecondAddr(w.name.c_str(), nullptr, false));
                 w.handle.writeReg(2 * 9, 0x0909);
                 // This pass runs once per twin, so both images see the same number of passes and
                 // their counts can be compared at the end. It sends word 9 while the second
                 // destination is off.
                 CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
                 // Spoils the word on the hardware side, so that finding 0x0909 there afterwards
                 // shows that switching on sent the whole image again and not just new changes.
                 w.hw2[9] = 0x5555;
                 ASSERT_TRUE(CFPGA_IOServices::setTransferImageSecondAddr(w.name.c_str(),
                                                                          w.hw2.data(), true));
             }},
        };
        for (const auto& c : changes) {
            both(c.run);
            CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
            EXPECT_EQ(twins[0].hw, twins[1].hw) << c.change;
            EXPECT_EQ(twins[0].hw2, twins[1].hw2) << c.change;
            CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
            EXPECT_EQ(twins[0].hw, twins[1].hw) << c.change << ", a second pass";
        }
        // The hardware-side value outlived the later steps: giving the image a second address or
        // another size does not send unchanged words to the first destination again.
        EXPECT_EQ(twins[0].hw[7], 0x5555);
        EXPECT_EQ(twins[0].hw[40], 0x4040);
        EXPECT_EQ(twins[0].hw2[9], 0x0909);
        EXPECT_EQ(image(twins[0].name.c_str()).transferCount(),
                  image(twins[1].name.c_str()).transferCount());
        // The marked image is left uncompared while unmarked: a word written
        // without its mark stays unsent there, where the twin sends it.
        both([](Twin& w) { w.window[3] = 0x0303; });
        CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
        EXPECT_EQ(twins[1].hw[3], 0x0303);
        EXPECT_NE(twins[0].hw[3], 0x0303);
        for (Twin& w : twins)
            w.handle.close();
    }
    testing::internal::GetCapturedStdout();
}

// Puts through a window (CImageWords) mark only the blocks they change; the
// pass compares those alone unless a raw write marked the whole. A window
// at an offset into an image of more than 64 blocks' smallest size, put to
// and written raw in turn, reaches its destinations as an unmarked twin's.
TEST_F(FPGA_IOServices, PutsMarkTheirBlocksAndTheirWordsReachTheDestinationsAsTheTwinsDo) {
    static CIDTdmaControl control;
    ASSERT_TRUE(CFPGA_IOServices::DMAControlSet(&control));
    testing::internal::CaptureStdout();
    // 6000 bytes: blocks of 128 bytes, the window from byte 1000.
    constexpr unsigned kSize = 6000, kOffset = 1000, kWindow = 4000;
    for (const bool dma : {false, true}) {
        SCOPED_TRACE(dma ? "DMA" : "programmed I/O");
        ASSERT_TRUE(CFPGA_IOServices::imageTransferViaDMAEnableSet(kAfterVerticalBlanking, dma));
        // As in the test before, but written through CImageWords, whose puts mark single blocks.
        // The handle is kept for the raw writes, which mark the whole image.
        struct Twin {
            std::string name;
            CFPGA_IOServices handle;
            CImageWords words;
            std::vector<uint16_t> hw = std::vector<uint16_t>(kSize / 2, 0xAAAA);
        } twins[2];
        const int service = dma ? 74 : 75;
        for (int t = 0; t < 2; ++t) {
            Twin& w = twins[t];
            w.name = std::string(dma ? "D" : "P") + (t == 0 ? "Blocks" : "Whole");
            ASSERT_TRUE(CFPGA_IOServices::createTransferImage(w.name.c_str(), kSize, nullptr,
                                                              kAfterVerticalBlanking, dma));
            ASSERT_TRUE(CFPGA_IOServices::bindTransferImageToService(w.name.c_str(), service, t,
                                                                     kWindow, kOffset, 0));
            ASSERT_TRUE(w.handle.openImageWords(service, t, w.words));
            ASSERT_TRUE(
                CFPGA_IOServices::setTransferImageAttributes(w.name.c_str(), w.hw.data(), true));
        }
        ASSERT_TRUE(CFPGA_IOServices::setTransferImageMarksWrites(twins[0].name.c_str()));
        // The window was opened before the image was declared as marking, and it has its block
        // marks all the same. blockBase holds the window's offset because blocks are counted from
        // the start of the image.
        EXPECT_NE(twins[0].words.blocks, nullptr);
        EXPECT_EQ(twins[0].words.blockBase, kOffset);
        const struct {
            const char* change;
            std::function<void(Twin&)> run;
        } changes[] = {
            {"the first pass", [](Twin&) {}},
            {"a word put", [](Twin& w) { w.words.put16(6, 0x1234); }},
            {"the same word put again", [](Twin& w) { w.words.put16(6, 0x1234); }},
            {"words put in blocks far apart, one across two blocks",
             [](Twin& w) {
                 w.words.put16(0, 0x0102);
                 // Window byte 1558 is image byte 2558. Its low half lies at the end of block 19
                 // and its high half at 2560, the start of block 20, so one put has to mark two
                 // blocks.
                 w.words.put32(1558, 0xA1B2C3D4);
                 w.words.put16(kWindow - 2, 0xFEFE);
             }},
            {"a word put while the hardware side of another changed",
             [](Twin& w) {
                 w.words.put16(100, 0x0100);
                 // This is image byte 1600 in block 12, while the put above falls in block 8.
                 // Neither twin's image changed that word, so the 0x5555 has to stay in both.
                 w.hw[kOffset / 2 + 300] = 0x5555;
             }},
            {"a raw write and a put in the same pass",
             [](Twin& w) {
                 // The raw write marks the whole image and the put just its block. Taking one kind
                 // of mark must not lose the other, so both words have to arrive with the same
                 // pass.
                 w.handle.writeReg(2000, 0x2000);
                 w.words.put16(3000, 0x3000);
             }},
            {"a put past a smaller size, then the whole size again",
             [](Twin& w) {
                 ASSERT_TRUE(CFPGA_IOServices::setTransferImageSize(w.name.c_str(), 1200));
                 CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
                 // Image byte 3500 lies past the transfer size of 1200. The pass that follows
                 // cannot send it, and the change has to be remembered until the whole size is
                 // back.
                 w.words.put16(2500, 0x2500);
                 CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
                 ASSERT_TRUE(CFPGA_IOServices::setTransferImageSize(w.name.c_str(), kSize));
             }},
        };
        for (const auto& c : changes) {
            for (Twin& w : twins)
                c.run(w);
            CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
            EXPECT_EQ(twins[0].hw, twins[1].hw) << c.change;
            // A pass uses up the marks. One left standing would make later passes compare blocks
            // in which nothing was written.
            EXPECT_FALSE(image(twins[0].name.c_str()).writeMarked()) << c.change;
        }
        // A put32 stores its low half first: 0xC3D4 at the given offset and 0xA1B2 two bytes
        // further on, in the next block.
        EXPECT_EQ(twins[0].hw[(kOffset + 1558) / 2], 0xC3D4);
        EXPECT_EQ(twins[0].hw[(kOffset + 1560) / 2], 0xA1B2);
        EXPECT_EQ(twins[0].hw[(kOffset + 2500) / 2], 0x2500);
        for (Twin& w : twins)
            w.handle.close();
    }
    testing::internal::GetCapturedStdout();
}

// The DMA pass keeps, between layout changes, the words each of its lists
// moves and the passes each list made (an image's transfers while on it),
// and passes over a marked image with a clear mark on its mark alone (its
// mark sits among the registry's). Through every change between passes, the
// words, each image's count and what its destinations hold are what a
// reckoning that keeps nothing gives: a walk of every image after each pass.
TEST_F(FPGA_IOServices, TheDMAPassKeepsItsWordsCountsAndMarksAsAWalkOfTheImagesReckonsThem) {
    static CIDTdmaControl control;
    ASSERT_TRUE(CFPGA_IOServices::DMAControlSet(&control));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(CFPGA_IOServices::imageTransferViaDMAEnableSet(kAfterVerticalBlanking, true));
    // Carries an image's handle and destinations together with expected, the number of passes that
    // should have moved it. gone takes a deleted image out of the walk while its entry keeps its
    // index.
    struct Img {
        std::string name;
        bool dma;
        bool marked;
        std::vector<uint16_t> hw = std::vector<uint16_t>(64, 0xAAAA);
        std::vector<uint16_t> hw2 = std::vector<uint16_t>(64, 0xAAAA);
        CFPGA_IOServices handle;
        uint32_t expected = 0;
        bool gone = false;
    };
    std::vector<std::unique_ptr<Img>> imgs;
    // Despite its name this is the next instance key: the images are bound to service 70 under
    // keys 0, 1, 2 and so on.
    int service = 0;
    const auto make = [&](const std::string& name, bool dma, bool marked, bool on) {
        auto i = std::make_unique<Img>();
        i->name = name;
        i->dma = dma;
        i->marked = marked;
        ASSERT_TRUE(CFPGA_IOServices::createTransferImage(name.c_str(), 128, nullptr,
                                                          kAfterVerticalBlanking, dma));
        ASSERT_TRUE(CFPGA_IOServices::bindTransferImageToService(name.c_str(), 70,
                                                                 static_cast<uint16_t>(service),
                                                                 128, 0, 0));
        // The key is raised here and not at the binding above, so that binding and handle use the
        // same one.
        ASSERT_TRUE(i->handle.openImagePtr(70, static_cast<uint16_t>(service++), nullptr, nullptr));
        if (marked) {
            ASSERT_TRUE(CFPGA_IOServices::setTransferImageMarksWrites(name.c_str()));
        }
        if (on) {
            ASSERT_TRUE(
                CFPGA_IOServices::setTransferImageAttributes(name.c_str(), i->hw.data(), true));
        }
        // Kept by pointer, so a growing vector does not move the images: their handles, their
        // destinations and references such as old below stay good.
        imgs.push_back(std::move(i));
    };
    make("PlainDMA", true, false, true);
    make("MarkedDMA", true, true, true);
    make("PlainPIO", false, false, true);
    make("MarkedPIO", false, true, true);
    // Mirrors the mode set in the registry for the reckoning below. A step that switches the mode
    // has to change both.
    bool dmaOn = true;
    // One pass, then the reckoning: every image walked, nothing kept.
    const auto passAndCheck = [&](const char* change) {
        CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
        bool chain = false;
        for (const auto& i : imgs) {
            if (i->gone)
                continue;
            const Image& m = image(i->name.c_str());
            // One DMA image with a destination on is enough for the pass to have a chain to start.
            chain = chain || (m.dma && (m.enabled || m.enabled2));
        }
        unsigned words = 0;
        for (const auto& i : imgs) {
            if (i->gone)
                continue;
            const Image& m = image(i->name.c_str());
            const unsigned on = (m.enabled ? 1 : 0) + (m.enabled2 ? 1 : 0);
            const bool moved = on && (!dmaOn || !m.dma || chain);
            if (moved) {
                ++i->expected;
                // In DMA mode a DMA image counts its words once; otherwise they count once per
                // destination. With 128 bytes and two destinations on each of the four images,
                // that is 64 + 64 + 128 + 128 = 384.
                words += (dmaOn && m.dma ? 1 : on) * (m.transferSize / 2);
            }
            EXPECT_EQ(m.transferCount(), i->expected) << change << ": " << i->name;
            const unsigned n = m.transferSize / 2;
            if (m.enabled && moved) {
                // Just the words within the transfer size are compared, since those beyond it may
                // lag behind until the size grows again.
                EXPECT_TRUE(std::equal(m.memory, m.memory + n, i->hw.begin()))
                    << change << ": " << i->name;
            }
            if (m.enabled2 && moved) {
                EXPECT_TRUE(std::equal(m.memory, m.memory + n, i->hw2.begin()))
                    << change << ": " << i->name << ", second";
            }
        }
        EXPECT_EQ(CFPGA_IOServices::getRegXfrCount(), words) << change;
    };
    const auto each = [&](const std::function<void(Img&)>& f) {
        for (auto& i : imgs)
            if (!i->gone)
                f(*i);
    };
    // Raised before each write, so no two writes store the same value and each one is a real
    // change for the pass to find.
    uint16_t value = 0x100;
    const struct {
        const char* change;
        std::function<void()> run;
    } changes[] = {
        {"the first pass", [] {}},
        {"nothing", [] {}},
        {"a word written in each",
         [&] { each([&](Img& i) { i.handle.writeReg(2 * 3, ++value); }); }},
        {"a second destination on each", [&] {
             each([](Img& i) {
                 ASSERT_TRUE(CFPGA_IOServices::setTransferImageSecondAddr(i.name.c_str(),
                                                                          i.hw2.data(), true));
             });
         }},
        {"a smaller size, a word inside it", [&] {
             each([&](Img& i) {
                 ASSERT_TRUE(CFPGA_IOServices::setTransferImageSize(i.name.c_str(), 32));
                 // 32 bytes are 16 words, which makes word 15 the last that still goes out. The
                 // next step writes word 50, which needs the whole size again.
                 i.handle.writeReg(2 * 15, ++value);
             });
         }},
        {"the whole size, a word beyond the smaller one", [&] {
             each([&](Img& i) {
                 ASSERT_TRUE(CFPGA_IOServices::setTransferImageSize(i.name.c_str(), 128));
                 i.handle.writeReg(2 * 50, ++value);
             });
         }},
        {"the DMA images off", [&] {
             each([](Img& i) {
                 if (!i.dma)
                     return;
                 ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes(i.name.c_str(), nullptr,
                                                                          false));
                 ASSERT_TRUE(CFPGA_IOServices::setTransferImageSecondAddr(i.name.c_str(), nullptr,
                                                                          false));
             });
         }},
        {"the DMA images on again after their blocks changed", [&] {
             each([](Img& i) {
                 if (!i.dma)
                     return;
                 // Assigning the same number of words keeps the vector's storage, so the address
                 // given to the image stays good. The new fill makes sure that switching on sends
                 // each word and not just the changed ones.
                 i.hw.assign(64, 0x5555);
                 ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes(i.name.c_str(),
                                                                          i.hw.data(), true));
             });
         }},
        {"programmed I/O for every image", [&] {
             dmaOn = false;
             ASSERT_TRUE(CFPGA_IOServices::imageTransferViaDMAEnableSet(kAfterVerticalBlanking,
                                                                        false));
             each([&](Img& i) { i.handle.writeReg(2 * 4, ++value); });
         }},
        {"DMA again", [&] {
             dmaOn = true;
             ASSERT_TRUE(CFPGA_IOServices::imageTransferViaDMAEnableSet(kAfterVerticalBlanking,
                                                                        true));
             each([&](Img& i) { i.handle.writeReg(2 * 5, ++value); });
         }},
        {"the listing read", [] {
             char line[256];
             // The rows themselves are not looked at. Reading them in the middle of kept counts
             // must leave the next pass's figures as they would have been.
             for (bool more = CFPGA_IOServices::firstImageInfoGet(line, sizeof line); more;
                  more = CFPGA_IOServices::nextImageInfoGet(line, sizeof line)) {
             }
         }},
        {"a marked image deleted and a marked one made in its place", [&] {
             Img& old = *imgs[1];
             // Closed first, as an image that is in use cannot be deleted. The destinations go off
             // next, and gone is set so that the walk stops asking for the name.
             old.handle.close();
             ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes(old.name.c_str(), nullptr,
                                                                      false));
             ASSERT_TRUE(CFPGA_IOServices::setTransferImageSecondAddr(old.name.c_str(), nullptr,
                                                                      false));
             ASSERT_TRUE(CFPGA_IOServices::deleteTransferImage(old.name.c_str()));
             old.gone = true;
             make("MarkedDMA2", true, true, true);
             // make has put the new image at the end of the vector, so back() is the one that took
             // the deleted image's place.
             imgs.back()->handle.writeReg(2 * 6, ++value);
         }},
        {"a plain image marked once listed", [&] {
             // The image is already on the pass's list as a plain one. The pass has to notice that
             // from now on its mark decides, and the word written next must still arrive.
             ASSERT_TRUE(CFPGA_IOServices::setTransferImageMarksWrites("PlainPIO"));
             imgs[2]->handle.writeReg(2 * 7, ++value);
         }},
        {"words written in each",
         [&] { each([&](Img& i) { i.handle.writeReg(2 * 8, ++value); }); }},
    };
    for (const auto& c : changes) {
        c.run();
        passAndCheck(c.change);
        // The second check runs with nothing changed: the words must be the same and each image
        // that is on must have gained one more transfer.
        passAndCheck(c.change);
    }
    for (auto& i : imgs)
        i->handle.close();
    testing::internal::GetCapturedStdout();
}

// Past the registry's marks an image marks on its own: it still reaches its
// destination after each write, and a deleted image's mark serves the next.
TEST_F(FPGA_IOServices, AnImageBeyondTheRegistrysMarksKeepsItsOwn) {
    static CIDTdmaControl control;
    ASSERT_TRUE(CFPGA_IOServices::DMAControlSet(&control));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(CFPGA_IOServices::imageTransferViaDMAEnableSet(kAfterVerticalBlanking, true));
    // Has to stay above the number of marks the registry holds, or no image here would be left to
    // mark on its own.
    constexpr int kImages = 1100;
    std::vector<uint16_t> hw(kImages * 2, 0xAAAA);
    for (int i = 0; i < kImages; ++i) {
        const std::string name = "M" + std::to_string(i);
        ASSERT_TRUE(CFPGA_IOServices::createTransferImage(name.c_str(), 4, nullptr,
                                                          kAfterVerticalBlanking, true));
        ASSERT_TRUE(CFPGA_IOServices::setTransferImageMarksWrites(name.c_str()));
        ASSERT_TRUE(CFPGA_IOServices::bindTransferImageToService(
            name.c_str(), 71, static_cast<uint16_t>(i), 4, 0, 0));
        // Each image has 4 bytes, so image i owns the two words hw[2 * i] and hw[2 * i + 1].
        ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes(name.c_str(), &hw[2 * i], true));
    }
    const auto check = [&](const char* step) {
        CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
        for (int i = 0; i < kImages; ++i) {
            const Image* m = CFPGA_IOServices::imageGet(("M" + std::to_string(i)).c_str());
            if (!m)
                continue;
            // Both words are checked though a round writes one of them: the other must still hold
            // what an earlier pass sent.
            EXPECT_EQ(hw[2 * i], m->memory[0]) << step << " " << i;
            EXPECT_EQ(hw[2 * i + 1], m->memory[1]) << step << " " << i;
        }
    };
    check("the first pass");
    const auto writeAll = [&](uint16_t base) {
        for (int i = 0; i < kImages; ++i) {
            CFPGA_IOServices h;
            if (!h.openImagePtr(71, static_cast<uint16_t>(i), nullptr, nullptr))
                continue;
            // The byte offset is 0 for even images and 2 for odd ones, and the value differs from
            // image to image, so a word sent to a neighbour's place would show.
            h.writeReg(2 * (i % 2), static_cast<uint16_t>(base + i));
            // Closed at once: a handle left open would keep its image in use, and M7 could not be
            // deleted below.
            h.close();
        }
    };
    writeAll(0x1000);
    check("a word written in each");
    // One of the registry's marks freed and taken by a new image: both the
    // new one and those still on their own marks follow their writes.
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("M7", nullptr, false));
    ASSERT_TRUE(CFPGA_IOServices::deleteTransferImage("M7"));
    ASSERT_TRUE(CFPGA_IOServices::createTransferImage("M7", 4, nullptr, kAfterVerticalBlanking,
                                                      true));
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageMarksWrites("M7"));
    // Bound again under the same service and key, so that writeAll reaches the new image in its
    // second round.
    ASSERT_TRUE(CFPGA_IOServices::bindTransferImageToService("M7", 71, 7, 4, 0, 0));
    // These are the two words of image 7. The new image must replace 0x5555 in both when it is
    // switched on, although nothing has been written to it yet.
    hw[14] = hw[15] = 0x5555;
    ASSERT_TRUE(CFPGA_IOServices::setTransferImageAttributes("M7", &hw[14], true));
    check("an image made again");
    // The second round has to reach the new M7, the images on the registry's other marks and those
    // with marks of their own.
    writeAll(0x2000);
    check("a word written in each again");
    testing::internal::GetCapturedStdout();
}

}  // namespace

}  // namespace fpga_io_services_test
