// Loading the FPGAs of several like boards together: FPGA i of every board of
// the set from one read of its file, each board with its own result.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/api/HardwareSupport/FPGAConf.h"

class CVirtualBoard;
class CBoardSetFPGAConfigImpl;
struct BoardConfigInfoType;

struct CFpgaInfo {
    int boardIndex;
    int result;
    CFPGAConf* fpga;
};

struct CBoardInfo {
    CBoardInfo(int index, CVirtualBoard* b) : boardIndex(index), board(b) {}
    int boardIndex;
    int result = CFPGA::kConfOk;  // keeps the first failure
    bool participating = true;
    CVirtualBoard* board;
};

// Loads one FPGA file into the recorded FPGA of every board.
class MultiFPGAConfigurator : public CFPGAConf32bit {
public:
    MultiFPGAConfigurator() : CFPGAConf32bit(static_cast<unsigned short*>(nullptr)) {}

    int loadConfiguration() override;
    using CFPGA::loadConfiguration;
    int writeAllConfigurationData(void* data, unsigned size) override;
    using CFPGAConf32bit::writeAllConfigurationData;
    void enableMyConfiguration() override;
    void disableMyConfiguration() override;
    void makeMyselfSafe() override {}
    bool resetMyself() override;
    bool amIReadyForConfiguration() override;
    bool isMyConfigurationDone() override;
    bool isDoneLineHigh() override;

    void addFPGAInfoForBoard(int boardIndex, CFPGAConf* fpga);
    int getConfigurationResult(int boardIndex) const;
    const char* getFPGAName() const;
    void removeAllData();
    void clearGroupBits() {}
    void setConfigureMode(int mode) { mConfigureMode = mode; }

protected:
    // Writes through every record's own block, each record keeping its first failure.
    void writeThroughEveryBlock(void* data, unsigned size);

    std::vector<CFpgaInfo> mInfo;
    int mConfigureMode = 0;
};

// The host interface FPGAs: written like mode 0, with no enable, disable or reset.
class MultiHostIFConfigurator : public MultiFPGAConfigurator {
public:
    int writeAllConfigurationData(void* data, unsigned size) override;
    bool resetMyself() override;
    void makeMyselfSafe() override {}
    void enableMyConfiguration() override {}
    void disableMyConfiguration() override {}
};

// The controller board's own memory.
class ControllerBoardMisc {
public:
    // 2 GiB, given back and stored in size.
    static unsigned long controllerMemorySizeGet(unsigned long& size);
};

class CBoardSetFPGAConfig {
public:
    CBoardSetFPGAConfig(unsigned short id, char version);
    virtual bool setFPGAConfigInfo(CVirtualBoard* board, BoardConfigInfoType* info);
    virtual bool addBoard(int index, BoardHardwareAssignmentType* board);
    virtual bool addBoard(int index, CVirtualBoard& board);
    virtual void doConfiguration();
    virtual bool getBoardConfigurationFailure(int index);
    virtual ~CBoardSetFPGAConfig();
    virtual void setVideoReference(const VidSyncStatus_tag& reference);
    virtual void hostIFFPGASpecialPostConfg(volatile unsigned short*, const VidSyncStatus_tag&) {}

    void setFPGAConfigFilenameBase(std::string base);
    // The set for boards of this id and version; null when none loads them together.
    static CBoardSetFPGAConfig* create(CVirtualBoard* firstBoard, unsigned short id, char version);

protected:
    // The creators' shared body: a set of type T whose reference board is firstBoard.
    template <class T>
    static CBoardSetFPGAConfig* createSet(CVirtualBoard* firstBoard, unsigned short id,
                                          char version, const char* className);

private:
    std::unique_ptr<CBoardSetFPGAConfigImpl> mpImpl;
};

class COutputBoardSet : public CBoardSetFPGAConfig {
public:
    using CBoardSetFPGAConfig::CBoardSetFPGAConfig;
    static CBoardSetFPGAConfig* create(CVirtualBoard* firstBoard, unsigned short id, char version);
};

class CModIoBoardSet : public CBoardSetFPGAConfig {
public:
    using CBoardSetFPGAConfig::CBoardSetFPGAConfig;
    static CBoardSetFPGAConfig* create(CVirtualBoard* firstBoard, unsigned short id, char version);
};

class CMEBoardSet : public CBoardSetFPGAConfig {
public:
    using CBoardSetFPGAConfig::CBoardSetFPGAConfig;
    static CBoardSetFPGAConfig* create(CVirtualBoard* firstBoard, unsigned short id, char version);
};
