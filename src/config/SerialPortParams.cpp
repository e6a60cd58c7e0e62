#include "config/SerialPortParams.h"

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/SerialConn.h"

CParamStringNotifyParent::CParamStringNotifyParent(CNotifyParamStatusIF* owner, unsigned short pid,
                                                   eCPLWritability w, const std::string& v)
    : CParamNotifyParent(owner, pid, w, v, "") {}

CParamBoolNotifyParent::CParamBoolNotifyParent(CNotifyParamStatusIF* owner, unsigned short pid,
                                               eCPLWritability w, bool v)
    : CParamNotifyParent(owner, pid, w, CBoolean(v), "") {}

CSerialPortParams::CSerialPortParams(CDeviceID did, long sendTimeout, long recvTimeout,
                                     TxRxCtrlMode txRx, DuplexMode duplex, ObjMap* map,
                                     eSerialPortBaudrate baud, ParityBit parity, bool loopback,
                                     eCPLWritability writability)
    : CFeature(did, "SerialPrtParams", "1"),
      mBaud(this, kPIDSerialPortBaudrate, writability, static_cast<short>(baud), 0, 7),
      mParity(this, kPIDSerialPortParity, writability, static_cast<short>(parity), 0, 2),
      mDataBits(this, kPIDSerialPortDatabits, writability, 3, 0, 3),
      mStopBits(this, kPIDSerialPortStopbits, writability, 0, 0, 2),
      mDirection(this, kPIDSerialPortDirection, writability, 0, 0, 1),
      mDuplex(duplex),
      mTxRx(txRx),
      mLoopback(loopback),
      mRecvTimeout(recvTimeout),
      mSendTimeout(sendTimeout),
      mpMap(map) {
    mClassName = "CSerialPortParams";
    if (mpMap)
        for (CParam* p : {static_cast<CParam*>(&mBaud), static_cast<CParam*>(&mParity),
                          static_cast<CParam*>(&mDataBits), static_cast<CParam*>(&mStopBits),
                          static_cast<CParam*>(&mDirection)})
            mpMap->registerParamRef(did, p, this);
}

CSerialPortParams::~CSerialPortParams() {
    if (mpMap)
        for (PIDType pid : {kPIDSerialPortBaudrate, kPIDSerialPortParity, kPIDSerialPortDatabits,
                            kPIDSerialPortStopbits, kPIDSerialPortDirection})
            mpMap->unregisterAppObjRef(pid, getDevice());
}

CSerialPortParams& CSerialPortParams::operator=(const CSerialPortParams& other) {
    if (this == &other)
        return *this;
    CNotifySuppression quiet(*this);
    CSerialPortParams& from = const_cast<CSerialPortParams&>(other);
    mBaud = static_cast<short>(from.getBaudRate());
    mParity = static_cast<short>(from.getParity());
    mDataBits = static_cast<short>(from.getDataBits());
    mStopBits = static_cast<short>(from.getStopBits());
    mDirection = static_cast<short>(from.getDirection());
    return *this;
}

void CSerialPortParams::setToDefaults() {
    CNotifySuppression quiet(*this);
    mBaud.setToDefault();
    mParity.setToDefault();
    mDataBits.setToDefault();
    mStopBits.setToDefault();
    mDirection.setToDefault();
}

void CSerialPortParams::parameterChanged(unsigned short) {
    if (isNotifySuppressed())
        return;
    // The open connection reprograms its line from the getters.
    if (mpNotify)
        mpNotify->portParameterChanged();
}

void CSerialPortParams::doSave(XMLNode& node) {
    node << mBaud << mParity << mDataBits << mStopBits;
}

void CSerialPortParams::doLoad(XMLNode& node) {
    CNotifySuppression quiet(*this);
    node >> mBaud >> mParity >> mDataBits >> mStopBits;
}
