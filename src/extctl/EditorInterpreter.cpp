#include "extctl/EditorInterpreter.h"

#include "api/cpi/ObjMap.h"
#include "api/cpi/SysCPLIF.h"
#include "config/EditorSrcMappingPrefs.h"
#include "config/SerialPortParams.h"
#include "core/FrameMsg.h"
#include "emem/MasterEMem.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/SerialComm.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/ReportLine.h"
#include "suites/CPIDtoSurfaceMap.h"
#include "suites/FrameBuild.h"

namespace {

constexpr long kStackSize = 100000;
constexpr long kLoopWaitMs = 1000;
constexpr long kStartStopMs = 5000;
constexpr int kActionOpen = 0;
constexpr int kActionClose = 1;

std::string mapName(const CDeviceID& device) {
    char text[48];
    return std::string("Editor") + device.display(text);
}

std::string suiteText(SuiteIDType suite) {
    return std::to_string(static_cast<int>(suite) + 1);
}

// A panel message handed to the suite's chain.
class CEditorMessage : public CEditorCmdBase {
public:
    CEditorMessage(CEditorInterpreter& owner, CCpiMessage* message)
        : CEditorCmdBase(owner), mpMessage(message) {}
    bool dispatch() override { return mpMessage->dispatch(mOwner.getSysCPLIF()) <= 0; }

private:
    std::unique_ptr<CCpiMessage> mpMessage;
};

// An E-MEM register command, under the master's command lock.
class CEditorRegisterCmd : public CEditorCmdBase {
public:
    enum eKind { kRecallMaster, kRecallLevels, kLearnMaster, kLearnLevels };
    CEditorRegisterCmd(CEditorInterpreter& owner, eKind kind, uint8_t reg, bool f1, bool f2,
                       bool f3, const CSecFrames& rate)
        : CEditorCmdBase(owner), mKind(kind), mReg(reg), mF1(f1), mF2(f2), mF3(f3), mRate(rate) {}
    bool dispatch() override {
        CEditorMasterEMemIF* master = mOwner.getMasterEMem();
        if (!master)
            return true;
        const CEMemRegisterID reg(mReg);
        master->takeCmdMutex();
        switch (mKind) {
            case kRecallMaster:
                master->recallRegister(reg, mF1, mF2, mF3);
                break;
            case kRecallLevels:
                mOwner.getGroup().recallRegCmd(reg, mF1, mF2, mF3, static_cast<CtrlSurfaceIndex>(1),
                                               false);
                break;
            case kLearnMaster:
                master->learnRegister(reg, mF1, mRate);
                break;
            case kLearnLevels:
                mOwner.getGroup().learnRegCmd(reg, mF1, mRate, false, false, false);
                break;
        }
        master->releaseCmdMutex();
        return true;
    }

private:
    eKind mKind;
    uint8_t mReg;
    bool mF1, mF2, mF3;
    CSecFrames mRate;
};

}  // namespace

// ---- The frame's master E-MEM

CEMemGroupMasterIF* CFrameEditorMaster::groupMaster() {
    return &mMaster;
}

CEMemGroupExternalPortalIF* CFrameEditorMaster::externalPortal() {
    return mMaster.getExternalEMemPortal();
}

void CFrameEditorMaster::takeCmdMutex() {
    mMaster.takeCmdMutex();
}

void CFrameEditorMaster::releaseCmdMutex() {
    mMaster.releaseCmdMutex();
}

void CFrameEditorMaster::recallRegister(const CEMemRegisterID& reg, bool sequence, bool effDis,
                                        bool autoRun) {
    mMaster.recallRegCmd(reg, sequence, effDis, autoRun, static_cast<CtrlSurfaceIndex>(1), false);
}

void CFrameEditorMaster::learnRegister(const CEMemRegisterID& reg, bool effDis,
                                       const CSecFrames& rate) {
    mMaster.learnRegCmd(reg, effDis, rate, false, false, false);
}

float CFrameEditorMaster::getTimeCursor() {
    return mMaster.getTimeCursor().getTime();
}

float CFrameEditorMaster::getEffectDuration() {
    return mMaster.getEffectDuration();
}

// ---- The interpreter's levels

CEditorLevelsGroup::CEditorLevelsGroup(CEditorMasterEMemIF* master, CEMemEnables& enables,
                                       CDeviceID did, ObjMap* map)
    : CEMemGroupOfLevels(master ? master->groupMaster() : nullptr, enables, did, map),
      mpEditorMaster(master) {}

eEMemCmdStatus CEditorLevelsGroup::recallRegCmd(const CEMemRegisterID& reg, bool sequenceOn,
                                                bool effDisOn, bool autoRun,
                                                CtrlSurfaceIndex surface, bool reverse) {
    if (!mpEditorMaster || !mpMaster)
        return static_cast<eEMemCmdStatus>(0);
    localRecallRegCmd(reg, sequenceOn, effDisOn, autoRun, reverse, true, surface,
                      mpEditorMaster->externalPortal());
    // A level that never completes must not hold the editor's commands
    // back for ever: the wait is bounded and the next command goes on.
    mLastRecallCompleted = waitForSynchronousOp("editor recall");
    return static_cast<eEMemCmdStatus>(0);
}

// ---- The link task

CEditorProtocolTask::CEditorProtocolTask(CEditorLinkIF& link)
    : CTask(pkEditorProtocolTaskName, kEditorProtocolTaskPriority, 0, kStackSize, kLoopWaitMs,
            kStartStopMs, kStartStopMs),
      mProtocol(link, *this),
      mMutex(false, "EditorProtocol") {}

CEditorProtocolTask::~CEditorProtocolTask() {
    CThread::stop();
}

bool CEditorProtocolTask::isOpen() const {
    CSyncLock guard(mMutex);
    return mOpen;
}

void CEditorProtocolTask::setOpen(bool on) {
    CSyncLock guard(mMutex);
    mOpen = on;
}

bool CEditorProtocolTask::open(CSerialPortParams* params, int port) {
    CSerialConn* conn = GetSerialConn(static_cast<eSerialPort>(port));
    if (!conn) {
        reportLine(kReportError, "ERROR: Editor: serial port %d has no serial connection\n", port);
        return false;
    }
    if ((params ? conn->open(this, params) : conn->open()) != 0)
        reportLine(kReportError, "ERROR: Editor: serial port %d did not open\n", port);
    {
        CSyncLock guard(mMutex);
        mpConn = conn;
        mpLine = nullptr;
        mOpen = true;
    }
    return true;
}

void CEditorProtocolTask::openLine(CEditorLineIF& line) {
    CSyncLock guard(mMutex);
    mpConn = nullptr;
    mpLine = &line;
    mOpen = true;
}

void CEditorProtocolTask::close() {
    CSerialConn* conn = nullptr;
    {
        CSyncLock guard(mMutex);
        if (!mOpen && !mpConn && !mpLine)
            return;
        conn = mpConn;
        mpConn = nullptr;
        mpLine = nullptr;
        mOpen = false;
    }
    if (conn)
        conn->closePort();
}

void CEditorProtocolTask::portIsShuttingDownForParamUpdate(bool&) {
    if (isOpen())
        setOpen(false);
}

void CEditorProtocolTask::portRestartedAfterParamUpdate() {
    CSyncLock guard(mMutex);
    if (!mOpen && (mpConn || mpLine))
        mOpen = true;
}

void CEditorProtocolTask::run() {
    signalStarted();
    eEditorStateType state = kEditorOffline;
    while (!checkStopped(0)) {
        if (isOpen())
            state = mProtocol.step(state);
        else if (checkStopped(kLoopWaitMs))
            return;
    }
}

void CEditorProtocolTask::currentPorts(CSerialConn*& conn, CEditorLineIF*& line) const {
    CSyncLock guard(mMutex);
    conn = mpConn;
    line = mpLine;
}

int CEditorProtocolTask::readByte(uint8_t& byte, int timeoutMs) {
    CSerialConn* conn = nullptr;
    CEditorLineIF* line = nullptr;
    currentPorts(conn, line);
    if (line)
        return line->readByte(byte, timeoutMs);
    if (!conn)
        return kTimeout;
    conn->setRecvTimeout(timeoutMs);
    unsigned char c = 0;
    const long r = conn->read(&c, 1);
    if (r == 1) {
        byte = c;
        return kByte;
    }
    // A read that could not take the line is no line error.
    if (r < 0 && conn->GetLastError() != 0)
        return kError;
    return kTimeout;
}

bool CEditorProtocolTask::lastErrorWasBreak() {
    CSyncLock guard(mMutex);
    if (mpLine)
        return mpLine->lastErrorWasBreak();
    return mpConn && mpConn->BreakInterrupt();
}

void CEditorProtocolTask::write(const uint8_t* data, std::size_t size) {
    CSerialConn* conn = nullptr;
    CEditorLineIF* line = nullptr;
    currentPorts(conn, line);
    if (line)
        line->write(data, size);
    else if (conn)
        conn->write(const_cast<unsigned char*>(data), static_cast<long>(size));
}

// ---- The command thread

CEditorInterpreter::CCmdThread::CCmdThread(CEditorInterpreter& owner, const std::string& eventName)
    : CThread(pkEditorCmdThread, kEditorCmdThreadPriority, 0, kStackSize),
      mOwner(owner),
      mEvent(false, true, eventName.c_str()) {}

CEditorInterpreter::CCmdThread::~CCmdThread() {
    stop();
}

void CEditorInterpreter::CCmdThread::requestEnd() {
    mStop = true;
    mEvent.setEvent();
}

void CEditorInterpreter::CCmdThread::run() {
    while (!mStop.load()) {
        mEvent.lock(-1);
        mEvent.resetEvent();
        if (mStop.load())
            return;
        mOwner.doEditorCmds();
    }
}

// ---- The interpreter

CEditorInterpreter::CEditorInterpreter(CEditorMasterEMemIF* master, CDeviceID did,
                                       SuiteIDType suite, ObjMap* map, CSysCPLIF* chain)
    : CFeatureBase(did, suite, kSurfaceA),
      mpMaster(master),
      mpMap(map),
      mpChain(chain),
      mEnables(nullptr, mapName(did)),
      mGroup(master, mEnables, did, map),
      mDeviceStatus(kPidDeviceStatus, kCPLReadOnly, 0, 0, 3, ""),
      mLocalCPID(CCPIDtoSurfaceMap::getLocalCPID(suite, kSurfaceA)),
      mScheduleMutex(false, "EditorScheduleListMutex") {
    mClassName = "CEditorInterpreter";
    mEnables.setSuiteID(suite);
    mpCmdThread = std::make_unique<CCmdThread>(*this, "EditorCmd" + suiteText(suite));
    mpProtocol = std::make_unique<CEditorProtocolTask>(link());
    for (int level = 0; level < kNumLevels; ++level) {
        mLevelEnables.push_back(std::make_unique<CEnableSimpleBool>(false));
        mEnables.addLevel(static_cast<eEMemLevels>(level), *mLevelEnables.back());
    }
    if (mpMap)
        mpMap->registerParamRef(did, &mDeviceStatus, this);
    mpCmdThread->start();
    if (mpMap)
        mpMap->registerMailBoxAppRef(did.getID(), this);
}

CEditorInterpreter::CEditorInterpreter(std::unique_ptr<CEditorMasterEMemIF> master,
                                       std::unique_ptr<CEditorSrcMappingPrefs> prefs, CDeviceID did,
                                       SuiteIDType suite, ObjMap* map, CSysCPLIF* chain)
    : CEditorInterpreter(master.get(), did, suite, map, chain) {
    mpOwnMaster = std::move(master);
    mpOwnSrcMap = std::move(prefs);
    mpSrcMap = mpOwnSrcMap.get();
}

CEditorInterpreter::~CEditorInterpreter() {
    if (mpMap)
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
    close();
    mpProtocol.reset();
    mpCmdThread.reset();
    if (mpMap)
        mpMap->unregisterAppObjRef(kPidDeviceStatus, getDevice());
    for (int level = 0; level < kNumLevels; ++level)
        mEnables.removeLevel(mEnables.generateKey(static_cast<eEMemLevels>(level)));
}

bool CEditorInterpreter::isEditorCtrlEnabled() const {
    return mpSrcMap && mpSrcMap->isEditorCtrlEnabled();
}

bool CEditorInterpreter::open(CSerialPortParams* params, int port) {
    if (mpProtocol->isOpen() || !mpProtocol->open(params, port))
        return false;
    CSignalingEvent started;
    if (mpProtocol->start(started) == 0 || !started.blockUntilComplete())
        reportLine(kReportError, "ERROR: EditorProtocol task could not be started.\n");
    return true;
}

bool CEditorInterpreter::openLine(CEditorLineIF& line) {
    if (mpProtocol->isOpen())
        return false;
    mpProtocol->openLine(line);
    CSignalingEvent started;
    if (mpProtocol->start(started) == 0 || !started.blockUntilComplete())
        reportLine(kReportError, "ERROR: EditorProtocol task could not be started.\n");
    return true;
}

bool CEditorInterpreter::close() {
    if (!mpProtocol->isOpen() && !mpProtocol->isRunning())
        return false;
    if (mpProtocol->isRunning()) {
        CSignalingEvent stopped;
        mpProtocol->stop(stopped);
        if (!stopped.blockUntilComplete())
            reportLine(kReportError, "ERROR: EditorProtocol task could not be stopped.\n");
        mpProtocol->CThread::stop();
    }
    mpProtocol->close();
    setConnectedState(kEditorOffline);
    return true;
}

eIOCReturnType CEditorInterpreter::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    switch (msg.getOpAction()) {
        case kActionOpen:
            if (auto* params = static_cast<CSerialPortParams*>(msg.getVoidPtr())) {
                short port = -1;
                msg.getParamVal2(port);
                open(params, port);
            }
            return kIOCSuccess;
        case kActionClose:
            close();
            return kIOCSuccess;
        default:
            return kIOCOpTypeNotSupported;
    }
}

void CEditorInterpreter::setConnectedState(eEditorStateType state) {
    if (mDeviceStatus.getVal() != static_cast<unsigned short>(state))
        mDeviceStatus = static_cast<unsigned short>(state);
}

float CEditorInterpreter::getTimeCursor() {
    return mpMaster ? mpMaster->getTimeCursor() : 0.0f;
}

unsigned short CEditorInterpreter::getTimeCursorFields() {
    CSecFrames time(getTimeCursor());
    return static_cast<unsigned short>(time.getDurationInFields());
}

unsigned short CEditorInterpreter::getDiskStatus(uint8_t address) {
    struct SStatus {
        uint8_t address;
        short pid;
    };
    static constexpr SStatus kStatus[] = {
        {0x0B, 4542}, {0x1B, 4543}, {0x1C, 4544}, {0x1D, 4539}, {0x1E, 4541}, {0x1F, 6076},
    };
    short pid = 4542;
    for (const SStatus& s : kStatus)
        if (s.address == address)
            pid = s.pid;
    return static_cast<unsigned short>(getDiskStatus(pid));
}

short CEditorInterpreter::getDiskStatus(short pid) {
    if (!mpChain)
        return -1;
    CPISetData get(static_cast<PIDType>(pid), 0, kCpl2Absolute, true);
    get.setControlPointID(mLocalCPID);
    get.setSuiteID(getFeatureSuiteID());
    if (mpChain->getParamValue(get, getFeatureSuiteID(), kSurfaceA) < 0 || !get.valueOK())
        return -1;
    return get.getVal(static_cast<short>(0));
}

std::string CEditorInterpreter::getSoftwareVersion() {
    return VersionNumber;
}

void CEditorInterpreter::QueueEditorCmd(const uint8_t* message, unsigned length) {
    if (isEditorCtrlEnabled())
        FormatEditorCmd(message, length);
}

void CEditorInterpreter::scheduleCmdBase(CEditorCmdBase* cmd, long delay) {
    cmd->setDelayCount(delay);
    {
        CSyncLock guard(mScheduleMutex);
        mSchedule.emplace_back(cmd);
    }
    mpCmdThread->signal();
}

void CEditorInterpreter::schedule(CCpiMessage* message, long delay) {
    message->setControlPointID(mLocalCPID);
    message->setSuiteID(getFeatureSuiteID());
    scheduleCmdBase(new CEditorMessage(*this, message), delay);
}

void CEditorInterpreter::scheduleRecallMaster(uint8_t reg, bool sequence, bool effDis, bool autoRun,
                                              long delay) {
    scheduleCmdBase(new CEditorRegisterCmd(*this, CEditorRegisterCmd::kRecallMaster, reg, sequence,
                                           effDis, autoRun, CSecFrames()),
                    delay);
}

void CEditorInterpreter::scheduleRecallLevels(uint8_t reg, bool sequence, bool effDis, bool autoRun,
                                              long delay) {
    scheduleCmdBase(new CEditorRegisterCmd(*this, CEditorRegisterCmd::kRecallLevels, reg, sequence,
                                           effDis, autoRun, CSecFrames()),
                    delay);
}

void CEditorInterpreter::scheduleLearnMaster(uint8_t reg, bool effDis, const CSecFrames& rate,
                                             long delay) {
    scheduleCmdBase(new CEditorRegisterCmd(*this, CEditorRegisterCmd::kLearnMaster, reg, effDis,
                                           false, false, rate),
                    delay);
}

void CEditorInterpreter::scheduleLearnLevels(uint8_t reg, bool effDis, const CSecFrames& rate,
                                             long delay) {
    scheduleCmdBase(new CEditorRegisterCmd(*this, CEditorRegisterCmd::kLearnLevels, reg, effDis,
                                           false, false, rate),
                    delay);
}

void CEditorInterpreter::doEditorCmds() {
    CSyncLock guard(mScheduleMutex);
    for (auto it = mSchedule.begin(); it != mSchedule.end();) {
        CEditorCmdBase* cmd = it->get();
        if (cmd->isDelayed()) {
            cmd->decrementDelayCount();
            ++it;
            continue;
        }
        // Never held while a command runs: the link task schedules meanwhile.
        mScheduleMutex.unlock();
        const bool finished = cmd->dispatch();
        mScheduleMutex.lock(-1);
        it = finished ? mSchedule.erase(it) : std::next(it);
    }
}

std::size_t CEditorInterpreter::pendingCommands() {
    CSyncLock guard(mScheduleMutex);
    return mSchedule.size();
}
