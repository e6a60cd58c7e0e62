// The platform board every board kind of the frame derives from: the board
// base with the board's host access device and its own copy of the video
// status record.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "frame/api/vorquillaBoards/VirtualBoard.h"

class CVorqHAD;

class CVorquillaBoard : public CVirtualBoard {
public:
    static constexpr int kNumBoardTypes = 12;
    static BoardType boardList[kNumBoardTypes];

    CVorquillaBoard(BoardHardwareAssignmentType& assignment, CVorqHAD* had);
    explicit CVorquillaBoard(BoardHardwareAssignmentType& assignment);
    ~CVorquillaBoard() override;

    void displayBoardStatus(CMenuCallbacks& io) override;
    void displayModuleStatus(CMenuCallbacks& io) override;
    bool isPresent() override;
    void resetBoard() override;
    void setVideoReference(const VidSyncStatus_tag& record) override;
    const VidSyncStatus_tag& getVideoReference() override { return *mpVideoStatus; }

    static void displayBoardStatusHeader(CMenuCallbacks& io, int line);
    // The HAD of a kind letter (C, I, M, N, O, S, V) and instance; null and
    // a report for another letter.
    static CVorqHAD* getHadInst(char kind, unsigned int instance);

    CVorqHAD* getHAD() const { return mpHAD; }

    // The video boards' own steps: their FPGAs set up for a new line rate,
    // and their FPGA resets.
    virtual void updateFPGAVideoReference() {}
    virtual void doFPGAResets() {}

protected:
    // The video boards' shared steps.
    // True when the record is of that board id and the HAD initialises
    // with a window, which becomes the assignment's base address.
    static bool prepareBoardHAD(BoardHardwareAssignmentType& assignment, const BoardType* type,
                                unsigned short boardId, CVorqHAD* had);
    // Stores the record; a configured board whose line rate changed sets
    // its FPGAs up again. storedCode follows the record either way.
    void takeVideoReference(const VidSyncStatus_tag& record, unsigned short& storedCode);
    // Prints the text with the line rate, writes it to the HAD and, with
    // setupFPGAs, passes the record to every FPGA and fixes their resets.
    void applyLineRate(const char* text, bool setupFPGAs);
    // Adds the sensor of that id to the board's temperature monitor.
    void addTempSensor(int id);
    // The board's console items in its branch: memory (with "LoadFPGAs"
    // unless loadItem is false), FPGA memory (with fpgaItems), extra, module
    // and update items. False when the branch does not exist (nothing
    // added) unless force.
    template <class Extra>
    bool addBoardMenus(const char* branch, bool fpgaItems, bool force, Extra extra,
                       bool loadItem = true);
    // Deletes the items of the board's branch under its parent.
    static void deleteBoardBranch(const char* parent, const std::string& branch);

    // Copies the record into the board's own, under the board lock.
    void storeVideoReference(const VidSyncStatus_tag& record);
    // Passes the record to every FPGA, under the board lock.
    void passVideoReferenceToFPGAs(const VidSyncStatus_tag& record);
    void referenceAllFPGAs(const VidSyncStatus_tag& record);
    size_t windowSizeAt(const unsigned char* at) const override;

private:
    bool branchExists(const char* branch);
    void setupBoard(BoardHardwareAssignmentType& assignment, CVorqHAD* had);

    std::unique_ptr<VidSyncStatus_tag> mpVideoStatus;
    CVorqHAD* mpHAD = nullptr;  // not owned
};

template <class Extra>
bool CVorquillaBoard::addBoardMenus(const char* branch, bool fpgaItems, bool force, Extra extra,
                                    bool loadItem) {
    if (!force && !branchExists(branch))
        return false;
    addBoardMemoryMenu(branch, loadItem);
    if (fpgaItems)
        addFPGAMemoryMenu(branch);
    extra();
    char name[64];
    std::snprintf(name, sizeof name, "%s", branch);
    addModuleConsoleMenu(name);
    addBoardDisableEnableMenu(branch);
    return true;
}
