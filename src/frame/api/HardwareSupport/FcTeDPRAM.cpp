#include "frame/api/HardwareSupport/FcTeDPRAM.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/TEPacketizer.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "platform/FrameRoot.h"
#include "platform/Path.h"
#include "runtime/ConsolePage.h"

namespace {

// An unsigned decimal word; false when it is not one.
bool decimal(const std::string& word, unsigned long& value) {
    if (word.empty() || word[0] < '0' || word[0] > '9')
        return false;
    char* end = nullptr;
    value = std::strtoul(word.c_str(), &end, 10);
    return end && *end == '\0';
}

constexpr unsigned kDPRam1Block = 0x1c000;
constexpr unsigned kDPRam2Block = 0x3c000;

}  // namespace

bool teFpgaBlock(BoardHardwareAssignmentType& assignment, const TeFpgaPlace& place,
                 ePhysicalMEId& me) {
    assignment.baseAddress = nullptr;
    ePhysicalMEId board;
    if (!CVorquillaChassis::slotIdToBoardId(assignment.slotId, board))
        return false;
    CFiMeHAD* had = CFiMeHAD::getInstance(board);
    unsigned char* block = had && had->GetBar() ? had->baseHwPtrGet(place.blockOffset) : nullptr;
    if (!block)
        return false;
    assignment.baseAddress = reinterpret_cast<unsigned short*>(block);
    me = static_cast<ePhysicalMEId>(static_cast<int>(board) + (place.secondME ? 1 : 0));
    return true;
}

bool teConfigSeat(const BoardHardwareAssignmentType& assignment, CFcTeGroup::eKind kind,
                  unsigned long bit, TeConfigSeat& seat) {
    ePhysicalMEId board;
    if (!CVorquillaChassis::slotIdToBoardId(assignment.slotId, board))
        return false;
    CFiMeHAD* had = CFiMeHAD::getInstance(board);
    unsigned char* interface =
        had && had->GetBar() ? had->baseHwPtrGet(CFcTeGroup::kConfigInterfaceOffset) : nullptr;
    if (!interface)
        return false;
    seat = {kind, board, interface, bit};
    return true;
}

void teTakeSeat(CVorqFpgaConfigControl& fpga, const TeConfigSeat& seat) {
    if (!seat.configInterface)
        return;
    fpga.hwBaseSet(seat.configInterface);
    fpga.setGroupBits(seat.bit);
    fpga.setProgBits(seat.bit);
    fpga.setDoneBits(seat.bit);
    CFcTeGroup::join(seat.kind, seat.boardME, fpga, seat.bit);
}

void teLeaveSeat(CFPGA& fpga, const TeConfigSeat& seat) {
    if (seat.configInterface)
        CFcTeGroup::leave(seat.kind, seat.boardME, fpga);
}

// ---- dual-port RAM --------------------------------------------------------------------------

CFcTeDPRAM::CFcTeDPRAM(BoardHardwareAssignmentType& assignment, const char* name, ePhysicalMEId me,
                       const TeConfigSeat& seat)
    : CFcControlBase<CVorqFpgaConfigControl>(assignment, name), mME(me), mSeat(seat) {
    teTakeSeat(*this, mSeat);
    setBaseAddress(assignment.baseAddress, 2);
    if (CFiTeDPRAM* image = CFiTeDPRAM::instance(mME))
        image->open(reinterpret_cast<volatile uint16_t*>(assignment.baseAddress));
}

CFcTeDPRAM::~CFcTeDPRAM() {
    teLeaveSeat(*this, mSeat);
    if (CFiTeDPRAM* image = CFiTeDPRAM::instance(mME))
        image->enableUpdates(false);
}

CFPGA* CFcTeDPRAM1::create(BoardHardwareAssignmentType& assignment) {
    ePhysicalMEId me;
    TeConfigSeat seat;
    if (!teFpgaBlock(assignment, {kDPRam1Block, false}, me) ||
        !teConfigSeat(assignment, CFcTeGroup::kDPRAM, 0x100, seat))
        return nullptr;
    return new CFcTeDPRAM1(assignment, "TEDPRam12", me, seat);
}

CFPGA* CFcTeDPRAM2::create(BoardHardwareAssignmentType& assignment) {
    ePhysicalMEId me;
    TeConfigSeat seat;
    if (!teFpgaBlock(assignment, {kDPRam2Block, true}, me) ||
        !teConfigSeat(assignment, CFcTeGroup::kDPRAM, 0x200, seat))
        return nullptr;
    return new CFcTeDPRAM2(assignment, "TEDPRam34", me, seat);
}

void CFcTeDPRAM::setRegisterDefaultValues() {
    if (CFiTeDPRAM* image = CFiTeDPRAM::instance(mME))
        image->setDefaults(0);
}

bool CFcTeDPRAM::postInitialization() {
    enableUpdates(nullptr);
    return true;
}

void CFcTeDPRAM::enableUpdates(void*) {
    if (CFiTeDPRAM* image = CFiTeDPRAM::instance(mME))
        image->enableUpdates(true);
    changeToDisableMenu();
}

void CFcTeDPRAM::disableUpdates(void*) {
    if (CFiTeDPRAM* image = CFiTeDPRAM::instance(mME))
        image->enableUpdates(false);
    changeToEnableMenu();
}

void CFcTeDPRAM::setVideoReference(const VidSyncStatus_tag& status) {
    if (CFiTeDPRAM* image = CFiTeDPRAM::instance(mME))
        image->setVideoReference(status);
}

// ---- processor ------------------------------------------------------------------------------

CFcTeSharc::CFcTeSharc(BoardHardwareAssignmentType& assignment, const char* name, int selector)
    : CFcControlBase<CFPGAConf>(assignment, name),
      mpRegs(reinterpret_cast<volatile uint16_t*>(assignment.baseAddress)),
      mpProgramWindow(mpRegs ? mpRegs + CFiTeDPRAM::kProgramWindow : nullptr),
      mSelector(selector) {
    setBaseAddress(assignment.baseAddress, 2);
}

CFPGA* CFcTeSharc1::create(BoardHardwareAssignmentType& assignment) {
    ePhysicalMEId me;
    if (!teFpgaBlock(assignment, {kDPRam1Block, false}, me))
        return nullptr;
    return new CFcTeSharc1(assignment, "TESharc12", 0);
}

CFPGA* CFcTeSharc2::create(BoardHardwareAssignmentType& assignment) {
    ePhysicalMEId me;
    if (!teFpgaBlock(assignment, {kDPRam2Block, true}, me))
        return nullptr;
    return new CFcTeSharc2(assignment, "TESharc34", 1);
}

void CFcTeSharc::sharcEnable() {
    if (mpRegs)
        mpRegs[CFiTeDPRAM::kRegProcessorControl] = mpRegs[CFiTeDPRAM::kRegProcessorControl] | 1;
}

void CFcTeSharc::sharcDisable() {
    if (mpRegs)
        mpRegs[CFiTeDPRAM::kRegProcessorControl] = mpRegs[CFiTeDPRAM::kRegProcessorControl] & ~1u;
}

void CFcTeSharc::hostModeSet(bool on) {
    if (!mpRegs)
        return;
    const uint16_t mode = mpRegs[CFiTeDPRAM::kRegProcessorMode];
    mpRegs[CFiTeDPRAM::kRegProcessorMode] = on ? (mode | 1) : (mode & ~1u);
}

bool CFcTeSharc::hostModeGet() const {
    return mpRegs && (mpRegs[CFiTeDPRAM::kRegProcessorMode] & 1);
}

void CFcTeSharc::enableMyConfiguration() {
    sharcDisable();
    hostModeSet(false);
    sharcEnable();
}

int CFcTeSharc::writeAllConfigurationData(void* data, unsigned length) {
    if (!mpRegs)
        return myConfigDataWriteResultGet();
    sharcDisable();
    mpRegs[CFiTeDPRAM::kRegPageCounter] = 0;
    const uint8_t* from = static_cast<const uint8_t*>(data);
    long remaining = static_cast<long>(length);
    while (remaining > 0) {
        const long words = remaining / 2 < static_cast<long>(CFiTeDPRAM::kProgramPageWords)
                               ? remaining / 2
                               : static_cast<long>(CFiTeDPRAM::kProgramPageWords);
        for (long w = 0; w < words; ++w)
            mpProgramWindow[w] = static_cast<uint16_t>(from[2 * w] | from[2 * w + 1] << 8);
        mpRegs[CFiTeDPRAM::kRegPageCounter] =
            static_cast<uint16_t>(mpRegs[CFiTeDPRAM::kRegPageCounter] + 1);
        from += 2 * CFiTeDPRAM::kProgramPageWords;
        remaining -= 2 * CFiTeDPRAM::kProgramPageWords;
    }
    sharcEnable();
    return myConfigDataWriteResultGet();
}

uint32_t CFcTeSharc::reg32(unsigned word) const {
    return mpRegs
               ? static_cast<uint32_t>(mpRegs[word]) | static_cast<uint32_t>(mpRegs[word + 1]) << 16
               : 0;
}

void CFcTeSharc::addMenus(unsigned long branch) {
    mCallbacks[0].setCallback(&CFcTeSharc::onVersion, this);
    mCallbacks[1].setCallback(&CFcTeSharc::onMatrix, this);
    mCallbacks[2].setCallback(&CFcTeSharc::onControlMode, this);
    mCallbacks[3].setCallback(&CFcTeSharc::onXforms, this);
    mCallbacks[4].setCallback(&CFcTeSharc::onPacketTrace, this);
    mCallbacks[5].setCallback(&CFcTeSharc::onTiming, this);
    mCallbacks[6].setCallback(&CFcTeSharc::onLoadFromFile, this);
    mBranch = branch;
    if (!branch)
        return;
    addDebugMenuEntry(branch, "V", "Show Version Info", &mCallbacks[0]);
    addDebugMenuEntry(branch, "M", "Show Inv Matrix", &mCallbacks[1]);
    addDebugMenuEntry(branch, "H", "Host Control Mode", &mCallbacks[2]);
    addDebugMenuEntry(branch, "T", "Disable Xforms", &mCallbacks[3]);
    addDebugMenuEntry(branch, "P", "Set Packet Trace", &mCallbacks[4]);
    addDebugMenuEntry(branch, "W", "Measure Sharc Timing", &mCallbacks[5]);
}

std::string CFcTeSharc::versionLine(uint32_t v) {
    const unsigned major = (v >> 26) & 0xF;
    const unsigned minor = (v >> 20) & 0x3F;
    const float minutes = static_cast<float>(v & 0xFF) * 5.625f;
    const unsigned long total = static_cast<unsigned long>(minutes);
    char line[128];
    std::snprintf(line, sizeof line,
                  "Sharc Processor version %c%lu.%02lu on %lu/%lu/%lu %lu:%02lu  (0x%08lx)\n",
                  kReleaseLetters[(v >> 30) & 3], static_cast<unsigned long>(major),
                  static_cast<unsigned long>(minor),
                  static_cast<unsigned long>(((v >> 16) & 0xF) + 1),
                  static_cast<unsigned long>(((v >> 11) & 0x1F) + 1),
                  static_cast<unsigned long>(((v >> 8) & 7) + 2005), total / 60, total % 60,
                  static_cast<unsigned long>(v));
    return line;
}

void CFcTeSharc::showVersion(CMenuCallbacks& io) {
    const uint32_t status = reg32(CFiTeDPRAM::kRegOpStatus);
    io.writeString(versionLine(reg32(CFiTeDPRAM::kRegVersion)).c_str());
    menuPrintf(io, "   Op Status: \"%c%c%c%c\", count: 0x%08lx, heart beat: 0x%08lx\n",
               static_cast<char>(status & 0xFF), static_cast<char>((status >> 8) & 0xFF),
               static_cast<char>((status >> 16) & 0xFF), static_cast<char>(status >> 24),
               static_cast<unsigned long>(reg32(CFiTeDPRAM::kRegCount)),
               static_cast<unsigned long>(reg32(CFiTeDPRAM::kRegHeartBeat)));
    CTEPacketizer::gClearErrorReport = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    CTEPacketizer::gClearErrorReport = 0;
}

void CFcTeSharc::toggleControlMode(CMenuCallbacks& io) {
    const bool toHost = !hostModeGet();
    hostModeSet(toHost);
    if (mBranch && mShowsHostMode == toHost) {
        MenuItemType item;
        item.keyLabel = toHost ? "S" : "H";
        item.entryName = toHost ? "Sharc Control Mode" : "Host Control Mode";
        item.pCallback = &mCallbacks[2];
        CMonitorRegistry::changeMenuNodeState(
            mBranch, toHost ? "Host Control Mode" : "Sharc Control Mode", item);
    }
    mShowsHostMode = !toHost;
    menuPrintf(io, "%s control mode active\n", toHost ? "Host" : "Sharc");
}

void CFcTeSharc::toggleXforms(CMenuCallbacks& io) {
    const bool enable = !CTEPacketizer::xformsEnableGet();
    CTEPacketizer::xformsEnableSet(enable);
    if (mBranch) {
        MenuItemType item;
        item.keyLabel = "T";
        item.entryName = enable ? "Disable Xforms" : "Enable  Xforms";
        item.pCallback = &mCallbacks[3];
        CMonitorRegistry::changeMenuNodeState(mBranch, enable ? "Enable  Xforms" : "Disable Xforms",
                                              item);
    }
    mShowsDisableXforms = enable;
    menuPrintf(io, "Transforms %s\n", enable ? "enabled" : "disabled");
}

namespace {

// Sets the selection and waits until the field task took it and printed
// what it names (or the wait ran out), so a trace file is given back only
// after its lines are in it.
void selectAndWait(int selection) {
    CTEPacketizer::packTraceSelSet(selection);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(CFcTeSharc::kTraceWaitMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    while (!CTEPacketizer::packTraceConsumed() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace

void CFcTeSharc::setPacketTrace(CMenuCallbacks& io, const std::vector<std::string>& words) {
    if (words.size() < 2) {
        char answer[80] = {};
        for (;;) {
            answer[0] = '\0';
            if (!io.getString(const_cast<char*>("Set gTEPacketTrace to (dec): "), answer,
                              sizeof answer))
                return;
            if (answer[0] != '?')
                break;
            io.writeString(CTEPacketizer::packTraceHelpStrGet());
        }
        const int selection = std::atoi(answer);
        for (;;) {
            selectAndWait(selection);
            char key[4] = {};
            if (!io.getChar(const_cast<char*>("[S] Same  [X] Exit"), key, sizeof key) || !key[0])
                break;
            io.writeString("\n");
            if (key[0] != 'S' && key[0] != 's')
                break;
        }
        return;
    }
    if (words[1][0] == '?') {
        io.writeString(CTEPacketizer::packTraceHelpStrGet());
        return;
    }
    unsigned long selection = 0;
    if (!decimal(words[1], selection))
        return;
    std::FILE* file = nullptr;
    if (words.size() > 2 && words[2][0] == '>') {
        const std::string name = words[2].size() > 1 ? words[2].substr(1)
                                 : words.size() > 3  ? words[3]
                                                     : std::string();
        // The file lies under the frame disk, like the other console logs.
        std::string host;
        if (!name.empty() && name.size() < 80 && plat::mapPath(gFileSystemRoot + name, &host))
            file = std::fopen(host.c_str(), "a");
        if (file)
            menuPrintf(io, "Appending to \"%s\"\n", name.c_str());
        else
            menuPrintf(io, "Unable to open packet trace output file \"%s\"\n", name.c_str());
    }
    if (!file) {
        selectAndWait(static_cast<int>(selection));
        return;
    }
    std::FILE* previous = CTEPacketizer::packetTraceOutputFILESet(file);
    selectAndWait(static_cast<int>(selection));
    if (!CTEPacketizer::packTraceConsumed())
        menuPrintf(io, "Packet trace %lu not taken yet; it goes to the standard output\n",
                   selection);
    CTEPacketizer::packetTraceOutputFILESet(previous == stdout ? nullptr : previous);
    std::fclose(file);
}

void CFcTeSharc::measureTiming(CMenuCallbacks& io, const std::vector<std::string>& words) {
    unsigned long value = 0;
    if (words.size() < 2) {
        char answer[80] = {};
        if (!io.getString(
                const_cast<char*>("Set gSharcTimingMeasurementSelector to (0 => off, dec): "),
                answer, sizeof answer) ||
            !decimal(answer, value))
            return;
    } else if (!decimal(words[1], value)) {
        return;
    }
    CTEPacketizer::gSharcTimingMeasurementSelector = static_cast<int>(value);
    menuPrintf(io, "Sharc timing set to %d\n", static_cast<int>(value));
}

namespace {
std::vector<std::string> commandWords() {
    const char* line = CMenuTree::getLastCommand();
    return line ? CMenuTree::tokenize(line) : std::vector<std::string>();
}
}  // namespace

bool CFcTeSharc::onVersion(CMenuCallbacks& io, void* self) {
    static_cast<CFcTeSharc*>(self)->showVersion(io);
    return true;
}
bool CFcTeSharc::onMatrix(CMenuCallbacks& io, void*) {
    io.writeString("Inverse matrix data not returned by Sharc\n");
    return true;
}
bool CFcTeSharc::onControlMode(CMenuCallbacks& io, void* self) {
    static_cast<CFcTeSharc*>(self)->toggleControlMode(io);
    return true;
}
bool CFcTeSharc::onXforms(CMenuCallbacks& io, void* self) {
    static_cast<CFcTeSharc*>(self)->toggleXforms(io);
    return true;
}
bool CFcTeSharc::onPacketTrace(CMenuCallbacks& io, void*) {
    setPacketTrace(io, commandWords());
    return true;
}
bool CFcTeSharc::onTiming(CMenuCallbacks& io, void*) {
    measureTiming(io, commandWords());
    return true;
}
bool CFcTeSharc::onLoadFromFile(CMenuCallbacks& io, void*) {
    io.writeString("loadFromNamedFile running\n");
    return true;
}
