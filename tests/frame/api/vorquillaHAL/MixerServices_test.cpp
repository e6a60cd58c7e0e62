/*
 * Checks the register words that CMixerServices writes into the mixer and wipe images of one M/E.
 * Before each test the mixer image is filled with a fixed pattern, so a check can tell the bits a
 * setter owns from those it must leave alone. Stack setters merge their layer into shared words,
 * while the background, cursor and video standard setters replace words. The last stack test runs
 * the other way and has CFiVorqMixer print the words the services wrote.
 */
#include "frame/api/vorquillaHAL/MixerServices.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/api/HardwareSupport/FiVorqMixer.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/HalImages.h"
#include "frame/api/vorquillaHAL/Matte.h"

namespace mixer_services_test {

namespace {

constexpr ePhysicalMEId kME = kPhysicalMEId_MEB1;

class MixerServicesTest : public testing::Test {
protected:
    // The images are made once for all the tests here. SetUp refills only the mixer image, so
    // checks on the wipe image have to rest on words the same test wrote.
    static void SetUpTestSuite() { haltest::makeImages(kME); }
    void SetUp() override {
        mixer = std::make_unique<CMixerServices>(kME);
        ASSERT_NE(mixer->mixerImage().base, nullptr);
        ASSERT_NE(mixer->wipeImage().base, nullptr);
        // The bound is at + 4 <= size, so that the last write stays inside the image even if its
        // size were no multiple of four.
        for (unsigned at = 0; at + 4 <= mixer->mixerImage().size; at += 4)
            mixer->mixerImage().put32(at, 0xA5A5A5A5);
    }
    uint32_t word(unsigned at) const { return mixer->mixerImage().get32(at); }
    uint16_t keyMix(unsigned at) const { return mixer->wipeImage().get16(at); }
    std::unique_ptr<CMixerServices> mixer;
};

// A stack is three words: fills, keys and flags. Layer 5 has the lowest bits and layer 0 the
// highest, with four bits a layer in the first two words and two in the third. Fill 3 on layer 5
// thus turns the pattern's last digit from 5 to 3.
TEST_F(MixerServicesTest, AStackLayerTouchesOnlyItsOwnBits) {
    mixer->setCurStack(0, 5, 3, 3, true, false);
    EXPECT_EQ(word(172), 0xA5A5A5A3u);
    EXPECT_EQ(word(176), 0xA5A5A5A3u);
    // The first flag is the lower bit of the pair: true, false gives 1 here, and false, true on
    // layer 0 below gives 0x800, bit 11.
    EXPECT_EQ(word(180), (0xA5A5A5A5u & ~3u) | 1u);
    // Layer 0 of the next stack of output 3: bits 20-23 and 10-11.
    mixer->setNextStack(3, 0, 7, 2, false, true);
    EXPECT_EQ(word(612), (0xA5A5A5A5u & ~0xF00000u) | 0x700000u);
    EXPECT_EQ(word(616), (0xA5A5A5A5u & ~0xF00000u) | 0x200000u);
    EXPECT_EQ(word(620), (0xA5A5A5A5u & ~0xC00u) | 0x800u);
    // An output out of range writes nothing.
    mixer->setTransStack(4, 0, 1, 1, true, true);
    mixer->setTransStack(-1, 0, 1, 1, true, true);
    for (unsigned at : {160u, 164u, 168u, 272u})
        EXPECT_EQ(word(at), 0xA5A5A5A5u);
}

// Holds setStackLayers to the result of six single calls, whatever those make of odd selectors. A
// change to how one of the two maps a selector has to be made in the other as well.
TEST_F(MixerServicesTest, AWholeStackLeavesTheWordsItsSixLayerSetsLeave) {
    // Selectors past four bits, off (-1) and the special cases among them.
    const int fills[6] = {0, 7, 8, 5, -1, 17};
    const int keys[6] = {8, 1, 2, 3, 4, 5};
    const bool firsts[6] = {true, false, true, false, true, true};
    const bool seconds[6] = {false, false, true, true, false, true};
    CMixerServices::StackLayers whole;
    for (int i = 0; i < 6; ++i) {
        whole.fill[i] = fills[i];
        whole.key[i] = keys[i];
        whole.first[i] = firsts[i];
        whole.second[i] = seconds[i];
    }
    const struct {
        int output;
        CMixerServices::eStack stack;
    } cases[] = {{0, CMixerServices::kCurStack},
                 {1, CMixerServices::kNextStack},
                 {3, CMixerServices::kTransStack}};
    for (const auto& c : cases) {
        // Each stack takes 12 bytes, three words, from its output's base. The enum's values are
        // therefore part of the address and can't be reordered freely.
        const unsigned at = CMixerServices::kOutputBase[c.output] + 12u * c.stack;
        for (int i = 0; i < 6; ++i) {
            if (c.stack == CMixerServices::kCurStack)
                mixer->setCurStack(c.output, i, fills[i], keys[i], firsts[i], seconds[i]);
            else if (c.stack == CMixerServices::kNextStack)
                mixer->setNextStack(c.output, i, fills[i], keys[i], firsts[i], seconds[i]);
            else
                mixer->setTransStack(c.output, i, fills[i], keys[i], firsts[i], seconds[i]);
        }
        const uint32_t bySets[3] = {word(at), word(at + 4), word(at + 8)};
        // Puts the pattern back first; otherwise a setStackLayers that wrote nothing would still
        // find the words of the single calls.
        for (unsigned w = 0; w < 3; ++w)
            mixer->mixerImage().put32(at + 4 * w, 0xA5A5A5A5);
        mixer->setStackLayers(c.output, c.stack, whole);
        for (unsigned w = 0; w < 3; ++w)
            EXPECT_EQ(word(at + 4 * w), bySets[w]) << c.output << " word " << w;
        // Layer -1's bits and those above are left as the image held them.
        EXPECT_EQ(word(at) & 0xFF000000u, 0xA5000000u);
        // Six layers of two flag bits fill the low 12 bits; the 20 above them have to keep the
        // pattern.
        EXPECT_EQ(word(at + 8) & ~0xFFFu, 0xA5A5A5A5u & ~0xFFFu);
    }
    // An output out of range writes nothing.
    mixer->setStackLayers(4, CMixerServices::kCurStack, whole);
    mixer->setStackLayers(-1, CMixerServices::kCurStack, whole);
    for (unsigned at : {160u, 164u, 168u, 700u})
        EXPECT_EQ(word(at), 0xA5A5A5A5u) << at;
}

// Unlike the layer setters, these leave nothing of the pattern. The three selectors go into bits
// 0-3, 4-7 and 8-11, so 0, 1, 6 reads 0x610 and 3, 6, 6 reads 0x663. Bit 20 follows the first
// flag, which makes the upper digit 6 in one case and 7 in the other.
TEST_F(MixerServicesTest, BackgroundStacksAreWrittenWhole) {
    mixer->setBkgdTransStack(1, 0, 1, 6, false, true);
    EXPECT_EQ(word(308), 0x00600610u);
    mixer->setBkgdCurStack(2, 3, 6, 6, true, true);
    EXPECT_EQ(word(512), 0x00700663u);
    // Output 5 does not exist, so the word keeps the pattern.
    mixer->setBkgdNextStack(5, 3, 6, 6, true, true);
    EXPECT_EQ(word(516), 0xA5A5A5A5u);
}

TEST_F(MixerServicesTest, KeyMixByPartitionAndBlock) {
    // The word is 0x2000 plus the opacity times 0x400: 0.5 gives 0x2200 and 1.0 gives 0x2400.
    // Partition 2 stands for both halves, the words at 460 and 462.
    mixer->setIndependentKeyMix(2, 0.5f, 2);
    EXPECT_EQ(keyMix(460), 0x2200);
    EXPECT_EQ(keyMix(462), 0x2200);
    mixer->blockIndependentKeyMix(2);
    EXPECT_EQ(keyMix(460), 0x2000);
    EXPECT_EQ(keyMix(462), 0x2000);
    // While the key is blocked, a new opacity is kept but not written. Unblocking then writes the
    // kept 0.75, 0x2300, to both words, although it was set for partition 0.
    mixer->setIndependentKeyMix(2, 0.75f, 0);
    EXPECT_EQ(keyMix(460), 0x2000);
    mixer->unblockIndependentKeyMix(2);
    EXPECT_EQ(keyMix(460), 0x2300);
    EXPECT_EQ(keyMix(462), 0x2300);
    mixer->setKeyMixOpacity(0, 1.0f, 1);
    EXPECT_EQ(keyMix(430), 0x2400);
    // Out of range opacities are held to 0..1; other partitions write nothing.
    mixer->setKeyMixOpacity(1, 1.5f, 0);
    EXPECT_EQ(keyMix(444), 0x2400);
    mixer->setKeyMixOpacity(1, -1.0f, 0);
    EXPECT_EQ(keyMix(444), 0x2000);
    // Had partition 3 been accepted, 0.5 would have left 0x2200 here.
    mixer->setKeyMixOpacity(1, 0.5f, 3);
    EXPECT_EQ(keyMix(444), 0x2000);
}

TEST_F(MixerServicesTest, LapTransitionsAncillaryDataAndCursor) {
    mixer->setLapTrans(1, true);
    EXPECT_EQ(word(156), 0xA5A5A5A5u | 0x20u);
    mixer->setLapTrans(2, false);
    EXPECT_EQ(word(468), 0xA5A5A5A5u & ~0x10u);
    // Each output has a three-bit field, output 0 at bits 0-2 and output 5 at bits 4-6. Bus B is 1
    // and bus D is 3; switching off writes 4, whatever bus is passed.
    mixer->selectAncillaryData(5, true, kMEBusSelectD);
    EXPECT_EQ(word(324), (0xA5A5A5A5u & ~0x70u) | 0x30u);
    mixer->selectAncillaryData(5, false, kMEBusSelectD);
    EXPECT_EQ(word(324), (0xA5A5A5A5u & ~0x70u) | 0x40u);
    mixer->selectAncillaryData(0, true, kMEBusSelectB);
    EXPECT_EQ(word(212), (0xA5A5A5A5u & ~7u) | 1u);
    mixer->drawCursor(false, 1, 10, 10, 10);
    EXPECT_EQ(word(92), 4u);
    EXPECT_EQ(word(96), 0xA5A5A5A5u);
    // The position arrives as an unsigned short but is meant signed: -20 comes in as 0xFFEC and
    // has to be sign-extended to 0xFFFFFFEC in the 32-bit word.
    mixer->drawCursor(true, 4, static_cast<unsigned short>(-20), 30, 220);
    EXPECT_EQ(word(92), 2u);
    EXPECT_EQ(word(96), 0xFFFFFFECu);
    EXPECT_EQ(word(100), 30u);
    EXPECT_EQ(word(104), 220u);
}

TEST_F(MixerServicesTest, BorderAndWashMattesOnTheTwoBlocksOnly) {
    CBt709Matte border(kMatteLimitDecRgb, 0.0f, 0.0f, 1.0f);
    // Blocks 1 and 3 have no such mattes, so both calls have to leave the pattern.
    mixer->setBorderWashMattes(1, &border, 1, &border, 2);
    mixer->setBorderWashMattes(3, &border, 1, &border, 2);
    for (unsigned at = 384; at < 408; at += 4)
        EXPECT_EQ(word(at), 0xA5A5A5A5u);
    mixer->setBorderWashMattes(2, &border, 1, &border, 2);
    // The two kinds share the low four bits, the first in bits 0-1 and the second in bits 2-3: 1 +
    // 4 * 2 = 9.
    EXPECT_EQ(word(468) & 0xF, 1u + 4u * 2u);
    // The pattern is far above 1023, so a value below 1024 also shows that each of the six words
    // was written.
    for (unsigned at = 704; at < 728; at += 4)
        EXPECT_LT(word(at), 1024u) << at;
}

// In the printed line each layer is fill/key, then + or * for the second flag, then B or m for the
// first. Layer 0 set to 2, 3, false, true reads 2/3+m, and layer 5 set to 7, 5, true, false reads
// 7/5*B.
TEST_F(MixerServicesTest, TheStackDisplayDecodesTheStacksTheServicesWrite) {
    for (int layer = 0; layer < 6; ++layer)
        mixer->setCurStack(0, layer, layer, layer, true, true);
    mixer->setCurStack(0, 0, 2, 3, false, true);
    mixer->setCurStack(0, 5, 7, 5, true, false);
    char line[96];
    CFiVorqMixer::formatStackLine(mixer->mixerImage().base, 'A', 'C', line, sizeof line);
    EXPECT_STREQ(line, "A Cur   2/3+m 1/1+B 2/2+B 3/3+B 4/4+B 7/5*B\n");
    mixer->setTransStack(3, 1, 8, 4, false, false);
    CFiVorqMixer::formatStackLine(mixer->mixerImage().base, 'D', 'T', line, sizeof line);
    // Layer 0 keeps what the image held.
    EXPECT_EQ(std::string(line).rfind("D Trans 10/10*B 8/4*m", 0), 0u) << line;
}

TEST_F(MixerServicesTest, VideoStandardWord) {
    VidSyncStatus_tag s{};
    s.refType = kRefType625;
    mixer->setVideoRef(s);
    EXPECT_EQ(word(4), 0x20u);
    s.refType = kRefType1080;
    s.lineRateCode = 0x400;
    mixer->setVideoRef(s);
    EXPECT_EQ(word(4), 0x40u);
    // The reference type is still 1080, so the line rate code alone turns 0x40 into 0x50.
    s.lineRateCode = 0x720;
    mixer->setVideoRef(s);
    EXPECT_EQ(word(4), 0x50u);
}

}  // namespace

}  // namespace mixer_services_test
