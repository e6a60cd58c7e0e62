/*
 * Records a control surface's operations into numbered macros and plays them back, one object per
 * surface. Panel events enter through enjoyEvent; what a run or learn request does depends on
 * mStatus, so the same button may start, stop or append. Runs are not played on the caller's
 * thread: queMacroForPlay queues them, and the play task calls back into processPlayMacroID or
 * processPlayEmbeddedMacro, which send the stored commands through mpCPL. Live messages pass
 * through processIncomingMsg, where a running recording picks them up. Both sides share mStatus,
 * mCurrentSelect, mIsPlaying and mAbortPlay. init has to supply the macro lists first, as requests
 * for numbered macros do nothing without them.
 */
#include "macros/MacroRecordPlay.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/SysCPLIF.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "macros/EmbeddedMacro.h"
#include "macros/MacroList.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/menutree.h"

namespace {

// Suite 2 with surface 1 gives "PlayMacroTaskSurf2B". Any other suite reads as 1 and any other
// surface as A.
std::string taskName(SuiteIDType suite, CtrlSurfaceIndex surface) {
    return std::string("PlayMacroTaskSurf") + (suite == kSuite2 ? "2" : "1") +
           (static_cast<int>(surface) == 1 ? "B" : "A");
}

}  // namespace

CMacroRecordPlay::CMacroRecordPlay(CDeviceID& did, SuiteIDType suite, CtrlSurfaceIndex surface,
                                   CAgent* agent, ObjMap* map, CSysCPLIF* cpl, CAppObj* owner)
    : mpAgent(agent),
      mpObjMap(map),
      mpCPL(cpl),
      mStatus(kPIDMacroStatus, kCPLReadOnly, 0, -32768, 32767, "MacroStatus"),
      mCurrentSelect(kPIDMacroCurrent, kCPLReadOnly, kNoMacro, 0, 0xFFFF, "MacroCurrent"),
      mBusyMacro(kPIDMacroBusy, kCPLReadOnly, kNoMacro, 0, 0xFFFF, "MacroBusy"),
      mDeviceID(did),
      mSuite(suite),
      mSurface(surface),
      mDelaySync(suite, surface),
      mTaskName(taskName(suite, surface)),
      mpTempMacroMgr(std::make_unique<CTempMacroMgr>(cpl, 0)) {
    // The queue and the log belong to the task. These two plain pointers are valid only until
    // stopPlayTask resets it.
    mpPlayTask = std::make_unique<CMacroPlayTask>(mTaskName.c_str(), suite, surface, this);
    mpPlayQueue = mpPlayTask->getQueue();
    mpEventLog = mpPlayTask->getDebugLog();
    if (mpObjMap) {
        mpObjMap->registerParamRef(mDeviceID, &mStatus, owner);
        mpObjMap->registerParamRef(mDeviceID, &mCurrentSelect, owner);
        mpObjMap->registerParamRef(mDeviceID, &mBusyMacro, owner);
    }
    // Started last: from here on the task may call into this object, so the members it uses must
    // be set up by now.
    mpPlayTask->start(mPlayStarted);
    mPlayStarted.blockUntilComplete();
}

CMacroRecordPlay::~CMacroRecordPlay() {
    // The task calls into this object: it goes first.
    stopPlayTask();
    if (mpObjMap) {
        // The map was given the addresses of members, so it has to let go of them before they are
        // destroyed.
        mpObjMap->unregisterAppObjRef(kPIDMacroStatus, mDeviceID);
        mpObjMap->unregisterAppObjRef(kPIDMacroCurrent, mDeviceID);
        mpObjMap->unregisterAppObjRef(kPIDMacroBusy, mDeviceID);
    }
}

// The order matters: the abort flag ends the command loop of a macro file, the event wakes a delay
// that is being waited out, and only then is the task asked to stop. With stop alone, the task
// would first have to work through the rest of the macro. A second call finds no task and returns.
void CMacroRecordPlay::stopPlayTask() {
    if (!mpPlayTask)
        return;
    mAbortPlay = true;
    mDelaySync.setEvent();
    mpPlayTask->stop();
    mpPlayTask.reset();
}

// Either list may be null. Requests that need the missing list then return early or are logged as
// not available.
void CMacroRecordPlay::init(CMacroList* macros, CEmbeddedMacroList* embedded) {
    mpMacros = macros;
    mpEmbeddedMacros = embedded;
    if (mpMacros)
        mpMacros->initMacroSurface(this, mSurface);
}

const char* CMacroRecordPlay::getAttachTypeStr(int type) {
    switch (type) {
        case kMacroAttachNone:
            return "Attach None";
        case kMacroPreAttach:
            return "Pre-Attach";
        case kMacroReplaceAttach:
            return "Replace-Attach";
        case kMacroPostAttach:
            return "Post-Attach";
        default:
            return "";
    }
}

// Callers pass the number as the panel shows it, one above the index. A 0 stands for events
// without a macro number, such as those of embedded macros.
void CMacroRecordPlay::log(const char* text, eMacroEvents event, int value) {
    getDebugLog()->reportEvent(text, event, value);
}

// Takes the index and shows the number: 4 with the record suffix gives "Macro 5 is busy, Record
// not executed." The console gets the text even when there is no agent to show it.
void CMacroRecordPlay::busyText(int macro, const char* suffix) {
    const std::string text = "Macro " + std::to_string(macro + 1) + " is busy" + suffix;
    if (mpAgent)
        mpAgent->setStatusMessage(mSuite, text, 10, static_cast<eMessagePriority>(0));
    std::printf("%s\n", text.c_str());
}

void CMacroRecordPlay::enjoyEvent(CpiEventData& event) {
    SMacroPanelEvent request;
    // decode has already written its error line when it fails, so the event is just dropped here.
    if (SMacroPanelEvent::decode(event, request))
        enjoyEvent(request, event.getControlPointID());
}

void CMacroRecordPlay::enjoyEvent(const SMacroPanelEvent& request, short cpid) {
    switch (request.eid) {
        case SMacroPanelEvent::kEIDRun: {
            const eMacroAttachmentType type = static_cast<eMacroAttachmentType>(request.attachType);
            // A panel run must name a macro. The -1 that queMacroForPlay takes as "the one now
            // playing or recording" is refused here, while kAttachOnlyMacro is let through as the
            // highest number.
            if (request.macro >= 0 && request.macro <= kAttachOnlyMacro)
                queMacroForPlay(request.macro, request.attached, type, request.opening, cpid);
            else
                reportLine(kReportError,
                           "CMacroRecordPlay::enjoyEvent() kEIDRun Macro %d Invalid\n",
                           request.macro + 1);
            break;
        }
        case SMacroPanelEvent::kEIDLearn:
            // A number of kNumMacros + 1 or more becomes -1, which ends a running recording
            // whatever macro it is for.
            recordMacro(request.macro >= CMacroList::kNumMacros + 1 ? -1 : request.macro,
                        request.append);
            break;
        case SMacroPanelEvent::kEIDDelete:
            deleteMacro(request.macro);
            break;
        case SMacroPanelEvent::kEIDInsertDelay:
            insertDelay(request.delayCount, static_cast<eMacroDelayUnit>(request.delayUnit));
            break;
        case SMacroPanelEvent::kEIDCopySwap:
            // Operations other than 1 and 2 change nothing.
            if (request.operation == 1)
                copyMacro(request.macro, request.second);
            else if (request.operation == 2)
                swapMacro(request.macro, request.second);
            break;
        default:
            break;
    }
}

// Returns false only when the temporary recorder has taken the message for itself. Played-back
// messages go straight through, as a macro that plays during a recording would otherwise be
// written into it command by command.
bool CMacroRecordPlay::processIncomingMsg(CFrameMsg& msg, bool fromPlayback) {
    if (fromPlayback)
        return true;
    // Comes before the macro manager test below, so events for the manager, inserted delays among
    // them, are handed to the recording too. playMacroFile sorts them out again: it carries out
    // the delays and skips the rest.
    if (mStatus == kMacroRecord && mpMacros)
        mpMacros->fileAppendCommand(mCurrentRecord, msg);
    // Messages for the macro manager bypass the temporary recorder. The run event that ends the
    // holding is one of them and has to get through.
    if (msg.getTargetDID().decodeType() == kDIDMacroMgr)
        return true;
    if (mpTempMacroMgr->recordMsg(msg)) {
        log("", kMacroEvtRecordingAttachedMsg, 0);
        return false;
    }
    return true;
}

// Makes the recorded macro the selected one again and sets the one selected before to stopped.
// While the task is playing, the selection belongs to the macro being played and is left alone.
// The caller must have checked mpMacros.
void CMacroRecordPlay::selectRecording() {
    const int recording = mCurrentRecord;
    if (!mIsPlaying && currentSelect() != recording) {
        if (currentSelect() != kNoMacro)
            mpMacros->setMacroStatus(currentSelect(), kMacroStop, mSurface);
        mCurrentSelect = static_cast<unsigned short>(recording);
    }
}

// One learn button starts, stops and appends, depending on mStatus. Learning 5 while stopped
// starts recording 5; learning 5 again ends it; learning 7 in between appends macro 7 to 5 and the
// recording goes on.
void CMacroRecordPlay::recordMacro(int macro, bool append) {
    if (mpMacros == nullptr)
        return;
    const short status = mStatus;
    switch (status) {
        case kMacroStop:
        case kMacroSave: {
            if (!CMacroList::isValidMacroID(macro))
                return;
            // The list decides whether this surface may have the macro. This is asked before any
            // state here changes, so a refusal leaves status, selection and file untouched.
            if (!mpMacros->setMacroStatus(macro, kMacroRecord, mSurface)) {
                busyText(macro, ", Record not executed.");
                return;
            }
            setStatus(kMacroRecord);
            mCurrentRecord = macro;
            // The macro selected until now is set to stopped in the list, or it would keep a
            // status this surface no longer tracks. kNoMacro is a marker, not an index, and must
            // not be passed on.
            if (currentSelect() != macro) {
                if (currentSelect() != kNoMacro)
                    mpMacros->setMacroStatus(currentSelect(), kMacroStop, mSurface);
                mCurrentSelect = static_cast<unsigned short>(macro);
            }
            if (append)
                mpMacros->fileOpenAppend(macro);
            else
                mpMacros->fileOpenWrite(macro);
            log("", kMacroEvtRecord, macro + 1);
            break;
        }
        case kMacroPlay:
        case kMacroLoad:
            busyText(macro, ", Record not executed.");
            break;
        case kMacroRecord:
            // Here -1 means the macro being recorded, whichever it is.
            if (macro == mCurrentRecord || macro == -1) {
                mpMacros->macroFinishRun(mCurrentRecord);
                setStatus(kMacroStop);
                mpMacros->setMacroStatus(mCurrentRecord, kMacroStop, mSurface);
                selectRecording();
            } else if (CMacroList::isValidMacroID(macro)) {
                appendMacro(mCurrentRecord, macro);
            }
            log("", kMacroEvtRecordStop, macro + 1);
            break;
        default:
            break;
    }
}

// Tells only whether a recording is running, and uses neither argument. What goes into a macro is
// appended by processIncomingMsg.
bool CMacroRecordPlay::insertDelay(int, eMacroDelayUnit) {
    return mStatus == kMacroRecord;
}

// Needs a running recording, and refuses to append a macro to itself.
bool CMacroRecordPlay::appendMacro(int recording, int other) {
    if (mStatus != kMacroRecord || recording == other || mpMacros == nullptr)
        return false;
    return mpMacros->appendMacro(recording, other, mSurface);
}

bool CMacroRecordPlay::copyMacro(int from, int to) {
    return mpMacros && mpMacros->copyMacro(from, to, mSurface);
}

bool CMacroRecordPlay::swapMacro(int a, int b) {
    return mpMacros && mpMacros->swapMacro(a, b, mSurface);
}

bool CMacroRecordPlay::deleteMacro(int macro) {
    if (mpMacros == nullptr || !mpMacros->deleteMacro(macro, mSurface))
        return false;
    // The selection is cleared only after the list has agreed to the deletion, so a refused one
    // keeps it.
    if (currentSelect() == macro)
        mCurrentSelect = kNoMacro;
    return true;
}

void CMacroRecordPlay::updateCurrentSelection() {
    const int selected = currentSelect();
    // A macro being recorded or played keeps its selection while its file
    // is away.
    if (selected == kNoMacro || mStatus != kMacroStop || mpMacros == nullptr)
        return;
    if (!mpMacros->macroExists(selected))
        mCurrentSelect = kNoMacro;
}

// Decides on the caller's thread what a run request means; the playing itself comes later, on the
// task. An attached run with opening set starts holding live messages in the temporary recorder,
// and a later one without it ends the holding. An entry queued as kMacroPostAttach then has the
// task play the held messages.
void CMacroRecordPlay::queMacroForPlay(int macro, bool attached, eMacroAttachmentType type,
                                       bool opening, short cpid) {
    if (attached) {
        if (type != kMacroAttachNone && !opening) {
            mpTempMacroMgr->stopRecording();
            log("", kMacroEvtPostAttachStopRecording, macro + 1);
        }
        // This number stands for no stored macro: the entry is there for its attachment. It is
        // queued in any status and without a macro list, so held messages do not get stuck.
        if (macro == kAttachOnlyMacro) {
            getPlayQueuePtr()->put(macro, cpid, type, attached);
            return;
        }
    }
    if (mpMacros == nullptr)
        return;
    const short status = mStatus;
    switch (status) {
        case kMacroStop:
        case kMacroSave:
            if (!CMacroList::isValidMacroID(macro)) {
                log("Invalid Macro ", kMacroEvtPlayFailed, macro + 1);
                return;
            }
            // A plain run is dropped while another entry still waits, so repeated presses do not
            // pile up. An attached run is queued behind the others, because messages may be held
            // on its account.
            if (attached || getPlayQueuePtr()->isEmpty()) {
                if (attached && opening) {
                    // Holding starts before the entry is queued, so messages that arrive while the
                    // macro waits its turn are already caught.
                    mpTempMacroMgr->startRecording();
                    log("", kMacroEvtPreAttachStartRecording, macro + 1);
                }
                getPlayQueuePtr()->put(macro, cpid, type, attached);
            }
            break;
        case kMacroPlay:
            // Running the playing macro again stops it. The flag ends the command loop before its
            // next command, and the event cuts short a delay; without the event, a long delay
            // would have to run out first. Of the other valid macros, only attached ones that are
            // not kMacroPreAttach are queued.
            if (macro == currentSelect() || macro == -1) {
                setStatus(kMacroStop);
                mpMacros->setMacroStatus(currentSelect(), kMacroPlayDone, mSurface);
                mAbortPlay = true;
                mDelaySync.setEvent();
            } else if (!CMacroList::isValidMacroID(macro)) {
                const std::string text =
                    "CMacroRecordPlay::playMacro, case kMacroPlay failed. Macro is already being "
                    "played or macro invalid. Current macro = " +
                    std::to_string(currentSelect() + 1);
                log(text.c_str(), kMacroEvtPlayFailed, macro + 1);
            } else if (attached && type != kMacroPreAttach) {
                getPlayQueuePtr()->put(macro, cpid, type, attached);
            }
            break;
        case kMacroRecord:
            // While recording, a run request acts like learn: the recorded macro's own number or
            // -1 ends the recording, and another valid number is appended to it instead of being
            // played.
            if (macro == mCurrentRecord || macro == -1) {
                mpMacros->macroFinishRun(mCurrentRecord);
                if (!mpMacros->setMacroStatus(mCurrentRecord, kMacroStop, mSurface)) {
                    std::printf(
                        "CMacroRecordPlay::queMacroForPlay() in kMacroRecord, mCurrentRecord "
                        "reject kMacroStop\n");
                    return;
                }
                setStatus(kMacroStop);
                selectRecording();
            } else if (CMacroList::isValidMacroID(macro)) {
                appendMacro(mCurrentRecord, macro);
            } else {
                const std::string text =
                    "CMacroRecordPlay::queMacroForPlay, case kMacroRecord failed. A Macro is "
                    "already being recorded or macro invalid. Current macro = " +
                    std::to_string(currentSelect() + 1);
                log(text.c_str(), kMacroEvtPlayFailed, macro + 1);
            }
            break;
        default:
            break;
    }
}

// Runs on the play task's thread and returns when the macro has ended, which holds back the next
// queue entry. Whatever happens to the macro, the end of the method puts status and selection in
// order.
void CMacroRecordPlay::processPlayMacroID(int macro, short cpid, eMacroAttachmentType type,
                                          bool attached) {
    log("", kMacroEvtReadQueue, macro + 1);
    if (mDebugMacro)
        std::printf("* Macro Q_Get:%d, CPID: %d, Atype: %d\n", macro + 1, cpid, type);
    // Done before the macro is looked up, so an entry that has only an attachment still gets its
    // held messages played.
    if (attached && type == kMacroPostAttach) {
        mpTempMacroMgr->play(true);
        log("", kMacroEvtPostAttachPlayRecorded, macro + 1);
    }
    if (mpMacros == nullptr)
        return;
    if (mpMacros->exists(macro)) {
        log("", kMacroEvtPlay, macro + 1);
        mDelaySync.lock(0);
        // The list may refuse, for example when the macro is in use elsewhere. Nothing is played
        // then, but the clean-up below still runs.
        if (!mpMacros->setMacroStatus(macro, kMacroPlay, mSurface)) {
            busyText(macro, ", Play not executed.");
        } else {
            // A recording may have started after this entry was queued. Its status must survive
            // the playing, since processIncomingMsg and the clean-up below go by it.
            if (mStatus != kMacroRecord)
                setStatus(kMacroPlay);
            mCurrentSelect = static_cast<unsigned short>(macro);
            // Keeps selectRecording from changing the selection while the file plays.
            mIsPlaying = true;
            playMacroFile(macro, cpid);
            mIsPlaying = false;
            // Reached also when playMacroFile fails or is aborted, so the macro does not stay
            // marked as playing.
            mpMacros->setMacroStatus(macro, kMacroPlayDone, mSurface);
        }
    } else {
        log(CMacroList::isValidMacroID(macro) ? "MacroID Does Not Exists" : "MacroID Invalid",
            kMacroEvtPlayFailed, macro + 1);
    }
    if (mStatus == kMacroRecord) {
        const int recording = mCurrentRecord;
        // With macro 3 being recorded and macro 8 just played, the selection is on 8 here: 8 is
        // set to stopped and 3 is selected again.
        if (currentSelect() != recording) {
            if (currentSelect() != kNoMacro)
                mpMacros->setMacroStatus(currentSelect(), kMacroStop, mSurface);
            mCurrentSelect = static_cast<unsigned short>(recording);
            if (mDebugMacro)
                std::printf(
                    "CMacroRecordPlay::processPlayMacroID() mCurrentSelect = mCurrentRecord, "
                    "mCurrentSelect ID = %d\n",
                    recording + 1);
        }
        // Asked again only when it was lost: a refusal of the status this
        // surface holds would report the recording busy to itself.
        eMacroStatus result = mpMacros->getMacroStatus(recording, mSurface);
        if (result != kMacroRecord)
            mpMacros->setMacroStatus(recording, kMacroRecord, mSurface, &result);
        if (result != kMacroRecord)
            std::printf("Macro %d is Not Available to record!\n", recording + 1);
    } else {
        // Also covers a macro that was busy or did not exist, so mStatus does not stay on
        // kMacroPlay.
        setStatus(kMacroStop);
    }
    log("", kMacroEvtComplete, macro + 1);
}

// Plays a macro stored with an E-MEM register's keyframe. Neither mStatus nor the selection
// changes, so on a stopped surface a run request that arrives meanwhile is still treated as
// stopped and can be queued.
void CMacroRecordPlay::processPlayEmbeddedMacro(unsigned long reg, unsigned short keyframe,
                                                short cpid) {
    const std::string where = "Reg " + std::to_string(reg) + " Kf " + std::to_string(keyframe);
    bool present = false;
    // The ranges are checked before the casts below. Cast to unsigned char unchecked, keyframe 256
    // would turn into 0 and pick another macro.
    if (mpEmbeddedMacros && reg < CEmbeddedMacroList::kNumRegisters &&
        keyframe < CEmbeddedMacroList::kNumKeyframes) {
        CSyncLock lock(mpEmbeddedMacros->getMutex());
        present = mpEmbeddedMacros->getEmbeddedMacro(CEMemRegisterID(static_cast<uint32_t>(reg)),
                                                     static_cast<unsigned char>(keyframe)) !=
                  nullptr;
    }
    if (!present) {
        log(("Embedded macro not available, " + where).c_str(), kMacroEvtPlayFailed, 0);
        return;
    }
    log(("Embedded macro, " + where).c_str(), kMacroEvtPlay, 0);
    mDelaySync.lock(0);
    mIsPlaying = true;
    mpEmbeddedMacros->playMacro(CEMemRegisterID(static_cast<uint32_t>(reg)),
                                static_cast<unsigned char>(keyframe), cpid, mpCPL, &mDelaySync);
    mIsPlaying = false;
    log("", kMacroEvtComplete, 0);
}

bool CMacroRecordPlay::prepMacroForPlay(int macro, int& version) {
    if (!mpMacros->exists(macro))
        return false;
    // A stop request leaves the flag set. Without this reset, the next macro would end before its
    // first command.
    mAbortPlay = false;
    return mpMacros->readMacroFile(macro, version);
}

// Reads the file and sends its commands one after the other. True means the file was read and gone
// through, also when an abort ended it early; single commands that cannot be decoded do not make
// it fail.
bool CMacroRecordPlay::playMacroFile(int macro, short cpid) {
    if (!CMacroList::isValidMacroID(macro)) {
        const std::string text = "CMacroRecordPlay::playMacroFile,failed. Macro invalid " +
                                 std::to_string(macro + 1) + " NOT Played";
        log(text.c_str(), kMacroEvtPlayFailed, macro + 1);
        std::printf("%s\n", text.c_str());
        return false;
    }
    // Starts as the current version and is handed to readMacroFile by reference. The translation
    // of older commands below depends on it.
    int version = CMacroBase::mVersion;
    if (!prepMacroForPlay(macro, version)) {
        const std::string text =
            "CMacroRecordPlay::playMacroFile, failed to open. " + std::to_string(macro + 1);
        log(text.c_str(), kMacroEvtPlayFailed, macro + 1);
        std::printf("%s\n", text.c_str());
        return false;
    }
    unsigned handled = 0;
    CMacroCommand command(kIOCOpTypeSetParamVal, static_cast<short>(0), 0);
    // A 16-bit index would wrap on a long macro and play it again forever.
    for (unsigned index = 0; !mAbortPlay && mpMacros->getCommand(macro, index, command);
         ++index) {
        ++handled;
        std::vector<unsigned char>& bytes = command.mBuffer;
        const unsigned long n = static_cast<unsigned long>(bytes.size());
        std::string content;
        switch (command.mOpType) {
            case kIOCOpTypeSetListVal: {
                CpiSetList list(kLIDMacroNames);
                // A command that cannot be decoded is left out, and the loop goes on with the next
                // one.
                if (list.streamDataIn(bytes.data(), n) == 0)
                    break;
                // The control point that asked for the run replaces the recorded one, so replies
                // and checks go by who plays the macro and not by who recorded it.
                list.setControlPointID(cpid);
                // Commands for the macro manager are not sent again, or a recorded run or learn
                // request could start macros from within a macro.
                if (CDeviceID(list.getDevice()).decodeType() == kDIDMacroMgr)
                    break;
                if (mDebugMacro) {
                    list.getIocContentStr(content);
                    std::printf("MacroPlay:setList() %s\n", content.c_str());
                }
                mpCPL->setList(list, true, kSurfaceA, nullptr);
                break;
            }
            case kIOCOpTypeSetParamVal: {
                CPISetData data;
                if (data.streamDataIn(bytes.data(), n) == 0)
                    break;
                data.setControlPointID(cpid);
                if (CDeviceID(data.getDevice()).decodeType() == kDIDMacroMgr)
                    break;
                // Translated before tracing and sending, so both see the parameter in its present
                // form.
                CMacroBase::translateToLatestMacroVrs(data, version);
                if (mDebugMacro) {
                    data.getIocContentStr(content);
                    std::printf("MacroPlay:setParamValue() %s\n", content.c_str());
                }
                mpCPL->setParamValue(data, true, kSurfaceA, nullptr);
                break;
            }
            case kIOCOpTypeGetSubscribeEventRef:
            case kIOCOpTypeEnjoyEvent: {
                CpiEventData event;
                if (event.streamDataIn(bytes.data(), n) == 0)
                    break;
                event.setControlPointID(cpid);
                if (mDebugMacro)
                    event.getIocContentStr(content);
                if (CDeviceID(event.getDevice()).decodeType() == kDIDMacroMgr) {
                    SMacroPanelEvent delay;
                    // Of the events for the macro manager, only an inserted delay has an effect
                    // during playing. It is carried out here and not sent.
                    if (event.getEid() == SMacroPanelEvent::kEIDInsertDelay &&
                        SMacroPanelEvent::decode(event, delay)) {
                        const long fields =
                            CMacroBase::getDelayInFields(delay.delayCount, delay.delayUnit);
                        if (mDebugMacro)
                            std::printf("MacroPlay:kEIDInsertDelay %s\nMacroPlay:executing delay= "
                                        "%ld fields\n",
                                        content.c_str(), fields);
                        // Holds up this thread, and with it the next command, until the fields
                        // have passed or mDelaySync is set by a stop request.
                        mDelaySync.blockWaitingForDelay(fields);
                    } else if (mDebugMacro) {
                        std::printf("MacroPlay:send event ignored\n");
                    }
                    break;
                }
                // The text was built from the event as recorded, so it is built again when the
                // translation reports a change.
                if (CMacroBase::translateToLatestMacroVrs(event, version) && mDebugMacro)
                    event.getIocContentStr(content);
                if (mDebugMacro)
                    std::printf("MacroPlay:sendEvent() %s\n", content.c_str());
                mpCPL->sendEvent(event, true, kSurfaceA, nullptr);
                break;
            }
            default:
                break;
        }
    }
    // Counts the commands read, not those sent: 12 commands with 2 left out still report 12.
    const std::string text = "CMacroRecordPlay::playMacroFile, lines processed " +
                             std::to_string(handled) + ". Macro number " +
                             std::to_string(macro + 1);
    log(text.c_str(), kMacroEvtPlay, macro + 1);
    return true;
}

// Console page for service use; it loops until the exit choice. A null menu leaves nothing to read
// from or write to.
void CMacroRecordPlay::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return;
    for (;;) {
        // The cast to short shows a busy value of 0xFFFF as -1.
        std::string text = std::string("\nMacroRecordPlay Feature Tests\n Surface:") +
                           (mSuite == kSuite2 ? "2" : "1") +
                           (static_cast<int>(mSurface) == 1 ? "B" : "A") +
                           " mStatus:" + CMacroStatus::getMacroStatusStr(getStatus()) +
                           " mBusyMacro:" + std::to_string(static_cast<short>(getBusyMacro())) +
                           "\n";
        text += "  [1] Debug Log             [4] Clear Macro           [5] toggle mDebugMacro    \n";
        text += "  [6] Show Macro            [9] Show Macro Files      [17] Show Active Macros     \n";
        text += " [x] Exit\n";
        menu->writeString(text.c_str());
        // An empty reply leaves the page too.
        const int choice = console::choice(menu, "", "", 15, console::kExit);
        if (choice == console::kExit)
            return;
        if (choice == 1) {
            getDebugLog()->featureTests(*menu);
        } else if (choice == 4 || choice == 6) {
            const std::string number =
                console::reply(menu, "Enter Macro Number or x to cancel", 15);
            if (!number.empty() && number[0] == 'x')
                continue;
            // The page takes numbers as the panel shows them: "12" becomes index 11. Text without
            // a number gives 0 and so -1, which goes to the validity check like any other index.
            const int id = std::atoi(number.c_str()) - 1;
            if (!CMacroList::isValidMacroID(id) || mpMacros == nullptr) {
                menu->writeString("Invalid Macro number \n");
            } else if (choice == 4) {
                mpMacros->clearCommandList(id);
            } else {
                menu->writeString((mpMacros->getStatusDebugStr(id) + " " +
                                   mpMacros->getMacroName(id) + "\n")
                                      .c_str());
            }
        } else if (choice == 5) {
            // Switches only the printf traces of playing; what is sent stays the same.
            mDebugMacro = !mDebugMacro;
        } else if (choice == 9 || choice == 17) {
            for (int id = 1; mpMacros && id < CMacroList::kNumMacros; ++id) {
                if (choice == 9 && mpMacros->exists(id))
                    menu->writeString((mpMacros->getStatusDebugStr(id)).c_str());
                // A macro counts as active when at least one of the two surfaces has it in a
                // status other than stopped.
                if (choice == 17 && (mpMacros->getMacroStatus(id, 0) != kMacroStop ||
                                     mpMacros->getMacroStatus(id, 1) != kMacroStop))
                    menu->writeString((mpMacros->getStatusDebugStr(id)).c_str());
            }
        }
    }
}
