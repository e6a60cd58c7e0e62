/*
 * Checks the viewer side of the mixers: tile texts, commands, the on/off bit and the line rate in
 * the control register. A tile text lives twice, in the viewer image in memory and in the viewer
 * block behind the register base, so the helpers read both copies for comparison. Each test opens
 * an OwnMixers scope first, because the mixer instances are shared and would otherwise carry texts
 * from one test to another. The last test covers that scope itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "OwnMixers.h"
#include "frame/api/HardwareSupport/FiVorqAuxMixer.h"
#include "frame/api/HardwareSupport/FiVorqMixer.h"
#include "frame/api/HardwareSupport/ImageWords.h"
#include "frame/api/vorquillaBoards/VideoReference.h"

namespace fi_vorq_mixer_viewer_test {

namespace {

constexpr ePhysicalMEId kME = kPhysicalMEId_MEC2;
using M = CFiVorqMixer;

// The low word comes first, and the offset is in bytes.
uint32_t reg32(const std::vector<uint16_t>& regs, unsigned at) {
    return regs[at / 2] | static_cast<uint32_t>(regs[at / 2 + 1]) << 16;
}
// The 12 text bytes of tile n in the viewer block behind the base.
std::string blockTile(const std::vector<uint16_t>& regs, int n) {
    std::string text;
    for (unsigned i = 0; i < M::kTileText; ++i) {
        const unsigned at = M::kViewerBlock + M::kTileSize * n + i;
        // Two characters share a 16-bit word, the even byte in the low half: byte 0 is bits 0-7
        // and byte 1 is bits 8-15.
        text.push_back(static_cast<char>((regs[at / 2] >> (8 * (at % 2))) & 0xFF));
    }
    // A text that fills all 12 bytes has no terminator. find then gives npos and substr keeps the
    // whole text.
    return text.substr(0, text.find('\0'));
}
std::string imageTile(const M& m, int n) {
    const char* t = reinterpret_cast<const char*>(m.viewerImage() + M::kTileSize * n);
    // The length is bounded because a full tile runs straight into its code.
    return std::string(t, strnlen(t, M::kTileText));
}
uint32_t tileCode(const M& m, int n) {
    // The cast is there because CImageWords takes a writable pointer; the tile is just read. Its
    // code follows directly after the 12 text bytes.
    CImageWords tile{const_cast<uint8_t*>(m.viewerImage() + M::kTileSize * n), M::kTileSize};
    return tile.get32(M::kTileText);
}

TEST(FiVorqMixerViewer, TilesCommandsResetsAndTheLineRate) {
    OwnMixers own;
    testing::internal::CaptureStdout();
    M::createImage(kME);
    testing::internal::GetCapturedStdout();
    std::vector<uint16_t> regs(0x1900 / 2, 0);
    M* mixer = M::instance(kME);
    ASSERT_TRUE(mixer->open(regs.data()));
    ASSERT_NE(mixer->viewerImage(), nullptr);
    // Setting the bit beforehand proves that setDefaults clears it, as the vector starts at 0
    // anyway.
    regs[M::kViewerControl / 2] = 1;
    mixer->setDefaults();
    struct Tile {
        int n;
        const char* text;
        uint32_t code;
    } tiles[] = {{0, "PROGRAM A", 2042}, {3, "PROGRAM D", 2042}, {4, "PREVIEW A", 2043},
                 {7, "PREVIEW D", 2043}, {8, "KEY 1", 2047},     {13, "KEY 6", 2047},
                 {14, "ME-C2", 2047}};
    for (const Tile& t : tiles) {
        EXPECT_EQ(imageTile(*mixer, t.n), t.text) << t.n;
        EXPECT_EQ(blockTile(regs, t.n), t.text) << t.n;
        EXPECT_EQ(tileCode(*mixer, t.n), t.code) << t.n;
    }
    EXPECT_EQ(reg32(regs, M::kViewerCommand), 0xA0700u);
    EXPECT_EQ(reg32(regs, M::kViewerStrobe), 0xFFFFFFFFu);
    EXPECT_EQ(regs[M::kViewerControl / 2] & 1, 0);  // the M/E viewer starts off

    // A long text keeps 12 characters and no terminator; the code stays.
    mixer->setMuViewerText(1, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(imageTile(*mixer, 0), "ABCDEFGHIJKL");
    EXPECT_EQ(blockTile(regs, 0), "ABCDEFGHIJKL");
    EXPECT_EQ(tileCode(*mixer, 0), 2042u);
    // For an input tile null clears the text, whereas number 15 below treats null differently.
    mixer->setMuViewerText(14, nullptr);
    EXPECT_EQ(imageTile(*mixer, 13), "");
    // 0 and 16 lie just outside the valid numbers 1 to 15, so the whole image must come through
    // both calls unchanged.
    std::vector<uint8_t> before(mixer->viewerImage(), mixer->viewerImage() + M::kViewerImageSize);
    mixer->setMuViewerText(16, "X");
    mixer->setMuViewerText(0, "X");
    EXPECT_EQ(
        std::vector<uint8_t>(mixer->viewerImage(), mixer->viewerImage() + M::kViewerImageSize),
        before);
    mixer->setMuViewerText(15, "STUDIO 4");
    EXPECT_EQ(blockTile(regs, 14), "STUDIO 4");
    mixer->setMuViewerText(15, nullptr);  // keeps the text and writes it again
    EXPECT_STREQ(mixer->meViewerIDText(), "STUDIO 4");
    EXPECT_EQ(blockTile(regs, 14), "STUDIO 4");
    // The low byte of the command goes to bits 8-15 beneath a fixed 0xA0000: 0x1234 gives 0x34,
    // hence 0xA3400, and 0x12 is dropped.
    mixer->setMuViewerCommand(0x1234);
    EXPECT_EQ(reg32(regs, M::kViewerCommand), 0xA3400u);
    mixer->enableMuViewer(true);
    EXPECT_EQ(regs[M::kViewerControl / 2] & 1, 1);

    VidSyncStatus_tag status{};
    status.lineRateCode = 0x923;
    mixer->setVideoReference(status);
    // 0x923 & 0x7FF is 0x123. It replaces the low bits of the default 0x1400 and leaves 0x1000
    // standing, which makes 0x1123.
    EXPECT_EQ(reg32(regs, M::kControl), 0x1123u);  // bits 0-10 only
    mixer->fixResets();
    EXPECT_EQ(reg32(regs, M::kControl), 0x1123u);  // the reset bits pulsed and cleared
    mixer->close();
    // Without a base the text stays in memory.
    mixer->setMeViewerIDText("OFFLINE");
    // The vector outlives the close and still shows the last text written through the open mixer.
    EXPECT_EQ(blockTile(regs, 14), "STUDIO 4");
    EXPECT_STREQ(mixer->meViewerIDText(), "OFFLINE");
}

TEST(FiVorqMixerViewer, TheAuxMixer) {
    OwnMixers own;
    testing::internal::CaptureStdout();
    CFiVorqAuxMixer::createImage();
    testing::internal::GetCapturedStdout();
    std::vector<uint16_t> regs(0x1900 / 2, 0);
    CFiVorqAuxMixer* aux = CFiVorqAuxMixer::instance();
    ASSERT_TRUE(aux->isAuxMixer());
    ASSERT_TRUE(aux->open(regs.data()));
    ASSERT_NE(aux->viewerImage(), nullptr);
    aux->setDefaults();
    // The same 0x1400 as an M/E mixer starts with, plus bit 21.
    EXPECT_EQ(reg32(regs, M::kControl), 0x201400u);
    EXPECT_EQ(imageTile(*aux, 0), "Input 1");
    EXPECT_EQ(imageTile(*aux, 13), "Input 14");
    EXPECT_EQ(blockTile(regs, 14), "MV");
    EXPECT_EQ(tileCode(*aux, 0), 2047u);
    // The command byte is 0x0C here, in the same bits 8-15 where the M/E mixer has 0x07.
    EXPECT_EQ(reg32(regs, M::kViewerCommand), 0xA0C00u);
    EXPECT_EQ(regs[M::kViewerControl / 2] & 1, 1);  // the multiviewer starts on
    const CImageWords mixer{const_cast<uint8_t*>(aux->mixerImage()), M::kMixerImageSize};
    EXPECT_EQ(mixer.get32(4), 0x4u);
    EXPECT_EQ(mixer.get32(92), 0u);
    EXPECT_EQ(mixer.get32(160 + 52), 0u);
    EXPECT_EQ(mixer.get32(160), 0x06012345u);
    const CImageWords wipe{const_cast<uint8_t*>(aux->wipeImage()), M::kWipeImageSize};
    EXPECT_EQ(wipe.get32(0), 0x30u);
    aux->close();
}

// A scope inside another stands in for the outer scope's objects and gives
// them back as they were; its own go with it.
TEST(FiVorqMixerViewer, AnInnerScopeGivesTheOuterMixersBack) {
    OwnMixers outer;
    CFiVorqMixer* mixer = M::instance(kME);
    CFiVorqAuxMixer* aux = CFiVorqAuxMixer::instance();
    // This text marks the outer mixer, so the test can tell whether the inner scope reached it.
    mixer->setMeViewerIDText("OUTER");
    {
        OwnMixers inner;
        // The outer objects are still alive here, so a different address really means a different
        // object.
        EXPECT_NE(M::instance(kME), mixer);
        EXPECT_NE(CFiVorqAuxMixer::instance(), aux);
        EXPECT_STRNE(M::instance(kME)->meViewerIDText(), "OUTER");
        M::instance(kME)->setMeViewerIDText("INNER");
    }
    // The same addresses show that the outer objects themselves came back, and the text shows that
    // INNER never reached them.
    EXPECT_EQ(M::instance(kME), mixer);
    EXPECT_EQ(CFiVorqAuxMixer::instance(), aux);
    EXPECT_STREQ(mixer->meViewerIDText(), "OUTER");
}

}  // namespace

}  // namespace fi_vorq_mixer_viewer_test
