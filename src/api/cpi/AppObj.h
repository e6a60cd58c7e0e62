// Application objects: everything a control panel can reach.
//  CPrintRegistryIF  root interface (names for the registry export)
//  CAppObj           adds the panel operations; defaults print "Error: CAppObj::..."
//                    and answer kCPLSetSuccess
//  CParam            base of every typed parameter (issue check, PID, type, writability)
//  CDescription      one text
// and the shared vocabulary: eCpl2SetType, eCPLWritability, eCPLSetResult,
// eCPLDataType with its printable names (gCplTypes).
#pragma once

#include "api/cpi/AppObjText.h"
#include "ids/IdTypes.h"

#include <functional>
#include <map>
#include <string>

class CPISetData;
class CpiEventData;
class CpiSetList;
class CParamListBase;
class CParamServiceRqst;

// Set command type of a set-data message; selects the handler.
enum eCpl2SetType : int {
    kCpl2Absolute = 0,
    kCpl2Relative = 1,
    kCpl2Detent = 2,
    kCpl2Default = 4,
    kCpl2Toggle = 8,
    kCpl2TMGDefault = 10,
    kCpl2Invalid = 99,
};

// 0: writable from panels; anything else: read-only.
enum eCPLWritability : int {
    kCPLWritable = 0,
    kCPLReadOnly = 1,
};

// What a set handler answers.
enum eCPLSetResult : short {
    kCPLSetSuccess = 0,
    kCPLSetConstrained = 1,
    kCPLSetReadOnly = 2,
    kCPLSetUnsupported = 3,
    kCPLSetLockedSourceHoldDown = 4,
    kCPLSetLockedMenu = 5,
    kCPLSetLockedJoystickOverride = 6,
    kCPLSetMEReEntryNotAllowed = 7,
};

// Type code of a value in set-data messages and issue articles.
enum eCPLDataType : short {
    kCplInt16 = 0,
    kCplInt32 = 1,
    kCplUInt16 = 2,
    kCplUInt32 = 3,
    kCplBool = 4,
    kCplFloat = 5,
    kCplInt64 = 6,
    kCplString = 7,
    kCplDouble = 8,
    kCplBitMask = 9,
    kCplUndefinedPreviouslyEChar8 = 10,
    kCplClock = 11,
    kCplDegree = 12,
    kCplIRE = 13,
    kCplPercent = 14,
    kCplRevolution = 15,
    kCplScreenUnit = 16,
    kCplSPercent = 17,
    kCplState = 18,
    kCplUndefined = 19,
    kCplByteArray = 20,
};

// Printable names of the data types, largest code first. Code 10 has none.
class CCplTypes {
public:
    CCplTypes();
    // Null when the code has no name.
    const char* getName(short code) const;
    const std::map<short, std::string, std::greater<short>>& getMap() const { return mNames; }

private:
    std::map<short, std::string, std::greater<short>> mNames;
};
extern const CCplTypes gCplTypes;

// Name of a CPL set result ("kCPLSetSuccess" ...), for debug logs.
const char* getCPLSetResultStr(short result);

class CPrintRegistryIF {
public:
    virtual ~CPrintRegistryIF() {}
    virtual bool isEventEnjoyable(EIDType) { return false; }
    virtual const std::string& getClassName() const;
    virtual const std::string& getDisplayName() const;
};

class CAppObj : public virtual CPrintRegistryIF {
public:
    CAppObj();
    CAppObj(const CAppObj& other) = default;
    CAppObj& operator=(const CAppObj& other) = default;
    ~CAppObj() override;

    const std::string& getClassName() const override { return mClassName; }
    const std::string& getDisplayName() const override { return mDisplayName; }

    // Panel set handlers; each answers an eCPLSetResult.
    virtual short setAbs(CPISetData& msg);
    virtual short setRel(CPISetData& msg);
    virtual short setDetent(CPISetData& msg);
    virtual short setToFactoryDefault(CPISetData& msg);
    virtual short setToggle(CPISetData& msg);
    virtual void getValue(CPISetData& msg) const;
    virtual void enjoyEvent(CpiEventData& event);
    // True when the owner handled the list request itself.
    virtual bool setListInsert(CParamListBase* list, CpiSetList& msg);
    virtual bool setListModify(CParamListBase* list, CpiSetList& msg);
    virtual bool setListRemove(CParamListBase* list, CpiSetList& msg);
    virtual bool setListClear(CParamListBase* list, CpiSetList& msg);

protected:
    // Out of line and shared: most objects (every parameter) have none.
    CAppObjText mClassName;
    CAppObjText mDisplayName;
};

class CParam : public CAppObj {
public:
    CParam() {}
    ~CParam() override {}

    // Compares with what one subscriber last received; when different (or
    // force is non-zero) writes an issue article and returns its length,
    // else 0.
    virtual int isDifferent(CParamServiceRqst& rqst, int force) const = 0;
    // 0 means "do not register".
    virtual unsigned short getPID() const;
    virtual unsigned long getDataSize() const = 0;
    virtual eCPLDataType getDataType() const = 0;
    // The instance of the given control point (per-panel parameters).
    virtual CParam* getAppParamObject(short /*controlPointID*/) { return this; }
    virtual eCPLWritability getCPLWritability() const = 0;
    virtual void setCPLReadOnly() = 0;

protected:
    // The checks a set starts with: the parameter is writable and, in the
    // second form, the message's value fits the parameter's storage type.
    // kCPLSetSuccess to go on, else the refusal, told when errors are shown.
    static short checkSet(eCPLWritability writability, const char* handler);
    static short checkSet(eCPLWritability writability, const char* handler, unsigned short pid,
                          const CPISetData& msg, eCPLDataType storage);
    // A toggle, which no value parameter implements.
    static short refuseToggle(eCPLWritability writability);
};

class CDescription {
public:
    explicit CDescription(const std::string& text) : mText(text) {}
    const std::string& getText() const { return mText; }

private:
    std::string mText;
};
