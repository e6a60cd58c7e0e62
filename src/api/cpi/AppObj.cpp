/*
 * Supplies the shared behavior beneath the typed parameters: the checks a set handler runs before
 * it stores a value, fallback handlers for operations a class does not override, and the printable
 * names of type and result codes. A refusal travels as a plain short from checkSet() through the
 * calling handler, so the eCPLSetResult values must keep fitting in one. In the CParam helpers
 * gCPIDisplayErrors decides only whether a line is printed, not which result is returned.
 */
#include "api/cpi/AppObj.h"

#include <cstdio>

#include "panellink/CPISetData.h"
#include "runtime/CplDisplaySwitches.h"
#include "runtime/ReportLine.h"

namespace {
// The one empty text every bare registry owner answers with.
const std::string sEmptyString;
const CDescription sEmptyDescription(sEmptyString);
}  // namespace

// The extern declaration in the header gives this const object external linkage; without it the
// name would be local to this file.
const CCplTypes gCplTypes;

short CParam::checkSet(eCPLWritability writability, const char* handler) {
    if (writability != kCPLWritable) {
        if (gCPIDisplayErrors) {
            printf("tried to %s to non writable parameter\n", handler);
        }
        return kCPLSetReadOnly;
    }
    return kCPLSetSuccess;
}

// Writability is tested first, so a read-only parameter answers kCPLSetReadOnly even when the
// value's type would not fit either. The message is only read here; storing the value is left to
// the caller, after kCPLSetSuccess.
short CParam::checkSet(eCPLWritability writability, const char* handler, unsigned short pid,
                       const CPISetData& msg, eCPLDataType storage) {
    const short refused = checkSet(writability, handler);
    if (refused != kCPLSetSuccess) {
        return refused;
    }
    if (!msg.valueFits(storage)) {
        if (gCPIDisplayErrors) {
            reportLine(kReportError,
                       "refused %s of PID %u: value type %d does not fit the parameter\n", handler,
                       static_cast<unsigned>(pid), static_cast<int>(msg.getValueType()));
        }
        return kCPLSetUnsupported;
    }
    return kCPLSetSuccess;
}

// Never answers kCPLSetSuccess: a read-only parameter gives kCPLSetReadOnly (2), a writable one
// kCPLSetUnsupported (3).
short CParam::refuseToggle(eCPLWritability writability) {
    const short refused = checkSet(writability, "setToggle");
    if (refused != kCPLSetSuccess) {
        return refused;
    }
    if (gCPIDisplayErrors) {
        printf("setToggle not implemented\n");
    }
    return kCPLSetUnsupported;
}

CCplTypes::CCplTypes() {
    static const struct {
        short code;
        const char* name;
    } kNames[] = {
        {0, "Int16"},       {1, "Int32"},     {2, "UInt16"}, {3, "UInt32"},     {4, "Bool"},
        {5, "Float"},       {6, "Int64"},     {7, "String"}, {8, "Double"},     {9, "BitMask"},
        {11, "Clock"},      {12, "Degree"},   {13, "IRE"},   {14, "Percent"},   {15, "Revolution"},
        {16, "ScreenUnit"}, {17, "SPercent"}, {18, "State"}, {19, "Undefined"}, {20, "ByteArray"},
    };
    // The map orders itself by descending code, so the row order above does not matter. emplace()
    // keeps the first row if a code appears twice. A new eCPLDataType needs a row here, or
    // getName() answers null for it.
    for (const auto& n : kNames) {
        mNames.emplace(n.code, n.name);
    }
}

// The pointer refers to text held in the map, which is filled only by the constructor, so it stays
// valid as long as this object. Test it before printing: getName(10) is null, getName(11) is
// "Clock".
const char* CCplTypes::getName(short code) const {
    auto it = mNames.find(code);
    return it == mNames.end() ? nullptr : it->second.c_str();
}

// Unlike getName(), never answers null: an unlisted code such as 8 gives "eCPLSetResult?", so the
// result can go straight into a format string.
const char* getCPLSetResultStr(short result) {
    switch (result) {
        case kCPLSetSuccess:
            return "kCPLSetSuccess";
        case kCPLSetConstrained:
            return "kCPLSetConstrained";
        case kCPLSetReadOnly:
            return "kCPLSetReadOnly";
        case kCPLSetUnsupported:
            return "kCPLSetUnsupported";
        case kCPLSetLockedSourceHoldDown:
            return "kCPLSetLockedSourceHoldDown";
        case kCPLSetLockedMenu:
            return "kCPLSetLockedMenu";
        case kCPLSetLockedJoystickOverride:
            return "kCPLSetLockedJoystickOverride";
        case kCPLSetMEReEntryNotAllowed:
            return "kCPLSetMEReEntryNotAllowed";
        default:
            return "eCPLSetResult?";
    }
}

const std::string& CPrintRegistryIF::getClassName() const {
    return sEmptyString;
}

const std::string& CPrintRegistryIF::getDisplayName() const {
    return sEmptyString;
}

CAppObj::CAppObj() {}

CAppObj::~CAppObj() {}

// The fallback handlers from here to enjoyEvent() report whatever gCPIDisplayErrors says, and
// change neither the object nor the message.
short CAppObj::setAbs(CPISetData& msg) {
    reportLine(kReportError, "Error: CAppObj::setAbs called with DID = 0x%lx    PID = %d\n",
               msg.getDevice(), static_cast<int>(msg.getPID()));
    return kCPLSetSuccess;
}

short CAppObj::setRel(CPISetData& msg) {
    reportLine(kReportError, "Error: CAppObj::setRel called with DID = 0x%lx    PID = %d\n",
               msg.getDevice(), static_cast<int>(msg.getPID()));
    return kCPLSetSuccess;
}

short CAppObj::setDetent(CPISetData&) {
    reportLine(kReportError, "Error: CAppObj::setDetent called\n");
    return kCPLSetSuccess;
}

short CAppObj::setToFactoryDefault(CPISetData&) {
    reportLine(kReportError, "Error: CAppObj::setToFactoryDefault called\n");
    return kCPLSetSuccess;
}

short CAppObj::setToggle(CPISetData&) {
    reportLine(kReportError, "Error: CAppObj::setToggle called\n");
    return kCPLSetSuccess;
}

void CAppObj::getValue(CPISetData&) const {
    reportLine(kReportError, "Error: CAppObj::getValue called\n");
}

void CAppObj::enjoyEvent(CpiEventData&) {
    reportLine(kReportError, "ERROR CAppObj::enjoyEvent() call not defined for this class\n");
}

// The four list fallbacks answer false, for a request the owner did not handle, and touch neither
// argument.
bool CAppObj::setListInsert(CParamListBase*, CpiSetList&) {
    return false;
}

bool CAppObj::setListModify(CParamListBase*, CpiSetList&) {
    return false;
}

bool CAppObj::setListRemove(CParamListBase*, CpiSetList&) {
    return false;
}

bool CAppObj::setListClear(CParamListBase*, CpiSetList&) {
    return false;
}

// Not pure, unlike getDataSize() and getDataType(): a parameter without a PID need not override
// it, while one to be registered must.
unsigned short CParam::getPID() const {
    if (gCPIDisplayErrors) {
        reportLine(kReportWarning, "Warning: CParam::getPID() called!\n");
    }
    return 0;
}
