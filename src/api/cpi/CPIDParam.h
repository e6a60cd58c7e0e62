// Per-control-point parameters: one parameter to the object map, the CPL
// chain and the issue manager, holding one instance of an ordinary typed
// parameter P for every connected control point (panel). Each panel request
// goes to the instance of the control point that sent it.
//
//  CCPIDParam<P>                          notification target + CParam
//  CCPIDParamBaseTemplate<T, S, P>        the container, numeric T
//  CCPIDParamSimpleBaseTemplate<T, S, P>  the container, bool and text
//  CCPIDParamTemplate<T, P>               narrows the template's range
//  CCPIDParamSimpleTemplate<T, P>         sets the template's default
//
// Instances are shared-owned: the index operator hands out a CCPIDInstanceRef
// that keeps its instance alive even when the control point disconnects
// meanwhile, so no caller is left with a deleted object.
#pragma once

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "api/cpi/AppObj.h"
#include "api/cpi/Boolean.h"
#include "api/cpi/CPIDNotificationIF.h"
#include "api/cpi/DualParam.h"
#include "api/cpi/RangedCommonBase.h"
#include "panellink/CPISetData.h"
#include "runtime/SynchronizationObject.h"

// One control point's instance (or the spare one), held for as long as the
// reference lives.
template <class P>
class CCPIDInstanceRef {
public:
    explicit CCPIDInstanceRef(std::shared_ptr<P> p) : mp(std::move(p)) {}
    CCPIDInstanceRef(const CCPIDInstanceRef&) = default;
    CCPIDInstanceRef& operator=(const CCPIDInstanceRef&) = delete;

    P* operator->() const { return mp.get(); }
    P& operator*() const { return *mp; }
    operator P&() const { return *mp; }
    P& get() const { return *mp; }

    // Assigns to the instance, with P's own assignment.
    template <class V>
    const CCPIDInstanceRef& operator=(const V& v) const {
        *mp = v;
        return *this;
    }

private:
    std::shared_ptr<P> mp;
};

template <class P>
class CCPIDParam : public CCPIDNotificationIF, public CParam {
public:
    enum eExceptions {
        kCPIDExInstancesLeft = 0,
        kCPIDExUnknownCPID = 1,
        kCPIDExAlreadyActive = 2,
        kCPIDExNotActive = 3,
        kCPIDExNoCPID = 4,
        kCPIDExNotSupported = 5,
    };

    explicit CCPIDParam(CCPIDMgrIF& mgr) : mCPIDMgr(mgr) {}
    ~CCPIDParam() override {}

    CCPIDParam(const CCPIDParam&) = delete;
    CCPIDParam& operator=(const CCPIDParam&) = delete;

    // Every misuse is reported here; it is ignored.
    virtual void processException(eExceptions) const {}

protected:
    CCPIDMgrIF& mCPIDMgr;
};

namespace cpid_detail {

// The range every instance is built with before the template layer narrows
// the template's: a lever arm runs from 0 to 1, integers over their type.
template <class T>
constexpr T fullMin() {
    if constexpr (std::is_floating_point_v<T>)
        return T(0);
    else
        return std::numeric_limits<T>::min();
}
template <class T>
constexpr T fullMax() {
    if constexpr (std::is_floating_point_v<T>)
        return T(1);
    else
        return std::numeric_limits<T>::max();
}

// P with an empty tag where its constructor takes one (it then names itself
// from the PID), else without.
template <class P, class... A>
P makeParam(A... args) {
    if constexpr (std::is_constructible_v<P, A..., const char*>)
        return P(args..., "");
    else
        return P(args...);
}

}  // namespace cpid_detail

// The container; Value is what the container's interface speaks (T, or bool
// for the boolean parameter, whose instances hold a CBoolean).
template <class T, class P>
class CCPIDContainer : public CCPIDParam<P> {
    using Base = CCPIDParam<P>;

public:
    using Ref = CCPIDInstanceRef<P>;
    using ConstRef = CCPIDInstanceRef<const P>;

    CCPIDContainer(CCPIDMgrIF& mgr, P templateParam, P spareParam)
        : Base(mgr),
          mInstanceMutex(false, "CPIDParamMutex"),
          mTemplateParam(std::move(templateParam)),
          mSpareParam(std::make_shared<P>(std::move(spareParam))) {}

    // Unregisters before the instances go, so no activation races the end.
    ~CCPIDContainer() override {
        this->mCPIDMgr.unRegisterCPIDParam(*this);
        CSyncLock guard(mInstanceMutex);
        if (!mCPIDInstances.empty())
            this->processException(Base::kCPIDExInstancesLeft);
        mCPIDInstances.clear();
    }

    void activateCPID(short cpid) override {
        CSyncLock guard(mInstanceMutex);
        if (mCPIDInstances.count(cpid) != 0)
            this->processException(Base::kCPIDExAlreadyActive);
        else
            mCPIDInstances.emplace(cpid, std::make_shared<P>(mTemplateParam));
    }

    void deactivateCPID(short cpid) override {
        std::shared_ptr<P> gone;
        CSyncLock guard(mInstanceMutex);
        auto it = mCPIDInstances.find(cpid);
        if (it != mCPIDInstances.end()) {
            gone = std::move(it->second);
            mCPIDInstances.erase(it);
        } else {
            this->processException(Base::kCPIDExNotActive);
        }
        // The value is destroyed here unless a reference still holds it.
    }

    CParam* getAppParamObject(short cpid) override {
        if (cpid == -1) {
            this->processException(Base::kCPIDExNoCPID);
            return nullptr;
        }
        CSyncLock guard(mInstanceMutex);
        auto it = mCPIDInstances.find(cpid);
        CParam* result = it != mCPIDInstances.end() ? it->second.get() : nullptr;
        return result;
    }

    unsigned short getPID() const override { return mTemplateParam.getPID(); }
    unsigned long getDataSize() const override { return mTemplateParam.getDataSize(); }
    eCPLDataType getDataType() const override { return mTemplateParam.getDataType(); }
    eCPLWritability getCPLWritability() const override {
        return mTemplateParam.getCPLWritability();
    }
    // Only control points that connect afterwards get read-only instances.
    void setCPLReadOnly() override { mTemplateParam.setCPLReadOnly(); }

    // Change tracking lives in the instances; subscriptions bind to them.
    int isDifferent(CParamServiceRqst&, int) const override {
        this->processException(Base::kCPIDExNotSupported);
        return 0;
    }

    short setAbs(CPISetData& msg) override { return forward(msg, &P::setAbs); }
    short setRel(CPISetData& msg) override { return forward(msg, &P::setRel); }
    short setDetent(CPISetData& msg) override { return forward(msg, &P::setDetent); }
    short setToFactoryDefault(CPISetData& msg) override {
        return forward(msg, &P::setToFactoryDefault);
    }
    short setToggle(CPISetData& msg) override { return forward(msg, &P::setToggle); }

    void getValue(CPISetData& msg) const override {
        CSyncLock guard(mInstanceMutex);
        auto it = mCPIDInstances.find(msg.getControlPointID());
        if (it != mCPIDInstances.end())
            it->second->getValue(msg);
        else
            this->processException(Base::kCPIDExUnknownCPID);
    }

    // The instance of cpid, or the spare instance when it has none.
    Ref operator[](short cpid) { return Ref(lookup(cpid)); }
    ConstRef operator[](short cpid) const { return ConstRef(lookup(cpid)); }

    // fn(cpid, instance) for every connected control point in ascending
    // order, holding the container's lock; the template and the spare
    // instance are left alone.
    template <class F>
    void forEachInstance(F&& fn) {
        CSyncLock guard(mInstanceMutex);
        for (auto& e : mCPIDInstances)
            fn(e.first, *e.second);
    }

    bool isActive(short cpid) const {
        CSyncLock guard(mInstanceMutex);
        bool active = mCPIDInstances.count(cpid) != 0;
        return active;
    }
    size_t getInstanceCount() const {
        CSyncLock guard(mInstanceMutex);
        size_t n = mCPIDInstances.size();
        return n;
    }

protected:
    // The last step of construction of the outermost base layer.
    void registerSelf() { this->mCPIDMgr.registerCPIDParam(*this); }

    std::map<short, std::shared_ptr<P>> mCPIDInstances;
    mutable CSyncMutex mInstanceMutex;
    P mTemplateParam;
    std::shared_ptr<P> mSpareParam;

private:
    std::shared_ptr<P> lookup(short cpid) const {
        CSyncLock guard(mInstanceMutex);
        auto it = mCPIDInstances.find(cpid);
        std::shared_ptr<P> p;
        if (it != mCPIDInstances.end()) {
            p = it->second;
        } else {
            this->processException(Base::kCPIDExUnknownCPID);
            p = mSpareParam;
        }
        return p;
    }

    short forward(CPISetData& msg, short (P::*handler)(CPISetData&)) {
        short result = kCPLSetUnsupported;
        CSyncLock guard(mInstanceMutex);
        auto it = mCPIDInstances.find(msg.getControlPointID());
        if (it != mCPIDInstances.end())
            result = ((*it->second).*handler)(msg);
        else
            this->processException(Base::kCPIDExUnknownCPID);
        return result;
    }
};

template <class T, class S, class P>
class CCPIDParamBaseTemplate : public CCPIDContainer<T, P> {
    using Container = CCPIDContainer<T, P>;

public:
    CCPIDParamBaseTemplate(CCPIDMgrIF& mgr, unsigned short pid, eCPLWritability w, T d)
        : Container(mgr, make(pid, w, d), make(pid, w, d)) {
        this->registerSelf();
    }

    T getFactoryDefault() const { return this->mTemplateParam.getFactoryDefault(); }

private:
    static P make(unsigned short pid, eCPLWritability w, T d) {
        return cpid_detail::makeParam<P>(pid, w, d, cpid_detail::fullMin<T>(),
                                         cpid_detail::fullMax<T>());
    }
};

template <class T, class S, class P>
class CCPIDParamSimpleBaseTemplate : public CCPIDContainer<T, P> {
    using Container = CCPIDContainer<T, P>;
    // A boolean's instances hold a CBoolean.
    using Held = std::conditional_t<std::is_same_v<T, bool>, CBoolean, T>;

public:
    CCPIDParamSimpleBaseTemplate(CCPIDMgrIF& mgr, unsigned short pid, eCPLWritability w, const T& d)
        : Container(mgr, make(pid, w, d), make(pid, w, d)) {
        this->registerSelf();
    }

    T getFactoryDefault() const { return static_cast<T>(this->mTemplateParam.getFactoryDefault()); }

private:
    static P make(unsigned short pid, eCPLWritability w, const T& d) {
        return cpid_detail::makeParam<P>(pid, w, Held(d));
    }
};

template <class T, class P>
class CCPIDParamTemplate : public CCPIDParamBaseTemplate<T, CNonDualParam<T>, P> {
    using Base = CCPIDParamBaseTemplate<T, CNonDualParam<T>, P>;

public:
    CCPIDParamTemplate(CCPIDMgrIF& mgr, unsigned short pid, eCPLWritability w, T d, T min, T max)
        : Base(mgr, pid, w, d) {
        this->mTemplateParam.setMin(min);
        this->mTemplateParam.setMax(max);
        this->mTemplateParam.setDefault(d);
    }

    T getMin() const { return this->mTemplateParam.getMin(); }
    T getMax() const { return this->mTemplateParam.getMax(); }
};

template <class T, class P>
class CCPIDParamSimpleTemplate : public CCPIDParamSimpleBaseTemplate<T, CNonDualParam<T>, P> {
    using Base = CCPIDParamSimpleBaseTemplate<T, CNonDualParam<T>, P>;

public:
    CCPIDParamSimpleTemplate(CCPIDMgrIF& mgr, unsigned short pid, eCPLWritability w, const T& d)
        : Base(mgr, pid, w, d) {
        if constexpr (std::is_same_v<T, bool>)
            static_cast<CRangedCommonBase<CBoolean, CNonDualParam<CBoolean>>&>(this->mTemplateParam)
                .setDefault(CBoolean(d));
        else
            this->mTemplateParam.setDefault(d);
    }
};
