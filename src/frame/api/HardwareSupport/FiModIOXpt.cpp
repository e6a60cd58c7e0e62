/*
 * Keeps the crosspoint map of each modular I/O board and turns scaler modes into crosspoints.
 * Callers name logical sources and destinations, group base plus channel; two tables translate
 * these to chip ports, and setXpoint stores the result in the packed map. setPredefinedXptMode
 * picks a routing and connects the four outputs of a channel. The map lives in the object and is
 * independent of open and close, which only keep or drop the register pointer.
 */
#include "frame/api/HardwareSupport/FiModIOXpt.h"

namespace {

// Indexed by logical source. Source 0, the first BNC input, is chip port 12, which kInputNames
// calls BNCIn1; the name tables run in chip order and must stay in step with these two.
constexpr uint8_t kInputXpts[CFiModIOXpt::kPorts] = {12, 13, 14, 15, 8, 9, 11, 10,
                                                     3,  2,  1,  0,  7, 6, 5,  4};
constexpr uint8_t kOutputXpts[CFiModIOXpt::kPorts] = {3,  2,  1, 0, 4,  5,  7,  6,
                                                      11, 10, 9, 8, 15, 14, 13, 12};
// By chip port.
const char* const kInputNames[CFiModIOXpt::kPorts] = {
    "ScalerIn4  ", "ScalerIn3  ", "ScalerIn2  ", "ScalerIn1  ", "AuxIn4     ", "AuxIn3     ",
    "AuxIn2     ", "AuxIn1     ", "InternalIn1", "InternalIn2", "InternalIn4", "InternalIn3",
    "BNCIn1     ", "BNCIn2     ", "BNCIn3     ", "BNCIn4     "};
const char* const kOutputNames[CFiModIOXpt::kPorts] = {
    "BNCOut4     ", "BNCOut3     ", "BNCOut2     ", "BNCOut1     ", "InternalOut1", "InternalOut2",
    "InternalOut4", "InternalOut3", "ScalerOut4  ", "ScalerOut3  ", "ScalerOut2  ", "ScalerOut1  ",
    "AuxOut4     ", "AuxOut3     ", "AuxOut2     ", "AuxOut1     "};

// The source groups driving BNC, internal, scaler and aux out of a channel.
struct Routing {
    uint8_t bnc, internal, scaler, aux;
};
constexpr Routing kDirect{CFiModIOXpt::kBNC, CFiModIOXpt::kInternal, CFiModIOXpt::kScaler,
                          CFiModIOXpt::kAux};
// BNC in goes to internal out, internal in to aux out and aux in to BNC out; the scaler only feeds
// itself.
constexpr Routing kNoScaling{CFiModIOXpt::kAux, CFiModIOXpt::kBNC, CFiModIOXpt::kScaler,
                             CFiModIOXpt::kInternal};
// BNC in passes through the scaler to internal out, and internal in leaves by aux out, returning
// from aux in to BNC out.
constexpr Routing kMatchDef{CFiModIOXpt::kAux, CFiModIOXpt::kScaler, CFiModIOXpt::kBNC,
                            CFiModIOXpt::kInternal};
// Here the scaler sits on the way back: internal in feeds it and it feeds BNC out, while BNC in
// goes straight to internal out.
constexpr Routing kSetDef{CFiModIOXpt::kScaler, CFiModIOXpt::kBNC, CFiModIOXpt::kInternal,
                          CFiModIOXpt::kAux};

const Routing& routing(eScalerModeID mode) {
    switch (mode) {
        case kScalerModeDirect:
            return kDirect;
        case kScalerModeMatchDef:
        case kScalerModeMatchDefInsert:
            return kMatchDef;
        case kScalerModeSetDef:
            return kSetDef;
        // Modes not listed above count as no scaling.
        default:
            return kNoScaling;
    }
}

}  // namespace

CFiModIOXpt* CFiModIOXpt::instance(int board) {
    static CFiModIOXpt* sXpt[kBoards] = {};
    if (board < 0 || board >= kBoards)
        return nullptr;
    if (!sXpt[board])
        sXpt[board] = new CFiModIOXpt();
    return sXpt[board];
}

bool CFiModIOXpt::open(uint16_t* base) {
    // A null base keeps the earlier one, so the result tells whether there is a base at all.
    if (base)
        mpBase = base;
    return mpBase != nullptr;
}

bool CFiModIOXpt::close() {
    const bool was = mpBase != nullptr;
    mpBase = nullptr;
    return was;
}

uint8_t CFiModIOXpt::xptFromInputNumber(int source) {
    return source >= 0 && source < kPorts ? kInputXpts[source] : 0xFF;
}

uint8_t CFiModIOXpt::xptFromOutputNumber(int destination) {
    return destination >= 0 && destination < kPorts ? kOutputXpts[destination] : 0xFF;
}

const char* CFiModIOXpt::InputNumberToName(unsigned chipPort) {
    return chipPort < kPorts ? kInputNames[chipPort] : "";
}

const char* CFiModIOXpt::OutputNumberToName(unsigned chipPort) {
    return chipPort < kPorts ? kOutputNames[chipPort] : "";
}

void CFiModIOXpt::setXpoint(uint8_t input, uint8_t output) {
    if (output >= kPorts)
        return;
    // Two outputs share a byte, the even one in the low half and the odd one in the high half.
    // Output 5 is the high half of mMap[2], and its neighbour's half is preserved.
    uint8_t& pair = mMap[output / 2];
    if (output % 2)
        pair = static_cast<uint8_t>((pair & 0x0F) | ((input & 0x0F) << 4));
    else
        pair = static_cast<uint8_t>((pair & 0xF0) | (input & 0x0F));
}

uint8_t CFiModIOXpt::getXpoint(uint8_t output) const {
    if (output >= kPorts)
        return 0xFF;
    const uint8_t pair = mMap[output / 2];
    return output % 2 ? pair >> 4 : pair & 0x0F;
}

void CFiModIOXpt::setInputToOutput(int source, int destination) {
    const uint8_t in = xptFromInputNumber(source), out = xptFromOutputNumber(destination);
    // Both numbers must translate; setXpoint masks the input to four bits, so an untranslated 0xFF
    // would otherwise select port 15.
    if (in != 0xFF && out != 0xFF)
        setXpoint(in, out);
}

void CFiModIOXpt::setPredefinedXptMode(eScalerModeID mode, int channel) {
    if (channel == kAllChannels) {
        for (int c = 0; c < 4; ++c)
            setPredefinedXptMode(mode, c);
        return;
    }
    if (channel < 0 || channel > 3)
        return;
    const Routing& r = routing(mode);
    // Each of the channel's four outputs is set once, so nothing of an earlier mode remains. In
    // match mode, channel 1 connects source 1 to scaler output 9: chip input 13 goes to chip
    // output 10, the low half of mMap[5].
    setInputToOutput(r.bnc + channel, kBNC + channel);
    setInputToOutput(r.internal + channel, kInternal + channel);
    setInputToOutput(r.aux + channel, kAux + channel);
    setInputToOutput(r.scaler + channel, kScaler + channel);
}
