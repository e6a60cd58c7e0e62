/*
 * Translates one M/E's mixer settings into writes to two register images, one for the mixer and
 * one for the wipe block that holds the key mixes. The stack setters for keys all end in
 * mergeStack, which changes just the masked bits, because the layers share words. Key mix opacity
 * is also remembered per keyer, so that a blocked key can return to its last value.
 */
#include "frame/api/vorquillaHAL/MixerServices.h"

#include <cassert>
#include <cmath>

#include "frame/api/HardwareSupport/FiVorqMixer.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/Matte.h"

namespace {

// Layers -1 to 5; the tables are indexed by layer + 1.
bool validLayer(int layer) {
    return layer >= -1 && layer < kNumKeyersPerME;
}
// Higher layers sit in lower bits: layer -1 has its flag pair at bit 12 and layer 5 at bit 0.
// regShift4 does the same with four bits per layer, from bit 24 down to 0.
unsigned layerCtrlShift(int layer) {
    return static_cast<unsigned>(10 - 2 * layer);
}
unsigned regShift4(int layer) {
    return static_cast<unsigned>(20 - 4 * layer);
}
bool validOutput(int output) {
    return output >= 0 && output < 4;
}

// The background selectors map onto themselves.
constexpr uint32_t kBkgdSelector[8] = {0, 1, 2, 3, 4, 5, 6, 7};
// A selector outside the table keeps its low four bits, so it cannot spill into its neighbour's
// field.
uint32_t bkgdSelector(int b) {
    return b >= 0 && b < 8 ? kBkgdSelector[b] : static_cast<uint32_t>(b) & 0xF;
}


}  // namespace

CMixerServices::CMixerServices(ePhysicalMEId me) : mME(me), mpMixer(CFiVorqMixer::instance(me)) {
    mMixerHandle.openImageWords(kFPGAServiceMeMixer, static_cast<uint16_t>(me), mMixer);
    mWipeHandle.openImageWords(kFPGAServiceMeMixerWipe, static_cast<uint16_t>(me), mWipe);
}

CMixerServices::~CMixerServices() {
    // Only a handle whose image has a base address is closed.
    if (mMixer.base)
        mMixerHandle.close();
    if (mWipe.base)
        mWipeHandle.close();
}

void CMixerServices::setVideoRef(const VidSyncStatus_tag& status) {
    uint32_t word = 0x40;
    if (status.refType == kRefType525 || status.refType == kRefType625)
        word = 0x20;
    else if (status.lineRateCode == 0x720 || status.lineRateCode == 0x7A0 ||
             status.lineRateCode == 0x7A4)
        word = 0x50;
    mMixer.put32(kVideoStandard, word);
}

void CMixerServices::setKeyStack(int output, eStack stack, int layer, int fill, int key, bool first,
                                 bool second) {
    if (!validOutput(output) || !validLayer(layer))
        return;
    const unsigned shift = regShift4(layer);
    const unsigned ctrl = layerCtrlShift(layer);
    // For layer 2 with fill 5, key 3 and only first set, the nibble mask is 0xF000, fill 0x5000,
    // key 0x3000, the pair mask 0xC0 and the control bits 0x40.
    mergeStack(output, stack, 0xFu << shift, (static_cast<uint32_t>(fill) & 0xF) << shift,
               (static_cast<uint32_t>(key) & 0xF) << shift, 3u << ctrl,
               ((first ? 1u : 0u) | (second ? 2u : 0u)) << ctrl);
}

void CMixerServices::setStackLayers(int output, eStack stack, const StackLayers& l) {
    if (!validOutput(output))
        return;
    uint32_t nibbles = 0, fills = 0, keys = 0, pairs = 0, controls = 0;
    // Gathers the layers so that the three words are each merged once. The loop starts at 0, so
    // layer -1 stays out of the masks and keeps its bits.
    for (int layer = 0; layer < kNumKeyersPerME; ++layer) {
        const unsigned shift = regShift4(layer);
        const unsigned ctrl = layerCtrlShift(layer);
        nibbles |= 0xFu << shift;
        fills |= (static_cast<uint32_t>(l.fill[layer]) & 0xF) << shift;
        keys |= (static_cast<uint32_t>(l.key[layer]) & 0xF) << shift;
        pairs |= 3u << ctrl;
        // Taken apart: folded into the shift, GCC 12's sanitizing build
        // reads every layer's first flag from layer 0.
        const uint32_t bits = (l.first[layer] ? 1u : 0u) | (l.second[layer] ? 2u : 0u);
        controls |= bits << ctrl;
    }
    mergeStack(output, stack, nibbles, fills, keys, pairs, controls);
}

void CMixerServices::mergeStack(int output, eStack stack, uint32_t nibbles, uint32_t fills,
                                uint32_t keys, uint32_t pairs, uint32_t controls) {
    // Each stack takes 12 bytes: fills, keys, then control pairs. The output is not checked here;
    // callers must have done so before it indexes the table.
    const unsigned at = kOutputBase[output] + 12u * stack;
    mMixer.merge32(at, nibbles, fills);
    mMixer.merge32(at + 4, nibbles, keys);
    mMixer.merge32(at + 8, pairs, controls);
}

void CMixerServices::setCurStack(int output, int layer, int fill, int key, bool first,
                                 bool second) {
    setKeyStack(output, kCurStack, layer, fill, key, first, second);
}
void CMixerServices::setNextStack(int output, int layer, int fill, int key, bool first,
                                  bool second) {
    setKeyStack(output, kNextStack, layer, fill, key, first, second);
}
void CMixerServices::setTransStack(int output, int layer, int fill, int key, bool first,
                                   bool second) {
    setKeyStack(output, kTransStack, layer, fill, key, first, second);
}

void CMixerServices::setBkgdStack(int output, int which, int b1, int b2, int b3, bool first,
                                  bool second) {
    if (!validOutput(output))
        return;
    // The whole word is replaced, so every field has to be given. Selectors 1, 2 and 3 with only
    // first set make 0x500321; bit 22 is set in every word.
    const uint32_t word = bkgdSelector(b1) | bkgdSelector(b2) << 4 | bkgdSelector(b3) << 8 |
                          (first ? 1u << 20 : 0u) | (second ? 1u << 21 : 0u) | 1u << 22;
    mMixer.put32(kOutputBase[output] + 36u + 4u * which, word);
}

void CMixerServices::setBkgdTransStack(int output, int b1, int b2, int b3, bool first,
                                       bool second) {
    setBkgdStack(output, kTransStack, b1, b2, b3, first, second);
}
void CMixerServices::setBkgdCurStack(int output, int b1, int b2, int b3, bool first, bool second) {
    setBkgdStack(output, kCurStack, b1, b2, b3, first, second);
}
void CMixerServices::setBkgdNextStack(int output, int b1, int b2, int b3, bool first, bool second) {
    setBkgdStack(output, kNextStack, b1, b2, b3, first, second);
}

void CMixerServices::writeKeyMix(int keyer, int partition, float opacity) {
    assert(std::isfinite(opacity));
    // With asserts compiled out, NaN and both infinities become 0, so a bad opacity hides the key
    // instead of reaching the cast to int.
    if (!std::isfinite(opacity) || opacity < 0.0f)
        opacity = 0.0f;
    if (opacity > 1.0f)
        opacity = 1.0f;
    // The clamped opacity spans 0 to 0x400 and so never touches the 0x2000 bit, which is set in
    // every write: 0.5 becomes 0x2200 and 1.0 becomes 0x2400.
    const uint16_t value = static_cast<uint16_t>(static_cast<int>(opacity * 1024.0f) | 0x2000);
    const unsigned at = kKeyMix + 16u * static_cast<unsigned>(keyer);
    // Partition 0 is the first half-word, 1 the second, and 2 writes both; other values write
    // nothing.
    if (partition == 0 || partition == 2)
        mWipe.put16(at, value);
    if (partition == 1 || partition == 2)
        mWipe.put16(at + 2, value);
}

void CMixerServices::setKeyMixOpacity(int keyer, float opacity, int partition) {
    if (valid(keyer))
        writeKeyMix(keyer, partition, opacity);
}

void CMixerServices::setIndependentKeyMix(int keyer, float opacity, int partition) {
    if (!valid(keyer))
        return;
    // Remembered even while the key is blocked, when 0 is written in its place, so that unblocking
    // brings back the latest request.
    mKeyMixOpacity[keyer] = opacity;
    setKeyMixOpacity(keyer, mKeyMixBlocked[keyer] ? 0.0f : opacity, partition);
}

void CMixerServices::blockIndependentKeyMix(int keyer) {
    if (!valid(keyer))
        return;
    mKeyMixBlocked[keyer] = true;
    setKeyMixOpacity(keyer, 0.0f, 2);
}

void CMixerServices::unblockIndependentKeyMix(int keyer) {
    if (!valid(keyer))
        return;
    mKeyMixBlocked[keyer] = false;
    // One opacity is kept per keyer, not per partition, so the last one set goes to both.
    setKeyMixOpacity(keyer, mKeyMixOpacity[keyer], 2);
}

void CMixerServices::setLapTrans(int output, bool on) {
    if (!validOutput(output))
        return;
    // Outputs 0 and 1 share the first block's word and 2 and 3 the second's; the odd output of a
    // pair uses the higher bit. The low four bits belong to setBorderWashMattes.
    mMixer.bit32(kBlockControl[output / 2], output % 2 ? 0x20u : 0x10u, on);
}

void CMixerServices::selectAncillaryData(unsigned short output, bool enable, eMEBusSelector bus) {
    // Disabling writes 4 in the bus field. Outputs 4 to 7 use the upper field of the words of 0 to
    // 3: output 5 on bus 3 merges 0x30 into the word of output 1.
    const uint32_t value = enable ? static_cast<uint32_t>(bus) & 7u : 4u;
    if (output < 4)
        mMixer.merge32(kAncData[output], 0x7u, value);
    else if (output < 8)
        mMixer.merge32(kAncData[output - 4], 0x70u, value << 4);
}

void CMixerServices::setBorderWashMattes(int output, const CMatte* border, int borderSource,
                                         const CMatte* wash, int washSource) {
    if (output != 0 && output != 2)
        return;
    const int block = output / 2;
    mMixer.merge32(kBlockControl[block], 0xFu,
                   static_cast<uint32_t>((borderSource & 3) + 4 * (washSource & 3)));
    const CMatte* mattes[2] = {border, wash};
    for (int m = 0; m < 2; ++m) {
        // The zeros matter: a null matte, or one whose conversion fails and leaves the outputs
        // untouched, is then written as 0 and not as the previous matte's values.
        unsigned short y = 0, cb = 0, cr = 0;
        if (mattes[m])
            mattes[m]->getMatteComponentsWithoutOffset(y, cb, cr);
        const unsigned at = kBlockMattes[block] + 12u * m;
        mMixer.put32(at, y);
        mMixer.put32(at + 4, cb);
        mMixer.put32(at + 8, cr);
    }
}

void CMixerServices::drawCursor(bool on, int selector, unsigned short x, unsigned short y,
                                unsigned short size) {
    if (on) {
        // The position is read as signed and widened with its sign, so 0xFFFE is written as
        // 0xFFFFFFFE, that is -2.
        mMixer.put32(kCursorX,
                     static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(x))));
        mMixer.put32(kCursorY,
                     static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(y))));
        mMixer.put32(kCursorSize, size);
    }
    // 4 is written when the cursor is off, and also when it is on with a selector other than 1 or
    // 4. The mode goes last, after the position and size it applies to.
    uint32_t mode = 4;
    if (on && selector == 1)
        mode = 0;
    else if (on && selector == 4)
        mode = 2;
    mMixer.put32(kCursorMode, mode);
}

void CMixerServices::getColorUnderCursor(unsigned short& cb, unsigned short& cr,
                                         unsigned short& y) const {
    // Without a mixer the outputs keep what the caller put in them, so they need a value
    // beforehand. Luminance comes last here, unlike in the matte getters.
    if (!mpMixer)
        return;
    cb = mpMixer->getAveCb();
    cr = mpMixer->getAveCr();
    y = mpMixer->getAveY();
}

void CMixerServices::setShaping(int keyer, bool shaped) {
    if (valid(keyer))
        mKeyNotShaped[keyer] = !shaped;
}
