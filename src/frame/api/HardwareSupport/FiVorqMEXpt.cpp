/*
 * Routes sources to destinations on an M/E board's crosspoint chip by keeping one word per chip
 * output, whose value is the chip input. Logical numbers pass through the two wiring tables before
 * they index or fill the image. Routing calls change the image alone and mark it, whereas
 * setDefaults also writes the chip window directly. Both need a successful open first.
 */
#include "frame/api/HardwareSupport/FiVorqMEXpt.h"

#include <algorithm>

#include "frame/api/HardwareSupport/XptWiring.h"

namespace {

using xptwiring::Fixed;

// The M/E board's wiring: 120 sources reach the chip (the last eight of
// the table are unwired), every destination one chip output.
constexpr Fixed kInputFixed[] = {{0, 45}, {1, 41}, {2, 37}, {3, 29},
                                 {4, 59}, {5, 51}, {6, 43}, {7, 35}};
constexpr auto kInputXpts = xptwiring::build<CFiVorqMEXpt::kSources>(
    0, CFiVorqMEXpt::kOutputs, kInputFixed, [](unsigned short n) { return n < 120; },
    CFiVorqMEXpt::kNoPort, 0);
constexpr Fixed kOutputFixed[] = {{0, 40}, {1, 28}, {2, 4},  {3, 46},
                                  {4, 52}, {5, 58}, {6, 70}, {7, 82}};
constexpr auto kOutputXpts = xptwiring::build<CFiVorqMEXpt::kOutputs>(
    0, CFiVorqMEXpt::kOutputs, kOutputFixed, [](unsigned short) { return true; },
    CFiVorqMEXpt::kNoPort, CFiVorqMEXpt::kNoPort);

// First port of each bus. Buses 1 to 6 lie two ports apart, and from bus 7 on the step is three;
// entry 0 repeats bus 1.
constexpr uint16_t kBusOffset[CFiVorqMEXpt::kBuses] = {0, 0, 2, 4, 6, 8, 10, 12, 15, 18, 21, 24, 27};

}  // namespace

// An unknown bus gives 0, which is also the port of buses 0 and 1, so callers must check the range
// themselves.
uint16_t CFiVorqMEXpt::busFillPort(unsigned bus) {
    return bus < kBuses ? kBusOffset[bus] : 0;
}

uint16_t CFiVorqMEXpt::inputXpt(unsigned source) {
    return source < kSources ? kInputXpts[source] : kNoPort;
}

uint16_t CFiVorqMEXpt::outputXpt(unsigned destination) {
    return destination < kOutputs ? kOutputXpts[destination] : kNoPort;
}

// Takes logical numbers, unlike setXpoint, which takes chip ports. It refuses without a window
// even though only the image is written here.
bool CFiVorqMEXpt::setInputToOutput(unsigned source, unsigned destination) {
    if (!mpWindow || source >= kSources || destination >= kOutputs)
        return false;
    return setXpoint(kInputXpts[source], kOutputXpts[destination]);
}

// Its writers are setXpoint and setDefaults, which mark what they change.
bool CFiVorqMEXpt::createImage(ePhysicalMEId me) {
    const std::string name = getMEXptName(me);
    if (!createBoundImage(name.c_str(), kImageSize, true, kFPGAServiceMeXpt,
                          static_cast<uint16_t>(me)))
        return false;
    return CFPGA_IOServices::setTransferImageMarksWrites(name.c_str());
}

std::string CFiVorqMEXpt::getMEXptName(ePhysicalMEId me) {
    return "MEXptImage_" + std::to_string(static_cast<int>(me));
}

CFiVorqMEXpt* CFiVorqMEXpt::instance(ePhysicalMEId me) {
    static CFiVorqMEXpt* mpMEXpt[kNumPhysicalMEIds] = {};
    int m = static_cast<int>(me);
    if (m < 0 || m >= kNumPhysicalMEIds)
        return nullptr;
    if (!mpMEXpt[m])
        mpMEXpt[m] = new CFiVorqMEXpt(me);
    return mpMEXpt[m];
}

// A null base keeps the earlier window. The window is recorded before the image is opened, so it
// remains set when this returns false.
bool CFiVorqMEXpt::open(volatile uint16_t* base) {
    if (base)
        mpWindow = base;
    mpRegisters = mpWindow;
    mpTransferAddress = mpWindow;
    void* image = nullptr;
    unsigned size = 0;
    if (!mHandle.openImagePtr(kFPGAServiceMeXpt, static_cast<uint16_t>(mME), &image, &size))
        return false;
    mpImage = static_cast<uint16_t*>(image);
    mImageSize = static_cast<uint16_t>(size);
    return true;
}

bool CFiVorqMEXpt::close() {
    if (!mpImage)
        return false;
    // The window goes back with the image: no later pass writes to it.
    if (mUpdatesEnabled)
        enableUpdates(false);
    // Updates had to be switched off before this point, while the transfer address was still set,
    // because enableUpdates returns early on a null address.
    mHandle.close();
    mpImage = nullptr;
    mpWindow = mpRegisters = mpTransferAddress = nullptr;
    return true;
}

// The offsets are in bytes and halved to index 16-bit words, so 372 is word 186. The result is
// true even when there are no registers.
bool CFiVorqMEXpt::postInitialization() {
    if (mpRegisters) {
        mpRegisters[372 / 2] = 35;
        mpRegisters[368 / 2] = 2;
    }
    setDefaults();
    return true;
}

void CFiVorqMEXpt::setDefaults() {
    if (!mpWindow || !mpImage)
        return;
    uint16_t words[kOutputs] = {};
    // Each port of a bus gets the source of the same number, in both M/E halves. Just two ports
    // per bus are routed: bus 7 fills ports 12 and 13, and port 14 keeps input word 0.
    for (uint16_t base : {uint16_t(0), kSecondMEBase})
        for (unsigned bus = 1; bus < kBuses; ++bus)
            for (unsigned port = base + kBusOffset[bus], end = port + 2; port < end; ++port)
                words[kOutputXpts[port]] = kInputXpts[port];
    const unsigned n = std::min<unsigned>(kOutputs, mImageSize / 2u);
    for (unsigned k = 0; k < n; ++k) {
        // Image and chip get the same word, so a later transfer of the image does not undo the
        // defaults.
        mpImage[k] = words[k];
        mpWindow[k] = words[k];
    }
    markWritten();
}

// Any code that changes mpImage must call this afterwards; the release order makes the new words
// visible to a reader that acquires the mark.
void CFiVorqMEXpt::markWritten() {
    if (std::atomic<bool>* mark = mHandle.writeMark())
        mark->store(true, std::memory_order_release);
}

void CFiVorqMEXpt::enableUpdates(bool on) {
    if (!mpTransferAddress)
        return;
    mUpdatesEnabled = on;
    CFPGA_IOServices::setTransferImageAttributes(mImageName.c_str(), mpTransferAddress, on);
}

// Fails without an image or for an output beyond its end. An unchanged route counts as success but
// leaves the mark alone.
bool CFiVorqMEXpt::setXpoint(uint16_t input, uint16_t output) {
    if (!mpImage || output >= mImageSize / 2)
        return false;
    // Most routes are written again unchanged each field.
    if (mpImage[output] == input)
        return true;
    mpImage[output] = input;
    markWritten();
    return true;
}

// The reading sits in bits 4 to 7 and the threshold in bits 0 to 3, so 0x5A means reading 5 and
// threshold 10. A result of 0 can also mean that there are no registers.
uint16_t CFiVorqMEXpt::getTempRaw() const {
    return mpRegisters ? (mpRegisters[kTempRegister] >> 4) & 0xF : 0;
}

uint16_t CFiVorqMEXpt::getTempThreshold() const {
    return mpRegisters ? mpRegisters[kTempRegister] & 0xF : 0;
}

void CFiVorqMEXpt::setTempThreshold(unsigned short threshold) {
    if (mpRegisters)
        mpRegisters[kTempRegister] = mpRegisters[kTempRegister] | (threshold & 0xF);
}
