#include "api/cpi/ParamSimpleBaseTemplate.h"

#include <cstdio>
#include <type_traits>
#include <utility>

#include "api/cpi/ParamServiceRqst.h"
#include "panellink/CPISetData.h"
#include "runtime/CplDisplaySwitches.h"
#include "runtime/SynchronizationObject.h"

CSyncMutex gCParamStringMutex(false, "gCParamStringMutex");

CParamStringLock::CParamStringLock() {
    gCParamStringMutex.lock(-1);
}

CParamStringLock::~CParamStringLock() {
    gCParamStringMutex.unlock();
}

namespace {

template <class T>
constexpr bool kIsText = std::is_same_v<T, std::string>;

// Holds the text mutex for text values only; booleans take no lock.
template <class T>
class ValueLock {
public:
    ValueLock() {
        if constexpr (kIsText<T>) {
            gCParamStringMutex.lock(-1);
        }
    }
    ~ValueLock() {
        if constexpr (kIsText<T>) {
            gCParamStringMutex.unlock();
        }
    }
    ValueLock(const ValueLock&) = delete;
    ValueLock& operator=(const ValueLock&) = delete;
};

template <class T>
constexpr eCPLDataType kStorage = kIsText<T> ? kCplString : kCplBool;

template <class T>
T readMessage(const CPISetData& m) {
    if constexpr (kIsText<T>) {
        return m.getVal(std::string());
    } else {
        return CBoolean(m.getVal(false));
    }
}

}  // namespace

template <class T, class S>
CParamSimpleBaseTemplate<T, S>::CParamSimpleBaseTemplate(unsigned short pid,
                                                         eCPLWritability writability, T value,
                                                         const char* tag)
    : Ranged(value),
      CParamIdentity(pid, writability, tag),
      mBaseDefault(value),
      mFileOpsDefault(value) {}

template <class T, class S>
CParamSimpleBaseTemplate<T, S>::CParamSimpleBaseTemplate(const CParamSimpleBaseTemplate& source)
    : Ranged(T()),
      CParamIdentity() {
    ValueLock<T> lock;
    Ranged::copy(source);
    copyIdentity(source);
    mBaseDefault = source.mBaseDefault;
    mFileOpsDefault = source.mFileOpsDefault;
}

template <class T, class S>
CParamSimpleBaseTemplate<T, S>::~CParamSimpleBaseTemplate() = default;

template <class T, class S>
void CParamSimpleBaseTemplate<T, S>::copy(const CParamSimpleBaseTemplate& source) {
    if (this == &source) {
        return;
    }
    ValueLock<T> lock;
    Ranged::copy(source);
    copyIdentity(source);
}

template <class T, class S>
CParamSimpleBaseTemplate<T, S>& CParamSimpleBaseTemplate<T, S>::operator=(
    const CParamSimpleBaseTemplate& source) {
    if (this == &source) {
        return *this;
    }
    ValueLock<T> lock;
    Ranged::operator=(source);
    CAppObj::operator=(source);
    copyIdentity(source);
    mBaseDefault = source.mBaseDefault;
    mFileOpsDefault = source.mFileOpsDefault;
    return *this;
}

template <class T, class S>
CParamSimpleBaseTemplate<T, S>& CParamSimpleBaseTemplate<T, S>::operator=(T v) {
    this->storeValue(this->constrain(v));
    ++this->mSetCount;
    return *this;
}

template <class T, class S>
T CParamSimpleBaseTemplate<T, S>::constrain(const T& v) {
    if (v != this->value()) {
        ++mCPLChangeCount;
    }
    return v;
}

template <class T, class S>
T CParamSimpleBaseTemplate<T, S>::CPLconstrain(const T& v, short& result) {
    result = kCPLSetSuccess;
    if (gCPIDisplaySetMessage) {
        printf("PID %u set\n", static_cast<unsigned>(mPID));
    }
    return this->constrain(v);
}

template <class T, class S>
unsigned long CParamSimpleBaseTemplate<T, S>::getDataSize() const {
    return kIsText<T> ? 4 : 1;
}

template <class T, class S>
short CParamSimpleBaseTemplate<T, S>::setAbs(CPISetData& msg) {
    if (const short refused = checkSet(mCPLWritability, "setAbs", mPID, msg, kStorage<T>);
        refused != kCPLSetSuccess) {
        return refused;
    }
    const T v = readMessage<T>(msg);
    short result = kCPLSetSuccess;
    {
        ValueLock<T> lock;
        this->storeValue(this->CPLconstrain(v, result));
    }
    ++this->mSetCount;
    return result;
}

template <class T, class S>
short CParamSimpleBaseTemplate<T, S>::setToFactoryDefault(CPISetData& msg) {
    (void)msg;
    if (const short refused = checkSet(mCPLWritability, "setToFactoryDefault");
        refused != kCPLSetSuccess) {
        return refused;
    }
    short result = kCPLSetSuccess;
    {
        ValueLock<T> lock;
        this->storeValue(this->CPLconstrain(S::getFactoryDefault(), result));
    }
    ++this->mSetCount;
    return result;
}

template <class T, class S>
short CParamSimpleBaseTemplate<T, S>::setDetent(CPISetData& msg) {
    if (const short refused = checkSet(mCPLWritability, "setDetent"); refused != kCPLSetSuccess) {
        return refused;
    }
    return this->setToFactoryDefault(msg);
}

template <class T, class S>
short CParamSimpleBaseTemplate<T, S>::setRel(CPISetData& msg) {
    (void)msg;
    if (const short refused = checkSet(mCPLWritability, "setRel"); refused != kCPLSetSuccess) {
        return refused;
    }
    if (gCPIDisplayErrors) {
        printf("setRel inappropriate for simple CParam classes (bool, string)\n");
    }
    return kCPLSetUnsupported;
}

template <class T, class S>
short CParamSimpleBaseTemplate<T, S>::setToggle(CPISetData& msg) {
    (void)msg;
    return refuseToggle(mCPLWritability);
}

template <class T, class S>
void CParamSimpleBaseTemplate<T, S>::getValue(CPISetData& msg) const {
    if constexpr (kIsText<T>) {
        std::string copy;
        {
            ValueLock<T> lock;
            copy = this->value();
        }
        msg.setVal(copy);
    } else {
        msg.setVal(static_cast<bool>(this->value()));
    }
}

template <class T, class S>
int CParamSimpleBaseTemplate<T, S>::isDifferent(CParamServiceRqst& rqst, int force) const {
    if constexpr (kIsText<T>) {
        // Text is issued by its change count, not by comparing the text.
        if (!rqst.isDifferent(std::string(), mCPLChangeCount, force)) {
            return 0;
        }
        rqst.setDataType(mDataType);
        std::string copy;
        {
            ValueLock<T> lock;
            copy = this->value();
        }
        return rqst.setVal(copy);
    } else {
        const bool value = static_cast<bool>(this->value());
        if (!rqst.isDifferent(value, mCPLChangeCount, force)) {
            return 0;
        }
        rqst.setDataType(mDataType);
        return rqst.setVal(value);
    }
}

template <class T, class S>
void CParamSimpleBaseTemplate<T, S>::setValWithNoModAll(T v) {
    this->storeValue(this->constrain(v));
}

template class CParamSimpleBaseTemplate<CBoolean, CNonDualParam<CBoolean>>;
template class CParamSimpleBaseTemplate<CBoolean, CDualParam<CBoolean>>;
template class CParamSimpleBaseTemplate<std::string, CNonDualParam<std::string>>;
template class CParamSimpleBaseTemplate<std::string, CDualParam<std::string>>;
