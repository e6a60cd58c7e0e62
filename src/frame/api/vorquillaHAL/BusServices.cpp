/*
 * Drives the video processing, colour control and safe title overlay of the aux and scaler
 * outputs, and the scalers' mode, crop, matte and timing. Register writes find their place through
 * column(), which turns an output number into a board image and one of its columns; for a scaler
 * the choice depends on its mode. Modes, set-def formats and bypass flags live in one table shared
 * by all instances, so a mode change made through one object redirects the writes of the others.
 * Crosspoint, crop, matte and timing go through the per-board CFiModIOXpt and CFiScalerAux
 * instances instead.
 */
#include "frame/api/vorquillaHAL/BusServices.h"

#include <cmath>

#include "frame/api/HardwareSupport/FiAuxOutput.h"
#include "frame/api/HardwareSupport/FiModIOXpt.h"
#include "frame/api/HardwareSupport/FiScalerAux.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/GainWords.h"
#include "frame/api/vorquillaHAL/Matte.h"

namespace {

constexpr int kAuxServiceID[2] = {kFPGAServiceAuxOutput1, kFPGAServiceAuxOutput2};
// Horizontal offsets that scalerTiming adds according to the class of line rate.
constexpr uint16_t kModIoScalerHOffset_SD = 137, kModIoScalerHOffset_HD = 161,
                   kModIoScalerHOffset_3G = 177;

// The scalers' state, one entry per scaler, shared by every instance and
// set once: a later construction (features make their own) keeps it.
struct ScalerTables {
    eScalerModeID modes[CBusServices::kNumScalers];
    eScalerControl setDefFormat[CBusServices::kNumScalers];
    bool bypass[CBusServices::kNumScalers];
    ScalerTables() {
        for (int s = 0; s < CBusServices::kNumScalers; ++s) {
            modes[s] = kScalerModeDirect;
            setDefFormat[s] = kScalerControlOff;
            // Scalers start out bypassed, so setScalerInputOutput sets the bypass bit until
            // setRGBControlBypass clears the flag.
            bypass[s] = true;
        }
    }
};
// A function-local static is built once, on the first call, and so does not depend on the order in
// which other statics are initialized.
ScalerTables& tables() {
    static ScalerTables t;
    return t;
}

bool validScaler(int s) {
    return s >= 0 && s < CBusServices::kNumScalers;
}

// Full picture widths and heights of (first control, second control), 1-8.
constexpr float kPixelFactors[2][8] = {
    {720, 720, 720, 720, 960, 1440, 1440, 1440},   // 4:3 standard definition rows
    {720, 720, 720, 720, 1280, 1920, 1920, 1920},  // the others
};
// The two rows differ only for second controls 1 and 3, where 486 lines become 360 and 576 become
// 430.
constexpr float kLineFactors[2][8] = {
    {486, 486, 576, 576, 720, 1080, 1080, 1080},  // rows 1 to 4
    {360, 486, 430, 576, 720, 1080, 1080, 1080},  // rows 5 to 8
};

// Drops the fraction; a negative value wraps, so -1 becomes 0xFFFF.
uint16_t trunc16(float v) {
    return static_cast<uint16_t>(static_cast<int>(v));
}

}  // namespace

// A window that fails to open keeps its default state and the others are still tried. The handles
// stay open as long as the object, because the windows are written through until then.
CBusServices::CBusServices() {
    for (int b = 0; b < 4; ++b)
        for (int sel = 0; sel < 2; ++sel) {
            void* image = nullptr;
            unsigned size = 0;
            if (mAuxHandle[b][sel].openImagePtr(kAuxServiceID[sel], static_cast<uint16_t>(b),
                                                &image, &size))
                mAux[b][sel] = {static_cast<uint8_t*>(image), size};
        }
    for (int b = 0; b < 8; ++b) {
        void* image = nullptr;
        unsigned size = 0;
        if (mScalerHandle[b].openImagePtr(kFPGAServiceScalerAux, static_cast<uint16_t>(b), &image,
                                          &size))
            mScaler[b] = {static_cast<uint8_t*>(image), size};
    }
    tables();
}

// The base pointer doubles as the sign that the matching open succeeded.
CBusServices::~CBusServices() {
    for (int b = 0; b < 4; ++b)
        for (int sel = 0; sel < 2; ++sel)
            if (mAux[b][sel].base)
                mAuxHandle[b][sel].close();
    for (int b = 0; b < 8; ++b)
        if (mScaler[b].base)
            mScalerHandle[b].close();
}

// Brings the rows first to last, both included, to neutral: 1024 is a gain of one and everything
// else is 0. The RGB control row is passed over, so its sign and bypass bits survive.
void CBusServices::reset(const Column& c, unsigned first, unsigned last) {
    for (unsigned row = first; row <= last; ++row) {
        if (row == kRowRGBControl)
            continue;
        const bool unity =
            (row >= kRowGain && row < kRowLift) || (row >= kRowYCbCrGain && row < kRowYCbCrOffset);
        c.put(row, unity ? 1024 : 0);
    }
}

// Finds where an output's words go, and is more than a lookup: in the two match-def modes it also
// resets the given rows of the scaler's set-def column. Callers therefore pass the range of rows
// they are about to deal with. An unknown output returns a default Column, which callers must
// check with valid().
CBusServices::Column CBusServices::column(unsigned short output, unsigned firstReset,
                                          unsigned lastReset) {
    Column c;
    int board = 0, selector = 0, channel = 0;
    if (CFiAuxOutput::getAuxSelectors(output, board, selector, channel)) {
        c.image = mAux[board][selector];
        c.column = static_cast<unsigned>(channel);
        return c;
    }
    if (!CFiScalerAux::getAuxSelectors(output, board, channel))
        return c;
    c.image = mScaler[board];
    const eScalerModeID mode = tables().modes[output - kFirstScalerOutput];
    c.column = static_cast<unsigned>(channel);
    // The set-def columns follow the four direct ones, so channel 1 uses column 5.
    if (mode == kScalerModeSetDef) {
        c.column += 4;
    } else if (mode == kScalerModeMatchDef || mode == kScalerModeMatchDefInsert) {
        Column setDef = c;
        setDef.column += 4;
        reset(setDef, firstReset, lastReset);
    }
    return c;
}

// Picks the same column as column() but resets nothing, so reading has no side effect. A row holds
// eight 16-bit columns: row 3 of channel 1 in set-def mode is at byte 48 + 10 = 58. An unknown
// output reads as 0.
uint16_t CBusServices::reg(unsigned short output, unsigned row) {
    int board = 0, selector = 0, channel = 0;
    if (CFiAuxOutput::getAuxSelectors(output, board, selector, channel))
        return mAux[board][selector].get16(16 * row + 2 * channel);
    if (!CFiScalerAux::getAuxSelectors(output, board, channel))
        return 0;
    const bool setDef = tables().modes[output - kFirstScalerOutput] == kScalerModeSetDef;
    return mScaler[board].get16(16 * row + 2 * (channel + (setDef ? 4 : 0)));
}

void CBusServices::setVideoProcWithAdjustedGain(unsigned short output, float lumaGain,
                                                float lumaOffset, float cbGain, float cbOffset,
                                                float crGain, float crOffset) {
    const Column c = column(output, kRowYCbCrGain, kRowYCbCrOffset + 2);
    if (!c.valid())
        return;
    using halwords::vpGain;
    using halwords::vpOffset;
    c.put(kRowYCbCrGain, static_cast<uint16_t>(vpGain(lumaGain)));
    c.put(kRowYCbCrGain + 1, static_cast<uint16_t>(vpGain(cbGain)));
    c.put(kRowYCbCrGain + 2, static_cast<uint16_t>(vpGain(crGain)));
    c.put(kRowYCbCrOffset, static_cast<uint16_t>(vpOffset(lumaOffset)));
    c.put(kRowYCbCrOffset + 1, static_cast<uint16_t>(vpOffset(cbOffset)));
    c.put(kRowYCbCrOffset + 2, static_cast<uint16_t>(vpOffset(crOffset)));
}

void CBusServices::setVideoProcOffAdjustedGain(unsigned short output) {
    setVideoProcWithAdjustedGain(output, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
}

void CBusServices::setColorControl(unsigned short output, int colour, float gain, float lift,
                                   float gamma) {
    if (colour < 0 || colour > 2)
        return;
    const Column c = column(output, kRowGamma, kRowLift + 2);
    if (!c.valid())
        return;
    // The bits run opposite to the colour index: colour 0 has the highest. A set bit means a gamma
    // that is not negative.
    static const uint16_t kSignBit[3] = {0x4, 0x2, 0x1};
    const halwords::ColorControlWords w = halwords::colorControl(gain, lift, gamma);
    // The row is read first because it also holds the other colours' sign bits and the bypass bit
    // 0x8, which have to be kept.
    const uint16_t flags = c.get(kRowRGBControl);
    c.put(kRowRGBControl, static_cast<uint16_t>(w.gammaNonNegative ? flags | kSignBit[colour]
                                                                   : flags & ~kSignBit[colour]));
    c.put(kRowGain + colour, static_cast<uint16_t>(w.gainTerm));
    c.put(kRowGamma + colour, static_cast<uint16_t>(w.gammaTerm));
    c.put(kRowLift + colour, static_cast<uint16_t>(w.lift));
}

void CBusServices::setRGBControlBypass(unsigned short output, bool bypass) {
    const bool scaler = output >= kFirstScalerOutput && output < kFirstScalerOutput + kNumScalers;
    // Recorded before the column is checked, so the flag holds even when the board's image is not
    // open.
    if (scaler)
        tables().bypass[output - kFirstScalerOutput] = bypass;
    const Column c = column(output, kRowGamma, kRowLift + 2);
    if (!c.valid())
        return;
    const uint16_t flags = c.get(kRowRGBControl);
    // Turning bypass on in set-def mode does not set bit 0x8 but makes the colour rows neutral;
    // elsewhere the bit is set and the stored colour words remain for when bypass ends.
    if (!bypass)
        c.put(kRowRGBControl, static_cast<uint16_t>(flags & ~0x8));
    else if (scaler && tables().modes[output - kFirstScalerOutput] == kScalerModeSetDef)
        reset(c, kRowGamma, kRowLift + 2);
    else
        c.put(kRowRGBControl, static_cast<uint16_t>(flags | 0x8));
}

// Positions run from -1 to 1 with Y pointing up, and are scaled by half the picture size. In a
// 1920 by 1080 picture a left edge of -0.75 gives 0.25 * 960 = 240 and a top of 0.75 gives 0.25 *
// 540 = 135.
void CBusServices::safeTitleDraw(unsigned short output, const SafeTitleParams& p,
                                 eScalerControl control) {
    // A scaler in set-def mode is drawn for its own stored format, whatever the caller passed.
    if (output >= kFirstScalerOutput && output < kFirstScalerOutput + kNumScalers &&
        tables().modes[output - kFirstScalerOutput] == kScalerModeSetDef)
        control = tables().setDefFormat[output - kFirstScalerOutput];
    const float pf = pixelFactor(control), lf = lineFactor(control);
    // A zero factor means the control has no picture size, so the overlay is switched off rather
    // than drawn at position 0.
    if (pf == 0.0f || lf == 0.0f) {
        safeTitleOff(output);
        return;
    }
    // Passing all the rows means that in a match-def mode the whole set-def column is reset, apart
    // from the RGB control row.
    const Column c = column(output, 0, kRows - 1);
    if (!c.valid())
        return;
    uint16_t flags = 0;
    flags |= p.safeTitleOn ? 0x1 : 0;
    flags |= p.centerCrossOn ? 0x2 : 0;
    flags |= p.safe4x3TitleOn ? 0x4 : 0;
    c.put(kRowOverlay, flags);
    c.put(kRowSafeLeft, trunc16((p.safeAreaLeft + 1.0f) * pf));
    c.put(kRowSafeRight, trunc16((p.safeAreaRight + 1.0f) * pf));
    c.put(kRowSafeTop, trunc16((1.0f - p.safeAreaTop) * lf));
    c.put(kRowSafeBottom, trunc16((1.0f - p.safeAreaBottom) * lf));
    c.put(kRowCrossH, trunc16((p.centerCrossH + 1.0f) * pf));
    c.put(kRowCrossV, trunc16((1.0f - p.centerCrossV) * lf));
}

// Clears only the overlay flags of the output's own column; the position words stay.
void CBusServices::safeTitleOff(unsigned short output) {
    const Column c = column(output, 0, kRows - 1);
    if (c.valid())
        c.put(kRowOverlay, 0);
}

// Half the picture width, to suit coordinates that span -1 to 1. Controls outside 1-8 give 0,
// which callers take as no picture. For example, (1, 5) gives 480 and (5, 5) gives 640.
float CBusServices::pixelFactor(int first, int second) {
    if (first < 1 || first > 8 || second < 1 || second > 8)
        return 0.0f;
    const int pattern = (first == 1 || first == 3) ? 0 : 1;
    return kPixelFactors[pattern][second - 1] / 2.0f;
}

// Half the picture height, with the same range rule: (1, 1) gives 243 and (5, 1) gives 180.
float CBusServices::lineFactor(int first, int second) {
    if (first < 1 || first > 8 || second < 1 || second > 8)
        return 0.0f;
    return kLineFactors[first <= 4 ? 0 : 1][second - 1] / 2.0f;
}

// The recorded mode decides which column later writes use. Words already written are not moved, so
// the settings have to be sent again after a switch to or from set-def mode.
void CBusServices::updateScalerMode(int scaler, eScalerModeID mode) {
    int board = 0, channel = 0;
    if (!CFiScalerAux::getScalerSelectors(scaler, board, channel))
        return;
    CFiModIOXpt::instance(board)->setPredefinedXptMode(mode, channel);
    tables().modes[scaler] = mode;
}

// Reports direct while the scaler's board is not open; appliedScalerMode returns the recorded mode
// regardless.
int CBusServices::getScalerMode(int scaler) const {
    int board = 0, channel = 0;
    if (!CFiScalerAux::getScalerSelectors(scaler, board, channel))
        return kScalerModeDirect;
    return CFiScalerAux::instance(board)->isOpen() ? tables().modes[scaler] : kScalerModeDirect;
}

bool CBusServices::updateScalerXpt(int board) {
    CFiModIOXpt* xpt = CFiModIOXpt::instance(board);
    if (!xpt || !xpt->getRegisterBase())
        return false;
    xpt->mapOutputs();
    return true;
}

void CBusServices::setScalerInputOutput(int scaler, uint16_t input, uint16_t output,
                                        eScalerFormat format) {
    int board = 0, channel = 0;
    if (!CFiScalerAux::getScalerSelectors(scaler, board, channel))
        return;
    // A scaler still marked as bypassed gets its bit set in the current column before the formats
    // change.
    if (tables().bypass[scaler]) {
        const Column c = column(static_cast<unsigned short>(kFirstScalerOutput + scaler), kRowGamma,
                                kRowLift + 2);
        if (c.valid())
            c.put(kRowRGBControl, static_cast<uint16_t>(c.get(kRowRGBControl) | 0x8));
    }
    CFiScalerAux::instance(board)->setScalerInputOutputFormat(channel, input, output, format);
}

void CBusServices::scalerMatte(int scaler, const CMatte* matte) {
    int board = 0, channel = 0;
    if (!CFiScalerAux::getScalerSelectors(scaler, board, channel))
        return;
    unsigned short y = 0, cb = 0, cr = 0;
    // Unlike a missing background matte, a missing one here is written as zeros, replacing the old
    // colour.
    if (!matte || !matte->getMatteComponentsWithoutOffset(y, cb, cr))
        y = cb = cr = 0;
    CFiScalerAux::instance(board)->setMatte(channel, y, cb, cr);
}

// An edge of 1 crops nothing and smaller values crop more: with a 1920 wide output, 0.75 gives
// 0.25 * 960 = 240. Without a picture size the previous crop stays in place.
void CBusServices::scalerCrop(int scaler, float left, float right, float top, float bottom,
                              eScalerControl in, eScalerControl out) {
    int board = 0, channel = 0;
    if (!CFiScalerAux::getScalerSelectors(scaler, board, channel))
        return;
    const float pf = pixelFactor(in, out), lf = lineFactor(in, out);
    if (pf == 0.0f || lf == 0.0f)
        return;
    CFiScalerAux::instance(board)->setCrop(channel, trunc16((1.0f - left) * pf),
                                           trunc16((1.0f - right) * pf), trunc16((1.0f - top) * lf),
                                           trunc16((1.0f - bottom) * lf));
}

// Turns a signed offset into the counts the scaler takes. vOffset is a reference, so the caller
// gets it back limited to the range of the line rate. The result is false, with nothing written,
// when the scaler number is not accepted.
bool CBusServices::scalerTiming(int scaler, float& hOffset, short& vOffset, uint16_t code) {
    int board = 0, channel = 0;
    if (!CFiScalerAux::getScalerSelectors(scaler, board, channel))
        return false;
    const auto hw = static_cast<CVideoReference::eHwLineRateCode>(code);
    const int maxV = CVideoReference::getMaxVertOffset(hw);
    int h = CVideoReference::getHOffsetConvert(hw, hOffset);
    int v = hOffset > 0.0f ? vOffset + 1 : vOffset;
    if (vOffset > maxV)
        vOffset = static_cast<short>(maxV);
    if (vOffset < -maxV)
        vOffset = static_cast<short>(-maxV);
    // A positive offset is counted back from the maximum and a negative one loses its sign. With a
    // maximum of 1000 and no horizontal offset, 10 becomes 991 and -10 becomes 10.
    v = vOffset > 0 ? maxV - v + 1 : -v;
    // The cases are eScalerControl values: 1-4 standard definition, 5-6 high definition, 7-8 3G.
    // An unknown code adds nothing.
    switch (convertFromLineRate(code)) {
        case 1:
        case 2:
        case 3:
        case 4:
            h += kModIoScalerHOffset_SD;
            break;
        case 5:
        case 6:
            h += kModIoScalerHOffset_HD;
            break;
        case 7:
        case 8:
            h += kModIoScalerHOffset_3G;
            break;
        default:
            break;
    }
    const int maxH = CVideoReference::getMaxHorizOffset(hw);
    // The added offset can push the count past the end of the line, so the excess moves to the
    // next one: with a maximum of 2200, 2311 becomes 111 and v rises by one.
    if (h > maxH) {
        ++v;
        h -= maxH;
    }
    CFiScalerAux::instance(board)->setHVOffset(channel, static_cast<uint16_t>(h),
                                               static_cast<uint16_t>(v));
    return true;
}

int CBusServices::scalerDetectLineRate(int scaler) const {
    int board = 0, channel = 0;
    if (!CFiScalerAux::getScalerSelectors(scaler, board, channel))
        return -1;
    return CFiScalerAux::instance(board)->getDetectedLineRate(channel);
}

// Only stored; it takes effect when safeTitleDraw next runs for this scaler in set-def mode.
void CBusServices::setSetDefScalerFormat(int scaler, eScalerControl control) {
    if (validScaler(scaler))
        tables().setDefFormat[scaler] = control;
}

eScalerControl CBusServices::getSetDefScalerFormat(int scaler) const {
    return validScaler(scaler) ? tables().setDefFormat[scaler] : kScalerControlOff;
}

eScalerModeID CBusServices::appliedScalerMode(int scaler) const {
    return validScaler(scaler) ? tables().modes[scaler] : kScalerModeDirect;
}

uint32_t CBusServices::imageDefaults() {
    return CFiAuxOutput::defaultsCount() + CFiScalerAux::defaultsCount();
}

bool CBusServices::getScalerBypass(int scaler) const {
    return validScaler(scaler) && tables().bypass[scaler];
}

// The mode picks the rate family and the control picks the row; unlisted modes count as 59.94 and
// controls outside 0-8 as off. Control 5 with mode 12 gives 0x4A5. The standard definition rows
// repeat, so there the family decides between 525 and 625.
uint16_t CBusServices::convertToLineRate(eScalerControl control, int mode) {
    enum { k5994, k50, k60 };
    int family = k5994;
    switch (mode) {
        case 2:
        case 3:
        case 4:
        case 7:
        case 12:
        case 15:
        case 18:
            family = k50;
            break;
        case 6:
        case 9:
        case 11:
        case 14:
        case 17:
        case 20:
            family = k60;
            break;
        default:
            break;
    }
    static const uint16_t kCodes[9][3] = {
        {0x400, 0x400, 0x400},  // off
        {0x083, 0x086, 0x083}, {0x483, 0x486, 0x483}, {0x083, 0x086, 0x083}, {0x483, 0x486, 0x483},
        {0x421, 0x4A5, 0x4A1}, {0x400, 0x484, 0x480}, {0x420, 0x4A4, 0x4A0}, {0x720, 0x7A4, 0x7A0},
    };
    const int c = control >= 0 && control <= 8 ? static_cast<int>(control) : 0;
    return kCodes[c][family];
}

// Not an exact inverse of convertToLineRate: 0x400 stands for off as well as 1080i and comes back
// as 1080i. Codes which that method does not produce, such as 0x440 and 0x4D4, are accepted too.
eScalerControl CBusServices::convertFromLineRate(int code) {
    switch (code) {
        case 0x083:
            return kScalerControl525_4x3;
        case 0x483:
            return kScalerControl525_16x9;
        case 0x086:
            return kScalerControl625_4x3;
        case 0x486:
            return kScalerControl625_16x9;
        case 0x421:
        case 0x4A1:
        case 0x4A5:
            return kScalerControl720p;
        case 0x400:
        case 0x440:
        case 0x454:
        case 0x480:
        case 0x484:
        case 0x4C0:
        case 0x4C4:
        case 0x4D4:
            return kScalerControl1080i;
        case 0x420:
        case 0x4A0:
        case 0x4A4:
            return kScalerControl1080pA;
        case 0x720:
        case 0x7A0:
        case 0x7A4:
            return kScalerControl1080pB;
        default:
            return kScalerControlOff;
    }
}
