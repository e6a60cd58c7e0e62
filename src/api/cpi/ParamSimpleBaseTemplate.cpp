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
    : Model(pid, writability, value, tag) {}

template <class T, class S>
CParamSimpleBaseTemplate<T, S>::CParamSimpleBaseTemplate(const CParamSimpleBaseTemplate& source)
    : Model(source) {}

template <class T, class S>
CParamSimpleBaseTemplate<T, S>::~CParamSimpleBaseTemplate() = default;

template <class T, class S>
void CParamSimpleBaseTemplate<T, S>::copy(const CParamSimpleBaseTemplate& source) {
    this->copyModel(source);
}

template <class T, class S>
CParamSimpleBaseTemplate<T, S>& CParamSimpleBaseTemplate<T, S>::operator=(
    const CParamSimpleBaseTemplate& source) {
    Model::operator=(source);
    return *this;
}

template <class T, class S>
CParamSimpleBaseTemplate<T, S>& CParamSimpleBaseTemplate<T, S>::operator=(T v) {
    this->assignValue(v);
    return *this;
}

template <class T, class S>
T CParamSimpleBaseTemplate<T, S>::constrain(const T& v) {
    if (v != this->value()) {
        this->countChange();
    }
    return v;
}

template <class T, class S>
T CParamSimpleBaseTemplate<T, S>::CPLconstrain(const T& v, short& result) {
    result = kCPLSetSuccess;
    if (gCPIDisplaySetMessage) {
        printf("PID %u set\n", static_cast<unsigned>(this->mPID));
    }
    return this->constrain(v);
}

template <class T, class S>
unsigned long CParamSimpleBaseTemplate<T, S>::getDataSize() const {
    return kIsText<T> ? 4 : 1;
}

template <class T, class S>
short CParamSimpleBaseTemplate<T, S>::setAbs(CPISetData& msg) {
    if (const short refused =
            CParam::checkSet(this->mCPLWritability, "setAbs", this->mPID, msg, kStorage<T>);
        refused != kCPLSetSuccess) {
        return refused;
    }
    const T v = readMessage<T>(msg);
    short result = kCPLSetSuccess;
    {
        [[maybe_unused]] CParamSimpleValueLock<T> lock;
        this->storeValue(this->CPLconstrain(v, result));
    }
    ++this->mSetCount;
    return result;
}

template <class T, class S>
short CParamSimpleBaseTemplate<T, S>::setToFactoryDefault(CPISetData& msg) {
    (void)msg;
    if (const short refused = CParam::checkSet(this->mCPLWritability, "setToFactoryDefault");
        refused != kCPLSetSuccess) {
        return refused;
    }
    short result = kCPLSetSuccess;
    {
        [[maybe_unused]] CParamSimpleValueLock<T> lock;
        this->storeValue(this->CPLconstrain(S::getFactoryDefault(), result));
    }
    ++this->mSetCount;
    return result;
}

template <class T, class S>
short CParamSimpleBaseTemplate<T, S>::setDetent(CPISetData& msg) {
    if (const short refused = CParam::checkSet(this->mCPLWritability, "setDetent");
        refused != kCPLSetSuccess) {
        return refused;
    }
    return this->setToFactoryDefault(msg);
}

template <class T, class S>
short CParamSimpleBaseTemplate<T, S>::setRel(CPISetData& msg) {
    (void)msg;
    if (const short refused = CParam::checkSet(this->mCPLWritability, "setRel");
        refused != kCPLSetSuccess) {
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
    return CParam::refuseToggle(this->mCPLWritability);
}

template <class T, class S>
void CParamSimpleBaseTemplate<T, S>::getValue(CPISetData& msg) const {
    if constexpr (kIsText<T>) {
        std::string copy;
        {
            [[maybe_unused]] CParamSimpleValueLock<T> lock;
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
        if (!rqst.isDifferent(std::string(), this->getCPLChangeCount(), force)) {
            return 0;
        }
        rqst.setDataType(this->mDataType);
        std::string copy;
        {
            [[maybe_unused]] CParamSimpleValueLock<T> lock;
            copy = this->value();
        }
        return rqst.setVal(copy);
    } else {
        const bool value = static_cast<bool>(this->value());
        if (!rqst.isDifferent(value, this->getCPLChangeCount(), force)) {
            return 0;
        }
        rqst.setDataType(this->mDataType);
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
