/*
 * Holds panel requests as byte copies and later hands them to the CPL chain in the order they
 * came. CTempMacroMgr decides whether a request is taken: startRecording opens an empty macro,
 * recordMsg adds to it while recording is on, and play sends the contents on. Stopping ends the
 * collecting but leaves the macro in place, so play works after a stop.
 */
#include "macros/TempMacro.h"

#include <cstdio>

#include "api/cpi/SysCPLIF.h"
#include "core/FrameMsg.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

void CTempMacro::recordMsg(const CFrameMsg& msg) {
    CCpiMessage* message = nullptr;
    const eIOCOpType op = msg.getOperationType();
    if (op == kIOCOpTypeSetParamVal)
        message = msg.getCPIData();
    else if (op == kIOCOpTypeGetSubscribeEventRef || op == kIOCOpTypeEnjoyEvent)
        message = msg.getCPIEvent();
    // Still null when the operation is neither a set nor one of the two event types, or when the
    // message carries no payload.
    if (message == nullptr) {
        std::printf("cannot record\n");
        return;
    }
    const long size = static_cast<long>(message->getDataSize());
    if (size <= 0)
        return;
    CMacroCommand command(op, message->getControlPointID(), static_cast<int>(size));
    if (message->streamDataOut(command.mBuffer.data(), static_cast<unsigned long>(size)) == 0)
        return;
    mCommands.push_back(std::move(command));
}

void CTempMacro::play(CSysCPLIF* chain) const {
    if (chain == nullptr)
        return;
    for (const CMacroCommand& command : mCommands) {
        // Streaming in works on a copy, so the recorded bytes stay as they were and the macro can
        // be played again.
        std::vector<unsigned char> bytes = command.mBuffer;
        const unsigned long n = static_cast<unsigned long>(bytes.size());
        if (command.mOpType == kIOCOpTypeSetParamVal) {
            CPISetData data;
            if (data.streamDataIn(bytes.data(), n) == 0)
                continue;
            // Set after streaming in, so that the recorded control point is the one the chain
            // sees.
            data.setControlPointID(command.mControlPointID);
            chain->setParamValue(data, true, kSurfaceA, nullptr);
        } else if (command.mOpType == kIOCOpTypeGetSubscribeEventRef ||
                   command.mOpType == kIOCOpTypeEnjoyEvent) {
            CpiEventData event;
            if (event.streamDataIn(bytes.data(), n) == 0)
                continue;
            event.setControlPointID(command.mControlPointID);
            chain->sendEvent(event, true, kSurfaceA, nullptr);
        }
    }
}

void CTempMacroMgr::startRecording() {
    mRecording = true;
    mpTempMacro = std::make_unique<CTempMacro>();
}

bool CTempMacroMgr::recordMsg(const CFrameMsg& msg) {
    if (!mRecording || !mpTempMacro)
        return false;
    mpTempMacro->recordMsg(msg);
    return true;
}

void CTempMacroMgr::play(bool discard) {
    if (!mpTempMacro)
        return;
    mpTempMacro->play(mpCPLIF);
    if (discard)
        mpTempMacro.reset();
}
