/*
 * Routes a logical source to a logical destination by translating both numbers to chip ports and
 * storing the chip input in the image word of the chip output. An input and an output table for
 * each frame size are built at compile time, and the size taken at construction picks the pair.
 * setInputToOutput applies the rules for dedicated, mirrored and following destinations, then
 * setXpoint opens the image on demand, skips a word that already holds the value and marks the
 * image as written.
 */
#include "frame/api/vorquillaHAL/HalXpts.h"

#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/XptWiring.h"

namespace {

using Table = cHalXpts::Table;

using xptwiring::Fixed;

template <size_t N, typename Connected>
constexpr Table wiring(unsigned ports, const Fixed (&fixed)[N], Connected connected,
                       uint16_t reserved, uint16_t others) {
    return xptwiring::build<cHalXpts::kNumXpts>(1, ports, fixed, connected, reserved, others);
}

// Both ends count: 161 to 176 is 16 numbers.
constexpr bool inRange(unsigned short n, unsigned short lo, unsigned short hi) {
    return n >= lo && n <= hi;
}

// Small frame: 140 sources and 144 destinations reach the 144-port chip;
// every other source parks on chip input 99 (that of source 193).
constexpr unsigned kSmallChipPorts = 144;
constexpr uint16_t kSmallParking = 99;
constexpr Fixed kSmallInputFixed[] = {{1, 18}, {2, 26}, {3, 34}, {4, 42},  {5, 50},
                                      {6, 58}, {7, 66}, {8, 74}, {194, 91}};
// The ranges pass 64 + 16 + 60 = 140 sources. The others can share one parking port because a chip
// input may drive several outputs.
constexpr Table kInputXpts = wiring(
    kSmallChipPorts, kSmallInputFixed,
    [](unsigned short n) {
        return inRange(n, 1, 64) || inRange(n, 161, 176) || inRange(n, 194, 253);
    },
    kSmallParking, kSmallParking);
constexpr Fixed kSmallOutputFixed[] = {{1, 66}, {2, 48}, {3, 36}, {4, 30},
                                       {5, 12}, {6, 0},  {7, 20}, {8, 21}};
// 32 + 16 + 94 + 2 = 144 destinations, one for each chip output. The rest get kNotConnected and no
// shared port, since two destinations on one chip output would overwrite each other's word.
constexpr Table kOutputXpts = wiring(
    kSmallChipPorts, kSmallOutputFixed,
    [](unsigned short n) {
        return inRange(n, 1, 32) || inRange(n, 65, 80) || inRange(n, 97, 190) || n == 263 ||
               n == 264;
    },
    cHalXpts::kNotConnected, cHalXpts::kNotConnected);

// Large frame: both tables are permutations of the 288 chip ports.
constexpr Fixed kLargeInputFixed[] = {{1, 4},  {2, 16}, {3, 28},  {4, 40},    {5, 52},
                                      {6, 64}, {7, 88}, {8, 100}, {193, 169}, {194, 157}};
constexpr Table kLgFrameInputXpts = wiring(
    cHalXpts::kNumXpts, kLargeInputFixed, [](unsigned short) { return true; },
    cHalXpts::kNotConnected, cHalXpts::kNotConnected);
constexpr Fixed kLargeOutputFixed[] = {{1, 122}, {2, 86}, {3, 62}, {4, 56},
                                       {5, 38},  {6, 26}, {7, 20}, {8, 2}};
constexpr Table kLgFrameOutputXpts = wiring(
    cHalXpts::kNumXpts, kLargeOutputFixed, [](unsigned short) { return true; },
    cHalXpts::kNotConnected, cHalXpts::kNotConnected);

static_assert(kInputXpts[193 - 1] == kSmallParking && kInputXpts[100 - 1] == kSmallParking);
static_assert(kLgFrameInputXpts[194 - 1] == 157 && kLgFrameOutputXpts[288 - 1] < 288);

// Destinations 173 to 190 feed 265 to 282 too; those follow them only.
constexpr unsigned short kMirroredFirst = 173, kMirroredLast = 190, kMirrorOffset = 92;
// 173 + 92 = 265 and 190 + 92 = 282: the two ranges and the offset must change together.
constexpr unsigned short kFollowerFirst = 265, kFollowerLast = 282;
constexpr unsigned short kDedicatedFirst = 283;

}  // namespace

CXptServices::CXptServices() : mpHandle(std::make_unique<CFPGA_IOServices>()) {
    open();
}

// The HAL may come up before the controller's images: a later write opens
// the image then.
bool CXptServices::open() {
    // A set pointer means the image is open, so calling again costs nothing.
    if (mpImage)
        return true;
    if (!CFPGA_IOServices::imageGet("XptImage"))
        return false;
    void* image = nullptr;
    unsigned size = 0;
    if (!mpHandle->openImagePtr(kFPGAServiceXptIO, 0, &image, &size))
        return false;
    mpImage = static_cast<uint16_t*>(image);
    // The size is in bytes and a word takes two, so 576 bytes would hold 288 words.
    mWords = static_cast<uint16_t>(size / 2);
    return true;
}

CXptServices::~CXptServices() {
    // Only a successful open is paired with a close.
    if (mpImage)
        mpHandle->close();
}

// Both aligned to a line: the 288 routes of a field ran 1.10 times slower at
// another place a relink gave them, the code unchanged.
__attribute__((aligned(64))) bool CXptServices::setXpoint(unsigned input, unsigned output) {
    // The open comes first because mWords is 0 until it succeeds.
    if (!open() || output >= mWords)
        return false;
    // Every route is written again each field, nearly always unchanged.
    if (mpImage[output] == static_cast<uint16_t>(input))
        return true;
    // The word is stored before the mark is released, so a thread that acquires the mark also sees
    // the new word. An unchanged route leaves the mark alone.
    mpImage[output] = static_cast<uint16_t>(input);
    if (std::atomic<bool>* mark = mpHandle->writeMark())
        mark->store(true, std::memory_order_release);
    return true;
}

cHalXpts::cHalXpts() : cHalXpts(ControllerBoardMiscStatus::frameSizeIsLarge()) {}

cHalXpts::cHalXpts(bool largeFrame) : mLargeFrame(largeFrame) {}

const cHalXpts::Table& cHalXpts::inputTable(bool large) {
    return large ? kLgFrameInputXpts : kInputXpts;
}

const cHalXpts::Table& cHalXpts::outputTable(bool large) {
    return large ? kLgFrameOutputXpts : kOutputXpts;
}

uint16_t cHalXpts::xptFromInputNumber(unsigned short source) const {
    if (source < 1 || source > kNumXpts)
        return kNotConnected;
    return inputTable(mLargeFrame)[source - 1];
}

uint16_t cHalXpts::xptFromOutputNumber(unsigned short destination) const {
    if (destination < 1 || destination > kNumXpts)
        return kNotConnected;
    return outputTable(mLargeFrame)[destination - 1];
}

__attribute__((aligned(64))) bool cHalXpts::setInputToOutput(unsigned short source,
                                                             unsigned short destination) {
    if (destination < 1 || destination > kNumXpts)
        return false;
    // The source is replaced before it is checked, so for 283 to 288 even source 0 is accepted. In
    // the small frame these have no port and the call still returns false.
    if (destination >= kDedicatedFirst)
        source = kDedicatedSource;
    if (source < 1 || source > kNumXpts)
        return false;
    const uint16_t in = xptFromInputNumber(source);
    const uint16_t out = xptFromOutputNumber(destination);
    if (out == kNotConnected)
        return false;
    // In the large frame source 5 to destination 173 writes chip input 52 at the ports of both 173
    // and 265. In the small frame 265 has no port, so only 173 is written.
    if (destination >= kMirroredFirst && destination <= kMirroredLast) {
        const uint16_t mirror = xptFromOutputNumber(destination + kMirrorOffset);
        if (mirror != kNotConnected)
            mXptServices.setXpoint(in, mirror);
    }
    // A direct route is refused, as it would part the follower from the destination it copies.
    if (destination >= kFollowerFirst && destination <= kFollowerLast)
        return false;
    return mXptServices.setXpoint(in, out);
}
