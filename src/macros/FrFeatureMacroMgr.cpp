#include "macros/FrFeatureMacroMgr.h"

#include "ids/SuiteID.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevelKfs.h"
#include "fileops/FileOpsManager.h"
#include "fileops/SysPaths.h"
#include "fileops/TaggedText.h"
#include "fileops/xml/FileOpsSystemError.h"
#include "ids/KfCellID.h"
#include "macros/EmbeddedMacro.h"
#include "macros/MacroList.h"
#include "macros/MacroRecordPlay.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "platform/Path.h"
#include "runtime/ReportLine.h"
#include "suites/CPIDtoSurfaceMap.h"

CFrFeatureMacroMgr::CFrFeatureMacroMgr(CDeviceID did, SuiteIDType suite, ObjMap* mapA, ObjMap* mapB,
                                       CSysCPLIF* router)
    : CFeatureBase(did, suite, kSurfaceA),
      CEMemFeatureIF(did, "MacroMgr"),
      mpMacros(std::make_unique<CMacroList>(suite, getSysAgentPtr(suite))),
      mpEmbeddedMacroList(std::make_unique<CEmbeddedMacroList>(suite, kEmbedMacroMgrList)),
      mEMemMacroNumber(kPidEMemMacroNumber, kNoEMemMacro, 0, 65535, "EMemMacroNumber"),
      mEMemMacroEnable(kPidEMemMacroEnable, false, "EMemMacroEnable"),
      mEMemEmbedMacro(kPidEmbeddMacro, false, "EmbeddMacro"),
      mLastKfCell(CKfCellID::mUnspecified),
      mFileOpMacroID(-1),
      mpObjMap{mapA, mapB},
      mpRouter(router) {
    mClassName = "CFrFeatureMacroMgr";
    // The frame paths' own spelling of the macro directory, so the disk
    // holds one of it.
    if (!createDirectory(gSysPaths.getPath(suite == kSuite2 ? CSysPaths::kSuite2Macros
                                                            : CSysPaths::kSuite1Macros)))
        std::printf("Cannot create NV macro directory!\n");
    if (mpObjMap[0]) {
        mpObjMap[0]->registerMailBoxAppRef(did.getID(), this);
        mpObjMap[0]->regEventObjRef(did.getID(), this);
    }
    mpMacros->initMacroNames(mpObjMap[0], this, CCPLDeviceID(did.getID()));
    for (int s = 0; s < kNumSurfaces; ++s) {
        mpRecordPlay[s] =
            std::make_unique<CMacroRecordPlay>(did, suite, static_cast<CtrlSurfaceIndex>(s),
                                               getSysAgentPtr(suite), mpObjMap[s], router, this);
        mpRecordPlay[s]->init(mpMacros.get(), mpEmbeddedMacroList.get());
    }
    createEMemSublevel(suite);
}

CFrFeatureMacroMgr::~CFrFeatureMacroMgr() {
    // The players first: their tasks use the catalogue, and through it
    // both surfaces' players, so no task may still run when one goes.
    for (auto& player : mpRecordPlay)
        player->stopPlayTask();
    for (auto& player : mpRecordPlay)
        player.reset();
    destroyEMemSublevel();
    if (mpObjMap[0])
        mpObjMap[0]->unregEventObjRef(getDevice().getID());
}

int CFrFeatureMacroMgr::surfaceIndex(CtrlSurfaceIndex surface) {
    const int s = static_cast<int>(surface);
    return s >= 0 && s < kNumSurfaces ? s : -1;
}

CMacroRecordPlay* CFrFeatureMacroMgr::getRecordPlay(CtrlSurfaceIndex surface) const {
    const int s = surfaceIndex(surface);
    return s < 0 ? nullptr : mpRecordPlay[s].get();
}

void CFrFeatureMacroMgr::processDelay() {
    for (auto& player : mpRecordPlay)
        if (player)
            player->processDelay();
}

void CFrFeatureMacroMgr::playMacroFromGPI(int macro, bool attached, int type, bool opening,
                                          short cpid) {
    mpRecordPlay[1]->queMacroForPlay(macro, attached, static_cast<eMacroAttachmentType>(type),
                                     opening, cpid);
}

short CFrFeatureMacroMgr::getEMemCPID(CtrlSurfaceIndex surface) const {
    // Each surface's own local control point: the router sends the replayed
    // commands to the surface that control point maps to.
    return CCPIDtoSurfaceMap::getLocalCPID(getFeatureSuiteID(),
                                           surfaceIndex(surface) == 1 ? kSurfaceB : kSurfaceA);
}

bool CFrFeatureMacroMgr::triggerMacro(CtrlSurfaceIndex fromSurface, int macro) {
    const CtrlSurfaceIndex surface = surfaceIndex(fromSurface) == 1 ? kSurfaceB : kSurfaceA;
    return getRecordPlay(surface)->getPlayQueuePtr()->put(macro, getEMemCPID(surface),
                                                          kMacroAttachNone, false);
}

bool CFrFeatureMacroMgr::triggerEmbeddedMacro(CtrlSurfaceIndex fromSurface, unsigned long reg,
                                              unsigned short keyframe) {
    const CtrlSurfaceIndex surface = surfaceIndex(fromSurface) == 1 ? kSurfaceB : kSurfaceA;
    return getRecordPlay(surface)->getPlayQueuePtr()->put(getEMemCPID(surface), reg, keyframe);
}

bool CFrFeatureMacroMgr::setListModify(CParamListBase* list, CpiSetList& msg) {
    if (list != nullptr && list == mpMacros->getMacroNamesList())
        return mpMacros->setListModify(list, msg);
    return CFeatureBase::setListModify(list, msg);
}

bool CFrFeatureMacroMgr::refuseNamesListEdit(CParamListBase* list, const char* what) const {
    if (list == nullptr || list != mpMacros->getMacroNamesList())
        return false;
    reportLine(kReportError, "ERROR: CFrFeatureMacroMgr: a panel may not %s the macro names list\n",
               what);
    return true;
}

bool CFrFeatureMacroMgr::setListInsert(CParamListBase* list, CpiSetList& msg) {
    return refuseNamesListEdit(list, "insert into") || CFeatureBase::setListInsert(list, msg);
}

bool CFrFeatureMacroMgr::setListRemove(CParamListBase* list, CpiSetList& msg) {
    return refuseNamesListEdit(list, "remove from") || CFeatureBase::setListRemove(list, msg);
}

bool CFrFeatureMacroMgr::setListClear(CParamListBase* list, CpiSetList& msg) {
    return refuseNamesListEdit(list, "clear") || CFeatureBase::setListClear(list, msg);
}

bool CFrFeatureMacroMgr::createDirectory(const std::string& path) {
    std::string::size_type root = 0;
    const std::string::size_type colon = path.find(':');
    if (colon != std::string::npos) {
        if (colon != 1 || !plat::directoryExists(path.substr(0, 2) + "\\"))
            return false;
        root = 2;
    }
    if (root >= path.size() || path[root] != '\\')
        return false;
    // Never removes what is in the way: that may be a file someone keeps.
    return CFileOpsManager::createDirectoryIfAbsent(path);
}

bool CFrFeatureMacroMgr::isEventEnjoyable(EIDType eid) {
    return SMacroPanelEvent::isMacroEvent(eid);
}

bool CFrFeatureMacroMgr::decodeMacroEvent(const CpiEventData& event, MacroPanelEvent& out) {
    return SMacroPanelEvent::decode(event, out);
}

void CFrFeatureMacroMgr::enjoyEvent(CpiEventData& event) {
    MacroPanelEvent request;
    if (!decodeMacroEvent(event, request))
        return;
    // The router has stamped the sending surface on the event.
    if (CMacroRecordPlay* player = getRecordPlay(event.getSurfaceIdx()))
        player->enjoyEvent(request, event.getControlPointID());
}

int CFrFeatureMacroMgr::surfaceOf(const CFrameMsg& msg) {
    // The router has written the surface into the request it carries; a
    // message that carries none counts as surface A's.
    const CCpiMessage* request = nullptr;
    switch (msg.getOperationType()) {
        case kIOCOpTypeSetParamVal:
            request = msg.getCPIData();
            break;
        case kIOCOpTypeSetListVal:
            request = msg.getCPIListData();
            break;
        case kIOCOpTypeGetSubscribeEventRef:
            request = msg.getCPIEvent();
            break;
        default:
            break;
    }
    return request ? static_cast<int>(request->getSurfaceIdx()) : 0;
}

bool CFrFeatureMacroMgr::processIncomingMsg(CFrameMsg& msg, bool internal) {
    if (internal)
        return true;
    int surface = surfaceOf(msg);
    if (surface < 0 || surface >= kNumSurfaces)
        return false;  // no record and play object for it
    if (mpRecordPlay[surface]->processIncomingMsg(msg, internal))
        return true;
    ++mHeld[surface];
    return false;
}

void CFrFeatureMacroMgr::setAttachedCapture(CtrlSurfaceIndex surface, bool on) {
    if (CMacroRecordPlay* player = getRecordPlay(surface))
        player->setAttachedCapture(on);
}

unsigned CFrFeatureMacroMgr::getHeldCount(CtrlSurfaceIndex surface) const {
    const int s = surfaceIndex(surface);
    return s < 0 ? 0 : mHeld[s];
}

bool CFrFeatureMacroMgr::macroExists(long reg) const {
    return mpMacros->macroExists(static_cast<int>(reg));
}

void CFrFeatureMacroMgr::deleteMacros(long first, long last) {
    // Only the catalogue's identifiers, however wide the range asked.
    const long from = first < 0 ? 0 : first;
    const long to = last >= CMacroList::kNumMacros ? CMacroList::kNumMacros - 1 : last;
    for (long id = from; id <= to; ++id)
        mpMacros->deleteMacro(static_cast<int>(id));
    for (auto& player : mpRecordPlay)
        player->updateCurrentSelection();
}

bool CFrFeatureMacroMgr::doSave(std::iostream& stream) {
    bool busy = false;
    const bool ok = mpMacros->doSave(stream, mFileOpMacroID, &busy);
    if (busy)
        showBusy("Save");
    return ok;
}

bool CFrFeatureMacroMgr::doLoad(std::iostream& stream) {
    bool busy = false;
    const bool ok = mpMacros->doLoad(stream, mFileOpMacroID, &busy);
    if (busy)
        showBusy("Load");
    return ok;
}

// The catalogue has told the console; the suite's status line hears it too.
void CFrFeatureMacroMgr::showBusy(const char* operation) {
    setMenuStatusMsg(
        "Macro " + std::to_string(mFileOpMacroID + 1) + " is busy, " + operation + " not executed.",
        kBusyStatusSeconds);
}

void CFrFeatureMacroMgr::setMenuStatusMsg(const std::string& text, int timeout) {
    if (CAgent* agent = getSysAgentPtr())
        agent->setStatusMessage(getFeatureSuiteID(), text, static_cast<short>(timeout),
                                kMessagePriority0);
}

std::iostream& operator<<(std::iostream& stream, CFrFeatureMacroMgr& mgr) {
    static_cast<std::ostream&>(stream)
        << SectionHeaderInfo(CFrFeatureMacroMgr::kSection, CFrFeatureMacroMgr::kSectionTag);
    if (stream.good() && !mgr.doSave(stream))
        stream.setstate(std::ios::failbit);
    static_cast<std::ostream&>(stream) << SectionEnd();
    return stream;
}

std::iostream& operator>>(std::iostream& stream, CFrFeatureMacroMgr& mgr) {
    SectionHeaderInfo header;
    static_cast<std::istream&>(stream) >> header;
    if (!stream || header.mSectionName.str() != CFrFeatureMacroMgr::kSection) {
        stream.clear();
        CFileOpsSystemError::errorMessage(kFileOpsMissingSection, "Error in CFrFeatureMacroMgr.",
                                          stream);
        stream.setstate(std::ios::failbit);
        return stream;
    }
    // The body is read with its section end before the macro's file is
    // replaced, so a cut section changes nothing.
    if (!mgr.doLoad(stream)) {
        stream.clear();
        CFileOpsSystemError::errorMessage(kFileOpsLoadFailed, "Error in CFrFeatureMacroMgr.",
                                          stream);
        stream.setstate(std::ios::failbit);
    }
    return stream;
}

eIOCReturnType CFrFeatureMacroMgr::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeNVSave:
        case kIOCOpTypeUserSave: {
            long id = -1;
            msg.getParamVal1(id);
            std::iostream* stream = msg.getFileStreamOperator();
            if (stream != nullptr && macroExists(id)) {
                mFileOpMacroID = static_cast<int>(id);
                *stream << *this;
                msg.setOperationSuccess(stream->good());
            } else {
                msg.setParamVal2(stream != nullptr);
                msg.setOperationSuccess(false);
            }
            return kIOCSuccess;
        }
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad: {
            long id = -1;
            msg.getParamVal1(id);
            std::iostream* stream = msg.getFileStreamOperator();
            bool ok = false;
            if (stream != nullptr && CMacroList::isValidMacroID(static_cast<int>(id))) {
                mFileOpMacroID = static_cast<int>(id);
                *stream >> *this;
                ok = !stream->fail();
            }
            msg.setOperationSuccess(ok);
            return kIOCSuccess;
        }
        case kIOCOpTypeIOCReadySet: {
            const eIOCReturnType result = mpEMemSublevel->processMsg(msg);
            joinSuiteEMem();
            return result;
        }
        case kIOCOpClearRegister: {
            long first = 0;
            long last = 0;
            msg.getParamVal1(first);
            msg.getParamVal2(last);
            deleteMacros(first, last);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpIsRegisterEmpty: {
            long reg = 0;
            msg.getParamVal1(reg);
            msg.setParamVal2(!macroExists(reg));
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        default:
            return processCommonMsgs(msg);
    }
}

// Embedded macros

bool CFrFeatureMacroMgr::readCatalogueMacro(int id, CMacro& macro, const char* missingText) const {
    if (!CMacroList::isValidMacroID(id) || !mpMacros->macroExists(id)) {
        std::printf(missingText, id);
        return false;
    }
    timeOpenClose(true);
    const bool read = macro.readMacroFile();
    timeOpenClose(false);
    if (!read) {
        reportLine(kReportError, "ERROR:reading Macro ID File failed\n");
        return false;
    }
    return true;
}

bool CFrFeatureMacroMgr::queueEMemMacro(CtrlSurfaceIndex fromSurface, const CKfCellID& cell) {
    if (isEMemEmbedMacro())
        return triggerEmbeddedMacro(fromSurface, cell.getRegister().getRegister(),
                                    cell.getKfNumber());
    return triggerMacro(fromSurface, getEMemMacroNumber());
}

bool CFrFeatureMacroMgr::embedMacro(const CEMemRegisterID& reg, unsigned char keyframe,
                                    bool learn) {
    CEmbeddedMacroList& list = *mpEmbeddedMacroList;
    const int id = getEMemMacroNumber();
    if (isEMemEmbedMacro() && CMacroList::isValidMacroID(id)) {
        CMacro macro(id, mpMacros->getPath(id));
        if (readCatalogueMacro(id, macro, "ERROR: Could not open Macro ID File%d\n") &&
            (learn ? list.learnEmbedMacro(macro, reg) : list.embedMacro(macro, reg, keyframe)))
            return true;
    }
    // A keyframe without a copy still holds its place in the chain.
    return learn ? list.learnMacroPlaceholder(reg) : list.embedMacroPlaceholder(reg, keyframe);
}

bool CFrFeatureMacroMgr::removeEmbedMacro(const CEMemRegisterID& reg, unsigned char keyframe) {
    return mpEmbeddedMacroList->remove(reg, keyframe);
}

bool CFrFeatureMacroMgr::compare(const CEMemRegisterID& reg, unsigned char keyframe) {
    const int id = getEMemMacroNumber();
    if (!CMacroList::isValidMacroID(id)) {
        reportLine(kReportError, "ERROR: Could not compare, MacroID:%d, is not valid\n", id);
        return false;
    }
    std::printf("Comparing MacroID:%d with  Embedd Macro reg:%u kf:%u\n", id,
                static_cast<unsigned>(reg.getRegister()), static_cast<unsigned>(keyframe));
    CMacro macro(id, mpMacros->getPath(id));
    if (!readCatalogueMacro(id, macro, "ERROR: Could not open MacroID%d File\n"))
        return false;
    return mpEmbeddedMacroList->compare(macro, reg, keyframe);
}

bool CFrFeatureMacroMgr::copyMacro(const CEMemRegisterID& fromReg, unsigned short fromKf,
                                   const CEMemRegisterID& toReg, unsigned short toKf) {
    return mpEmbeddedMacroList->copyMacro(fromReg, fromKf, toReg, toKf);
}

bool CFrFeatureMacroMgr::copyMacro(int macroID, const CEMemRegisterID& reg,
                                   unsigned short keyframe) {
    CMacro macro(macroID, mpMacros->getPath(macroID));
    return readCatalogueMacro(macroID, macro, "ERROR: Could not open Macro ID File%d\n") &&
           mpEmbeddedMacroList->copyMacro(macro, reg, keyframe);
}

bool CFrFeatureMacroMgr::replaceMacro(int macroID, const CEMemRegisterID& reg,
                                      unsigned short keyframe) {
    CMacro macro(macroID, mpMacros->getPath(macroID));
    return readCatalogueMacro(macroID, macro, "ERROR: Could not open Macro ID File%d\n") &&
           mpEmbeddedMacroList->replaceMacro(macro, reg, keyframe);
}

void CFrFeatureMacroMgr::learnEmbedMacroEMem(CKfLearnSubOp& op, bool numberChanged,
                                             bool embedChanged, long cursorKf) {
    CEmbeddedMacroList& list = *mpEmbeddedMacroList;
    const CKfCellID& cell = op.getCurrentReg();
    const bool specified = cell != CKfCellID::mUnspecified;
    const CEMemRegisterID reg = cell.getRegister();
    const unsigned char kf = cell.getKfNumber();
    const auto saveUndo = [&] {
        if (specified && op.isUndoNeeded())
            list.copyMacro(reg, kf, CEMemRegisterID::mUndoReg, 0);
    };
    switch (op.getOp()) {
        case CKfLearnSubOp::kSubOpRegisterParams:
            embedMacro(CEMemRegisterID::mUndoReg, 0, true);
            embedMacro(CEMemRegisterID::mCopySwapReg, 0, true);
            embedMacro(CEMemRegisterID::mClipBoardReg, 0, true);
            break;
        case CKfLearnSubOp::kSubOpInitUserDefault:
            embedMacro(CEMemRegisterID::mUserDefaultReg, 0, true);
            break;
        case CKfLearnSubOp::kSubOpLearn:
            if (!specified)
                break;
            saveUndo();
            if (op.isSetToDefault()) {
                // A new keyframe gets its place first, so the copy lands.
                if (list.getEmbeddedMacro(reg, kf) == nullptr) {
                    if (op.isCurrentKfFirstAndLast())
                        list.learnMacroPlaceholder(reg);
                    else
                        list.embedMacroPlaceholder(reg, kf);
                }
                list.copyMacro(CEMemRegisterID::mUserDefaultReg, 0, reg, kf);
            } else {
                embedMacro(reg, kf, op.isCurrentKfFirstAndLast());
            }
            break;
        case CKfLearnSubOp::kSubOpModify:
            if (!specified)
                break;
            saveUndo();
            if (!op.isModAll() && (numberChanged || embedChanged)) {
                if (isEMemEmbedMacro())
                    replaceMacro(getEMemMacroNumber(), reg, kf);
                else
                    list.clearEmbeddedMacroCommands(reg, kf);
            }
            break;
        case CKfLearnSubOp::kSubOpCopyKfs:
            saveUndo();
            switch (op.getClipboardOp()) {
                case kKfClipboardCopy: {
                    const long index = cursorKf - 1 > 0 ? cursorKf - 1 : 0;
                    list.copyMacro(reg, static_cast<unsigned short>(index),
                                   CEMemRegisterID::mClipBoardReg, 0);
                    std::printf("Copy from reg:%u Kf index:%ld\n",
                                static_cast<unsigned>(reg.getRegister()), index);
                    break;
                }
                case kKfClipboardPaste:
                    embedMacro(reg, kf, false);
                    list.copyMacro(CEMemRegisterID::mClipBoardReg, 0, reg, kf);
                    std::printf("Paste reg:%u Kf index:%u\n",
                                static_cast<unsigned>(reg.getRegister()),
                                static_cast<unsigned>(kf));
                    break;
                case kKfClipboardCut: {
                    const long index =
                        op.getOriginalCutKfNum() > 0 ? op.getOriginalCutKfNum() - 1 : -1;
                    if (index >= 0 &&
                        index < static_cast<long>(CEmbeddedMacroList::kNumKeyframes)) {
                        list.copyMacro(reg, static_cast<unsigned short>(index),
                                       CEMemRegisterID::mClipBoardReg, 0);
                        list.remove(reg, static_cast<unsigned char>(index));
                    }
                    std::printf("Cut  from reg:%u Kf index:%ld\n",
                                static_cast<unsigned>(reg.getRegister()), index);
                    break;
                }
            }
            break;
        case CKfLearnSubOp::kSubOpDeleteKf:
            list.remove(reg, kf);
            break;
        case CKfLearnSubOp::kSubOpClearRegister: {
            CSyncLock lock(list.getMutex());
            list.remove(reg);
            break;
        }
        default:
            break;
    }
}
