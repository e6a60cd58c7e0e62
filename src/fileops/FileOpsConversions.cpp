// Files written by another system or by an older version: the panel that
// asked for them is warned, and E-MEM, eDPM and system configuration
// documents are rewritten in memory before their owners read them. Runs on
// the FileOps task while it holds the job.
#include <string>

#include "core/Agent.h"
#include "core/FeatureBase.h"
#include "fileops/FileOpsJob.h"
#include "fileops/FileOpsManager.h"
#include "fileops/RegisterFileConversion.h"
#include "fileops/TaggedText.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "runtime/ReportLine.h"

namespace {

constexpr long long kCompatibilitySeconds = 30000000;
constexpr uint16_t kSkipAcquireResources = 0x800;
constexpr const char* kIncompatibleTail =
    " are being loaded. There may be incompatibilities. Check log for file list.";

// The warning of each file type from another system: the family types
// name their registers and keep a list, the others show one text.
struct CompatibilityText {
    eFileTypes type;
    const char* text;
    bool listed;
};
constexpr CompatibilityText kCompatibilityTexts[] = {
    {kFileTypeEmem, " EMEMs", true},
    {kFileTypeRmem, " RMEMs", true},
    {kFileTypeCueMem, " Cues", true},
    {kFileTypeEdpm, " EDPMs", true},
    {kFileTypeSuiteProfile, " Suite Profile is being loaded. There may be incompatibilities.",
     false},
    {kFileTypePanelProfile, " Panel Preference is being loaded. There may be incompatibilities.",
     false},
    {kFileTypeExtDevEventList, " file is being loaded. There may be incompatibilities.", false},
    {kFileTypeCacheMgr, " file is being loaded. There may be incompatibilities.", false},
    {kFileTypeSourceRules, " Source Rules is being loaded. There may be incompatibilities.", false},
    {kFileTypeSourceTable, " Source Tables is being loaded. There may be incompatibilities.",
     false},
};

}  // namespace

void CFileOpsManager::showCompatibilityStatus(short cpid, int suite, const std::string& text) {
    if (const CAgent* agent = CFeatureBase::getConstAgentPtr(kSystemSuite))
        agent->setStatusMessage(cpid, static_cast<SuiteIDType>(suite), text, kCompatibilitySeconds);
}

// The warning goes to the console and the log as well: the panel's status
// line is soon taken by the load's own texts.
void CFileOpsManager::warnCompatibility(short cpid, int suite, const std::string& text) {
    reportLine(kReportWarning, "%s\n", text.c_str());
    showCompatibilityStatus(cpid, suite, text);
}

bool CFileOpsManager::fileIsFromADifferentSystem(int fileSystemType) {
    return fileSystemType != kFileSystemVorquilla;
}

bool CFileOpsManager::checkFileCompatibility(int fileSystemType, unsigned short majorVersion) {
    if (!mpCurrentJob)
        return true;
    CFileOpsJob& job = *mpCurrentJob;
    const bool foreign = fileIsFromADifferentSystem(fileSystemType);
    const std::string prefix = foreign ? "Vantrel" : "";
    const eFileTypes type = job.getFileType();
    const short cpid = job.getCPID();
    const int suite = job.getSuite();
    if (type == kFileTypeSystemConfig) {
        if (fileSystemType != kFileSystemVantrel)
            return true;
        CFileOpsFlags flags(job.getFlags());
        if (majorVersion > 4) {
            warnCompatibility(
                cpid, suite,
                prefix + " config file is being loaded. There may be incompatibilities.");
        } else {
            warnCompatibility(cpid, suite,
                              "Vantrel/Dusmoor Acquire Resources is not compatible with V-Frame.");
            flags.setFlags(flags.getFlags() | kSkipAcquireResources);
        }
        job.setFlags(flags.getFlags());
        return true;
    }
    if (!foreign)
        return true;
    for (const CompatibilityText& c : kCompatibilityTexts) {
        if (c.type != type)
            continue;
        if (!c.listed) {
            warnCompatibility(cpid, suite, prefix + c.text);
            return true;
        }
        RequestCounts* counts = getRequestCounts(type, cpid);
        const std::string reg = std::to_string(job.getRegister());
        if (counts == nullptr) {
            warnCompatibility(cpid, suite, prefix + c.text + kIncompatibleTail);
        } else if (!counts->incompatible) {
            counts->incompatible = true;
            counts->incompatibleNames = reg;
            warnCompatibility(cpid, suite, prefix + c.text + kIncompatibleTail);
        } else {
            counts->incompatibleNames += "," + reg;
        }
        return true;
    }
    return true;
}

bool CFileOpsManager::checkMacroFileCompatibility(const FileHeaderInfo& header) {
    if (header.mSystemName.str() == FileHeaderInfo::mpSystemName)
        return true;
    const CFileOpsJob* job = mpCurrentJob.get();
    const std::string text = header.mSystemName.str() + " Macros" + kIncompatibleTail;
    if (job == nullptr) {
        reportLine(kReportWarning, "%s\n", text.c_str());
        return true;
    }
    RequestCounts* counts = getRequestCounts(kFileTypeMacro, job->getCPID());
    const std::string reg = std::to_string(job->getRegister());
    if (counts != nullptr && counts->incompatible) {
        counts->incompatibleNames += "," + reg;
        return true;
    }
    if (counts != nullptr) {
        counts->incompatible = true;
        counts->incompatibleNames = reg;
    }
    warnCompatibility(job->getCPID(), job->getSuite(), text);
    return true;
}

void CFileOpsManager::convertLoadedFile(XMLNode& root) {
    if (!mpCurrentJob)
        return;
    const CFileOpsJob& job = *mpCurrentJob;
    const int system = root.getSystemType();
    const unsigned short major = root.getMajorVersion();
    checkFileCompatibility(system, major);
    const eFileTypes type = job.getFileType();
    CRegisterFileConversion convert(*mpDoc, type);
    // Converted files are told at the end of the start-up, or at the end of
    // the panel's request.
    const auto mark = [&] {
        RequestCounts* counts = getRequestCounts(type, job.getCPID());
        if (!isBootLoadDone())
            mConvertedFiles = true;
        else if (counts != nullptr)
            counts->converted = true;
    };
    const auto versionFound = [&](const char* kind) {
        reportLine(kReportInformation, " * Version %u %s found\n", major, kind);
        mark();
    };
    if (type == kFileTypeEmem) {
        if (system == kFileSystemVantrel) {
            if (major <= 2) {
                versionFound("E-MEM");
                convert.fixKeyPriority(major);
                convert.doEmemFileConversion(major);
            }
            convert.doEmemDualWipeConversion();
            convert.doEmemImageStoreConversion();
            convert.doEmemRemoveErrantKeyStoreSetting();
        } else if (system == kFileSystemVorquilla && major <= 5) {
            convert.doEmemImageStoreVorquillaConversion();
        }
    } else if (type == kFileTypeEdpm && system == kFileSystemVantrel) {
        if (major <= 2) {
            versionFound("eDPM");
            convert.fixKeyPriority(major);
            convert.doEdpmFileConversion(major);
        }
        convert.doEmemDualWipeConversion();
        convert.doEdpmPgmOutConversion();
        convert.doEmemImageStoreConversion();
        convert.doEmemRemoveErrantKeyStoreSetting();
    } else if (type == kFileTypeSystemConfig &&
               (job.isUserFile() || job.getVFile() == kSysConfigVFile) &&
               system == kFileSystemVorquilla && major <= 5 && root.getMinorVersion() == 0) {
        convert.doVorquilla5_0MEAcquitionConversion();
    }
}
