// The transform-engine dual-port RAM and processor FPGA controls of a dual
// M/E board: the dual-port RAM control binds its M/E's TE image to the
// dual-port window of the TE register block; the processor control starts,
// stops and loads the processor and offers its console menu.
#pragma once

#include <string>
#include <vector>

#include "frame/api/HardwareSupport/FcControlBase.h"
#include "frame/api/HardwareSupport/FcTeGroup.h"
#include "frame/api/HardwareSupport/FiTeDPRAM.h"
#include "runtime/menutree.h"

// Where a TE FPGA of a dual M/E board sits: its block in the board's HAD
// and whether it serves the board's second M/E.
struct TeFpgaPlace {
    unsigned blockOffset;
    bool secondME;
};

// The board's first M/E and the FPGA's register block; false (block null)
// for a slot that is not an M/E board slot or a HAD without a base.
bool teFpgaBlock(BoardHardwareAssignmentType& assignment, const TeFpgaPlace& place,
                 ePhysicalMEId& me);

// A TE FPGA's part in its board's configuration: the group of its kind on
// the board of boardME, the board's configuration interface and its bit
// there (group, programming and done masks alike). No interface: no group.
struct TeConfigSeat {
    CFcTeGroup::eKind kind = CFcTeGroup::kNumKinds;
    ePhysicalMEId boardME = kMESlotNone;
    unsigned char* configInterface = nullptr;
    unsigned long bit = 0;
};

// The seat of an FPGA of the kind with the bit on the board of the slot;
// false when the board's access device has no configuration interface.
bool teConfigSeat(const BoardHardwareAssignmentType& assignment, CFcTeGroup::eKind kind,
                  unsigned long bit, TeConfigSeat& seat);

// Takes the seat: the interface, the bit as all three masks, and the board's
// group when there is one. Leaving takes the FPGA out of the group.
void teTakeSeat(CVorqFpgaConfigControl& fpga, const TeConfigSeat& seat);
void teLeaveSeat(CFPGA& fpga, const TeConfigSeat& seat);

class CFcTeDPRAM : public CFcControlBase<CVorqFpgaConfigControl> {
public:
    CFcTeDPRAM(BoardHardwareAssignmentType& assignment, const char* name, ePhysicalMEId me,
               const TeConfigSeat& seat = {});
    ~CFcTeDPRAM() override;

    void setRegisterDefaultValues() override;
    bool postInitialization() override;
    void enableUpdates(void*) override;
    void disableUpdates(void*) override;
    void setVideoReference(const VidSyncStatus_tag& status) override;
    ePhysicalMEId getME() const { return mME; }

private:
    ePhysicalMEId mME;
    TeConfigSeat mSeat;
};

class CFcTeDPRAM1 : public CFcTeDPRAM {
public:
    using CFcTeDPRAM::CFcTeDPRAM;
    static CFPGA* create(BoardHardwareAssignmentType& assignment);
};
class CFcTeDPRAM2 : public CFcTeDPRAM {
public:
    using CFcTeDPRAM::CFcTeDPRAM;
    static CFPGA* create(BoardHardwareAssignmentType& assignment);
};

class CFcTeSharc : public CFcControlBase<CFPGAConf> {
public:
    // Release letters of the version word.
    static constexpr char kReleaseLetters[4] = {' ', 'B', 'A', 'X'};
    // How long the packet-trace item waits for the field task to take and
    // print a selection before it gives the trace output back.
    static constexpr int kTraceWaitMs = 2000;

    CFcTeSharc(BoardHardwareAssignmentType& assignment, const char* name, int selector);

    int configurationMode() override { return 1; }
    int writeAllConfigurationData(void* data, unsigned length) override;
    void enableMyConfiguration() override;
    bool postInitialization() override { return true; }
    void addMenus(unsigned long branch) override;

    void sharcEnable();
    void sharcDisable();
    void sharcReset() { sharcDisable(); }
    void hostModeSet(bool on);
    bool hostModeGet() const;
    int myConfigDataWriteResultGet() const { return 0; }
    volatile uint16_t* registers() const { return mpRegs; }

    // The menu items; words is the command line split into words.
    void showVersion(CMenuCallbacks& io);
    void toggleControlMode(CMenuCallbacks& io);
    void toggleXforms(CMenuCallbacks& io);
    static void setPacketTrace(CMenuCallbacks& io, const std::vector<std::string>& words);
    static void measureTiming(CMenuCallbacks& io, const std::vector<std::string>& words);
    // The version line of a version word.
    static std::string versionLine(uint32_t version);

private:
    static bool onVersion(CMenuCallbacks& io, void* self);
    static bool onMatrix(CMenuCallbacks& io, void* self);
    static bool onControlMode(CMenuCallbacks& io, void* self);
    static bool onXforms(CMenuCallbacks& io, void* self);
    static bool onPacketTrace(CMenuCallbacks& io, void* self);
    static bool onTiming(CMenuCallbacks& io, void* self);
    static bool onLoadFromFile(CMenuCallbacks& io, void* self);
    uint32_t reg32(unsigned word) const;

    volatile uint16_t* mpRegs;
    volatile uint16_t* mpProgramWindow;
    int mSelector;
    CMenuCallback_T<CFcTeSharc> mCallbacks[7];
    unsigned long mBranch = 0;
    bool mShowsHostMode = true;
    bool mShowsDisableXforms = true;
};

class CFcTeSharc1 : public CFcTeSharc {
public:
    using CFcTeSharc::CFcTeSharc;
    static CFPGA* create(BoardHardwareAssignmentType& assignment);
};
class CFcTeSharc2 : public CFcTeSharc {
public:
    using CFcTeSharc::CFcTeSharc;
    static CFPGA* create(BoardHardwareAssignmentType& assignment);
};
