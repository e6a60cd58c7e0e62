// The transform-engine FPGAs of one kind on one dual M/E board load as one
// configuration broadcast: the kind's group of that board, found by the
// board's first M/E. Members join it with their bits in the board's
// configuration interface (its access device at 0x100) and leave it when
// they go; the group outlived by a member is simply not found.
#pragma once

#include "frame/api/HardwareSupport/FcControlBase.h"
#include "ids/PhysicalMEId.h"

class CFcTeGroup : public CFcControlBase<CFcFpgaGroup> {
public:
    enum eKind : int { kDPRAM, kFilterDefocus, kTransform, kRecursive, kNumKinds };
    // The configuration interface of a dual M/E board's access device.
    static constexpr unsigned kConfigInterfaceOffset = 0x100;

    ~CFcTeGroup() override;
    // The registered group of the kind on the board; null when none.
    static CFcTeGroup* find(eKind kind, ePhysicalMEId boardME);
    eKind kind() const { return mKind; }
    ePhysicalMEId boardME() const { return mBoardME; }

    // A member's place in its board's group: join adds its control and its
    // bit to the group of its kind, when that group exists; leave takes the
    // control out again (the group's masks stay as they are).
    static bool join(eKind kind, ePhysicalMEId boardME, CVorqFpgaConfigControl& member,
                     unsigned long bit);
    static void leave(eKind kind, ePhysicalMEId boardME, CFPGA& member);

protected:
    CFcTeGroup(BoardHardwareAssignmentType& board, const char* name, eKind kind,
               ePhysicalMEId boardME);
    // The board's first M/E of an M/E board slot; false for another slot.
    static bool boardOfSlot(const BoardHardwareAssignmentType& board, ePhysicalMEId& me);

private:
    eKind mKind;
    ePhysicalMEId mBoardME;
};

// One group class per kind, made by its create function from the board's
// FPGA table before the kind's members.
#define VFRAME_TE_GROUP(ClassName, Kind, GroupName)                                \
    class ClassName : public CFcTeGroup {                                          \
    public:                                                                        \
        static CFPGA* create(BoardHardwareAssignmentType& board) {                 \
            ePhysicalMEId me;                                                      \
            return boardOfSlot(board, me) ? new ClassName(board, me) : nullptr;    \
        }                                                                          \
        static ClassName* getTheInstance(ePhysicalMEId boardME) {                  \
            return static_cast<ClassName*>(find(Kind, boardME));                   \
        }                                                                          \
                                                                                   \
    private:                                                                       \
        ClassName(BoardHardwareAssignmentType& board, ePhysicalMEId me)            \
            : CFcTeGroup(board, GroupName, Kind, me) {}                            \
    }

VFRAME_TE_GROUP(CFcTeDPRAMGroup, CFcTeGroup::kDPRAM, "DPRAM Group");
VFRAME_TE_GROUP(CFcTeFilterDefocusGroup, CFcTeGroup::kFilterDefocus, "Filter Defocus Group");
VFRAME_TE_GROUP(CFcTeTransformGroup, CFcTeGroup::kTransform, "Transform Group");
VFRAME_TE_GROUP(CFcTeRecursiveGroup, CFcTeGroup::kRecursive, "Output Recursive Group");
