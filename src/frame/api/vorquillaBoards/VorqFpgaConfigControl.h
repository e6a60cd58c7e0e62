// The configuration control of one board's configuration register block, and
// the broadcast group that loads several FPGAs of a board in one stream.
#pragma once

#include "frame/api/HardwareSupport/FPGAConf.h"

// One instance covers the FPGAs whose bits are in its three masks. Changing a mask touches no
// register; the hardware sees it at the next write.
class CVorqFpgaConfigControl : public CFPGAConf32bit {
public:
    CVorqFpgaConfigControl(unsigned char* hwBase, unsigned long groupBits, unsigned long progBits,
                           unsigned long doneBits);
    // Starts with empty masks and no base, so hwBaseSet and the mask setters come before enabling
    // or resetting through this object.
    explicit CVorqFpgaConfigControl(BoardHardwareAssignmentType& board);
    ~CVorqFpgaConfigControl() override { mpHwBase = nullptr; }

    // Replaces the whole group word, which also clears the bits of any other selection.
    void enableMyConfiguration() override { GroupBitsWrite(mGroupBits); }
    void disableMyConfiguration() override { GroupBitsWrite(0); }
    void makeMyselfSafe() override;
    bool resetMyself() override;
    long resetHoldMs() const override;
    // Low program bits hold reset. resetMyself includes the waits; a caller using the two halves
    // has to wait by itself, for which resetHoldMs gives the time.
    void resetAssert() override { ProgBitsWrite(mProgBits, 0); }
    void resetRelease() override { ProgBitsWrite(mProgBits, mProgBits); }
    // Ready means that not all done bits are high: with mask 0x3 a word of 0x1 is ready, 0x3 is
    // not. Without a base the done test fails, so the answer is ready.
    bool amIReadyForConfiguration() override { return !DoneBitsRead(mDoneBits); }
    bool isMyConfigurationDone() override { return true; }

    virtual void hwBaseSet(unsigned char* base);
    // The add calls widen a mask and the set calls replace it: 0x1 becomes 0x5 after adding 0x4,
    // but 0x4 after setting 0x4.
    virtual void addDoneBits(unsigned long mask) { mDoneBits |= mask; }
    virtual void addGroupBits(unsigned long mask) { mGroupBits |= mask; }
    virtual void addProgBits(unsigned long mask) { mProgBits |= mask; }
    virtual void setDoneBits(unsigned long mask) { mDoneBits = mask; }
    virtual void setGroupBits(unsigned long mask) { mGroupBits = mask; }
    virtual void setProgBits(unsigned long mask) { mProgBits = mask; }
    virtual void clearDoneBits() { mDoneBits = 0; }
    virtual void clearGroupBits() { mGroupBits = 0; }
    virtual void clearProgBits() { mProgBits = 0; }
    virtual unsigned long DoneBitsGet() { return mDoneBits; }
    virtual unsigned long GroupBitsGet() { return mGroupBits; }
    virtual unsigned long ProgBitsGet() { return mProgBits; }
    virtual unsigned char* hwBasetGet() { return mpHwBase; }

    void GroupBitsWrite(unsigned long value);
    void ProgBitsWrite(unsigned long mask, unsigned long value);
    bool DoneBitsRead(unsigned long mask);

private:
    // index counts 32-bit words, so index 2 is byte offset 8.
    volatile uint32_t* word(unsigned index) const;

    unsigned long mGroupBits;
    unsigned long mProgBits;
    unsigned long mDoneBits;
    unsigned char* mpHwBase;
};

class CFcFpgaGroup : public CVorqFpgaConfigControl {
public:
    explicit CFcFpgaGroup(BoardHardwareAssignmentType& board);

    bool menuNeeded() override { return false; }
    void beginConfigurationBroadcast() override;
    void endConfigurationBroadcast() override;
    virtual void addGroupMember(CFPGA* fpga);
    virtual void releaseGroupMember(CFPGA* fpga);
    int getMemberCount() override { return static_cast<int>(mMembers.size()); }
};
