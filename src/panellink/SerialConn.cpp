/*
 * Binds a connection to its controller and parameter set and pushes the parameters into the port
 * through ioctl and the timeout setters. Applying them closes the port, so each path that needs it
 * running opens it again afterwards.
 */
#include "panellink/SerialConn.h"

#include "panellink/SerialPortParamIF.h"

int CSerialConn::open(CPortControllerIF* controller, CSerialPortParamIF* parameters) {
    mpPortController = controller;
    mpPortParams = parameters;
    updatePortParameters(nullptr);
    int result = open();
    if (mpPortParams)
        mpPortParams->portOpened(this);
    return result;
}

void CSerialConn::closePort() {
    if (mpPortParams)
        mpPortParams->portClosed();
    mpPortParams = nullptr;
    mpPortController = nullptr;
    close();
}

// Null means apply the set already held. With no set at all it returns before touching the port.
void CSerialConn::updatePortParameters(CSerialPortParamIF* parameters) {
    if (parameters)
        mpPortParams = parameters;
    CSerialPortParamIF* p = mpPortParams;
    if (!p)
        return;
    close();
    setRecvTimeout(p->getRecvTimeout());
    setSendTimeout(p->getSendTimeout());
    ioctl(kSerialTxRxCtrlMode, p->getTxRxCtrlMode());
    ioctl(kSerialBaudRateCode, p->getBaudRate());
    ioctl(kSerialParityCode, p->getParity());
    ioctl(kSerialStopBitsCode, p->getStopBits());
    ioctl(kSerialDataBitsCode, p->getDataBits());
    ioctl(kSerialFlowControl, p->getFlowControl() ? 1 : 0);
    ioctl(kSerialDuplexMode, p->getDuplexMode());
    ioctl(kSerialLoopBack, p->getLoopBack() ? 1 : 0);
}

void CSerialConn::portParameterChanged() {
    // The controller may clear this; the new parameters are still applied, but the port is not
    // reopened and no restart is announced.
    bool ok = true;
    if (mpPortController)
        mpPortController->portIsShuttingDownForParamUpdate(ok);
    updatePortParameters(nullptr);
    if (ok) {
        open();
        if (mpPortController)
            mpPortController->portRestartedAfterParamUpdate();
    }
}
