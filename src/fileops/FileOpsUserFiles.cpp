// The file jobs that one XML document and one owner do not cover: macro
// register files (tagged text, streamed by the suite's macro manager), the
// keyer source memory of every keyer in one user file, the user transitions
// of every M/E partition and the remote aux assignments of every panel.
#include <cstdio>
#include <fstream>
#include <string>

#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/FileOpsJob.h"
#include "fileops/FileOpsManager.h"
#include "fileops/SuiteStatusIOCServices.h"
#include "fileops/TaggedText.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/TextToNumber.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/FrameDimensions.h"
#include "ids/SuiteID.h"
#include "platform/FileSync.h"
#include "platform/Path.h"
#include "runtime/ReportLine.h"

namespace {

constexpr int kNumMEs = kNumSuiteMEs;
constexpr int kNumKeyers = kNumKeyersPerME;
constexpr int kNumPartitions = kNumPartitionsPerME;
// A zero-based index like every other M/E number here; keyerText shows it by name, not as "M/E5".
constexpr int kPgmPstME = 4;
// Texts of this kind stay on the disk status line until replaced.
constexpr long long kStatusSeconds = 10000000;

// Lower case, with no prefix and no padding: 0x1A0 becomes "1a0". A 32-bit value needs eight
// digits at most, which fits the buffer.
std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

// This is the ID the keyer save writes into a "MixEffects" section, and meIndexOf compares against
// it on load. Level, field and partition are fixed, so each M/E has exactly one ID in the file;
// changing them would make existing files unreadable.
uint32_t meDID(int me) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<eEMemLevel>(0),
                     static_cast<eFieldPresent>(0), static_cast<eMEPartitionType>(2))
        .getID();
}

uint32_t keyerDID(int me, int keyer) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<KeyerIDType>(keyer),
                     static_cast<eEMemLevel>(0))
        .getID();
}

uint32_t partitionDID(int me, int partition) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<eMEPartitionType>(partition),
                     static_cast<eEMemLevel>(0))
        .getID();
}

uint32_t remAuxPanelDID(int panel) {
    return CDeviceID(static_cast<eRemAuxPanelDevice>(panel)).getID();
}

// Both indexes count from zero and are shown from one: "Saving", 0, 2 gives "Saving M/E1 Key3",
// while M/E 4 gives "Saving Pgm/Pst Key3".
std::string keyerText(const char* verb, int me, int keyer) {
    if (me == kPgmPstME)
        return std::string(verb) + " Pgm/Pst Key" + std::to_string(keyer + 1);
    return std::string(verb) + " M/E" + std::to_string(me + 1) + " Key" + std::to_string(keyer + 1);
}

// The M/E index of a "MixEffects" section's ID; false for a text that names
// no M/E of the file.
bool meIndexOf(const std::string& id, int& me) {
    uint32_t value = 0;
    if (!hexStringToUInt32(id.c_str(), value))
        return false;
    const CDeviceID did(static_cast<unsigned long>(value));
    // The type is checked before decoding, because the fields read below have a meaning only for
    // an M/E ID.
    if (!did.isValid() || did.decodeType() != kDIDME)
        return false;
    eLogicalMEId logical;
    eEMemLevel level;
    eFieldPresent field;
    eMEPartitionType partition;
    did.decode(logical, level, field, partition);
    me = static_cast<int>(logical);
    // Comparing the whole value with meDID refuses an ID whose level, field or partition differs,
    // even if its M/E number is in range. The range test comes first, so meDID is given only known
    // indexes. On false, me may already have been overwritten, so callers must not use it.
    return me >= 0 && me < kNumMEs && value == meDID(me);
}

}  // namespace

// --- Hooks and helpers ---

void CFileOpsManager::showUserFileStatus(short cpid, int suite, const std::string& text) {
    CSuiteStatusIOCServices().setDiskStatusMessage(cpid, static_cast<SuiteIDType>(suite), text,
                                                   kStatusSeconds);
}

// When the system suite has no agent to ask, the system suite itself is the answer, so a caller
// gets a suite number either way.
int CFileOpsManager::suiteOfControlPoint(short cpid) {
    const CAgent* agent = CFeatureBase::getConstAgentPtr(kSystemSuite);
    return agent ? static_cast<int>(agent->getSuiteID(cpid)) : static_cast<int>(kSystemSuite);
}

// Keeps a copy, so the handlers do not depend on the caller's object. The copy is complete before
// the former job is released. The handlers hold a reference into mpCurrentJob while they run, so
// it must not be replaced during a job.
void CFileOpsManager::setCurrentJob(const CFileOpsJob& job) {
    mpCurrentJob = std::make_unique<CFileOpsJob>(job);
}

namespace {

// An open stream is closed first, since opening an fstream that is already open fails. After false
// the stream is closed, whether the path could not be mapped or the open itself failed.
bool openMapped(const std::string& path, std::fstream& stream, std::ios::openmode mode) {
    if (stream.is_open())
        stream.close();
    stream.clear();
    std::string host;
    if (!plat::mapPath(path, &host))
        return false;
    stream.open(host, mode);
    if (stream.is_open() && stream.good())
        return true;
    stream.close();
    return false;
}

} // namespace

bool CFileOpsManager::openFileForLoad(const std::string& path, std::fstream& stream) {
    return openMapped(path, stream, std::ios::in | std::ios::binary);
}

// Truncation empties an existing file as soon as it is opened. A caller that must keep the old
// content until the new one is complete has to open another name, as processMacroSave does.
bool CFileOpsManager::openFileForSave(const std::string& path, std::fstream& stream, bool) {
    return openMapped(path, stream, std::ios::out | std::ios::trunc | std::ios::binary);
}

// The written document of a user or NV job: an NV file is flushed and only
// then takes the committed copy's place.
bool CFileOpsManager::writeUserFileDocument(FileHeaderInfoXML& header, const CFileOpsJob& job) {
    // An unchanged NV document counts as saved: nothing is written, flushed or renamed.
    if (isNVFileUnchanged(header, job))
        return true;
    if (!header.writeFile(job.getPath()))
        return false;
    // A user file is finished once it is written; the flush and the rename that follow apply to NV
    // files only.
    if (job.isUserFile())
        return true;
    const uint32_t err = plat::syncFile(job.getPath());
    if (err != plat::kErrorSuccess) {
        reportLine(kReportError, "Error CFileOpsManager could not flush %s, error %u\n",
                   job.getPath().c_str(), err);
        return false;
    }
    return renameNVFile(static_cast<VFile>(job.getVFile()));
}

// Judges a header the caller has already built from the path; nothing is opened here. The empty
// root is tested first, because a file that could not be read has no type worth comparing, and
// each failure gets its own message. The routine and type names serve only those messages.
bool CFileOpsManager::openUserFileDocument(FileHeaderInfoXML& header, const std::string& path,
                                           eFileTypes type, const char* routine,
                                           const char* typeName) {
    if (header.getRootNode().isEmpty()) {
        reportLine(kReportError, "ERROR CFileOpsManager::%s() failed to open file %s\n", routine,
                   path.c_str());
        return false;
    }
    if (header.getFileType() != type) {
        reportLine(kReportError, "ERROR CFileOpsManager::%s() file not %s. filename %s\n", routine,
                   typeName, path.c_str());
        return false;
    }
    return true;
}

// --- Macros ---

bool CFileOpsManager::processMacroSave() {
    if (!mpCurrentJob)
        return false;
    const CFileOpsJob& job = *mpCurrentJob;
    const std::string& path = job.getPath();
    // Written beside the file and renamed over it once the macro is whole,
    // so a failed save leaves the previous file.
    const std::string temp = path + "t";
    std::fstream stream;
    if (!openFileForSave(temp, stream, true)) {
        std::printf("CFileOpsManager::processMacroSave could not open file to save %s\n",
                    path.c_str());
        return false;
    }
    const eFileTypes type = job.getFileType();
    // The header goes in ahead of the macro data because processMacroLoad reads it back before it
    // hands the stream on.
    static_cast<std::ostream&>(stream)
        << FileHeaderInfo(type, gFileTypes.getFileDescription(type), 1);

    CFrameMsg msg;
    msg.setOperationType(job.isUserFile() ? kIOCOpTypeUserSave : kIOCOpTypeNVSave);
    msg.setSenderDID(getDevice());
    msg.setTargetDID(CDeviceID(static_cast<unsigned long>(job.getDeviceID())));
    msg.setParamVal1(static_cast<long>(job.getRegister()));
    // This parameter doubles as a reply: it starts as false, and a target that finds the register
    // empty can set it, which is looked at below when the operation did not succeed.
    msg.setParamVal2(false);
    msg.setTargetWBDIDexplicit(true);
    // The target writes straight into this local stream through the pointer, so the delivery has
    // to be over before the stream is closed.
    msg.setFileStreamOperator(&stream);
    // If the header could not be written, no message is sent. The result is then set to
    // kIOCSuccess only to steer the failure into the data streaming branch below, since no IOC
    // error took place.
    const int result = stream.good() ? deliverMsg(msg, job.getSuite(), 0, false) : kIOCSuccess;
    // The state is taken before the close and tested again after it, because closing flushes the
    // remaining buffer and can fail on its own, for instance on a full disk.
    const bool written = stream.good();
    stream.close();

    bool ok = false;
    // Four things must hold before the previous file is replaced: the message arrived, the target
    // reported success, the writes went through and the close did too.
    if (result == kIOCSuccess && msg.isOperationSuccess() && written && !stream.fail()) {
        // The order matters: the data is flushed before the move, so the final name does not come
        // to stand for content that is not yet on disk, and the directory is synced after it to
        // make the new name last.
        uint32_t err = plat::syncFile(temp);
        if (err == plat::kErrorSuccess)
            err = plat::moveFile(temp, path);
        if (err == plat::kErrorSuccess) {
            plat::syncParentDirectory(path);
            ok = true;
        } else {
            reportLine(kReportError,
                       "Error CFileOpsManager::processMacroSave could not write %s, error %u\n",
                       path.c_str(), err);
        }
    } else if (result == kIOCSuccess) {
        // A delivered message without success has two meanings. If the target set the second
        // parameter, the register is empty, and the save succeeds by removing any file left from
        // earlier. Otherwise the data did not get through, and the old file stays.
        bool empty = false;
        if (!msg.isOperationSuccess())
            msg.getParamVal2(empty);
        if (empty) {
            // An empty register has no file.
            if (fileExists(path))
                plat::deleteFile(path);
            ok = true;
        } else {
            reportLine(
                kReportError,
                "Error CFileOpsManager::processMacroSave data streaming error, DeviceID = %x\n",
                static_cast<unsigned>(job.getDeviceID()));
        }
    } else {
        reportLine(kReportError,
                   "Error CFileOpsManager::processMacroSave IOC error = %d; targetDID = %x\n",
                   result, static_cast<unsigned>(job.getDeviceID()));
    }
    // Reached by success and failure alike: after a failure it removes the partial file, and after
    // a completed move there is nothing left under this name.
    plat::deleteFile(temp);
    return ok;
}

bool CFileOpsManager::processMacroLoad() {
    if (!mpCurrentJob)
        return false;
    const CFileOpsJob& job = *mpCurrentJob;
    const std::string& path = job.getPath();
    std::fstream stream;
    if (!openFileForLoad(path, stream)) {
        std::printf("CFileOpsManager::processMacroLoad could not open file to load %s\n",
                    path.c_str());
        return false;
    }
    FileHeaderInfo header;
    static_cast<std::istream&>(stream) >> header;
    if (stream.fail()) {
        reportLine(kReportError, "Error: File Load failed, Invalid File type, at path =%s\n",
                   path.c_str());
        return false;
    }
    // Both header checks come before the message is built, so a refused file reaches no macro
    // register.
    if (!checkMacroFileCompatibility(header))
        return false;

    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeUserLoad);
    msg.setSenderDID(getDevice());
    msg.setTargetDID(CDeviceID(static_cast<unsigned long>(job.getDeviceID())));
    msg.setParamVal1(static_cast<long>(job.getRegister()));
    msg.setTargetWBDIDexplicit(true);
    // The stream now stands just behind the header, so the target starts reading at the macro
    // data.
    msg.setFileStreamOperator(&stream);
    const int result = deliverMsg(msg, job.getSuite(), 0, false);
    stream.close();
    if (result == kIOCSuccess && msg.isOperationSuccess())
        return true;
    if (result == kIOCSuccess)
        reportLine(kReportError,
                   "Error CFileOpsManager::processMacroLoad data streaming error, path = %s\n",
                   path.c_str());
    else
        reportLine(kReportError,
                   "Error CFileOpsManager::processMacroLoad IOC error = %d; path = %s\n", result,
                   path.c_str());
    return false;
}

// --- Keyer source memory ---

bool CFileOpsManager::processKeyerSourceMemUserSave() {
    if (!mpCurrentJob)
        return false;
    const CFileOpsJob& job = *mpCurrentJob;
    FileHeaderInfoXML header(kFileTypeKeyerSrcMem, *mpDoc, true);
    XMLNode& root = header.getRootNode();
    if (root.isEmpty()) {
        std::printf(
            "CFileOpsManager::processKeyerSourceMemUserSave could not create XML document\n");
        return false;
    }
    const short cpid = job.getCPID();
    // A job without a control point carries -1 and is delivered to suite 3, for which the last
    // argument of deliverMsg below is true. Otherwise the control point decides the suite.
    const int suite = cpid == -1 ? 3 : suiteOfControlPoint(cpid);
    // One message serves all keyers; the target, the node and the success flag are set again for
    // each of them.
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeUserSave);
    msg.setSenderDID(getDevice());
    msg.setControlPointID(cpid);
    for (int me = 0; me < kNumMEs; ++me) {
        if (!CDeviceID(static_cast<unsigned long>(meDID(me))).isValid())
            continue;
        // The section is first described, then streamed into its parent, and only after that does
        // its node tell whether it was created. The keyer sections below follow the same steps.
        SectionHeaderXML meSection(root, "MixEffects", hex(meDID(me)));
        root << meSection;
        if (meSection.getNode().isEmpty()) {
            std::printf(
                "CFileOpsManager::processKeyerSourceMemUserSave cannot create M/E node %d'.\n", me);
            continue;
        }
        for (int k = 0; k < kNumKeyers; ++k) {
            // Sections are numbered from one, so k = 0 is written as "Keyer" 1. The load builds
            // the same text to find them again.
            SectionHeaderXML keyer(meSection.getNode(), "Keyer", std::to_string(k + 1));
            meSection.getNode() << keyer;
            const uint32_t target = keyerDID(me, k);
            if (keyer.getNode().isEmpty()) {
                reportLine(
                    kReportError,
                    "ERROR saving keyer src memory, cannot create keyer node. DeviceID = %x\n",
                    static_cast<unsigned>(target));
                return false;
            }
            msg.setTargetDID(CDeviceID(static_cast<unsigned long>(target)));
            // The node belongs to the section object of this pass, so the pointer must be renewed
            // for every keyer and not used after the pass ends.
            msg.setXmlNode(&keyer.getNode());
            // Cleared for every keyer, as success left over from the previous one would hide a
            // target that did not do its part.
            msg.setOperationSuccess(false);
            showUserFileStatus(cpid, job.getSuite(), keyerText("Saving", me, k));
            const int result = deliverMsg(msg, suite, 0, suite == 3);
            // An unresolved target drops the whole M/E, including keyer sections already added to
            // it, and the save goes on with the next M/E. The other failures return before
            // anything is written, so the file on disk stays as it was.
            if (result == kIOCTargetNotResolved) {
                reportLine(kReportError,
                           "ERROR saving keyer src memory, cannot resolve target M/E '%d'.\n", me);
                // The file holds the M/Es there are.
                mpDoc->removeNode(meSection.getNode());
                break;
            }
            if (result != kIOCSuccess) {
                reportLine(kReportError,
                           "ERROR saving keyer src memory, IOC error = '%d', DeviceID = %x\n",
                           result, static_cast<unsigned>(target));
                return false;
            }
            if (!msg.isOperationSuccess()) {
                reportLine(kReportError,
                           "ERROR saving keyer src memory, data streaming error. DeviceID = %x\n",
                           static_cast<unsigned>(target));
                return false;
            }
        }
    }
    showUserFileStatus(cpid, job.getSuite(), "Writing Source Memory File to Disk");
    return writeUserFileDocument(header, job);
}

bool CFileOpsManager::processKeyerSourceMemUserLoad() {
    if (!mpCurrentJob)
        return false;
    const CFileOpsJob& job = *mpCurrentJob;
    const std::string& path = job.getPath();
    const short cpid = job.getCPID();
    showUserFileStatus(cpid, job.getSuite(), "Validating Source Memory File");
    FileHeaderInfoXML header(path.c_str(), *mpDoc, true);
    XMLNode& root = header.getRootNode();
    // Another file's keyer sections are not source memories.
    if (!openUserFileDocument(header, path, kFileTypeKeyerSrcMem, "processKeyerSourceMemUserLoad",
                              "kFileTypeKeyerSrcMem"))
        return false;
    const int suite = cpid == -1 ? 3 : suiteOfControlPoint(cpid);
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeUserLoad);
    msg.setSenderDID(getDevice());
    msg.setControlPointID(cpid);

    XMLNodeList mes(*mpDoc);
    // A file of the right type without any M/E section is a successful load that changes nothing.
    if (!root.getNodeList(mes, "MixEffects") || mes.count() == 0)
        return true;
    bool ok = true;
    for (unsigned long i = 0; i < mes.count(); ++i) {
        XMLNode meNode(*mpDoc);
        std::string id;
        // A section without a usable ID is skipped silently. One whose ID names no M/E is reported
        // below and fails the load in the end, though the remaining sections are still delivered.
        if (!mes.getItem(meNode, i) || meNode.isEmpty() || !meNode.getAttribute("ID", id) ||
            id.empty())
            continue;
        int me = 0;
        if (!meIndexOf(id, me)) {
            reportLine(kReportError, "ERROR loading keyer src memory, no M/E \"%s\" in %s\n",
                       id.c_str(), path.c_str());
            ok = false;
            continue;
        }
        for (int k = 0; k < kNumKeyers; ++k) {
            SectionHeaderXML keyer(meNode, "Keyer", std::to_string(k + 1));
            // Looks the section up by the number the save gave it: k = 2 reads "Keyer" 3. The
            // message is sent whatever the lookup found, and the target's answer decides.
            meNode >> keyer;
            const uint32_t target = keyerDID(me, k);
            msg.setTargetDID(CDeviceID(static_cast<unsigned long>(target)));
            msg.setXmlNode(&keyer.getNode());
            msg.setOperationSuccess(false);
            showUserFileStatus(cpid, job.getSuite(), keyerText("Loading", me, k));
            const int result = deliverMsg(msg, suite, 0, suite == 3);
            // Skips the rest of this M/E without clearing ok, so a file that covers more M/Es than
            // can be resolved does not fail for that reason alone.
            if (result == kIOCTargetNotResolved) {
                reportLine(kReportError,
                           "ERROR loading keyer src memory, cannot resolve target M/E '%d'\n", me);
                break;
            }
            // Any other delivery error ends the load at once. Keyers served before it keep what
            // they took; nothing is rolled back here.
            if (result != kIOCSuccess) {
                reportLine(kReportError,
                           "ERROR loading keyer src memory, IOC error = '%d', DeviceID = %x\n",
                           result, static_cast<unsigned>(target));
                return false;
            }
            // A keyer that could not take its section is a failed load, even
            // when the others took theirs.
            if (!msg.isOperationSuccess()) {
                reportLine(kReportError,
                           "ERROR loading keyer src memory, data streaming error. DeviceID = %x\n",
                           static_cast<unsigned>(target));
                ok = false;
            }
        }
    }
    return ok;
}

// --- User transitions ---

bool CFileOpsManager::saveUserTransitions() {
    if (!mpCurrentJob)
        return false;
    const CFileOpsJob& job = *mpCurrentJob;
    FileHeaderInfoXML header(kFileTypeUserTransitions, *mpDoc, true);
    XMLNode& root = header.getRootNode();
    if (root.isEmpty())
        return false;
    CFrameMsg msg;
    // The non-volatile save lets the partitions clear their change flags.
    msg.setOperationType(job.isUserFile() ? kIOCOpTypeUserSave : kIOCOpTypeNVSave);
    msg.setSenderDID(getDevice());
    // All partitions get the same root and add to one document, unlike the keyer save, which hands
    // each target a section of its own.
    msg.setXmlNode(&root);
    msg.setControlPointID(job.getCPID());
    for (int me = 0; me < kNumMEs; ++me) {
        for (int p = 0; p < kNumPartitions; ++p) {
            const uint32_t target = partitionDID(me, p);
            msg.setTargetDID(CDeviceID(static_cast<unsigned long>(target)));
            msg.setOperationSuccess(false);
            const int result = deliverMsg(msg, job.getSuite(), 0, false);
            // Only a message that arrived and was not carried out ends the save, and it does so
            // before the file is touched. A delivery error, such as a target that is not resolved,
            // is passed over and the next partition is asked.
            if (result == kIOCSuccess && !msg.isOperationSuccess()) {
                reportLine(
                    kReportError,
                    "ERROR CFileOpsManager::saveUserTransitions() failed operation DID = %x\n",
                    static_cast<unsigned>(target));
                return false;
            }
        }
    }
    if (!writeUserFileDocument(header, job))
        return false;
    std::printf("User Transitions save ended\n");
    return true;
}

bool CFileOpsManager::loadUserTransitions() {
    if (!mpCurrentJob)
        return false;
    const CFileOpsJob& job = *mpCurrentJob;
    const std::string& path = job.getPath();
    std::printf("User Transitions load started\n");
    FileHeaderInfoXML header(path.c_str(), *mpDoc, true);
    XMLNode& root = header.getRootNode();
    if (!openUserFileDocument(header, path, kFileTypeUserTransitions, "loadUserTransitions",
                              "kFiletypeUserTransitions"))
        return false;
    CFrameMsg msg;
    msg.setOperationType(job.isUserFile() ? kIOCOpTypeUserLoad : kIOCOpTypeNVLoad);
    msg.setSenderDID(getDevice());
    msg.setXmlNode(&root);
    msg.setControlPointID(job.getCPID());
    bool ok = true;
    for (int me = 0; me < kNumMEs; ++me) {
        for (int p = 0; p < kNumPartitions; ++p) {
            msg.setTargetDID(CDeviceID(static_cast<unsigned long>(partitionDID(me, p))));
            // Without this reset, the success of one partition would be taken for that of the
            // next.
            msg.setOperationSuccess(false);
            const int result = deliverMsg(msg, job.getSuite(), 0, false);
            // The other partitions still take theirs; the load reports it.
            if (result == kIOCSuccess && !msg.isOperationSuccess()) {
                reportLine(kReportError,
                           "ERROR CFileOpsManager::loadUserTransitions() failed path = %s\n",
                           path.c_str());
                ok = false;
            }
        }
    }
    return ok;
}

bool CFileOpsManager::testNVDirtyUserTransitions() {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
    msg.setSenderDID(getDevice());
    int result = kIOCTargetNotResolved;
    bool dirty = false;
    for (int suite = 0; suite < 2; ++suite) {
        for (int me = 0; me < kNumMEs; ++me) {
            for (int p = 0; p < kNumPartitions; ++p) {
                msg.setTargetDID(CDeviceID(static_cast<unsigned long>(partitionDID(me, p))));
                // Reset before each query, so that a change reported by one partition is not read
                // again as the answer of the next.
                msg.setParamVal1(false);
                result = deliverMsg(msg, suite, 0, false);
                bool changed = false;
                // The flag is only ever set in the loops, so one changed partition in either suite
                // is enough and later unchanged ones cannot undo it.
                if (result == kIOCSuccess && msg.getParamVal(changed) && changed)
                    dirty = true;
            }
        }
    }
    // Marked once after all queries, however many partitions changed, since they share one file.
    if (dirty)
        setDirtyFile(kUserTransitionsVFile);
    return result == kIOCSuccess;
}

// --- Remote aux assignments ---

// A load names its panel explicitly as the target.
bool CFileOpsManager::streamRemAuxPanel(int panel, bool load, bool userFile, XMLNode& root) {
    CFrameMsg msg;
    if (load)
        msg.setOperationType(userFile ? kIOCOpTypeUserLoad : kIOCOpTypeNVLoad);
    else
        msg.setOperationType(userFile ? kIOCOpTypeUserSave : kIOCOpTypeNVSave);
    msg.setSenderDID(getDevice());
    msg.setTargetDID(CDeviceID(static_cast<unsigned long>(remAuxPanelDID(panel))));
    msg.setTargetWBDIDexplicit(load);
    msg.setControlPointID(kRemAuxControlPoint);
    msg.setXmlNode(&root);
    msg.setOperationSuccess(false);
    // Panels are reached through suite 3 with true as the last argument, the same pair the keyer
    // jobs use when they have no control point.
    const int result = deliverMsg(msg, 3, 0, true);
    // False means that the message arrived and the panel did not report success. A panel that
    // could not be reached gives true, so kIOCTargetNotResolved does not stop a save or fail a
    // load.
    return result != kIOCSuccess || msg.isOperationSuccess();
}

bool CFileOpsManager::streamDataForSaveForRemAux() {
    if (!mpCurrentJob)
        return false;
    const CFileOpsJob& job = *mpCurrentJob;
    FileHeaderInfoXML header(job.getFileType(), *mpDoc, true);
    XMLNode& root = header.getRootNode();
    if (root.isEmpty())
        return false;
    for (int panel = 0; panel < kNumRemAuxPanels; ++panel) {
        // The first panel that fails ends the save before the document is written, so an
        // incomplete set of assignments does not replace the file.
        if (!streamRemAuxPanel(panel, false, job.isUserFile(), root)) {
            reportLine(
                kReportError,
                "Error CFileOpsManager::streamDataForSaveForRemAux data streaming error, DeviceID "
                "= "
                "%x path: %s\n",
                static_cast<unsigned>(remAuxPanelDID(panel)), job.getPath().c_str());
            return false;
        }
    }
    return writeUserFileDocument(header, job);
}

bool CFileOpsManager::streamDataForLoadForRemAux() {
    if (!mpCurrentJob)
        return false;
    const CFileOpsJob& job = *mpCurrentJob;
    const std::string& path = job.getPath();
    FileHeaderInfoXML header(path.c_str(), *mpDoc, true);
    XMLNode& root = header.getRootNode();
    if (!openUserFileDocument(header, path, kFiletypeRemoteAuxAssign, "streamDataForLoadForRemAux",
                              "kFiletypeRemoteAuxAssign")) {
        // Corrupt only when it is there to be read and does not parse.
        if (root.isEmpty()) {
            std::string text;
            // The text is discarded; only whether the read works counts. A file that cannot be
            // read sets the flag to false, and one that parsed but has another type leaves the
            // flag as it was.
            mLoadParseFailed = plat::readWholeFile(path, &text);
        }
        return false;
    }
    bool ok = true;
    for (int panel = 0; panel < kNumRemAuxPanels; ++panel) {
        // Unlike the save, a failure here does not end the loop: the remaining panels still get
        // their assignments, and the result reports that one of them failed.
        if (!streamRemAuxPanel(panel, true, job.isUserFile(), root)) {
            reportLine(
                kReportError,
                "Error CFileOpsManager::streamDataForLoadForRemAux data streaming error, path = "
                "%s\n",
                path.c_str());
            ok = false;
        }
    }
    return ok;
}
