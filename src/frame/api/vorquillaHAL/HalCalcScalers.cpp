// The scaler pass of the per-field calculation: every scaler brought to its
// configured mode, then its MatchDef or SetDef values written.
#include "frame/api/HardwareSupport/BoardCSR.h"
#include "frame/api/HardwareSupport/FiScalerAux.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/api/vorquillaHAL/HalScalerIF.h"

namespace {

// Marks a 16x9 input in a line rate code: with it, 0x003 becomes 0x403.
constexpr uint16_t kAspectBit = 0x400;

bool isSDCode(int code) {
    const eRefType std =
        CVideoReference::videoLineRate(static_cast<CVideoReference::eHwLineRateCode>(code));
    return std == kRefType525 || std == kRefType625;
}

}  // namespace

// Each scaler gets its mode first and the values for that mode after it; the boards' crosspoints
// follow once all scalers are done. Without a scaler configuration nothing is touched.
void CHalCalc::halCalcScalers() {
    CHalScalerConfigIF* config = mpResources->getScalerConfig();
    if (!config)
        return;
    for (int s = 0; s < CBusServices::kNumScalers; ++s) {
        // Four scalers share a board and its update flag, so scaler 5 belongs to board 1.
        const int board = s / 4;
        const int wanted = config->getScalerMode(s);
        const int current = mBusServices.getScalerMode(s);
        // Without scaler hardware the configured mode stands (it is what
        // the user chose and saves); it is only not applied.
        const bool noHardware = config->getNumScalersAvailable() == 0;
        // A flagged board has its scalers' modes sent even where they already match, so one
        // changed scaler also resends those after it on the same board.
        if (current != wanted || mHardwareUpdateFlag[board]) {
            // Leaves the whole scaler for this pass, its MatchDef or SetDef values included, not
            // just the mode change.
            if (noHardware && wanted != kScalerModeNone &&
                (current == kScalerModeNone || current == kScalerModeDirect))
                continue;
            mHardwareUpdateFlag[board] = true;
            mBusServices.updateScalerMode(s, static_cast<eScalerModeID>(wanted));
        }
        switch (wanted) {
            case kScalerModeNone: {
                int b = 0, channel = 0;
                CFiScalerAux* aux = CFiScalerAux::getScalerSelectors(s, b, channel)
                                        ? CFiScalerAux::instance(b)
                                        : nullptr;
                if (aux && aux->updatesEnabled()) {
                    const auto mio = static_cast<eModularIOBoard>(b);
                    const auto ch = static_cast<unsigned short>(channel);
                    CModIoBoardCSR::setScalerClkRef(mio, ch, kSelectorFrequency1);
                    // True when the low two bits of the detected code are 2 or 3, so 0x402 gives
                    // true and 0x401 false.
                    CModIoBoardCSR::setScalerCableDriver(
                        mio, ch, (CVideoReference().getLineRateDetected() & 3) > 1);
                }
                break;
            }
            case kScalerModeMatchDef:
                halCalcMatchDef(s);
                break;
            case kScalerModeSetDef:
                halCalcSetDef(s);
                break;
            default:
                break;
        }
    }
    // The flag drops only when the crosspoint update returns true. After a false one it stays up,
    // and the next pass sends the board's modes and tries again.
    for (int board = 0; board < 8; ++board)
        if (mHardwareUpdateFlag[board])
            mHardwareUpdateFlag[board] = !mBusServices.updateScalerXpt(board);
}

void CHalCalc::halCalcMatchDef(int s) {
    CHalScalerConfigIF* config = mpResources->getScalerConfig();
    HalMatchDefValues v;
    if (!config || !config->readMatchDef(s, v))
        return;
    const eScalerControl f = getInternalScalerFormat(static_cast<SuiteIDType>(0));
    const int mode = config->getSelectedVideoMode();
    int d = 0x400;
    bool autoDetect = v.autoDetect;
    if (autoDetect)
        d = mBusServices.scalerDetectLineRate(s);
    const bool sdControl =
        v.control >= kScalerControl525_4x3 && v.control <= kScalerControl625_16x9;
    // An SD code under an SD control is not used: the reported input rate stays as it was, and
    // clearing autoDetect makes the input come from the control instead.
    const bool used = d == -1 || !(sdControl && isSDCode(d));
    if (used) {
        // An SD input takes its aspect bit from the reference and not from its own detection:
        // 0x403 becomes 0x003 while the reference has the bit clear.
        if (d != -1 && isSDCode(d))
            d = (d & ~kAspectBit) | (CVideoReference().getLineRateDetected() & kAspectBit);
        config->setMatchDefInputLineRate(s, CBusServices::convertFromLineRate(d));
    } else {
        autoDetect = false;
    }
    const auto limit = static_cast<eMatteLimiterType>(mMatteGenLimit[0]);
    // Both modes fill this same matte for one scaler after another, so it has to be set before
    // this scaler's scalerMatte call.
    getMatte1().setMatte(v.hue, v.saturation, v.brightness, limit);
    const uint16_t out = CBusServices::convertToLineRate(f, mode);
    const uint16_t in =
        autoDetect ? static_cast<uint16_t>(d) : CBusServices::convertToLineRate(v.control, mode);
    mBusServices.setScalerInputOutput(s, in, out, v.format);
    mBusServices.scalerCrop(s, v.crop[0], v.crop[1], v.crop[2], v.crop[3], v.control, f);
    mBusServices.scalerMatte(s, &getMatte1());
    // This mode has no configured offsets: it passes zeros and ignores the result, where
    // halCalcSetDef stores the offsets back.
    float h = 0.0f;
    short vOff = 0;
    mBusServices.scalerTiming(s, h, vOff, out);
}

// The roles are turned round from halCalcMatchDef: here the control gives the output format, and
// the input is the detected rate or the internal format.
void CHalCalc::halCalcSetDef(int s) {
    CHalScalerConfigIF* config = mpResources->getScalerConfig();
    HalSetDefValues v;
    if (!config || !config->readSetDef(s, v))
        return;
    const auto limit = static_cast<eMatteLimiterType>(mMatteGenLimit[0]);
    getMatte1().setMatte(v.hue, v.saturation, v.brightness, limit);
    const int d = mBusServices.scalerDetectLineRate(s);
    // An input never detected keeps the scaler as it was.
    if (d == -1)
        return;
    // The user's setting replaces whatever aspect was detected, in both directions: 0x403 with
    // input16x9 off becomes 0x003.
    const int dd = v.input16x9 ? (d | kAspectBit) : (d & ~kAspectBit);
    const eScalerControl input = CBusServices::convertFromLineRate(dd);
    config->setSetDefInputLineRate(s, input);
    const eScalerControl f = getInternalScalerFormat(static_cast<SuiteIDType>(0));
    const int mode = config->getSelectedVideoMode();
    const uint16_t out = CBusServices::convertToLineRate(v.control, mode);
    mBusServices.setSetDefScalerFormat(s, v.control);
    // Without auto detect the input is the internal format, yet the detection above must still
    // have succeeded for the code to get here. The crop is given the same input format as the
    // scaler.
    if (!v.autoDetect) {
        mBusServices.setScalerInputOutput(s, CBusServices::convertToLineRate(f, mode), out,
                                          v.format);
        mBusServices.scalerCrop(s, v.crop[0], v.crop[1], v.crop[2], v.crop[3], v.control, f);
    } else {
        mBusServices.setScalerInputOutput(s, static_cast<uint16_t>(dd), out, v.format);
        mBusServices.scalerCrop(s, v.crop[0], v.crop[1], v.crop[2], v.crop[3], v.control, input);
    }
    mBusServices.scalerMatte(s, &getMatte1());
    // Offsets go back to the configuration only when the timing call returns true; otherwise the
    // stored ones stand.
    if (mBusServices.scalerTiming(s, v.hOffset, v.vOffset, out))
        config->setSetDefOffsets(s, v.hOffset, v.vOffset);
}
