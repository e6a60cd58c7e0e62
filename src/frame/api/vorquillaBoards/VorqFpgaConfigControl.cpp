/*
 * Drives the group, program and done words of a configuration block through bit masks, so several
 * FPGAs can share the same registers. Register accesses here go through word(), which gives null
 * until a base is set; until then writes do nothing and the done test fails. The group class works
 * on its members instead: it hands itself to each as broadcast master and later has them let go.
 */
#include "frame/api/vorquillaBoards/VorqFpgaConfigControl.h"

#include <algorithm>

#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "platform/Time.h"

namespace {
constexpr uint32_t kResetSettleMs = 2;
}  // namespace

CVorqFpgaConfigControl::CVorqFpgaConfigControl(unsigned char* hwBase, unsigned long groupBits,
                                               unsigned long progBits, unsigned long doneBits)
    : CFPGAConf32bit(reinterpret_cast<unsigned short*>(hwBase)),
      mGroupBits(groupBits),
      mProgBits(progBits),
      mDoneBits(doneBits),
      mpHwBase(hwBase) {}

CVorqFpgaConfigControl::CVorqFpgaConfigControl(BoardHardwareAssignmentType& board)
    : CFPGAConf32bit(board), mGroupBits(0), mProgBits(0), mDoneBits(0), mpHwBase(nullptr) {}

volatile uint32_t* CVorqFpgaConfigControl::word(unsigned index) const {
    return mpHwBase ? reinterpret_cast<volatile uint32_t*>(mpHwBase) + index : nullptr;
}

void CVorqFpgaConfigControl::hwBaseSet(unsigned char* base) {
    SetConfigurationAddress(base);
    mpHwBase = base;
}

void CVorqFpgaConfigControl::GroupBitsWrite(unsigned long value) {
    if (volatile uint32_t* w = word(fpgaconf::kGroupBitsWord))
        *w = static_cast<uint32_t>(value);
}

// Read-modify-write, so program bits outside mask keep their level: with the word at 0x03, mask
// 0x0C and value 0x0C give 0x0F, and value 0 brings back 0x03. value itself is not masked and must
// lie within mask.
void CVorqFpgaConfigControl::ProgBitsWrite(unsigned long mask, unsigned long value) {
    if (volatile uint32_t* w = word(fpgaconf::kProgBitsWord))
        *w = static_cast<uint32_t>(value | (*w & ~mask));
}

// Needs all bits of mask high: mask 0x3 against a word of 0x1 is false. An empty mask is true once
// a base is set.
bool CVorqFpgaConfigControl::DoneBitsRead(unsigned long mask) {
    volatile uint32_t* w = word(fpgaconf::kDoneBitsWord);
    return w && (*w & mask) == mask;
}

// Leaves the program bits low on return; resetRelease or resetMyself raises them again.
void CVorqFpgaConfigControl::makeMyselfSafe() {
    ProgBitsWrite(mProgBits, 0);
    plat::sleepMs(kResetSettleMs);
}

bool CVorqFpgaConfigControl::resetMyself() {
    resetAssert();
    plat::sleepMs(kResetSettleMs);
    resetRelease();
    plat::sleepMs(kResetSettleMs);
    return true;
}

long CVorqFpgaConfigControl::resetHoldMs() const {
    return kResetSettleMs;
}

CFcFpgaGroup::CFcFpgaGroup(BoardHardwareAssignmentType& board) : CVorqFpgaConfigControl(board) {
    setBaseAddress(board.baseAddress, 2);
}

void CFcFpgaGroup::addGroupMember(CFPGA* fpga) {
    if (CFPGAConf* member = fpga ? fpga->getConfigObject() : nullptr)
        mMembers.push_back(member);
}

void CFcFpgaGroup::releaseGroupMember(CFPGA* fpga) {
    CFPGAConf* member = fpga ? fpga->getConfigObject() : nullptr;
    // Erases one entry per call, so a member added twice needs two releases.
    auto it = std::find(mMembers.begin(), mMembers.end(), member);
    if (it != mMembers.end())
        mMembers.erase(it);
}

void CFcFpgaGroup::beginConfigurationBroadcast() {
    for (CFPGAConf* member : mMembers)
        member->acceptConfigurationBroadcastMaster(this);
}

void CFcFpgaGroup::endConfigurationBroadcast() {
    for (CFPGAConf* member : mMembers)
        member->releaseConfigurationBroadcastMaster();
}
