// The FPGA group of one board of a kind (an output board's aux outputs, a
// modular I/O board's scaler): the FPGAs that load in one configuration
// broadcast, found by the board's number. A member takes its seat with its
// bit in the board's configuration port, then joins the group when one
// exists; it leaves when it goes (the group's masks stay as they are). One
// table per group class, so each kind keeps its own.
#pragma once

#include <mutex>

#include "frame/api/HardwareSupport/FcControlBase.h"

template <class Group, int kBoards>
class CFcBoardGroup : public CFcControlBase<CFcFpgaGroup> {
public:
    ~CFcBoardGroup() override {
        std::lock_guard<std::mutex> guard(lock());
        if (valid(mBoard) && table()[mBoard] == this)
            table()[mBoard] = nullptr;
    }
    int board() const { return mBoard; }

    static Group* getTheInstance(int board) {
        std::lock_guard<std::mutex> guard(lock());
        return valid(board) ? static_cast<Group*>(table()[board]) : nullptr;
    }

    // The member's configuration port and bit (group, programming and done
    // mask alike), then its place in the board's group; false when the
    // board has no group.
    static bool seat(int board, CVorqFpgaConfigControl& member, unsigned char* port,
                     unsigned long bit) {
        member.hwBaseSet(port);
        member.setGroupBits(bit);
        member.setProgBits(bit);
        member.setDoneBits(bit);
        // Held through the join, so the group cannot go while it is changed.
        std::lock_guard<std::mutex> guard(lock());
        CFcBoardGroup* group = valid(board) ? table()[board] : nullptr;
        if (!group)
            return false;
        group->addGroupMember(&member);
        group->hwBaseSet(port);
        group->addDoneBits(bit);
        group->addGroupBits(bit);
        group->addProgBits(bit);
        return true;
    }
    static void leave(int board, CFPGA& member) {
        std::lock_guard<std::mutex> guard(lock());
        if (CFcBoardGroup* group = valid(board) ? table()[board] : nullptr)
            group->releaseGroupMember(&member);
    }

protected:
    CFcBoardGroup(BoardHardwareAssignmentType& assignment, const char* name, int board)
        : CFcControlBase<CFcFpgaGroup>(assignment, name), mBoard(board) {
        std::lock_guard<std::mutex> guard(lock());
        if (valid(board))
            table()[board] = this;
    }

private:
    static bool valid(int board) { return board >= 0 && board < kBoards; }
    static std::mutex& lock() {
        static std::mutex sLock;
        return sLock;
    }
    static CFcBoardGroup** table() {
        static CFcBoardGroup* sTable[kBoards] = {};
        return sTable;
    }

    int mBoard;
};
