#include "frame/api/vorquillaBoards/BoardSetFPGAConfig.h"

#include <algorithm>
#include <cstdio>

#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "platform/Time.h"
#include "runtime/ReportLine.h"

// ---- Configurators -----------------------------------------------------------

int MultiFPGAConfigurator::loadConfiguration() {
    int result = CFPGAConf::loadConfiguration();
    // A file that could not be read reached no board: each ready board fails with it.
    if (result != kConfOk) {
        for (CFpgaInfo& info : mInfo) {
            if (info.result == kConfOk)
                info.result = result;
        }
    }
    return result;
}

void MultiFPGAConfigurator::writeThroughEveryBlock(void* data, unsigned size) {
    for (CFpgaInfo& info : mInfo) {
        int r = CFPGAConf32bit::writeAllConfigurationData(
            static_cast<volatile void*>(info.fpga->getConfigurationAddress()), data, size);
        if (info.result == kConfOk)
            info.result = r;
    }
}

int MultiFPGAConfigurator::writeAllConfigurationData(void* data, unsigned size) {
    if (mConfigureMode == 1) {
        for (CFpgaInfo& info : mInfo) {
            if (info.result == kConfOk)
                info.result = info.fpga->writeTheConfigurationData(data, size);
        }
    } else {
        writeThroughEveryBlock(data, size);
    }
    return kConfOk;
}

void MultiFPGAConfigurator::enableMyConfiguration() {
    for (CFpgaInfo& info : mInfo)
        info.fpga->enableTheConfiguration();
}

void MultiFPGAConfigurator::disableMyConfiguration() {
    for (CFpgaInfo& info : mInfo)
        info.fpga->disableTheConfiguration();
}

// The boards' resets hold side by side: one hold for the set, not one a
// board; each FPGA still sees its bits low for the hold, then high.
bool MultiFPGAConfigurator::resetMyself() {
    long holdMs = 0;
    for (CFpgaInfo& info : mInfo) {
        info.result = kConfOk;
        if (info.fpga->resetHoldMs() > 0) {
            info.fpga->resetAssert();
            holdMs = std::max(holdMs, info.fpga->resetHoldMs());
        } else {
            info.fpga->resetIt();
        }
    }
    if (holdMs == 0)
        return true;
    plat::sleepMs(static_cast<uint32_t>(holdMs));
    for (CFpgaInfo& info : mInfo)
        if (info.fpga->resetHoldMs() > 0)
            info.fpga->resetRelease();
    plat::sleepMs(static_cast<uint32_t>(holdMs));
    return true;
}

bool MultiFPGAConfigurator::amIReadyForConfiguration() {
    for (CFpgaInfo& info : mInfo) {
        if (!info.fpga->isItReadyForConfiguration())
            info.result = kConfDoneNotLowAfterReset;
    }
    return true;
}

bool MultiFPGAConfigurator::isMyConfigurationDone() {
    for (CFpgaInfo& info : mInfo) {
        if (info.result == kConfOk && !info.fpga->isTheConfigurationDone())
            info.result = kConfDoneStillLow;
    }
    return true;
}

// Every member still in the load has DONE high.
bool MultiFPGAConfigurator::isDoneLineHigh() {
    for (CFpgaInfo& info : mInfo)
        if (info.result == kConfOk && !info.fpga->isTheConfigurationDone())
            return false;
    return true;
}

void MultiFPGAConfigurator::addFPGAInfoForBoard(int boardIndex, CFPGAConf* fpga) {
    if (fpga)
        mInfo.push_back(CFpgaInfo{boardIndex, kConfNoAttempt, fpga});
}

int MultiFPGAConfigurator::getConfigurationResult(int boardIndex) const {
    for (const CFpgaInfo& info : mInfo) {
        if (info.boardIndex == boardIndex)
            return info.result;
    }
    return kConfNoAttempt;
}

const char* MultiFPGAConfigurator::getFPGAName() const {
    return mInfo.empty() ? "" : mInfo.front().fpga->getName();
}

void MultiFPGAConfigurator::removeAllData() {
    mInfo.clear();
    mConfigureMode = 0;
}

int MultiHostIFConfigurator::writeAllConfigurationData(void* data, unsigned size) {
    writeThroughEveryBlock(data, size);
    return kConfOk;
}

bool MultiHostIFConfigurator::resetMyself() {
    for (CFpgaInfo& info : mInfo)
        info.result = kConfOk;
    return true;
}

// ---- Board set ---------------------------------------------------------------

class CBoardSetFPGAConfigImpl {
public:
    CBoardSetFPGAConfigImpl(unsigned short id, char version, CBoardSetFPGAConfig* owner)
        : mBoardId(id), mVersion(version), mpOwner(owner) {}

    void doConfiguration();
    void otherFPGAsPass();
    void hostInterfacePass();
    void disregardFailedBoards(bool hostPass);
    void configure(MultiFPGAConfigurator& configurator, const std::string& path);

    unsigned short mBoardId;
    char mVersion;
    CBoardSetFPGAConfig* mpOwner;
    VidSyncStatus_tag mVideoReference{};
    std::string mFilenameBase;
    CVirtualBoard* mpReferenceBoard = nullptr;
    bool mConfigInfoSet = false;
    bool mHostInterfaceFirst = false;
    MultiHostIFConfigurator mHostConfigurator;
    MultiFPGAConfigurator mConfigurator;
    std::vector<std::unique_ptr<CBoardInfo>> mBoards;
};

void CBoardSetFPGAConfigImpl::configure(MultiFPGAConfigurator& configurator,
                                        const std::string& path) {
    configurator.setConfigurationFilename(path);
    std::printf(" Configuring %s from %s\n", configurator.getFPGAName(), path.c_str());
    configurator.loadConfiguration();
}

void CBoardSetFPGAConfigImpl::disregardFailedBoards(bool hostPass) {
    MultiFPGAConfigurator& configurator = hostPass ? mHostConfigurator : mConfigurator;
    for (auto& info : mBoards) {
        if (info->result != CFPGA::kConfOk)
            continue;
        info->result = configurator.getConfigurationResult(info->boardIndex);
        if (info->result != CFPGA::kConfOk)
            reportLine(kReportError, "  Error, %s, for %s, slot %d,\n",
                       CFPGA::getConfigurationResultString(info->result),
                       configurator.getFPGAName(), info->board->getSlotNumber());
    }
}

void CBoardSetFPGAConfigImpl::hostInterfacePass() {
    mHostConfigurator.removeAllData();
    for (auto& info : mBoards) {
        info->board->createFPGAobjects();
        std::vector<CFPGA*>& fpgas = info->board->getFPGAContainer();
        if (!fpgas.empty())
            mHostConfigurator.addFPGAInfoForBoard(info->boardIndex, fpgas[0]->getConfigObject());
    }
    std::vector<CFPGA*>& reference = mpReferenceBoard->getFPGAContainer();
    if (!reference.empty())
        configure(mHostConfigurator, reference[0]->getConfigurationFilename());
    disregardFailedBoards(true);
    for (auto& info : mBoards) {
        if (info->result != CFPGA::kConfOk)
            info->participating = false;
        else
            mpOwner->hostIFFPGASpecialPostConfg(info->board->getBaseAddress(), mVideoReference);
    }
}

void CBoardSetFPGAConfigImpl::otherFPGAsPass() {
    if (!mHostInterfaceFirst) {
        for (auto& info : mBoards)
            info->board->createFPGAobjects();
    }
    mpReferenceBoard->beginConfigurationBroadcast();
    std::vector<CFPGA*>& reference = mpReferenceBoard->getFPGAContainer();
    for (size_t i = mHostInterfaceFirst ? 1 : 0; i < reference.size(); ++i) {
        mConfigurator.removeAllData();
        CFPGAConf* fpga = reference[i]->getConfigObject();
        if (!fpga || !reference[i]->configurationNeeded())
            continue;
        mConfigurator.setConfigureMode(fpga->configurationMode());
        for (auto& info : mBoards) {
            if (!info->participating)
                continue;
            std::vector<CFPGA*>& own = info->board->getFPGAContainer();
            CFPGAConf* member = i < own.size() ? own[i]->getConfigObject() : nullptr;
            if (member)
                mConfigurator.addFPGAInfoForBoard(info->boardIndex, member);
            else if (info->result == CFPGA::kConfOk)
                info->result = CFPGA::kConfNoSuchMember;  // a board unlike the reference
        }
        configure(mConfigurator, fpga->getConfigurationFilename());
        disregardFailedBoards(false);
    }
    mpReferenceBoard->endConfigurationBroadcast();
}

void CBoardSetFPGAConfigImpl::doConfiguration() {
    if (!mpReferenceBoard)
        return;
    if (mHostInterfaceFirst)
        hostInterfacePass();
    otherFPGAsPass();
}

CBoardSetFPGAConfig::CBoardSetFPGAConfig(unsigned short id, char version)
    : mpImpl(std::make_unique<CBoardSetFPGAConfigImpl>(id, version, this)) {}

CBoardSetFPGAConfig::~CBoardSetFPGAConfig() = default;

bool CBoardSetFPGAConfig::setFPGAConfigInfo(CVirtualBoard* board, BoardConfigInfoType*) {
    if (!board)
        return false;
    mpImpl->mpReferenceBoard = board;
    mpImpl->mHostInterfaceFirst = false;
    mpImpl->mConfigInfoSet = true;
    return true;
}

bool CBoardSetFPGAConfig::addBoard(int, BoardHardwareAssignmentType*) {
    return false;
}

bool CBoardSetFPGAConfig::addBoard(int index, CVirtualBoard& board) {
    if (index < 0)
        return false;
    mpImpl->mBoards.push_back(std::make_unique<CBoardInfo>(index, &board));
    return true;
}

void CBoardSetFPGAConfig::doConfiguration() {
    mpImpl->doConfiguration();
}

bool CBoardSetFPGAConfig::getBoardConfigurationFailure(int index) {
    if (!mpImpl)
        return true;
    for (auto& info : mpImpl->mBoards) {
        if (info->boardIndex == index)
            return info->result != CFPGA::kConfOk;
    }
    return false;
}

void CBoardSetFPGAConfig::setVideoReference(const VidSyncStatus_tag& reference) {
    mpImpl->mVideoReference = reference;
}

void CBoardSetFPGAConfig::setFPGAConfigFilenameBase(std::string base) {
    mpImpl->mFilenameBase = std::move(base);
}

template <class T>
CBoardSetFPGAConfig* CBoardSetFPGAConfig::createSet(CVirtualBoard* firstBoard, unsigned short id,
                                                    char version, const char* className) {
    T* set = new T(id, version);
    if (!set->setFPGAConfigInfo(firstBoard, nullptr)) {
        std::printf("%s::create(): Could not set config for id 0x%02x, version %d\n", className, id,
                    version);
        delete set;
        return nullptr;
    }
    return set;
}

CBoardSetFPGAConfig* COutputBoardSet::create(CVirtualBoard* firstBoard, unsigned short id,
                                             char version) {
    return createSet<COutputBoardSet>(firstBoard, id, version, "COutputBoardSet");
}

CBoardSetFPGAConfig* CModIoBoardSet::create(CVirtualBoard* firstBoard, unsigned short id,
                                            char version) {
    return createSet<CModIoBoardSet>(firstBoard, id, version, "CModIoBoardSet");
}

CBoardSetFPGAConfig* CMEBoardSet::create(CVirtualBoard* firstBoard, unsigned short id,
                                         char version) {
    return createSet<CMEBoardSet>(firstBoard, id, version, "CMEBoardSet");
}

namespace {
// The board kinds whose boards load their FPGAs together.
struct BoardSetCreator {
    unsigned short id;
    char version;
    CBoardSetFPGAConfig* (*create)(CVirtualBoard*, unsigned short, char);
};
const BoardSetCreator kBoardSetCreators[] = {
    {0x18, 0, &COutputBoardSet::create},
    {0x40, 0, &CModIoBoardSet::create},
    {0x30, 0, &CMEBoardSet::create},
    {0x30, 1, &CMEBoardSet::create},
};
}  // namespace

CBoardSetFPGAConfig* CBoardSetFPGAConfig::create(CVirtualBoard* firstBoard, unsigned short id,
                                                 char version) {
    for (const BoardSetCreator& row : kBoardSetCreators) {
        if (row.id != id || row.version != version)
            continue;
        CBoardSetFPGAConfig* set = row.create(firstBoard, id, version);
        if (!set)
            std::printf(
                "CBoardSetFPGAConfig::create(): Unable to create the expected\n board set "
                "configuration object for board %s, id 0x%02x, version %d\n",
                firstBoard ? firstBoard->getDescription() : "", id, version);
        return set;
    }
    return nullptr;
}

unsigned long ControllerBoardMisc::controllerMemorySizeGet(unsigned long& size) {
    size = 0x80000000ul;
    return size;
}
