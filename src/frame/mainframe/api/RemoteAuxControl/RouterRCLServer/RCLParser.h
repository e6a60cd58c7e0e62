// Turns received router control bytes into message objects: the framing
// and checksum, then each command's own field checks.
#pragma once

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLCommands.h"

class CRCLParser {
public:
    // bytes start at a SOH. Answers a return code, how many bytes the caller
    // may drop, and (for a well-framed 'N' message) a message object the
    // caller deletes.
    int parse(CRCLMessage** message, int* consumed, const char* bytes, int count) const;
    // The length up to and including the EOT; 0 when no EOT came yet; the
    // length up to a second SOH (negated) when one comes first.
    static int messageLength(const char* bytes, int count);

    using Loader = int (*)(char protocol, eRCLCommandToken token, short sequence,
                           const char* cursor, int remaining, CRCLMessage** out);
    static int loadBKCmd(char, eRCLCommandToken, short, const char*, int, CRCLMessage**);
    static int loadQICmd(char, eRCLCommandToken, short, const char*, int, CRCLMessage**);
    static int loadQJCmd(char, eRCLCommandToken, short, const char*, int, CRCLMessage**);
    static int loadQNCmd(char, eRCLCommandToken, short, const char*, int, CRCLMessage**);
    static int loadTICmd(char, eRCLCommandToken, short, const char*, int, CRCLMessage**);
    static int loadTJCmd(char, eRCLCommandToken, short, const char*, int, CRCLMessage**);
    static int loadPROrUPCmd(char, eRCLCommandToken, short, const char*, int, CRCLMessage**);
    static int loadSBOrUBCmd(char, eRCLCommandToken, short, const char*, int, CRCLMessage**);
    static int loadQBCmd(char, eRCLCommandToken, short, const char*, int, CRCLMessage**);
    static int loadQHCmd(char, eRCLCommandToken, short, const char*, int, CRCLMessage**);
    static int loadQDCmd(char, eRCLCommandToken, short, const char*, int, CRCLMessage**);
    static int loadTDCmd(char, eRCLCommandToken, short, const char*, int, CRCLMessage**);
    static int loadTACmd(char, eRCLCommandToken, short, const char*, int, CRCLMessage**);
};
