/*
 * Turns closed GPI inputs into actions of a suite. queueGPIInCmds() stores a bit mask and wakes
 * the command thread, which takes the masks in order of arrival and triggers the input of each set
 * bit; the input then acts through CGpiActionsIF as its parameters say. The queue's mutex covers
 * the queue alone, so a recall that waits for its levels delays later commands but not the task
 * that queues them. The inputs borrow the container's host, so thread, inputs and host must be
 * taken down in that order.
 */
#include "config/GpiInputs.h"

#include <exception>
#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/FileSaveFlagIF.h"
#include "config/ParamChange.h"
#include "config/ParamRegistrations.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"

namespace {

constexpr unsigned short kEIDPerformAutoTrans = 67;
constexpr unsigned short kEIDPerformCut = 68;

// The level of each bit of RegEnabledLevels; bit 14 selects the master.
constexpr int kLevelOfBit[32] = {0,  1,  2,  3,  4,  31, 6,  7,  8,  9,  10, 11, 12, 13, -1, 14,
                                 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 32};

// Control surface A's control point of the suite.
short localControlPoint(SuiteIDType suite) {
    return suite == kSuite1 ? 2 : suite == kSuite2 ? 4 : 1;
}

// Holds the master E-MEM's command mutex for a scope.
class CEMemCmdGuard {
public:
    explicit CEMemCmdGuard(CGpiActionsIF& host) : mHost(host) { mHost.takeEMemCmdMutex(); }
    // Runs on every way out of the scope, a thrown exception included. The thread survives
    // exceptions, so a mutex left held would block later recalls and runs.
    ~CEMemCmdGuard() { mHost.releaseEMemCmdMutex(); }
    CEMemCmdGuard(const CEMemCmdGuard&) = delete;
    CEMemCmdGuard& operator=(const CEMemCmdGuard&) = delete;

private:
    CGpiActionsIF& mHost;
};

// Kernel objects are shared by name, and both suites' profiles have one
// device ID: the suite keeps each suite's queue and wake-up its own.
std::string nameOf(const char* what, CDeviceID did, SuiteIDType suite) {
    // The prefix also matters: it keeps the names of the queue's mutex and the wake-up event
    // apart.
    return what + did.displayName() + " suite " + std::to_string(static_cast<int>(suite));
}

}  // namespace

// ---- One input

CGpiInput::CGpiInput(int gpi, SuiteIDType suite, ObjMap* map, CGpiActionsIF* host,
                     CFileSaveFlagIF* file)
    : CSetOpFeature(CDeviceID(static_cast<GPINumberType>(gpi)), suite, "GpiInput",
                    std::to_string(gpi), static_cast<CtrlSurfaceIndex>(0)),
      mGpi(gpi),
      mCpid(localControlPoint(suite)),
      mpMap(map),
      mpHost(host),
      mpFile(file),
      mAction(kPIDGpiInAction, 0, 0, 8, ""),
      mTriggerName(kPIDGpiInTriggerName, "", ""),
      mEnable(kPIDGpiInEnable, CBoolean(true), ""),
      mSelectSourceResource(kPIDGpiInSelectSourceResource, 0, 0, 4294967295ul, ""),
      mSelectSourceInput(kPIDGpiInSelectSourceInput, 0, 0, 4294967295ul, ""),
      mTriggerTransResource(kPIDGpiInTriggerTransResource, 0, 0, 4294967295ul, ""),
      mTriggerTransAction(kPIDGpiInTriggerTransAction, 0, 0, 1, ""),
      mRecallEmemRegister(kPIDGpiInRecallEmemRegister, 0, 0, 999, ""),
      mRegEnabledLevels(kPIDRegEnabledLevels, 0, 0, 4294967295ul, ""),
      mRegEnabledLevelsEDPM(kPIDRegEnabledLevelsEDPM, 0, 0, 4294967295ul, ""),
      mRecallEmemAutoRunOn(kPIDGpiInRecallEmemAutoRunOn, CBoolean(false), ""),
      mRecallMacroRegister(kPIDGpiInRecallMacroRegister, 0, 0, 998, ""),
      mpRegs(new CParamRegistrations(map, this)) {
    mClassName = "CGPIInput";
    // A new input is enabled but has action 0, so it does nothing until it is configured. A
    // parameter added to the class belongs in this list and in both doSave() and doLoad().
    for (CParam* p : std::initializer_list<CParam*>{
             &mAction, &mTriggerName, &mEnable, &mSelectSourceResource, &mSelectSourceInput,
             &mTriggerTransResource, &mTriggerTransAction, &mRecallEmemRegister, &mRegEnabledLevels,
             &mRegEnabledLevelsEDPM, &mRecallEmemAutoRunOn, &mRecallMacroRegister})
        mpRegs->feature(getDevice(), *p);
}

CGpiInput::~CGpiInput() {
    // Deleted in the body, so the registrations object goes while the parameters it was given
    // still exist.
    delete mpRegs;
}

int CGpiInput::levelOfBit(int bit) {
    // A bit outside 0 to 31 gives -1, the same answer as the master's bit.
    return bit >= 0 && bit < 32 ? kLevelOfBit[bit] : -1;
}

// Mask 0x8021 has bits 0, 5 and 15 set and enables levels 0, 31 and 14. Bit 14 maps to -1 and is
// skipped, as it would index before the array. No bit maps to level 5 or 30, so these stay false.
CGpiActionsIF::Levels CGpiInput::levelsOf(unsigned long mask) {
    CGpiActionsIF::Levels levels{};
    for (int bit = 0; bit < 32; ++bit)
        if (const int level = kLevelOfBit[bit]; level >= 0)
            levels[level] = ((mask >> bit) & 1) != 0;
    return levels;
}

// Every set marks the suite's file, as the panels expect of a preference.
short CGpiInput::applySetOp(CPISetData& msg, SetOp op) {
    // The result does not decide whether the file is marked: a set that was refused marks it as
    // well. A null file is allowed and simply skips the mark.
    const short result = applyPreferenceSet(mpMap, msg, op, nullptr);
    if (mpFile)
        mpFile->dataHasChanged();
    return result;
}
// A detent set of these parameters is an absolute set.
short CGpiInput::setDetent(CPISetData& msg) {
    return applySetOp(msg, &CAppObj::setAbs);
}

// Writes the same parameters in the same order as doLoad() reads them; one missing from either
// would not survive a save and load.
void CGpiInput::doSave(XMLNode& node) {
    node << mAction << mTriggerName << mEnable << mSelectSourceResource << mSelectSourceInput
         << mTriggerTransResource << mTriggerTransAction << mRecallEmemRegister << mRegEnabledLevels
         << mRegEnabledLevelsEDPM << mRecallEmemAutoRunOn << mRecallMacroRegister;
}

void CGpiInput::doLoad(XMLNode& node) {
    node >> mAction >> mTriggerName >> mEnable >> mSelectSourceResource >> mSelectSourceInput >>
        mTriggerTransResource >> mTriggerTransAction >> mRecallEmemRegister >> mRegEnabledLevels >>
        mRegEnabledLevelsEDPM >> mRecallEmemAutoRunOn >> mRecallMacroRegister;
}

// A null host or a disabled input ends here, so the action methods below use mpHost without
// testing it. Action values without a case, such as 0 or 4, do nothing.
void CGpiInput::trigger() {
    if (!mpHost || !static_cast<bool>(mEnable.hcGetVal()))
        return;
    switch (mAction.hcGetVal()) {
        case kActionSelectSource:
            selectSource();
            break;
        case kActionRecall:
            recall();
            break;
        case kActionTransition:
            transition();
            break;
        case kActionMacro:
            playMacro();
            break;
        case kActionRunEffect:
            runEffect();
            break;
        default:
            break;
    }
}

short CGpiInput::dispatch(unsigned long device, unsigned short pid, unsigned short source) {
    CPISetData msg(static_cast<PIDType>(pid), device, kCpl2Absolute, true);
    msg.setVal(source);
    // The input's control point goes with the set, so the request reads as coming from the suite's
    // control surface A.
    msg.setControlPointID(mCpid);
    return mpHost->setParam(msg);
}

void CGpiInput::selectSource() {
    const CDeviceID did(mSelectSourceResource.hcGetVal());
    // Only the low 16 bits of the parameter are used as the source.
    const auto source = static_cast<unsigned short>(mSelectSourceInput.hcGetVal());
    switch (did.decodeType()) {
        case kDIDMEKeyer:
            // A keyer's fill and a background bus get the source on both front and back, so it
            // stays the same whichever of the two is in use.
            dispatch(did.getID(), kPIDBusSourceFillFront, source);
            dispatch(did.getID(), kPIDBusSourceFillBack, source);
            break;
        case kDIDMEBkgd:
            dispatch(did.getID(), kPIDBusSourceFront, source);
            dispatch(did.getID(), kPIDBusSourceBack, source);
            break;
        case kDIDAuxVVKBus: {
            AuxVideoVideoKeyBusIDType aux{};
            BusIDType bus{};
            eFrontBackType selector{};
            did.decode(aux, bus, selector);
            // The configured ID holds a selector as well as the bus. The sets and the query go to
            // the same bus with selector 0, and the selector only decides which side is changed.
            const unsigned long d0 = CDeviceID(aux, bus, static_cast<eFrontBackType>(0)).getID();
            const bool back = mpHost->isBackSourceSelected(d0);
            // Selector 1 changes the side now selected, 2 the opposite side and 3 both. With the
            // back source selected, selector 1 therefore sets the back source and selector 2 the
            // front source.
            switch (static_cast<int>(selector)) {
                case 1:
                    dispatch(d0, back ? kPIDBusSourceBack : kPIDBusSourceFront, source);
                    break;
                case 2:
                    dispatch(d0, back ? kPIDBusSourceFront : kPIDBusSourceBack, source);
                    break;
                case 3:
                    dispatch(d0, kPIDBusSourceFront, source);
                    dispatch(d0, kPIDBusSourceBack, source);
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

void CGpiInput::recall() {
    if (!mpHost->hasMasterEMem())
        return;
    const auto reg = mRecallEmemRegister.hcGetVal();
    const bool autoRun = static_cast<bool>(mRecallEmemAutoRunOn.hcGetVal());
    const unsigned long mask = mRegEnabledLevels.hcGetVal();
    // Taken before the recall starts and held until the method returns, except while waitForSync()
    // lets it go for the wait.
    CEMemCmdGuard guard(*mpHost);
    // The master's bit wins over all level bits: with it set, the levels in the mask are ignored
    // and no completion is awaited, so mLastRecallCompleted keeps its earlier value.
    if (mask & kMasterBit) {
        mpHost->masterRecall(reg, autoRun);
        return;
    }
    mpHost->groupRecall(mGpi, reg, levelsOf(mask), autoRun);
    // Levels that never finish must not hold the suite's GPI commands back
    // for ever: the wait is bounded and the next command goes on.
    for (int waits = 0; waits < kGroupWaits; ++waits) {
        // Tested before each wait, so levels that finish at once cost no wait at all. The bound is
        // 200 waits of at most 16 ms, about 3.2 seconds.
        if (mpHost->groupComplete(mGpi)) {
            mLastRecallCompleted = true;
            return;
        }
        mpHost->waitForSync(kGroupWaitMs);
    }
    // One more test after the last wait, since the levels may have finished during it.
    mLastRecallCompleted = mpHost->groupComplete(mGpi);
    if (!mLastRecallCompleted)
        reportLine(kReportError,
                   "ERROR: CGPIInput::recallRegCmd() GPI %d of suite %d: the levels did not "
                   "complete the recall of register %u\n",
                   mGpi, static_cast<int>(getFeatureSuiteID()), static_cast<unsigned>(reg));
}

void CGpiInput::runEffect() {
    if (!mpHost->hasMasterEMem())
        return;
    // Shares the command mutex with recall(), so a run does not start in the middle of a recall's
    // command.
    CEMemCmdGuard guard(*mpHost);
    mpHost->masterRunEffect();
}

void CGpiInput::transition() {
    // Action 0 is a cut and any other value an auto transition; the resource is passed on as the
    // event's device without a check of its type.
    CpiEventData event(mTriggerTransAction.hcGetVal() == 0 ? kEIDPerformCut : kEIDPerformAutoTrans,
                       mTriggerTransResource.hcGetVal());
    event.setControlPointID(mCpid);
    mpHost->sendEvent(event);
}

void CGpiInput::playMacro() {
    const int number = mRecallMacroRegister.hcGetVal();
    // A register outside 0 to 999 is handed on as -1 rather than as a macro number.
    mpHost->playMacro(number >= 0 && number <= 999 ? number : -1, mCpid);
}

// ---- The thread

CGPIInCmdThread::CGPIInCmdThread(CGpiInputs& owner, const std::string& eventName)
    : CThread("GPIInCmd", 0, 0, 100000), mOwner(owner), mEvent(false, true, eventName.c_str()) {}

CGPIInCmdThread::~CGPIInCmdThread() {
    // Stopping must happen here and not in the base destructor: requestEnd(), the event and the
    // end flag belong to this class and are gone by then.
    stop();
}

void CGPIInCmdThread::requestEnd() {
    // The flag is set before the event, so a thread woken by it sees the flag and leaves the loop.
    mEnd.store(true);
    mEvent.setEvent();
}

void CGPIInCmdThread::run() {
    while (!mEnd.load()) {
        mEvent.lock(-1);
        // Reset before the queue is emptied, not after: a mask queued during the work sets the
        // event again and is picked up on the next round. The other order could wipe out that
        // wake-up and leave the mask waiting.
        mEvent.resetEvent();
        if (mEnd.load())
            break;
        // An action that throws ends this pass over the queue but not the thread, which goes back
        // to waiting for the event.
        try {
            mOwner.procGPIInCmds();
        } catch (const std::exception& e) {
            reportLine(kReportError, "ERROR: GPIInCmd: %s\n", e.what());
        } catch (...) {
            reportLine(kReportError, "ERROR: GPIInCmd: unknown exception\n");
        }
    }
}

// ---- The container

CGpiInputs::CGpiInputs(std::unique_ptr<CGpiActionsIF> host, CDeviceID did, SuiteIDType suite,
                       ObjMap* map, CFileSaveFlagIF* file, bool startThread)
    : CFeature(did, suite, "GpiInputs", "", static_cast<CtrlSurfaceIndex>(0)),
      mpHost(std::move(host)),
      mMutex(false, nameOf("GPIInCmdMutex", did, suite).c_str()) {
    mClassName = "CGPIInputs";
    for (int i = 0; i < kNumInputs; ++i) {
        try {
            // If construction throws, the entry stays null and the other inputs still work; this
            // is why the loops below test each pointer and getInput() can return null.
            mpInputs[i] = new CGpiInput(i, suite, map, mpHost.get(), file);
        } catch (const std::exception&) {
            reportLine(kReportError, "ERROR: failed to init mpGPIInputs in SuiteProfile!\n");
        }
    }
    // Started last, because the thread uses the inputs, the queue and the mutex as soon as it
    // runs.
    if (startThread) {
        mpThread = std::make_unique<CGPIInCmdThread>(*this, nameOf("GPIInCmd", did, suite));
        mpThread->start();
    }
}

CGpiInputs::~CGpiInputs() {
    // The thread goes first, as it may be inside an input's action. The inputs follow while the
    // host they point to still exists; it is a member and is destroyed after this body.
    mpThread.reset();
    for (CGpiInput*& input : mpInputs) {
        delete input;
        input = nullptr;
    }
}

void CGpiInputs::queueGPIInCmds(unsigned long long mask) {
    // Only inputs 0 to 31 have actions: a mask of none of them is no work,
    // and queueing it would only crowd out real closures.
    mask &= 0xFFFFFFFFull;
    if (mask == 0)
        return;
    {
        CSyncLock guard(mMutex);
        // With 20 masks waiting, the next one is dropped and reported, and the older ones are
        // kept. A mask being carried out has already left the queue and does not count.
        if (mQueue.size() >= kQueueLimit) {
            reportLine(kReportError, "CGpiInputs::queueGPIInCmds() queue is full)!\n");
            return;
        }
        mQueue.push_back(mask);
    }
    // The mask is in the queue before the thread is woken, so the wake-up always finds it or a
    // thread that already took it.
    if (mpThread)
        mpThread->setEvent();
}

// Works until the queue is empty, so one wake-up can serve several masks. Mask 0x5 triggers input
// 0 and then input 2, each finishing before the next begins.
void CGpiInputs::procGPIInCmds() {
    for (;;) {
        unsigned long long mask = 0;
        {
            CSyncLock guard(mMutex);
            if (mQueue.empty())
                return;
            mask = mQueue.front();
            mQueue.pop_front();
        }
        // The actions run outside the queue's lock.
        for (int i = 0; i < kNumInputs; ++i)
            if (((mask >> i) & 1) != 0 && mpInputs[i])
                mpInputs[i]->trigger();
    }
}

size_t CGpiInputs::queuedCount() const {
    CSyncLock guard(mMutex);
    return mQueue.size();
}

CGpiInput* CGpiInputs::getInput(int gpi) const {
    return gpi >= 0 && gpi < kNumInputs ? mpInputs[gpi] : nullptr;
}

void CGpiInputs::doSave(XMLNode& node) {
    // The cast picks the streaming operator for an object that saves itself. An input that could
    // not be created leaves no section.
    for (CGpiInput* input : mpInputs)
        if (input)
            node << static_cast<CFileOpsSaveLoadXmlIF&>(*input);
}

void CGpiInputs::doLoad(XMLNode& node) {
    for (CGpiInput* input : mpInputs)
        if (input)
            node >> static_cast<CFileOpsSaveLoadXmlIF&>(*input);
}
