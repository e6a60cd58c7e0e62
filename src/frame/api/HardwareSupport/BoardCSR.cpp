#include "frame/api/HardwareSupport/BoardCSR.h"

#include <cstdio>

#include "frame/api/HardwareSupport/VorqBoardHADs.h"

namespace {

CFiInputHAD* presentInput(int board) {
    CFiInputHAD* had = CFiInputHAD::getInstance(board);
    return had && had->isPresent() ? had : nullptr;
}

CFiModIoHAD* presentModular(int board) {
    CFiModIoHAD* had = CFiModIoHAD::getInstance(board);
    return had && had->isPresent() ? had : nullptr;
}

uint32_t relayBit(int relay) {
    return relay >= 1 && relay <= 32 ? 1u << (relay - 1) : 0;
}

volatile uint32_t* displayBlock() {
    CFiCtlrHAD* had = CFiCtlrHAD::getInstance();
    unsigned char* block = had ? had->baseHwPtrGet(CFiCtlrHAD::kRegDisplayPOST) : nullptr;
    return reinterpret_cast<volatile uint32_t*>(block);
}

}  // namespace

void CVideoInputBoardCSR::setRelay(ePrimaryInputBoard board, int relay) {
    if (CFiInputHAD* had = presentInput(board); had && relayBit(relay))
        had->setRelayCtrl(relayBit(relay));
}

void CVideoInputBoardCSR::clrRelay(ePrimaryInputBoard board, int relay) {
    if (CFiInputHAD* had = presentInput(board); had && relayBit(relay))
        had->clrRelayCtrl(relayBit(relay));
}

void CVideoInputBoardCSR::clrRelays(ePrimaryInputBoard board, unsigned long bits) {
    if (CFiInputHAD* had = presentInput(board))
        had->clrRelayCtrl(bits);
}

void CVideoInputBoardCSR::setRelays(ePrimaryInputBoard board, uint32_t bits, uint32_t closed) {
    if (CFiInputHAD* had = presentInput(board)) {
        had->clrRelayCtrl(bits & ~closed);
        had->setRelayCtrl(bits & closed);
    }
}

void CVideoInputBoardCSR::transferRelayCtrl() {
    for (int b = 0; b < kNumPrimaryInputBoards; ++b)
        if (CFiInputHAD* had = presentInput(b))
            had->transferRelayCtrl();
}

void CVideoInputBoardCSR::resetRelayCtrl() {
    for (int b = 0; b < kNumPrimaryInputBoards; ++b) {
        if (CFiInputHAD* had = presentInput(b)) {
            had->clrRelayCtrl(0xFF);
            had->transferRelayCtrl();
        }
    }
}

uint8_t CVideoInputBoardCSR::getGPIinBits(ePrimaryInputBoard board) {
    CFiInputHAD* had = presentInput(board);
    return had ? static_cast<uint8_t>(had->ReadReg8(CFiInputHAD::kRegGpiIn, 0xFF, 0)) : 0;
}

void CModIoBoardCSR::setScalerClkRef(eModularIOBoard board, unsigned short channel,
                                     eSelectorFrequency frequency) {
    if (CFiModIoHAD* had = presentModular(board)) {
        had->setClockSelector(channel, frequency == kSelectorFrequency1);
        had->WriteReg8(CFiModIoHAD::kRegClockSelect,
                       static_cast<unsigned char>(had->getClockSelector() & 0xFF));
    }
}

void CModIoBoardCSR::setScalerCableDriver(eModularIOBoard board, unsigned short channel, bool on) {
    if (CFiModIoHAD* had = presentModular(board)) {
        had->setCableDriverBit(channel, on);
        had->WriteReg8(CFiModIoHAD::kRegCableDriver,
                       static_cast<unsigned char>(had->getCableDriverBit() & 0xFF));
    }
}

CDisplayPOST::~CDisplayPOST() {
    if (mpRegisters)
        mpRegisters[kEnableWord] = 0;
    mpRegisters = nullptr;
}

void CDisplayPOST::Init() {
    mpRegisters = displayBlock();
    if (!mpRegisters)
        return;
    mpRegisters[kEnableWord] = 1;
    PutString("^TM^");
}

void CDisplayPOST::PutChar(char c, unsigned char position) {
    if (mpRegisters && position < kPositions)
        mpRegisters[kFirstPositionWord + position] = static_cast<unsigned char>(c);
}

void CDisplayPOST::PutString(const char* text) {
    if (!text)
        return;
    for (int i = 0; i < 4 && text[i] != '\0'; ++i)
        PutChar(text[i], static_cast<unsigned char>(3 - i));
}

void CDisplayPOST::PutInt(int value) {
    char text[8];
    value = value < -999 ? -999 : (value > 9999 ? 9999 : value);
    std::snprintf(text, sizeof text, "%4d", value);
    PutString(text);
}

void CDisplayPOST::PutHex(unsigned short value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    PutString(text);
}

void CDisplayPOST::Clear() {
    PutString("    ");
}

void CDisplayPOST::shownGet(char (&text)[5]) {
    volatile uint32_t* block = displayBlock();
    for (int i = 0; i < 4; ++i) {
        const char c = block ? static_cast<char>(block[kFirstPositionWord + 3 - i] & 0xFF) : 0;
        text[i] = c ? c : ' ';
    }
    text[4] = '\0';
}
