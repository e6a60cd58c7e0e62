#include "frame/api/HardwareSupport/BoardCSR.h"

#include <cstdio>
#include <mutex>

namespace {

InputBoardRegisters gInputRegisters[kPrimaryInputBoardCount];
uint32_t gRelayWords[kPrimaryInputBoardCount] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                                 0xFFFFFFFF};

// The start-up display's register block: enable word and positions 0 to 4.
struct PostRegisters {
    std::mutex lock;
    bool bound = false;
    char position[5] = {' ', ' ', ' ', ' ', ' '};
};
PostRegisters& post() {
    static PostRegisters* sPost = new PostRegisters();
    return *sPost;
}

bool validBoard(ePrimaryInputBoard board) {
    return board >= 0 && board < kPrimaryInputBoardCount;
}

}  // namespace

void CVideoInputBoardCSR::setRelay(ePrimaryInputBoard board, int relay) {
    if (validBoard(board) && relay >= 1 && relay <= 32)
        gRelayWords[board] &= ~(1u << (relay - 1));
}

void CVideoInputBoardCSR::clrRelay(ePrimaryInputBoard board, int relay) {
    if (validBoard(board) && relay >= 1 && relay <= 32)
        gRelayWords[board] |= 1u << (relay - 1);
}

void CVideoInputBoardCSR::clrRelays(ePrimaryInputBoard board, unsigned long bits) {
    if (validBoard(board))
        gRelayWords[board] |= static_cast<uint32_t>(bits);
}

void CVideoInputBoardCSR::transferRelayCtrl() {
    for (int b = 0; b < kPrimaryInputBoardCount; ++b)
        gInputRegisters[b].relayWord = gRelayWords[b];
}

void CVideoInputBoardCSR::resetRelayCtrl() {
    for (int b = 0; b < kPrimaryInputBoardCount; ++b)
        gRelayWords[b] |= 0xFF;
    transferRelayCtrl();
}

uint8_t CVideoInputBoardCSR::getGPIinBits(ePrimaryInputBoard board) {
    return validBoard(board) ? gInputRegisters[board].gpiIn : 0;
}

uint32_t CVideoInputBoardCSR::relayWordGet(ePrimaryInputBoard board) {
    return validBoard(board) ? gRelayWords[board] : 0;
}

InputBoardRegisters* CVideoInputBoardCSR::registersGet(ePrimaryInputBoard board) {
    return validBoard(board) ? &gInputRegisters[board] : nullptr;
}

CDisplayPOST::~CDisplayPOST() {
    std::lock_guard<std::mutex> guard(post().lock);
    post().bound = false;
}

void CDisplayPOST::Init() {
    {
        std::lock_guard<std::mutex> guard(post().lock);
        post().bound = true;
    }
    PutString("^TM^");
}

void CDisplayPOST::PutChar(char c, unsigned char position) {
    std::lock_guard<std::mutex> guard(post().lock);
    if (post().bound && position <= 4)
        post().position[position] = c;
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
    std::lock_guard<std::mutex> guard(post().lock);
    for (int i = 0; i < 4; ++i)
        text[i] = post().position[3 - i];
    text[4] = '\0';
}
