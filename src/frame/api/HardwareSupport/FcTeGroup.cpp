#include "frame/api/HardwareSupport/FcTeGroup.h"

#include <mutex>

#include "frame/api/vorquillaBoards/VorquillaChassis.h"

namespace {

std::mutex gTeGroupsLock;
CFcTeGroup* gTeGroups[CFcTeGroup::kNumKinds][kNumPhysicalMEIds] = {};

bool teGroupKey(int kind, ePhysicalMEId me) {
    return kind >= 0 && kind < CFcTeGroup::kNumKinds && static_cast<int>(me) >= 0 &&
           static_cast<int>(me) < kNumPhysicalMEIds;
}

}  // namespace

CFcTeGroup::CFcTeGroup(BoardHardwareAssignmentType& board, const char* name, eKind kind,
                       ePhysicalMEId boardME)
    : CFcControlBase<CFcFpgaGroup>(board, name), mKind(kind), mBoardME(boardME) {
    if (!teGroupKey(kind, boardME))
        return;
    std::lock_guard<std::mutex> guard(gTeGroupsLock);
    gTeGroups[kind][boardME] = this;
}

CFcTeGroup::~CFcTeGroup() {
    if (!teGroupKey(mKind, mBoardME))
        return;
    std::lock_guard<std::mutex> guard(gTeGroupsLock);
    if (gTeGroups[mKind][mBoardME] == this)
        gTeGroups[mKind][mBoardME] = nullptr;
}

CFcTeGroup* CFcTeGroup::find(eKind kind, ePhysicalMEId boardME) {
    if (!teGroupKey(kind, boardME))
        return nullptr;
    std::lock_guard<std::mutex> guard(gTeGroupsLock);
    return gTeGroups[kind][boardME];
}

bool CFcTeGroup::boardOfSlot(const BoardHardwareAssignmentType& board, ePhysicalMEId& me) {
    return CVorquillaChassis::slotIdToBoardId(board.slotId, me);
}

bool CFcTeGroup::join(eKind kind, ePhysicalMEId boardME, CVorqFpgaConfigControl& member,
                      unsigned long bit) {
    // Held through the join, so the group cannot go while it is changed.
    std::lock_guard<std::mutex> guard(gTeGroupsLock);
    CFcTeGroup* group = teGroupKey(kind, boardME) ? gTeGroups[kind][boardME] : nullptr;
    if (!group)
        return false;
    group->addGroupMember(&member);
    group->hwBaseSet(member.hwBasetGet());
    group->addDoneBits(bit);
    group->addGroupBits(bit);
    group->addProgBits(bit);
    return true;
}

void CFcTeGroup::leave(eKind kind, ePhysicalMEId boardME, CFPGA& member) {
    std::lock_guard<std::mutex> guard(gTeGroupsLock);
    if (CFcTeGroup* group = teGroupKey(kind, boardME) ? gTeGroups[kind][boardME] : nullptr)
        group->releaseGroupMember(&member);
}
