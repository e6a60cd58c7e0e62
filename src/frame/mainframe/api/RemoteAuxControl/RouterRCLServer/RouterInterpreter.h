// Builds the commands the frame sends its external router and reads the
// router's replies: names, destination status, change flags and errors. The
// replies that complete a request of the link's message sequence are passed
// to the router with what they answer, so an acknowledge of some other
// command never advances the sequence.
#pragma once

#include <string>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RouterComm.h"
#include "runtime/SynchronizationObject.h"

class CLogicalRouter;

// What a reply completes: the request it answers.
enum class eRouterReply {
    kAckEnable,    // KB E
    kNamesChange,  // KB F
    kSrcNames,     // NQ S, last message
    kDstNames,     // NQ D, last message
    kDestStatus,   // DQ, last message of a destination
    kAck,          // ER 00 (with the mnemonic it acknowledges)
};

struct DstStatus {
    char destination[9];
    char source[9];
    char levelMap[9];
    bool isProtected;
};

class CRouterInterpreter {
public:
    static constexpr int kHoldBytes = 512;
    static constexpr int kSendBytes = 120;
    // The longest router name a command carries.
    static constexpr size_t kMaxName = 8;

    explicit CRouterInterpreter(CLogicalRouter* router);
    virtual ~CRouterInterpreter() = default;

    bool open(const std::string& address, unsigned short port);
    void close();

    bool sendLvl4AckEnable() { return queueToRouter("BK\tE\tON"); }
    bool sendQuerySrcNames() { return queueToRouter("QN\tS"); }
    bool sendQueryDestNames() { return queueToRouter("QN\tD"); }
    bool sendForceDestStatus() { return queueToRouter("BK\tD"); }
    bool sendClearBkFlags() { return queueToRouter("BK\tf\tFFFF"); }
    bool sendQueryNamesTblChange() { return queueToRouter("BK\tF"); }
    bool sendQueryDestStatus() { return queueToRouter("QD"); }
    // Names that could break the framing (control characters) or are over
    // long are refused: nothing is queued and the answer is false.
    bool sendQueryDestStatus(const std::string& destination);
    bool sendRequestDestTake(const std::string& destination, const std::string& source);
    bool sendDestProtect(const std::string& destination);
    bool sendDestUnprotect(const std::string& destination);
    static bool isValidName(const std::string& name);

    bool queueToRouter(const std::string& text);
    // The send thread: frames the text and writes it.
    bool sendToRouter(const char* text);
    static int checksumCalc(const char* text, int length);
    // The response thread: one receive and the messages it completes.
    bool processResponses();
    // The same over bytes already received (the receive buffer is parsed in
    // place).
    bool processBlock(char* data, int length);

    // -1 for a byte that is no hex digit.
    static int hexToByte(char c);
    bool parseResponseCommand(char* message);
    bool parseDestinationStatus(const char* text, DstStatus& status);
    int getHoldLength() const { return mHoldLength; }
    CRouterComm& getComm() { return mComm; }
    void setDebug(bool on) { mDebug = on; }

private:
    enum class Scan { kComplete, kIncomplete, kError, kEnd };
    Scan findMsgInDataStream(char* data, int length, int& pos, int& start);
    // Appends up to the first EOT; true when the held message is complete.
    bool copyIntoHoldBuf(const char* data, int length, int& used);
    bool parseNameList(bool sources, const char* text);
    void parseErrors(const char* text);
    static int secondFieldValue(const char* text);

    bool mOpen;
    bool mDebug;
    CLogicalRouter* mpRouter;
    CRouterComm mComm;
    CSyncMutex mMutex;
    char mHold[kHoldBytes + 1];
    int mHoldLength;
    // Bytes of an over-long message being skipped up to its EOT.
    bool mDiscarding;
};
