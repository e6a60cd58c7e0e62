// The disk status of panel file requests: progress and end of register
// requests, the end of single-file jobs and aborts, shown on the requesting
// panel's disk status line and in its suite's disk status parameters. Runs
// on the FileOps task only.
#include <climits>
#include <cstdio>

#include "core/FrameMsg.h"
#include "fileops/FileOpsFrameIF.h"
#include "fileops/FileOpsJob.h"
#include "fileops/FileOpsManager.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "ids/SuiteID.h"
#include "panellink/CPIFileData.h"
#include "runtime/ReportLine.h"

namespace {

using Action = CSuiteStatusIOCServices::eDiskStatusOpAction;
constexpr long long kNoTimeout = LLONG_MAX;
constexpr long long kEndTextSeconds = 30000000;
constexpr long long kConvertedTextSeconds = 32767;
constexpr short kNoAction = -1;

// How each file type reports: its disk status action (-1 none), the label
// of its end text, the label of its abort text, and its register family
// (-1 none). Indexed by file type.
struct TypeReport {
    short action;
    const char* label;
    const char* abortLabel;
    int family;
};
constexpr TypeReport kTypeReports[kFileTypeNone] = {
    {CSuiteStatusIOCServices::kSystemConfigDiskStatus, "System Config ", "System Config ", -1},
    {CSuiteStatusIOCServices::kUserConfigDiskStatus, "User Config ", "User Config ", -1},
    {CSuiteStatusIOCServices::kEMemDiskStatus, nullptr, "Emem ", 0},
    {CSuiteStatusIOCServices::kSuiteConfigDiskStatus, "Suite Config ", "Suite Config ", -1},
    {CSuiteStatusIOCServices::kSourceMemDiskStatus, "Source Memory ", "Source Memory ", -1},
    {CSuiteStatusIOCServices::kRMemDiskStatus, nullptr, "Rmem ", 3},
    {CSuiteStatusIOCServices::kEventListDiskStatus, "Event List ", "Event List ", -1},
    {CSuiteStatusIOCServices::kUserTransitionsDiskStatus, "User Transitions ", "", -1},
    {kNoAction, nullptr, "", -1},
    {CSuiteStatusIOCServices::kSourceMemDiskStatus, "Bkgd Source Memory ", "", -1},
    {kNoAction, "Remote Aux Assign ", "", -1},
    {CSuiteStatusIOCServices::kSourceMemDiskStatus, "Still Store Src Mem ", "", -1},
    {CSuiteStatusIOCServices::kUserRemoteAuxDiskStatus, "User Remote Aux ", "", -1},
    {CSuiteStatusIOCServices::kMacroDiskStatus, nullptr, "Macro ", 2},
    {CSuiteStatusIOCServices::kPanelConfigDiskStatus, "Panel Config ", "Panel Config ", -1},
    {CSuiteStatusIOCServices::kCMemDiskStatus, nullptr, "Cues ", 4},
    {CSuiteStatusIOCServices::kSourceRulesDiskStatus, "Source Rules ", "Source Rules ", -1},
    {CSuiteStatusIOCServices::kEdpmDiskStatus, nullptr, "Edpm ", 1},
    {CSuiteStatusIOCServices::kCacheMgrDiskStatus, "Cache Manager ", "Cache Manager ", -1},
    {CSuiteStatusIOCServices::kSourceTableDiskStatus, "Source Table ", "Source Table ", -1},
};

// The register families: E-MEM, eDPM, macro, R-MEM, cue memory.
struct FamilyReport {
    eFileTypes type;
    const char* prefix;
    Action action;
    bool convertedNotice;
    const char* incompatibleText;
};
constexpr FamilyReport kFamilies[] = {
    {kFileTypeEmem, "E-MEM ", CSuiteStatusIOCServices::kEMemDiskStatus, true,
     "The following potentially incompatible EMEMs have been loaded: "},
    {kFileTypeEdpm, "eDPM ", CSuiteStatusIOCServices::kEdpmDiskStatus, true,
     "The following potentially incompatible EDPMs have been loaded: "},
    {kFileTypeMacro, "Macro ", CSuiteStatusIOCServices::kMacroDiskStatus, false,
     "The following potentially incompatible Macros have been loaded: "},
    {kFileTypeRmem, "R-MEM ", CSuiteStatusIOCServices::kRMemDiskStatus, false,
     "The following potentially incompatible RMEMS have been loaded: "},
    {kFileTypeCueMem, "Cue ", CSuiteStatusIOCServices::kCMemDiskStatus, false,
     "The following Cues from a different switcher type have been loaded: "},
};

const TypeReport* reportOf(int type) {
    return type >= 0 && type < kFileTypeNone ? &kTypeReports[type] : nullptr;
}

}  // namespace

CFileOpsManager::RequestCounts* CFileOpsManager::getRequestCounts(eFileTypes type, short cpid) {
    const TypeReport* report = reportOf(type);
    if (report == nullptr || report->family < 0 || cpid < 0 || cpid >= kNumRequestCPIDs)
        return nullptr;
    return &mpRequestCounts[cpid * kNumFamilies + report->family];
}

std::string CFileOpsManager::setMemStatus(unsigned short percent, bool save, eDiskStatus status) {
    std::string text = save ? "Save " : "Load ";
    if (percent == 100) {
        text += "Complete";
    } else {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%02u", static_cast<unsigned>(percent));
        text += digits;
        text += "% done";
    }
    if (status == kDiskExitedWithError)
        text += " with error";
    return text;
}

void CFileOpsManager::setDiskStatusMessage(short cpid, SuiteIDType suite, const std::string& text,
                                           long long seconds) {
    CFrameMsg msg;
    msg.setTargetDID(CSuiteStatusIOCServices::suiteStateDID());
    msg.setOpAction(CSuiteStatusIOCServices::kSetCPIDDiskStatusMessage);
    msg.setControlPointID(cpid);
    msg.setParamVal(text);
    msg.setParamVal2(seconds);
    deliverMsg(msg, suite, 0, false);
}

void CFileOpsManager::setDiskStatus(short cpid, SuiteIDType suite, eDiskStatus status,
                                    CSuiteStatusIOCServices::eDiskStatusOpAction action) {
    CFrameMsg msg;
    msg.setTargetDID(CSuiteStatusIOCServices::suiteStateDID());
    msg.setOpAction(action);
    msg.setControlPointID(cpid);
    msg.setParamVal1(static_cast<short>(status));
    if (deliverMsg(msg, suite, 0, false) != kIOCSuccess)
        reportLine(kReportError,
                   "CFileOpsManager::setDiskStatus() failed to deliver msg to suite state.\n");
}

void CFileOpsManager::setRemAuxAssignDiskStatus(eDiskStatus status) {
    if (mpFrame)
        mpFrame->setRemAuxAssignDiskStatus(status);
}

void CFileOpsManager::setFileClassification(VFile v) {
    gFileOpsSystemInfo.setFileClassification(v == 0 ? CFileOpsSystemInfo::kUserFile
                                                    : CFileOpsSystemInfo::kNVFile);
}

void CFileOpsManager::setFamilyStatus(int family, short cpid, SuiteIDType suite, bool save,
                                      eDiskStatus status) {
    const FamilyReport& f = kFamilies[family];
    RequestCounts* counts = getRequestCounts(f.type, cpid);
    const unsigned queued = counts ? counts->queued : 0;
    const unsigned finished = counts ? counts->finished : 0;
    const unsigned short percent = finished < queued && queued != 0
                                       ? static_cast<unsigned short>(finished * 100 / queued)
                                       : 100;
    std::string text = f.prefix + setMemStatus(percent, save, status);
    if (finished < queued) {
        setDiskStatusMessage(cpid, suite, text, kNoTimeout);
        return;
    }
    if (counts && f.convertedNotice && counts->converted && !save) {
        text += "\nFile(s) Converted from Previous Version";
        counts->converted = false;
        for (SuiteIDType s : {kSuite1, kSuite2}) {
            CFrameMsg msg;
            msg.setTargetDID(CSuiteStatusIOCServices::suiteStateDID());
            msg.setOpAction(CSuiteStatusIOCServices::kSetCPIDStatusMessage);
            msg.setControlPointID(cpid);
            msg.setParamVal(text);
            msg.setParamVal2(kConvertedTextSeconds);
            deliverMsg(msg, s, 0, false);
        }
    }
    setDiskStatusMessage(cpid, suite, text, kEndTextSeconds);
    setDiskStatus(cpid, suite, status, f.action);
    if (counts && counts->incompatible && !save) {
        std::printf("[L3]%s%s\n", f.incompatibleText, counts->incompatibleNames.c_str());
        counts->incompatible = false;
        counts->incompatibleNames.clear();
    }
}

void CFileOpsManager::setEMemStatus(short cpid, SuiteIDType suite, bool save, eDiskStatus status) {
    setFamilyStatus(0, cpid, suite, save, status);
}

void CFileOpsManager::setEdpmStatus(short cpid, SuiteIDType suite, bool save, eDiskStatus status) {
    setFamilyStatus(1, cpid, suite, save, status);
}

void CFileOpsManager::setMacroStatus(short cpid, SuiteIDType suite, bool save, eDiskStatus status) {
    setFamilyStatus(2, cpid, suite, save, status);
}

void CFileOpsManager::setRMemStatus(short cpid, SuiteIDType suite, bool save, eDiskStatus status) {
    setFamilyStatus(3, cpid, suite, save, status);
}

void CFileOpsManager::setCMemStatus(short cpid, SuiteIDType suite, bool save, eDiskStatus status) {
    setFamilyStatus(4, cpid, suite, save, status);
}

void CFileOpsManager::setStatus(eDiskStatus status) {
    if (!mpCurrentJob)
        return;
    const CFileOpsJob& job = *mpCurrentJob;
    const TypeReport* report = reportOf(job.getFileType());
    if (report == nullptr)
        return;
    const short cpid = job.getCPID();
    const SuiteIDType suite = static_cast<SuiteIDType>(job.getSuite());
    const bool save = job.getAction() == CFileOpsJob::kSave;
    if (report->family >= 0) {
        // The user default register goes with the suite profile: its job
        // is no request of the panel's own.
        if ((job.getFileType() == kFileTypeEmem || job.getFileType() == kFileTypeEdpm) &&
            job.getRegister() == kUserDefaultRegister)
            return;
        if (RequestCounts* counts = getRequestCounts(job.getFileType(), cpid))
            ++counts->finished;
        setFamilyStatus(report->family, cpid, suite, save, status);
        return;
    }
    if (job.getFileType() == kFileTypeRemAuxAssign)
        setRemAuxAssignDiskStatus(status);
    else if (report->action != kNoAction)
        setDiskStatus(cpid, suite, status, static_cast<Action>(report->action));
    else
        return;
    std::string text = report->label;
    text += save ? "Save " : "Load ";
    text += status == kDiskExitedWithError ? "completed with error" : "Complete";
    setDiskStatusMessage(cpid, suite, text, kEndTextSeconds);
}

void CFileOpsManager::setStatusOnAbort(eFileTypes type, short cpid, SuiteIDType suite) {
    const TypeReport* report = reportOf(type);
    if (report == nullptr)
        return;
    // User transitions have a disk status too: the panel's "aborting" would
    // otherwise stay until the next request of that type.
    const bool hasStatus = (type >= kFileTypeSystemConfig && type <= kFileTypeExtDevEventList) ||
                           (type >= kFileTypeMacro && type <= kFileTypeSourceTable) ||
                           type == kFileTypeUserTransitions;
    if (hasStatus && report->action != kNoAction)
        setDiskStatus(cpid, suite, kDiskIdle, static_cast<Action>(report->action));
    if (RequestCounts* counts = getRequestCounts(type, cpid)) {
        counts->queued = 0;
        counts->finished = 0;
    }
    setDiskStatusMessage(cpid, suite, std::string(report->abortLabel) + "aborted sucessfully",
                         kEndTextSeconds);
}

void CFileOpsManager::flagRequestAsDoneWithError(short cpid, SuiteIDType suite,
                                                 const std::string& text) {
    const int type = mpUserRequest->getFileType();
    const TypeReport* report = reportOf(type);
    if (report && report->family >= 0 && type != kFileTypeMacro)
        setDiskStatus(cpid, suite, kDiskExitedWithError, static_cast<Action>(report->action));
    setDiskStatusMessage(cpid, suite, text, kNoTimeout);
}

void CFileOpsManager::reportRefusedRequest(short cpid, SuiteIDType suite, int type,
                                           const std::string& text) {
    const TypeReport* report = reportOf(type);
    if (report && report->action != kNoAction)
        setDiskStatus(cpid, suite, kDiskExitedWithError, static_cast<Action>(report->action));
    setDiskStatusMessage(cpid, suite, text, kNoTimeout);
}
