// The transform-engine transform, filter and defocus, and recursive FPGA
// controls of a dual M/E board; their groups are in FcTeGroup. Each offers
// its 20-bit registers at the console, confined to its own register block.
#pragma once

#include "frame/api/HardwareSupport/FcControlBase.h"
#include "frame/api/HardwareSupport/FcTeDPRAM.h"
#include "frame/api/vorquillaBoards/BoardMemoryTools.h"

class CFcTeFpga : public CFcControlBase<CVorqFpgaConfigControl> {
public:
    // Every TE FPGA block of the board is this far from the next.
    static constexpr size_t kBlockSize = 0x8000;

    CFcTeFpga(BoardHardwareAssignmentType& assignment, const char* name, ePhysicalMEId me,
              int selector, bool transform = false, const TeConfigSeat& seat = {});
    ~CFcTeFpga() override;
    void addMenus(unsigned long branch) override;
    // A transform FPGA settles 30 ms on a new reference before its resets;
    // given again the line rate it settled on since its last reset, it
    // goes to its resets at once.
    void setVideoReference(const VidSyncStatus_tag&) override;
    long videoReferenceSettleMs(const VidSyncStatus_tag& r) const override;
    void settledVideoReference(const VidSyncStatus_tag& r) override;
    static constexpr long kTransformSettleMs = 30;
    void resetAssert() override;
    void makeMyselfSafe() override;
    // QDR memory calibration is not reported.
    bool getQdrCalibStatus(unsigned short&) const { return false; }
    // The FPGA's own registers; the peek and poke items reach no further.
    MemoryWindow window() const { return mWindow; }
    ePhysicalMEId getME() const { return mME; }
    int getSelector() const { return mSelector; }

private:
    static bool onPeek(CMenuCallbacks& io, void* self);
    static bool onPoke(CMenuCallbacks& io, void* self);
    static bool onBlockPeek(CMenuCallbacks& io, void* self);

    ePhysicalMEId mME;
    int mSelector;
    bool mTransform;
    MemoryWindow mWindow;
    TeConfigSeat mSeat;
    long mSettledLineRate = -1;  // none since the last reset
    CMenuCallback_T<CFcTeFpga> mCallbacks[3];
};

// One create function per FPGA of the board's table.
#define VFRAME_TE_FPGA(ClassName, FpgaName, Offset, Second, Selector, Xform, Kind, Bit) \
    class ClassName : public CFcTeFpga {                                                \
    public:                                                                             \
        using CFcTeFpga::CFcTeFpga;                                                     \
        static CFPGA* create(BoardHardwareAssignmentType& assignment) {                 \
            ePhysicalMEId me;                                                           \
            TeConfigSeat seat;                                                          \
            if (!teFpgaBlock(assignment, {Offset, Second}, me) ||                       \
                !teConfigSeat(assignment, CFcTeGroup::Kind, Bit, seat))                 \
                return nullptr;                                                         \
            return new ClassName(assignment, FpgaName, me, Selector, Xform, seat);      \
        }                                                                               \
    }

VFRAME_TE_FPGA(CFcTeFilterDefocus1, "TEDeInt12", 0x40000, false, 0, false, kFilterDefocus, 0x400);
VFRAME_TE_FPGA(CFcTeFilterDefocus2, "TEDeInt34", 0x60000, true, 1, false, kFilterDefocus, 0x4000);
VFRAME_TE_FPGA(CFcTeTransform1, "TEAdGen1", 0x48000, false, 0, true, kTransform, 0x800);
VFRAME_TE_FPGA(CFcTeTransform2, "TEAdGen2", 0x50000, false, 1, true, kTransform, 0x1000);
VFRAME_TE_FPGA(CFcTeTransform3, "TEAdGen3", 0x68000, true, 2, true, kTransform, 0x8000);
VFRAME_TE_FPGA(CFcTeTransform4, "TEAdGen4", 0x70000, true, 3, true, kTransform, 0x10000);
VFRAME_TE_FPGA(CFcTeRecursive1, "TERecur12", 0x58000, false, 0, false, kRecursive, 0x2000);
VFRAME_TE_FPGA(CFcTeRecursive2, "TERecur34", 0x78000, true, 1, false, kRecursive, 0x20000);

#undef VFRAME_TE_FPGA
