/*
 * Works out which system and version wrote a file from its root namespace, and moves device
 * identifiers to another M/E or keyer. A namespace text is split into a system name and a version
 * text, and the version into three numbers and a suffix; the getters parse again as long as no
 * parse has succeeded. Identifiers are 32 bits with their kind on top, and a table sorts the kinds
 * into groups that decide which bit fields are replaced. The retask type and the targets have to
 * be set before identifiers are moved.
 */
#include "fileops/xml/RegisterParamsSystemInfo.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "ids/DeviceID.h"
#include "ids/FrameDimensions.h"
#include "ids/KfCellID.h"
#include "runtime/ReportLine.h"

// ---- CBuildVersion

bool CBuildVersion::setVersionStr(const std::string& text) {
    mVersionStr = text;
    return parse();
}

// Splits at the first two dots: "12.4.7rc2" gives 12, 4, 7 and the suffix "rc2", while "12.4."
// gives patch 0. With no second dot the result is false although the major number is already
// stored, so "12.4" leaves major 12 and minor 0 in a fresh object.
bool CBuildVersion::parse() {
    const size_t dot1 = mVersionStr.find('.');
    if (dot1 == std::string::npos) {
        mParsed = false;
        return false;
    }
    mMajor = static_cast<unsigned short>(std::atoi(mVersionStr.substr(0, dot1).c_str()));
    const size_t dot2 = mVersionStr.find('.', dot1 + 1);
    if (dot2 == std::string::npos) {
        return false;
    }
    mMinor = static_cast<unsigned short>(
        std::atoi(mVersionStr.substr(dot1 + 1, dot2 - dot1 - 1).c_str()));
    const std::string rest = mVersionStr.substr(dot2 + 1);
    if (!rest.empty()) {
        size_t digits = 0;
        // The patch number ends at the first character that is no digit, and the rest is the
        // suffix. The cast is needed because isdigit is undefined for negative values.
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) {
            ++digits;
        }
        mPatch = static_cast<unsigned short>(std::atoi(rest.substr(0, digits).c_str()));
        if (digits < rest.size()) {
            mSuffix = rest.substr(digits);
        }
    }
    mParsed = true;
    return true;
}

unsigned short CBuildVersion::getMajorVersion() {
    if (!mParsed) {
        parse();
    }
    return mMajor;
}

unsigned short CBuildVersion::getMinorVersion() {
    if (!mParsed) {
        parse();
    }
    return mMinor;
}

unsigned short CBuildVersion::getPatchVersion() {
    if (!mParsed) {
        parse();
    }
    return mPatch;
}

const std::string& CBuildVersion::getVersionSuffix() {
    if (!mParsed) {
        parse();
    }
    return mSuffix;
}

// ---- CFileNamespace

const char* const CFileNamespace::mpNamespacePrefix = "urn:vframe-settings:";
const char* const CFileNamespace::mpVersionMarker = ":nv:V";

bool CFileNamespace::setNamespace(const std::string& text) {
    // One document reads file after file: what the last one's namespace said
    // must not stand for a file whose namespace says nothing.
    mNamespace = text;
    mParsed = false;
    // CBuildVersion::parse overwrites only the parts it finds, so a fresh object is needed to keep
    // an earlier file's suffix from showing up with a version that has none.
    mVersion = CBuildVersion();
    mSystemType = kFileSystemUnknown;
    const bool ok = parse();
    if (!ok) {
        reportLine(kReportError, "ERROR: failed File Version Parse:%u.%u.%u%s\n",
                   mVersion.getMajorVersion(), mVersion.getMinorVersion(),
                   mVersion.getPatchVersion(), mVersion.getVersionSuffix().c_str());
    }
    return ok;
}

bool CFileNamespace::parse() {
    const std::string prefix = mpNamespacePrefix;
    // The text "urn:vframe-settings:VORQUILLA:nv:V2.5.1" gives the name "VORQUILLA" and the
    // version text "2.5.1". Both marks must be there and the prefix must end by the time the
    // marker begins, or the length passed to substr below would wrap round.
    const size_t marker = mNamespace.find(mpVersionMarker);
    const size_t start = mNamespace.find(prefix);
    if (marker == std::string::npos || start == std::string::npos ||
        start + prefix.size() > marker) {
        return mParsed;
    }
    const size_t nameStart = start + prefix.size();
    // The system type is set before the version is tried, so it stays known when the version text
    // turns out to be unusable.
    setSystemType(mNamespace.substr(nameStart, marker - nameStart));
    mParsed =
        mVersion.setVersionStr(mNamespace.substr(marker + std::string(mpVersionMarker).size()));
    return mParsed;
}

void CFileNamespace::setSystemType(const std::string& systemName) {
    if (systemName == "VORQUILLA") {
        mSystemType = kFileSystemVorquilla;
    } else if (systemName == "VANTREL") {
        mSystemType = kFileSystemVantrel;
    } else {
        mSystemType = kFileSystemUnknown;
    }
}

std::string CFileNamespace::getVersionStr() {
    if (!mParsed) {
        parse();
    }
    return mVersion.getVersionStr();
}

unsigned short CFileNamespace::getMajorVersion() {
    if (!mParsed) {
        parse();
    }
    return mVersion.getMajorVersion();
}

unsigned short CFileNamespace::getMinorVersion() {
    if (!mParsed) {
        parse();
    }
    return mVersion.getMinorVersion();
}

unsigned short CFileNamespace::getPatchVersion() {
    if (!mParsed) {
        parse();
    }
    return mVersion.getPatchVersion();
}

std::string CFileNamespace::getVersionSuffix() {
    if (!mParsed) {
        parse();
    }
    return mVersion.getVersionSuffix();
}

fileSystemType CFileNamespace::getSystemType() {
    if (!mParsed) {
        parse();
    }
    return mSystemType;
}

// ---- CRegisterParamsSystemInfo

CRegisterParamsSystemInfo::CRegisterParamsSystemInfo()
    : mpRegisterNumber(new CKfCellID()),
      mUseCWB(false),
      mRetaskType(kRetaskNone),
      mTimelineCopy(false),
      mTargetME(static_cast<eLogicalMEId>(5)),
      mTargetKeyer(static_cast<KeyerIDType>(6)) {}

CRegisterParamsSystemInfo::~CRegisterParamsSystemInfo() {
    delete mpRegisterNumber;
}

void CRegisterParamsSystemInfo::setRegisterNumber(const CKfCellID& cell) {
    *mpRegisterNumber = cell;
}

void CRegisterParamsSystemInfo::setKeyframe(unsigned char keyframe) {
    // File keyframe 1 becomes cell keyframe 0, and 5 becomes 4. A 0 is held at 0; without the test
    // the subtraction would wrap to 255.
    mpRegisterNumber->setKfNumber(keyframe > 0 ? static_cast<uint8_t>(keyframe - 1) : 0);
}

bool CRegisterParamsSystemInfo::isFirstKeyframe() const {
    return mpRegisterNumber->getKfNumber() == 0;
}

bool CRegisterParamsSystemInfo::setMEID(eEMemLevels level) {
    // The primary levels 0-5 and the secondary levels 25-30 of ME1, ME2,
    // ME3, PGM, ME4 and the eDPM.
    static const eLogicalMEId kTargets[kNumSuiteMEsAndEDPM] = {
        kLogicalME1, kLogicalME2, kLogicalME3, kLogicalMEPGM, kLogicalME4, kLogicalMEeDPM};
    // Level 27 gives index 2, the same ME3 as level 2, so the order of kTargets has to match both
    // level ranges.
    const int n = static_cast<int>(level);
    if (n >= 0 && n <= 5) {
        mTargetME = kTargets[n];
        return true;
    }
    if (n >= 25 && n <= 30) {
        mTargetME = kTargets[n - 25];
        return true;
    }
    printf("Incorrect level specified in timeline copy: eEMemLevels %d\n", n);
    return false;
}

namespace {
// Tells retaskDID which fields to replace. The bounded kinds differ from the other keyer kinds in
// that, when a keyer is to be written, a target outside 0 to 5 leaves the whole identifier
// unchanged. The background group gets the M/E only.
enum RetaskGroup : unsigned char {
    kGroupOther = 0,  // not known here: reported
    kGroupKeep,       // not M/E-specific
    kGroupME,
    kGroupKeyer,
    kGroupKeyerBounded,
    kGroupBkgd,
};

struct GroupEntry {
    EncodingType type;
    RetaskGroup group;
};

// Searched from the top, so the first entry for a kind counts. A kind left out, 255 aside, is
// printed as not found and its identifier stays as it is; listing the kinds without an M/E keeps
// them from being reported.
const GroupEntry kGroups[] = {
    {kDIDZero, kGroupKeep},
    {kDIDBkgdGen, kGroupKeep},
    {kDIDAuxVVK, kGroupKeep},
    {kDIDAuxVVKBus, kGroupKeep},
    {kDIDEMemLevels, kGroupKeep},
    {kDIDBkgdGenMatte, kGroupKeep},
    {kDIDBkgdGenMatteColor, kGroupKeep},
    {kDIDGPIOut, kGroupKeep},
    {kDIDMachine, kGroupKeep},
    {kDIDImageStoreOutput, kGroupKeep},
    {kDIDBkgdGenMattePath, kGroupKeep},
    {kDIDBkgdGenPath, kGroupKeep},
    {kDIDPBus2Device, kGroupKeep},
    {kDIDRouterSuite, kGroupKeep},
    {kDIDMacroMgr, kGroupKeep},
    {kDIDMatchDef, kGroupKeep},
    {kDIDSetDef, kGroupKeep},
    {kDIDDefEMemLevels, kGroupKeep},
    {kDIDCue, kGroupKeep},
    {kDIDMatchDefEmem, kGroupKeep},
    {kDIDSetDefEmem, kGroupKeep},

    {kDIDME, kGroupME},
    {kDIDMEPartition, kGroupME},
    {kDIDMEBkgd, kGroupME},
    {kDIDMEBkgdMask, kGroupME},
    {kDIDMEBkgdMatte, kGroupME},
    {kDIDMEBkgdMatteColor, kGroupME},
    {kDIDMEWipeGen, kGroupME},
    {kDIDMEBkgdEfxSend, kGroupME},
    {kDIDMEPartitionTransWipe, kGroupME},
    {kDIDMEPartitionTransWipeColor, kGroupME},
    {kDIDMEPartitionTransWipeGen, kGroupME},
    {kDIDMEPartitionTransWipeGenColor, kGroupME},
    {kDIDMEPGMOutput, kGroupME},
    {kDIDMEPartitionPath, kGroupME},
    {kDIDMEWipeGenPath, kGroupME},
    {kDIDMEPartitionTEPath, kGroupME},
    {kDIDMEPartitionTransWipeGenWashPath, kGroupME},
    {kDIDMEBkgdBusPair, kGroupME},
    {kDIDMEComplexWipeGen, kGroupME},
    {kDIDMEPartitionTransWipePath, kGroupME},
    {kDIDMEVideoProcPath, kGroupME},
    {kDIDMETEPath, kGroupME},
    {kDIDMETransition, kGroupME},
    {kDIDBkgdResizer, kGroupME},
    {kDIDGlobalResizer, kGroupME},

    {kDIDMEKeyer, kGroupKeyer},
    {kDIDMEKeyerBus, kGroupKeyer},
    {kDIDMEKeyerMask, kGroupKeyer},
    {kDIDMEKeyerMatte, kGroupKeyer},
    {kDIDMEKeyerMatteColor, kGroupKeyer},
    {kDIDMEKeyerColor, kGroupKeyer},
    {kDIDMEKeyerPriSec, kGroupKeyer},
    {kDIDMEKeyerEfxSend, kGroupKeyer},
    {kDIDMEKeyerWashGen, kGroupKeyer},
    {kDIDMEKeyerPath, kGroupKeyer},
    {kDIDMEKeyerWashGenPath, kGroupKeyer},
    {kDIDMEKeyerTEPath, kGroupKeyer},
    {kDIDTELight, kGroupKeyer},
    {kDIDTELightMatte, kGroupKeyer},
    {kDIDTEMatte, kGroupKeyer},
    {kDIDKeyerWipes, kGroupKeyer},
    {kDIDTECornerPin, kGroupKeyer},
    {kDIDKeyerResizer, kGroupKeyer},

    {kDIDTEKeyerTransform, kGroupKeyerBounded},
    {kDIDDualKeyWipeEMems, kGroupKeyerBounded},

    {kDIDMEBkgdTEPath, kGroupBkgd},
    {kDIDMEBkgdPathXpanded, kGroupBkgd},
    {kDIDTELightBkgd, kGroupBkgd},
    {kDIDTELightMatteBkgd, kGroupBkgd},
    {kDIDTECornerPinBkgd, kGroupBkgd},
    {kDIDTEMatteBkgd, kGroupBkgd},
};

RetaskGroup groupOf(unsigned type) {
    // Answered before the table is searched, so this kind passes unchanged and without a message.
    if (type == 255) {
        return kGroupKeep;
    }
    for (const GroupEntry& e : kGroups) {
        if (static_cast<unsigned>(e.type) == type) {
            return e.group;
        }
    }
    return kGroupOther;
}

// Every kind retasked here keeps its M/E in bits 0-3 and, where it has one,
// its keyer (or transform channel) in bits 4-7.
uint32_t withField(uint32_t value, unsigned shift, unsigned fieldValue) {
    // Clears four bits and puts in the low four bits of fieldValue: 0x34 with shift 4 and value 5
    // becomes 0x54. Masking the shifted value keeps a larger number from spilling into the
    // neighbouring field.
    const uint32_t mask = 0xFu << shift;
    return (value & ~mask) | ((static_cast<uint32_t>(fieldValue) << shift) & mask);
}
}  // namespace

unsigned long CRegisterParamsSystemInfo::retaskDID(unsigned long did) const {
    if (mRetaskType == kRetaskNone) {
        return did;
    }
    const uint32_t value = static_cast<uint32_t>(did);
    // The kind is the top byte of the 32-bit identifier. The work is done in uint32_t because
    // unsigned long can be wider.
    const unsigned type = value >> 24;
    const unsigned me = static_cast<unsigned>(static_cast<int>(mTargetME));
    const int keyer = static_cast<int>(mTargetKeyer);
    switch (groupOf(type)) {
        case kGroupKeep:
            return did;
        case kGroupME:
            // With 0x123456 in the lower 24 bits and target 2, these become 0x000052: bits 8 to 23
            // are cleared and bits 4 to 7 kept.
            if (type == kDIDME) {
                // An M/E identifier moves with its E-MEM level only: the
                // partition is not carried over.
                return (value & 0xFF0000F0u) | (me & 0xFu);
            }
            return withField(value, 0, me);
        case kGroupKeyer:
        case kGroupKeyerBounded: {
            uint32_t out = withField(value, 0, me);
            if (mRetaskType == kRetaskMEKeyer) {
                // The constructor sets the keyer to 6, so until setTargetKeyer gives 0 to 5 these
                // kinds come back whole, with the M/E unchanged as well.
                if (groupOf(type) == kGroupKeyerBounded && (keyer < 0 || keyer > 5)) {
                    return did;
                }
                out = withField(out, 4, static_cast<unsigned>(keyer));
            }
            return out;
        }
        case kGroupBkgd:
            return withField(value, 0, me);
        case kGroupOther:
            break;
    }
    printf("Encode type = %x not found in CRegisterParamsSystemInfo::retaskDID.\n", type);
    return did;
}
