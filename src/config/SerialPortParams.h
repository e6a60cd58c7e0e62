// The serial line settings of one device (baud rate, parity, data and stop
// bits, direction as panel parameters; time-outs, duplex, Tx/Rx control and
// loopback fixed by the owner), and the parameters that tell their owner of
// every change.
#pragma once

#include <string>
#include <type_traits>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "panellink/CPISetData.h"
#include "panellink/SerialPortParamIF.h"

class ObjMap;

// An owner of notifying parameters. While suppressed (loads, copies,
// defaults) it ignores what they tell it.
class CNotifyParamStatusIF {
public:
    virtual ~CNotifyParamStatusIF() = default;
    virtual void parameterChanged(unsigned short /*pid*/) {}
    virtual void parameterChanged() {}
    bool isNotifySuppressed() const { return mSuppressNotify; }
    void setNotifySuppressed(bool on) { mSuppressNotify = on; }

protected:
    bool mSuppressNotify = false;
};

// Suppresses an owner's notifications for a scope and restores what was.
class CNotifySuppression {
public:
    explicit CNotifySuppression(CNotifyParamStatusIF& owner)
        : mOwner(owner), mWas(owner.isNotifySuppressed()) {
        owner.setNotifySuppressed(true);
    }
    ~CNotifySuppression() { mOwner.setNotifySuppressed(mWas); }
    CNotifySuppression(const CNotifySuppression&) = delete;
    CNotifySuppression& operator=(const CNotifySuppression&) = delete;

private:
    CNotifyParamStatusIF& mOwner;
    bool mWas;
};

// A typed parameter that calls its owner's parameterChanged(pid): on an
// assignment or a set to default that changes the value, on a panel
// absolute set that asks for another value (taken or not), after every
// detent or relative set, and on a factory-default set that changes it.
// Toggles tell only for booleans, which alone implement one. Always made
// with an empty tag, so the PID's name is the XML tag.
template <class Base, class T>
class CParamNotifyParent : public Base {
public:
    template <class... A>
    CParamNotifyParent(CNotifyParamStatusIF* owner, A... args) : Base(args...), mpOwner(owner) {}

    CParamNotifyParent& operator=(const T& v) {
        const T old = value();
        Base::operator=(v);
        if (!(old == v))
            notify();
        return *this;
    }
    void setToDefault() {
        const T old = value();
        Base::setToDefault();
        if (!(old == value()))
            notify();
    }
    short setAbs(CPISetData& msg) override {
        const T old = value();
        const T requested = static_cast<T>(msg.getVal(T()));
        const short result = Base::setAbs(msg);
        if (!(requested == old))
            notify();
        return result;
    }
    short setRel(CPISetData& msg) override {
        const short result = Base::setRel(msg);
        notify();
        return result;
    }
    short setDetent(CPISetData& msg) override {
        const short result = Base::setDetent(msg);
        notify();
        return result;
    }
    short setToggle(CPISetData& msg) override {
        if constexpr (std::is_same_v<T, bool>) {
            const short result = Base::setToggle(msg);
            notify();
            return result;
        } else {
            return 0;
        }
    }
    short setToFactoryDefault(CPISetData& msg) override {
        const T old = value();
        const short result = Base::setToFactoryDefault(msg);
        if (!(old == value()))
            notify();
        return result;
    }
    T value() const { return static_cast<T>(this->hcGetVal()); }

private:
    void notify() {
        if (mpOwner)
            mpOwner->parameterChanged(this->getPID());
    }
    CNotifyParamStatusIF* mpOwner;  // not owned
};

// Owner, PID, [writability], value, minimum, maximum (text and bool: value).
template <class Base>
class CParamRangeNotifyParent : public CParamNotifyParent<Base, short> {
public:
    CParamRangeNotifyParent(CNotifyParamStatusIF* owner, unsigned short pid, eCPLWritability w,
                            short v, short min, short max)
        : CParamNotifyParent<Base, short>(owner, pid, w, v, min, max, "") {}
    CParamRangeNotifyParent(CNotifyParamStatusIF* owner, unsigned short pid, short v, short min,
                            short max)
        : CParamRangeNotifyParent(owner, pid, kCPLWritable, v, min, max) {}
    using CParamNotifyParent<Base, short>::operator=;
};
using CParamStateNotifyParent = CParamRangeNotifyParent<CParamState>;
using CParamInt16NotifyParent = CParamRangeNotifyParent<CParamInt16>;
class CParamStringNotifyParent : public CParamNotifyParent<CParamString, std::string> {
public:
    CParamStringNotifyParent(CNotifyParamStatusIF* owner, unsigned short pid, eCPLWritability w,
                             const std::string& v);
    CParamStringNotifyParent(CNotifyParamStatusIF* owner, unsigned short pid, const std::string& v)
        : CParamStringNotifyParent(owner, pid, kCPLWritable, v) {}
    using CParamNotifyParent::operator=;
};
class CParamBoolNotifyParent : public CParamNotifyParent<CParamBool, bool> {
public:
    CParamBoolNotifyParent(CNotifyParamStatusIF* owner, unsigned short pid, eCPLWritability w,
                           bool v);
    CParamBoolNotifyParent(CNotifyParamStatusIF* owner, unsigned short pid, bool v)
        : CParamBoolNotifyParent(owner, pid, kCPLWritable, v) {}
    using CParamNotifyParent::operator=;
};

class CSerialPortParams : public CFeature, public CSerialPortParamIF, public CNotifyParamStatusIF {
public:
    // With a map the five codes are registered under the device, taking
    // panel sets themselves.
    CSerialPortParams(CDeviceID did, long sendTimeout, long recvTimeout, TxRxCtrlMode txRx,
                      DuplexMode duplex, ObjMap* map, eSerialPortBaudrate baud, ParityBit parity,
                      bool loopback, eCPLWritability writability);
    ~CSerialPortParams() override;
    CSerialPortParams(const CSerialPortParams&) = delete;
    // The five codes, without notifying; the fixed settings stay.
    CSerialPortParams& operator=(const CSerialPortParams& other);

    void setToDefaults();
    void parameterChanged(unsigned short pid) override;

    bool getFlowControl() override { return false; }
    DuplexMode getDuplexMode() override { return mDuplex; }
    TxRxCtrlMode getTxRxCtrlMode() override { return mTxRx; }
    bool getLoopBack() override { return mLoopback; }
    long getRecvTimeout() override { return mRecvTimeout; }
    long getSendTimeout() override { return mSendTimeout; }
    int getDirection() override { return mDirection.value(); }
    eSerialPortBaudrate getBaudRate() override {
        return static_cast<eSerialPortBaudrate>(mBaud.value());
    }
    ParityBit getParity() override { return static_cast<ParityBit>(mParity.value()); }
    int getDataBits() override { return mDataBits.value(); }
    int getStopBits() override { return mStopBits.value(); }
    // The port belongs to the owning device.
    eSerialPort getPortNumber() override { return kSerialPortNone; }

    // Writes the four line codes; the direction is not kept.
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    CParamStateNotifyParent mBaud;
    CParamStateNotifyParent mParity;
    CParamStateNotifyParent mDataBits;
    CParamStateNotifyParent mStopBits;
    CParamStateNotifyParent mDirection;
    DuplexMode mDuplex;
    TxRxCtrlMode mTxRx;
    bool mLoopback;
    long mRecvTimeout;
    long mSendTimeout;
    ObjMap* mpMap;
};
