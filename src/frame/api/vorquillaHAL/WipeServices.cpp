/*
 * Encodes wipe settings as 16-bit words in the mixer's wipe image and the VP wipe images. A setter
 * first finds its lane or block, and does nothing when the index is out of range or the image is
 * not open. Shape and modulation calls reload the start and scale values of the current line
 * standard before they write, so those shared fields must be fresh before any word is computed
 * from them. Modulation phases are kept per generator and advance with each modulation call. The
 * last shape written to each slot is remembered, so a repeated one costs a single word.
 */
#include "frame/api/vorquillaHAL/WipeServices.h"

#include <cmath>
#include <cstring>

#include "frame/api/vorquillaHAL/GainWords.h"

namespace {

// Input selects of the sources, one table each.
constexpr int kTransitionSelect[7] = {0, 0, 1, 2, 3, 0, 1};
// Indexed by the keyer's source number. Sources 1, 2, 7, 8 and 9 share select 1, so the select
// alone does not tell them apart; the pattern number passed beside it picks the position window.
constexpr int kWashSelect[10] = {0, 1, 1, 0, 4, 2, 3, 1, 1, 1};
constexpr int kMaskSelect[10] = {0, 1, 1, 0, 4, 2, 3, 1, 1, 1};
constexpr int kPatternSelect[10] = {0, 1, 1, 0, 4, 2, 3, 1, 1, 1};

template <int N>
int selectFrom(const int (&table)[N], int source) {
    // An index outside the table gives -1. The transition source setters then leave the words as
    // they are, while keyer masks and washes turn it into 0 through selectOrOwn.
    return source >= 0 && source < N ? table[source] : -1;
}
// A source outside its table selects the keyer's own generator.
int selectOrOwn(int select) {
    return select < 0 ? 0 : select;
}

// The XY values and box scale of a line standard.
struct WipeXY {
    uint16_t hStart, hScale, vStart, vScale;
    float boxScale;
};
WipeXY wipeXYValues(eRefType ref) {
    switch (ref) {
        case kRefType525:
            return {0x8035, 91, 0x808B, 134, 8092.0f};
        case kRefType625:
            return {0x8035, 91, 0x8118, 113, 7990.0f};
        case kRefType1080:
            return {0x8091, 34, 0x818E, 60, 8160.0f};
        // Any standard other than the three above gets these values, so an undetected reference
        // still yields a usable set.
        default:
            return {0x8099, 51, 0x8035, 91, 8160.0f};
    }
}

// Solids whose window is the full signed range.
bool fullRangeSolid(int solid) {
    return solid == 9 || solid == 19 || solid == 29 || solid == 38 || solid == 39 ||
           (solid >= 47 && solid <= 58);
}

int wipeInt(double v) {
    // Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. The value must fit an int, as the
    // language leaves the conversion undefined otherwise.
    return static_cast<int>(v);
}


}  // namespace

CWipeServices::CWipeServices(ePhysicalMEId me) : mME(me) {
    // The images must be opened before the XY update at the end, because that update writes their
    // header words.
    mMixerWipeHandle.openImageWords(kFPGAServiceMeMixerWipe, static_cast<uint16_t>(me), mMixerWipe);
    for (int vp = 0; vp < 3; ++vp)
        mVPWipeHandle[vp].openImageWords(kFPGAServiceVPWipe1 + vp, static_cast<uint16_t>(me),
                                         mVPWipe[vp]);
    // Padding and all, so a key compares in one piece.
    std::memset(static_cast<void*>(mKeptShape), 0, sizeof mKeptShape);
    updateXYvaluesForWipes(kRefType1080);
    // Loads the same lane values again and adds the box scale, which the call before it does not
    // set.
    updateXYvaluesForBox(kRefType1080);
}

CWipeServices::~CWipeServices() {
    // A handle is closed only if its image was opened, which the base pointer shows.
    if (mMixerWipe.base)
        mMixerWipeHandle.close();
    for (int vp = 0; vp < 3; ++vp)
        if (mVPWipe[vp].base)
            mVPWipeHandle[vp].close();
}

eRefType CWipeServices::detected() const {
    // A fixed standard takes precedence, and detection is then not asked.
    return mFixedStandard ? mFixedRef : mVideoRef.getDetectedVerticalResolution();
}

void CWipeServices::setLaneXY(eRefType ref) {
    const WipeXY v = wipeXYValues(ref);
    mAppliedRef = ref;
    mHStart = v.hStart;
    mHScale = v.hScale;
    mVStart = v.vStart;
    mVScale = v.vScale;
}

void CWipeServices::writeHeaders() {
    // Rewritten with each updateXYvaluesForWipes, so every shape or modulation call that finds its
    // lane also restores these words.
    for (const CImageWords& image : mVPWipe) {
        image.put16(0x000, 54);
        image.put16(0x006, 246);
    }
    mMixerWipe.put16(0x000, 54);
    mMixerWipe.put16(0x002, 0);
    mMixerWipe.put16(0x004, 0);
    mMixerWipe.put16(0x008, 4095);
    mMixerWipe.put16(0x00A, 4095);
}

void CWipeServices::updateXYvaluesForWipes(eRefType ref) {
    setLaneXY(ref);
    writeHeaders();
}

void CWipeServices::updateXYvaluesForBox(eRefType ref) {
    // Shares the lane fields with the wipe version but writes no headers. The box scale changes
    // nowhere else, so box sides must be encoded after this call.
    setLaneXY(ref);
    mBoxScale = wipeXYValues(ref).boxScale;
}

// ---- encoders ----------------------------------------------------------------

int CWipeServices::calcWidthSize(float width) {
    // A width of 1.0 is 4096 units, so 0.25 gives 1024.
    return wipeInt(width * 4096.0f);
}

uint16_t CWipeServices::formatGain(float gain) {
    return halwords::formatGain(gain);
}

int CWipeServices::calcStdOffset(int select, int solid, float position, float gain, int width,
                                 int lo, int hi) {
    // The input is tested before the pattern: utility and box inputs have windows of their own,
    // whatever pattern number comes along.
    if (select == kInputUtility1 || select == kInputUtility2) {
        lo = -0x200;
        hi = 0x4000;
    } else if (select == kInputKeyerBox) {
        lo = 0;
        hi = 0x4000;
    } else if (solid == 6 || solid == 16) {
        // Solids 6 and 16 take their sweep from the sine and cosine in setShapeParams, so the
        // offset needs to move only a little.
        lo = -32;
        hi = 32;
    } else if (fullRangeSolid(solid)) {
        lo = -0x4000;
        hi = 0x4000;
    } else if (solid == 46) {
        // Solid 46 is swept by moving its shape in setShapeParams, so its offset stays fixed.
        return 0x1000;
    }
    // The window grows by t at both ends, so softness and width still clear the picture at
    // positions 0 and 1. With lo -256, hi 0x2000, gain 0.5 and no width, t is 2048 and the window
    // runs from -2304 to 10240. Position 0.5 gives 3968, the same centre as with gain 0.
    const int t = wipeInt(static_cast<float>(hi) * gain * gain + static_cast<float>(width));
    lo -= t;
    return wipeInt(static_cast<float>(hi + t - lo) * position) + lo;
}

int CWipeServices::transitionSelect(int source) {
    return selectFrom(kTransitionSelect, source);
}
int CWipeServices::washSelect(int source) {
    return selectFrom(kWashSelect, source);
}
int CWipeServices::maskSelect(int source) {
    return selectFrom(kMaskSelect, source);
}
int CWipeServices::patternSelect(int source) {
    return selectFrom(kPatternSelect, source);
}

// ---- lanes and blocks --------------------------------------------------------

CWipeServices::Lane CWipeServices::meLane(int gen) const {
    // An empty lane stands for "nothing to write": it tests false, and putReg drops writes to it.
    // Lanes are 2 bytes apart, one 16-bit word each.
    if (gen < 0 || gen >= kNumComplexWipesPerME || !mMixerWipe.base)
        return {};
    return {&mMixerWipe, 2u * static_cast<unsigned>(gen)};
}

CWipeServices::Lane CWipeServices::keyerLane(int keyer, int keyerGen) const {
    if (keyer < 0 || keyer >= kNumKeyersPerME || !mVPWipe[keyer / 2].base)
        return {};
    // Two keyers share an image and each has two lanes: keyer 3, generator 1 is image 1, lane 3,
    // byte offset 6. Any keyerGen other than 1 means generator 0.
    const unsigned lane = (keyer % 2 ? 2u : 0u) + (keyerGen == 1 ? 1u : 0u);
    return {&mVPWipe[keyer / 2], 2u * lane};
}

int CWipeServices::shapeSlot(Lane lane) const {
    const unsigned n = lane.lane / 2;
    if (n >= static_cast<unsigned>(kShapesPerImage))
        return -1;
    // The mixer's lanes take the first slots and each VP image the next group, so no two lanes
    // share one. A result of -1 means the shape is written in full and not remembered.
    if (lane.image == &mMixerWipe)
        return static_cast<int>(n);
    for (int vp = 0; vp < kNumVPWipes; ++vp)
        if (lane.image == &mVPWipe[vp])
            return kShapesPerImage * (1 + vp) + static_cast<int>(n);
    return -1;
}

void CWipeServices::keepShapesWhile(unsigned generation) {
    // The caller passes the same number while it can vouch that nobody else wrote the shape words.
    // A new number forgets every kept shape, so the next call for each lane writes all its words.
    if (generation == mShapesGeneration)
        return;
    mShapesGeneration = generation;
    for (bool& kept : mShapeKept)
        kept = false;
}

void CWipeServices::putReg(Lane lane, unsigned reg, int value) {
    // Keeps the low 16 bits, so a negative value is stored in two's complement: -1 becomes 0xFFFF.
    if (lane)
        lane.image->put16(kShapeRegs + reg + lane.lane, static_cast<uint16_t>(value));
}

bool CWipeServices::keyerBlock(int keyer, unsigned block, const CImageWords*& image,
                               unsigned& at) const {
    if (keyer < 0 || keyer >= kNumKeyersPerME || !mVPWipe[keyer / 2].base)
        return false;
    // Keyers come two to an image, with the odd one 2 bytes after the even: keyer 5 is image 2 at
    // block + 2. The outputs are left unchanged when this returns false.
    image = &mVPWipe[keyer / 2];
    at = block + (keyer % 2 ? 2u : 0u);
    return true;
}

bool CWipeServices::transBlocks(int output, unsigned& lane) const {
    // Only outputs 0 and 2 have transition blocks. The size test makes sure the image reaches the
    // wash block before anything is written.
    if ((output != 0 && output != 2) || !mMixerWipe.has(kTransWash, 16))
        return false;
    lane = output == 2 ? 2u : 0u;
    return true;
}

// ---- transition wipes --------------------------------------------------------

void CWipeServices::setTransitionWipe(int output, float position, int source, int solid,
                                      int direction, float width, float gain, float balance,
                                      float washAlign, int washSource, int washSolid,
                                      float washGain, float washPosition) {
    unsigned lane = 0;
    if (!transBlocks(output, lane))
        return;
    const CImageWords& m = mMixerWipe;
    int w = calcWidthSize(width);
    // lo and hi bound the offset's travel, and k sets how much the square of the gain widens it.
    // The cases below adjust them by source first, then by pattern.
    int lo = -0xC00, hi = 0x2C00, k = 0x2000;
    bool widen = true;
    int offset = 0;
    bool fixed = false;
    if (source == 3 || source == 4) {
        lo = -0x200;
        hi = 0x4000;
        k = 14016;
    } else if (solid == 6 || solid == 16) {
        lo = -32;
        hi = 32;
        widen = false;
    } else if (fullRangeSolid(solid)) {
        lo = -0x4000;
        hi = 0x4000;
    } else if (solid == 13 || solid == 28) {
        hi = 0x3400;
    } else if (solid == 46) {
        // Width, gain and wash alignment are cleared so both edges sit on the one fixed offset;
        // the movement comes from the shape itself.
        w = 0;
        gain = 0.0f;
        washAlign = 0.0f;
        offset = 0x1000;
        fixed = true;
    }
    if (!fixed) {
        // Solids 6 and 16 skip the widening because setShapeParams adds their width and softness
        // to the shape words.
        const int t =
            widen ? wipeInt(static_cast<float>(k) * gain * gain + static_cast<float>(w)) : 0;
        lo -= t;
        hi += t;
        const float span = static_cast<float>(hi - lo);
        // Direction 1 runs the same window backwards. With the default window, no gain and no
        // width, the span is 14336: position 0.25 gives 512 forward and 7680 in reverse.
        offset = direction == 1 ? wipeInt(static_cast<float>(hi) - span * position)
                                : wipeInt(span * position + static_cast<float>(lo));
    }
    const unsigned first = kTransFirstEdge + lane, second = kTransSecondEdge + lane;
    // The two edges lie w either side of the offset, which opens the border between them. The
    // reverse direction swaps both the controls and the signs. Any other direction leaves these
    // four words as they were.
    if (direction == 0) {
        m.put16(first + kBlockControl, kControlNormal);
        m.put16(second + kBlockControl, kControlInverted);
        m.put16(first + kBlockOffset, static_cast<uint16_t>(offset + w));
        m.put16(second + kBlockOffset, static_cast<uint16_t>(offset - w));
    } else if (direction == 1) {
        m.put16(first + kBlockControl, kControlInverted);
        m.put16(second + kBlockControl, kControlNormal);
        m.put16(first + kBlockOffset, static_cast<uint16_t>(offset - w));
        m.put16(second + kBlockOffset, static_cast<uint16_t>(offset + w));
    }
    // Balance softens one edge less than the other. With gain 0.5, balance 0.4 gives 0.3 on the
    // first edge and 0.5 on the second, and -0.4 gives the opposite.
    if (balance >= 0.0f) {
        m.put16(first + kBlockGain, formatGain(gain - gain * balance));
        m.put16(second + kBlockGain, formatGain(gain));
    } else {
        m.put16(first + kBlockGain, formatGain(gain));
        m.put16(second + kBlockGain, formatGain(gain + gain * balance));
    }
    int washOffset;
    // A wash on the wipe's own source rides with the edge, shifted by washAlign border widths. On
    // any other source it has a position of its own and ignores the transition's.
    if (washSource == source && source != 0) {
        const float shift = washAlign * static_cast<float>(w);
        washOffset = direction == 0 ? wipeInt(shift + static_cast<float>(offset))
                                    : wipeInt(static_cast<float>(offset) - shift);
    } else {
        washOffset = calcStdOffset(selectOrOwn(transitionSelect(washSource)), washSolid,
                                   washPosition, washGain, w, -0x1000, 0x3000);
    }
    const unsigned wash = kTransWash + lane;
    m.put16(wash + kBlockControl, kControlNormal);
    m.put16(wash + kBlockOffset, static_cast<uint16_t>(washOffset));
    m.put16(wash + kBlockGain, formatGain(washGain));
}

void CWipeServices::setTransitionSource(int output, int source) {
    unsigned lane = 0;
    if (!transBlocks(output, lane))
        return;
    const int select = transitionSelect(source);
    if (select < 0)
        return;
    mMixerWipe.put16(kTransSecondEdge + lane + kBlockSelect, static_cast<uint16_t>(select));
    // Source 0 changes the second edge's input alone and leaves the first edge on its last one.
    if (source != 0)
        mMixerWipe.put16(kTransFirstEdge + lane + kBlockSelect, static_cast<uint16_t>(select));
}

void CWipeServices::setTransitionWashSource(int output, int source) {
    unsigned lane = 0;
    // Source 0 leaves the wash input unchanged.
    if (!transBlocks(output, lane) || source == 0)
        return;
    const int select = transitionSelect(source);
    if (select >= 0)
        mMixerWipe.put16(kTransWash + lane + kBlockSelect, static_cast<uint16_t>(select));
}

namespace {
int forceLevel(float v) {
    return wipeInt(v * 1024.0f);
}
}  // namespace

void CWipeServices::setTransitionForceOutput(int output, float level) {
    unsigned lane = 0;
    if (!transBlocks(output, lane))
        return;
    const int L = forceLevel(level);
    // The two controls move in opposite directions: level 0 gives 0x2400 and 0x2000, 0.25 gives
    // 0x2300 and 0x2100, and 1 gives 0x2000 and 0x2400.
    mMixerWipe.put16(kTransFirstEdge + lane + kBlockControl, static_cast<uint16_t>(0x2400 - L));
    mMixerWipe.put16(kTransSecondEdge + lane + kBlockControl, static_cast<uint16_t>(0x2000 + L));
}

void CWipeServices::setTransitionForceOutput(int output, float a, float b) {
    unsigned lane = 0;
    // b is a divisor below, so at 0 nothing is written and the earlier controls stay.
    if (!transBlocks(output, lane) || b == 0.0f)
        return;
    int first, second;
    // One control stays at 0x2400 while the other shows how far a lies from b. With b 0.5, a of
    // 0.75 puts the first at 0x2200, and a of 0.25 puts the second there. At a equal to b both are
    // 0x2400, so the two branches meet without a jump.
    if (b < a) {
        first = 0x2400 - wipeInt((a - b) * 1024.0f / (1.0f - b));
        second = 0x2400;
    } else {
        first = 0x2400;
        second = 0x2000 + wipeInt(a * 1024.0f / b);
    }
    mMixerWipe.put16(kTransFirstEdge + lane + kBlockControl, static_cast<uint16_t>(first));
    mMixerWipe.put16(kTransSecondEdge + lane + kBlockControl, static_cast<uint16_t>(second));
}

void CWipeServices::setTransitionForceOutput(int output, float a, float b, float c) {
    unsigned lane = 0;
    if (!transBlocks(output, lane))
        return;
    int first, second;
    // The first control falls from 0x2400 to 0x2000 while a goes from 0 to b. Past b both stay at
    // 0x2000 until a reaches c, then the second rises: c 0.5 and a 0.75 give 0x2200. A divisor
    // that would reach 0 is replaced by the full step of 0x400.
    if (b < a) {
        first = second = 0x2000;
        if (!(a < c))
            second += c < 1.0f ? wipeInt((a - c) * 1024.0f / (1.0f - c)) : 0x400;
    } else {
        first = 0x2400 - (b > 0.0f ? wipeInt(a * 1024.0f / b) : 0x400);
        second = 0x2000;
    }
    mMixerWipe.put16(kTransFirstEdge + lane + kBlockControl, static_cast<uint16_t>(first));
    mMixerWipe.put16(kTransSecondEdge + lane + kBlockControl, static_cast<uint16_t>(second));
}

// ---- keyer masks, box and washes ---------------------------------------------

void CWipeServices::putMask(int keyer, unsigned block, uint16_t control, int offset, float gain,
                            int select) {
    const CImageWords* image = nullptr;
    unsigned at = 0;
    if (!keyerBlock(keyer, block, image, at))
        return;
    image->put16(at + kBlockControl, control);
    image->put16(at + kBlockOffset, static_cast<uint16_t>(offset));
    image->put16(at + kBlockGain, formatGain(gain));
    image->put16(at + kBlockSelect, static_cast<uint16_t>(select));
}

void CWipeServices::maskOffsets(float clip, float gain, float width, float edge, bool invert,
                                int select, int solid, bool force, int& offset) const {
    int w = calcWidthSize(width);
    const int o = calcStdOffset(select, solid, clip, gain, w, -256, 0x2000);
    // An offset of exactly 0 gets no width, so it stays 0.
    if (o == 0)
        w = 0;
    // The inhibit mask widens the other way from the force mask.
    bool plus = (edge == 0.0f) != invert;
    if (!force)
        plus = !plus;
    // For an ordinary pattern with clip 0.5, gain 0, width 0.25 and edge 1, not inverted, o is
    // 3968 and w 1024: the force mask gets 2944 and the inhibit mask 4992.
    offset = plus ? o + w : o - w;
    // Beyond 0x7FFF the 16-bit word would turn negative when read as signed.
    if (offset > 0x7FFF)
        offset = 0x7FFF;
}

// The unnamed parameter is the symmetry, which has no effect here; keyerWipe has already worked it
// into the gain it passes.
void CWipeServices::setForceMask(int keyer, float clip, float gain, float, float width,
                                 float edge, bool on, bool invert, eCGInputSel select, int solid,
                                 bool widthForce) {
    uint16_t control;
    // An unused force mask and one held for lack of width get different constants, so the off test
    // has to come first.
    if (!on)
        control = kControlForcedFull;
    else if (widthForce && width == 0.0f)
        control = kControlForced;
    else
        control = invert ? kControlInverted : kControlNormal;
    int offset = 0;
    maskOffsets(clip, gain, width, edge, invert, select, solid, true, offset);
    putMask(keyer, kForceMask, control, offset, gain, select);
}

void CWipeServices::setInhibitMask(int keyer, float clip, float gain, float, float width,
                                   float edge, bool on, bool invert, eCGInputSel select,
                                   int solid) {
    // Off gives kControlForced here, whereas the force mask uses kControlForcedFull for off.
    const uint16_t control = !on ? kControlForced : invert ? kControlInverted : kControlNormal;
    int offset = 0;
    maskOffsets(clip, gain, width, edge, invert, select, solid, false, offset);
    putMask(keyer, kInhibitMask, control, offset, gain, select);
}

void CWipeServices::setMaskGenForceMask(int keyer, unsigned short aspect, float clip, float gain,
                                        float symmetry, float width, float edge, bool on,
                                        bool invert, int maskSource, int solid,
                                        bool widthForce) {
    setForceMask(keyer, clip, gain, symmetry, width, edge, on, invert,
                 static_cast<eCGInputSel>(selectOrOwn(maskSelect(maskSource))), solid, widthForce);
    // Puts solid 23 into the keyer's generator 0 whichever input the mask selects, so that
    // generator's own shape has to be set afterwards. An aspect ratio of 1 makes the vertical
    // factor 0, which zeroes coefficients C, D and F.
    setShapeParams(keyer, 0, aspect, 23, 0.0f, 0.0f, 1.0f, 0.0f, 1, 1, 0.0f, 0.0f, 0.0f);
}

void CWipeServices::setMaskGenInhibitMask(int keyer, unsigned short aspect, float clip,
                                          float gain, float symmetry, float width, float edge,
                                          bool on, bool invert, int maskSource, int solid) {
    setInhibitMask(keyer, clip, gain, symmetry, width, edge, on, invert,
                   static_cast<eCGInputSel>(selectOrOwn(maskSelect(maskSource))), solid);
    // The arguments match those of the force mask, so when that call has just been made and its
    // shape kept, this one rewrites a single register.
    setShapeParams(keyer, 0, aspect, 23, 0.0f, 0.0f, 1.0f, 0.0f, 1, 1, 0.0f, 0.0f, 0.0f);
}

void CWipeServices::setPstPttnForceMask(int keyer, float clip, float gain, float symmetry,
                                        float width, float edge, bool on, bool invert,
                                        int patternSource, int solid, bool widthForce) {
    // Unlike the mask generator versions, the preset pattern masks leave the generators' shapes
    // alone.
    setForceMask(keyer, clip, gain, symmetry, width, edge, on, invert,
                 static_cast<eCGInputSel>(selectOrOwn(patternSelect(patternSource))), solid,
                 widthForce);
}

void CWipeServices::setPstPttnInhibitMask(int keyer, float clip, float gain, float symmetry,
                                          float width, float edge, bool on, bool invert,
                                          int patternSource, int solid) {
    setInhibitMask(keyer, clip, gain, symmetry, width, edge, on, invert,
                   static_cast<eCGInputSel>(selectOrOwn(patternSelect(patternSource))), solid);
}

void CWipeServices::setBoxMaskSides(int keyer, float left, float right, float top,
                                    float bottom) {
    const CImageWords* image = nullptr;
    unsigned at = 0;
    if (!mVPWipe[0].base || !keyerBlock(keyer, kBoxMask, image, at))
        return;
    updateXYvaluesForBox(detected());
    const float s = mBoxScale;
    // Right and top are stored negated: at a scale of 8160, a left of 0.5 gives 4080 and a right
    // of 0.5 gives -4080.
    const int words[8] = {mHStart,         mHScale,         mVStart,           mVScale,
                          wipeInt(left * s), wipeInt(-right * s), wipeInt(-top * s), wipeInt(bottom * s)};
    // The step is 4 bytes because the image's two keyers alternate word by word.
    for (int i = 0; i < 8; ++i)
        image->put16(at + 4u * static_cast<unsigned>(i), static_cast<uint16_t>(words[i]));
}

void CWipeServices::setFillWash(int keyer, float position, float gain, bool controlOn,
                                bool invert, int washSource, int solid) {
    const CImageWords* image = nullptr;
    unsigned at = 0;
    if (!keyerBlock(keyer, kFillWash, image, at))
        return;
    const int select = selectOrOwn(washSelect(washSource));
    // Off, the wash is held like the border wash's, so no stale shape shows.
    image->put16(at + kBlockControl,
                 controlOn ? (invert ? kControlInverted : kControlNormal) : kControlForced);
    // A fill wash has no border, so width 0 goes into the offset.
    const int offset = calcStdOffset(select, solid, position, gain, 0, -256, 0x2000);
    image->put16(at + kBlockOffset, static_cast<uint16_t>(offset));
    image->put16(at + kBlockSelect, static_cast<uint16_t>(select));
    image->put16(at + kBlockGain, formatGain(gain));
}

void CWipeServices::setBorderWash(int keyer, float position, float gain, bool on, bool invert,
                                  float width, float widthFactor, int washSource, int solid) {
    const CImageWords* image = nullptr;
    unsigned at = 0;
    if (!keyerBlock(keyer, kBorderWash, image, at))
        return;
    const int select = selectOrOwn(washSelect(washSource));
    image->put16(at + kBlockControl,
                 !on ? kControlForced : invert ? kControlInverted : kControlNormal);
    int w = calcWidthSize(width);
    const int o = calcStdOffset(select, solid, position, gain, w, -256, 0x2000);
    if (o == 0)
        w = 0;
    // widthFactor moves the wash across the border. For an ordinary pattern with position 0.5,
    // gain 0, width 0.25 and factor 0.5, o is 3968 and the result is 4480.
    const int offset = wipeInt(static_cast<float>(w) * widthFactor + static_cast<float>(o));
    image->put16(at + kBlockOffset, static_cast<uint16_t>(offset));
    image->put16(at + kBlockSelect, static_cast<uint16_t>(select));
    image->put16(at + kBlockGain, formatGain(gain));
}

void CWipeServices::setBorderWashInput(int keyer, int washSource) {
    const CImageWords* image = nullptr;
    unsigned at = 0;
    // Changes the input select alone; control, offset and gain keep what setBorderWash gave them.
    if (keyerBlock(keyer, kBorderWash, image, at))
        image->put16(at + kBlockSelect, static_cast<uint16_t>(selectOrOwn(washSelect(washSource))));
}

// ---- generator modifiers -----------------------------------------------------

void CWipeServices::modulate(Lane lane, uint32_t& xPhase, uint32_t& yPhase, bool holdY,
                             float amplitudeY, float frequencyY, int waveY, bool holdX,
                             float amplitudeX, float frequencyX, int waveX) {
    if (!lane)
        return;
    // Has to come before the phase step, which adds the phases to the start values loaded here.
    updateXYvaluesForWipes(detected());
    stepPhases(lane, xPhase, yPhase, holdY, holdX);
    putReg(lane, kModHScale, wipeInt(static_cast<float>(mHScale) * frequencyX));
    putReg(lane, kModVScale, wipeInt(static_cast<float>(mVScale) * frequencyY));
    // The two wave numbers share one register, Y in the upper four bits: Y 2 and X 1 give 33.
    // setShapeParams writes the same register, so modulation must be set after the shape or the
    // waves are lost.
    putReg(lane, kByte3, waveY * 16 + waveX);
    // Full amplitude 1.0 is 32767, the largest signed 16-bit value, so amplitudes should stay
    // within -1 to 1.
    putReg(lane, kModHAmplitude, wipeInt(amplitudeX * 32767.0f));
    putReg(lane, kModVAmplitude, wipeInt(amplitudeY * 32767.0f));
}

void CWipeServices::stepPhases(Lane lane, uint32_t& xPhase, uint32_t& yPhase, bool holdY,
                               bool holdX) {
    // A held axis rests at phase 0. Otherwise it gains 218 a call: after 301 calls it is 65618,
    // past 0xFFFF, and the next call returns it to 0.
    xPhase = (holdX || xPhase > 0xFFFF) ? 0 : xPhase + 218;
    yPhase = (holdY || yPhase > 0xFFFF) ? 0 : yPhase + 218;
    // Uses the start values from the last XY update; stepModulation does not reload them.
    putReg(lane, kModHStart, static_cast<int>(mHStart + xPhase));
    putReg(lane, kModVStart, static_cast<int>(mVStart + yPhase));
}

void CWipeServices::stepModulation(int gen, bool holdY, bool holdX) {
    // No lane for a generator out of range.
    const Lane lane = meLane(gen);
    if (lane)
        stepPhases(lane, mMEXPhase[gen], mMEYPhase[gen], holdY, holdX);
}

void CWipeServices::stepModulation(int keyer, int keyerGen, bool holdY, bool holdX) {
    if (keyer < 0 || keyer >= kNumKeyersPerME)
        return;
    // Folds the generator number the way keyerLane does, so the phase and the lane belong to the
    // same generator.
    const int g = keyerGen == 1 ? 1 : 0;
    const Lane lane = keyerLane(keyer, g);
    if (lane)
        stepPhases(lane, mKeyerXPhase[keyer][g], mKeyerYPhase[keyer][g], holdY, holdX);
}

void CWipeServices::setModulation(int gen, bool holdY, float amplitudeY, float frequencyY,
                                  int waveY, bool holdX, float amplitudeX, float frequencyX,
                                  int waveX) {
    // Checked here as well as in meLane, because the phase arrays are indexed before the lane is
    // tested.
    if (gen < 0 || gen >= kNumComplexWipesPerME)
        return;
    modulate(meLane(gen), mMEXPhase[gen], mMEYPhase[gen], holdY, amplitudeY, frequencyY, waveY,
             holdX, amplitudeX, frequencyX, waveX);
}

void CWipeServices::setModulation(int keyer, int keyerGen, bool holdY, float amplitudeY,
                                  float frequencyY, int waveY, bool holdX, float amplitudeX,
                                  float frequencyX, int waveX) {
    if (keyer < 0 || keyer >= kNumKeyersPerME)
        return;
    const int g = keyerGen == 1 ? 1 : 0;
    modulate(keyerLane(keyer, g), mKeyerXPhase[keyer][g], mKeyerYPhase[keyer][g], holdY,
             amplitudeY, frequencyY, waveY, holdX, amplitudeX, frequencyX, waveX);
}

void CWipeServices::restartModulation() {
    // Clears the stored phases without writing to the image. The next step of an axis that is not
    // held therefore writes its start value plus 218.
    for (int g = 0; g < kNumComplexWipesPerME; ++g)
        mMEXPhase[g] = mMEYPhase[g] = 0;
    for (int k = 0; k < kNumKeyersPerME; ++k)
        for (int g = 0; g < 2; ++g)
            mKeyerXPhase[k][g] = mKeyerYPhase[k][g] = 0;
}

void CWipeServices::split(Lane lane, bool on, float position) {
    putReg(lane, kSplitOn, on ? 1 : 0);
    // Position 0 gives -4096, 0.5 gives -6144 and -1 gives 0. Off clears the position too, so no
    // old split is left behind.
    putReg(lane, kSplitPosition, on ? wipeInt(position * -4096.0f - 4096.0f) : 0);
}

void CWipeServices::setSplit(int gen, bool on, float position) {
    split(meLane(gen), on, position);
}

void CWipeServices::setSplit(int keyer, int keyerGen, bool on, float position) {
    split(keyerLane(keyer, keyerGen), on, position);
}

void CWipeServices::patternMix(Lane lane, float mix, int type) {
    putReg(lane, kPatternMixType, type);
    // A mix of 1.0 is 1024, so 0.5 gives 512.
    putReg(lane, kPatternMix, wipeInt(mix * 1024.0f));
}

void CWipeServices::setPatternMix(int gen, float mix, int type) {
    patternMix(meLane(gen), mix, type);
}

void CWipeServices::setPatternMix(int keyer, int keyerGen, float mix, int type) {
    patternMix(keyerLane(keyer, keyerGen), mix, type);
}

// ---- shape -------------------------------------------------------------------

void CWipeServices::setShapeParams(int gen, unsigned short aspect, int solid, float positionX,
                                   float positionY, float aspectRatio, float rotation,
                                   unsigned short repeatH, unsigned short repeatV,
                                   float parameter, float width, float softness) {
    setShapeParams(meLane(gen), aspect, solid, positionX, positionY, aspectRatio, rotation,
                   repeatH, repeatV, parameter, width, softness);
}

void CWipeServices::setShapeParams(int keyer, int keyerGen, unsigned short aspect, int solid,
                                   float positionX, float positionY, float aspectRatio,
                                   float rotation, unsigned short repeatH, unsigned short repeatV,
                                   float parameter, float width, float softness) {
    setShapeParams(keyerLane(keyer, keyerGen), aspect, solid, positionX, positionY, aspectRatio,
                   rotation, repeatH, repeatV, parameter, width, softness);
}

namespace {
float wipePosition(float p) {
    // At the limit of 2 the scaled position is 32766, which still fits a signed word when nothing
    // is rotated.
    return p < -2.0f ? -2.0f : p > 2.0f ? 2.0f : p;
}
}  // namespace

// Builds the words of one generator's shape: A, B, C and D turn and scale the picture coordinates,
// E and F move the centre, and the rest come from the solid's descriptor, adjusted for a few
// solids.
void CWipeServices::setShapeParams(Lane lane, unsigned short aspect, int solid, float positionX,
                                   float positionY, float aspectRatio, float rotation,
                                   unsigned short repeatH, unsigned short repeatV,
                                   float parameter, float width, float softness) {
    if (!lane)
        return;
    // Must run before the key is built, since the XY values are part of it: a change of line
    // standard then misses the kept shape and rewrites everything.
    updateXYvaluesForWipes(detected());
    // The same inputs under the same XY values make the same words; of them
    // only the byte the modulation shares may have moved since.
    const int slot = shapeSlot(lane);
    KeptShape key;
    // The key is compared as raw bytes, so its padding has to be zero as well.
    std::memset(static_cast<void*>(&key), 0, sizeof key);
    key.aspect = aspect;
    key.repeatH = repeatH;
    key.repeatV = repeatV;
    key.hStart = mHStart;
    key.hScale = mHScale;
    key.vStart = mVStart;
    key.vScale = mVScale;
    // The solid and the parameter go in as passed, before the 4:3 swap and the clamp below. The
    // aspect is in the key too, so the same solid in 4:3 and 16:9 does not match.
    key.solid = solid;
    key.positionX = positionX;
    key.positionY = positionY;
    key.aspectRatio = aspectRatio;
    key.rotation = rotation;
    key.parameter = parameter;
    key.width = width;
    key.softness = softness;
    if (slot >= 0 && mShapeKept[slot] && std::memcmp(&key, &mKeptShape[slot], sizeof key) == 0) {
        putReg(lane, kByte3, mKeptByte3[slot]);
        return;
    }
    // Five solids have a separate version for aspect 0. The swap comes before the descriptor
    // lookup, so all the words are taken from that version.
    if (aspect == 0) {
        switch (solid) {
            case 1:
                solid = 61;
                break;
            case 11:
                solid = 62;
                break;
            case 21:
                solid = 63;
                break;
            case 31:
                solid = 64;
                break;
            case 37:
                solid = 60;
                break;
            default:
                break;
        }
    }
    const WipeSolidDescriptor& d = *wipeSolidDescriptorQuery(solid);
    if (parameter > 1.0f)
        parameter = 1.0f;
    // A repeat count of 0 counts as one copy.
    const unsigned short rh = repeatH ? repeatH : 1, rv = repeatV ? repeatV : 1;
    const float base = aspect == 1 ? 0.5625f : 0.75f;
    // The scales follow the ratio of the repeats, so the larger count shrinks its own axis and no
    // scale exceeds 1. In 16:9, 4 across by 2 down gives sx 0.5 and sy 0.5625; 1 by 2 gives sx 1
    // and sy 0.28125.
    const float r = static_cast<float>(rh) / static_cast<float>(rv);
    float sx, sy;
    if (r < 1.0f) {
        sx = 1.0f;
        sy = base * r;
    } else {
        sx = 1.0f / r;
        sy = base;
    }
    // The sign picks the axis: -0.25 gives fx 0.75 and 0.25 gives fy 0.75, while the other factor
    // stays 1.
    const float fx = aspectRatio < 0.0f ? aspectRatio + 1.0f : 1.0f;
    const float fy = aspectRatio > 0.0f ? 1.0f - aspectRatio : 1.0f;
    const float px = wipePosition(positionX) * 16383.0f;
    const float py = wipePosition(positionY) * 16383.0f;
    // Rotation is in turns, so 0.25 is a right angle.
    const float c = std::cos(rotation * 6.2831855f), s = std::sin(rotation * 6.2831855f);
    // 16384 stands for 1.0. With no rotation, no repeats and a 16:9 picture, A is 16384, B and C
    // are 0 and D is 9216.
    const float A = c * fx * 16384.0f * sx;
    const float B = s * fx * 16384.0f * sy;
    const float C = -(s * fy * 16384.0f) * sx;
    const float D = c * fy * 16384.0f * sy;
    // The centre is turned by the same angle as the axes, so the position stays put while the
    // shape rotates. With no rotation E is -px and F is py.
    float E = (py * s - px * c) * fx;
    const float F = (py * c + px * s) * fy;
    float cosFactor = 1.0f, sinFactor = 1.0f;
    int widthExtra = 0, hExtra = 0, vExtra = 0;
    int reg0F0 = d.word3Low(), reg0F8 = d.word[10];
    switch (solid) {
        case 16:
            vExtra = 1;
            [[fallthrough]];
        case 6: {
            const float W = static_cast<float>(calcWidthSize(width));
            // Width and softness grow toward the ends of the sweep and vanish between 0.25 and
            // 0.75. With width 0.25 and no softness, parameter 0 adds 2048 and parameter 1
            // subtracts 2048.
            if (parameter <= 0.25f)
                widthExtra = wipeInt((softness * 2048.0f + W) * (0.25f - parameter) * 8.0f);
            else if (parameter >= 0.75f)
                widthExtra = wipeInt((softness * 2048.0f + W) * (0.75f - parameter) * 8.0f);
            // The parameter is one full turn of the edge, so 0.25 gives cosine 0 and sine 1. These
            // factors scale words 4, 5, 11 and 12 below.
            cosFactor = std::cos(parameter * 6.2831855f);
            sinFactor = std::sin(parameter * 6.2831855f);
            reg0F8 = 0;
            // The second half of the turn needs a different word, since the edge has passed the
            // half-way point.
            reg0F0 = parameter > 0.5f ? 0x300 : 0x200;
            break;
        }
        case 25:
        case 36:
            // Extra copies are added to the repeat count in the scale word only: a single repeat
            // with 7 extra gives eight times the horizontal scale.
            hExtra = 7;
            break;
        case 26:
        case 35:
            vExtra = 7;
            break;
        case 38:
        case 53:
        case 55:
            hExtra = vExtra = 1;
            break;
        case 46:
            // Slides the shape sideways as the wipe runs: -32767 at parameter 0, nothing at 0.5
            // and 32767 at 1.
            E = E + (parameter - 0.5f) * 65534.0f;
            break;
        default:
            break;
    }
    const auto times = [](int32_t word, float factor) {
        return wipeInt(static_cast<float>(word) * factor);
    };
    putReg(lane, kHStart, mHStart);
    putReg(lane, kHScale, (rh + hExtra) * mHScale);
    putReg(lane, kVStart, mVStart);
    putReg(lane, kVScale, (rv + vExtra) * mVScale);
    putReg(lane, kByte2, d.byte(2));
    // This resets the wave numbers that modulation keeps in the same register, so setModulation
    // has to follow each shape call.
    putReg(lane, kByte3, d.byte(3));
    putReg(lane, kByte1, d.byte(1));
    putReg(lane, kByte0, d.byte(0) & 1);
    putReg(lane, kWord2, d.word[2]);
    putReg(lane, kCoefA, wipeInt(A));
    putReg(lane, kCoefB, wipeInt(B));
    putReg(lane, kCoefE, wipeInt(E));
    putReg(lane, kCoefC, wipeInt(C));
    putReg(lane, kCoefD, wipeInt(D));
    putReg(lane, kCoefF, wipeInt(F));
    putReg(lane, kWord3Low, reg0F0);
    putReg(lane, kWord3High, d.word3High());
    putReg(lane, kWord4, times(d.word[4], cosFactor));
    putReg(lane, kWord5, times(d.word[5], sinFactor));
    // The same extra width goes to word 15 as well, so the two words move together.
    putReg(lane, kWord8, d.word[8] + widthExtra);
    putReg(lane, kWord6, d.word[6]);
    putReg(lane, kWord7, d.word[7]);
    putReg(lane, kWord9, d.word[9]);
    putReg(lane, kWord10, reg0F8);
    putReg(lane, kWord11, times(d.word[11], cosFactor));
    putReg(lane, kWord12, times(d.word[12], sinFactor));
    putReg(lane, kWord15, d.word[15] + widthExtra);
    putReg(lane, kWord13, d.word[13]);
    putReg(lane, kWord14, d.word[14]);
    putReg(lane, kWord16, d.word[16]);
    // The shape is remembered after all its words are written, so a match later means the image
    // already holds them. Byte 3 is kept apart for the matching path to restore.
    if (slot >= 0) {
        std::memcpy(static_cast<void*>(&mKeptShape[slot]), &key, sizeof key);
        mKeptByte3[slot] = d.byte(3);
        mShapeKept[slot] = true;
    }
}
