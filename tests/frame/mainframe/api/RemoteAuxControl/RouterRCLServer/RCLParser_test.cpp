/*
 * Checks how RCL messages are taken apart and built, without a socket. Bytes go through a fresh
 * parser, and its code, consumed length and message are compared; the command classes stream
 * replies into a local buffer. A frame is SOH, a protocol letter, a flag character, the mnemonic
 * with its tab-separated fields, two checksum digits and EOT. Replies grow step by step:
 * streamData takes the length reached so far and returns the new one, or 0 when the entry does not
 * fit. Most expected bytes come from the frame helper, so the first test pins that helper to a
 * literal.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RCLTestSupport.h"

namespace rcl_parser_test {

using rcltest::frame;

struct Parsed {
    int code;
    // How far the caller moves on before parsing again; 0 for a message still incomplete, so its
    // bytes stay for the next try.
    int consumed;
    std::unique_ptr<CRCLMessage> msg;
};

// Uses a new parser for each call, so no state passes from one case to the next. The message stays
// null where the parser builds none, and the unique_ptr takes over the one it does build.
Parsed parse(const std::string& bytes) {
    CRCLParser parser;
    CRCLMessage* m = nullptr;
    int used = 0;
    const int code = parser.parse(&m, &used, bytes.data(), static_cast<int>(bytes.size()));
    return Parsed{code, used, std::unique_ptr<CRCLMessage>(m)};
}

// The two digits bring the byte sum back to zero: N through the final 1 adds up to 0x250, whose
// low byte 0x50 is negated to 0xB0.
TEST(RCLParser, TheChecksumCoversProtocolLetterToLastField) {
    // QI for destination 5, level 1.
    EXPECT_EQ(frame("QI\t0005\t01"), std::string("\x01N0QI\t0005\t01B0\x04"));
    EXPECT_EQ(CRCLMessage::hex2byte("B0"), 0xB0);
    EXPECT_EQ(CRCLMessage::hex2byte("b0"), 0xB0);
    // Failure is negative, outside the range of a byte, and one bad digit out of two is enough.
    EXPECT_LT(CRCLMessage::hex2byte("ZZ"), 0);
    EXPECT_LT(CRCLMessage::hex2byte("0Z"), 0);
    // Eight hex digits and the terminating NUL.
    char ip[9];
    CRCLMessage::convertIPIntoHex(plat::inetAddr("192.168.1.2"), ip);
    EXPECT_STREQ(ip, "C0A80102");
    // 34 has an error code of its own; 35 and -1 both come out as 0x02.
    EXPECT_EQ(rclReturnCodeToLevel4Error(34), 0x46);
    EXPECT_EQ(rclReturnCodeToLevel4Error(35), 0x02);
    EXPECT_EQ(rclReturnCodeToLevel4Error(-1), 0x02);
}

// The consumed count matters as much as the code. A frame cut by a new SOH uses up only the 5
// bytes before it, so the second message survives. Unknown and unimplemented commands still yield
// a message, because the error reply has to name the mnemonic.
TEST(RCLParser, FramingCasesAnswerTheirCodes) {
    struct Case {
        std::string bytes;
        int code;
        int consumed;
        bool message;
    } cases[] = {
        {frame("BK"), kRclSuccess, 8, true},
        {std::string("\x01N0BK"), kRclIncomplete, 0, false},
        {"\x01N0BK\x01N0BKE3\x04", kRclFraming, 5, false},
        {rcltest::frameWithSum("BK", "ZZ"), kRclChecksum, 8, false},
        {rcltest::frameWithSum("BK", "00"), kRclChecksum, 8, false},
        {frame("BK", 'R'), kRclProtocol, 8, false},
        {"\x01N\x04", kRclFraming, 3, false},
        {frame("Xx"), kRclUnknownCommand, 8, true},
        {frame("QC"), kRclNotImplemented, 8, true},
    };
    for (const Case& k : cases) {
        Parsed p = parse(k.bytes);
        EXPECT_EQ(p.code, k.code) << k.bytes;
        EXPECT_EQ(p.consumed, k.consumed) << k.bytes;
        EXPECT_EQ(p.msg != nullptr, k.message) << k.bytes;
    }
    // The unknown mnemonic is kept for the reply.
    EXPECT_STREQ(parse(frame("Xx")).msg->getMnemonic(), "Xx");
    // Two in one buffer, one after the other; a half leaves the rest waiting.
    const std::string two = frame("BK") + frame("QJ") + std::string("\x01N0Q");
    Parsed first = parse(two);
    EXPECT_EQ(first.code, kRclSuccess);
    // Each parse starts where the consumed bytes of the one before end.
    Parsed second = parse(two.substr(static_cast<size_t>(first.consumed)));
    EXPECT_EQ(second.code, kRclSuccess);
    EXPECT_EQ(second.msg->getToken(), kRclQJ);
    EXPECT_EQ(parse(two.substr(static_cast<size_t>(first.consumed + second.consumed))).code,
              kRclIncomplete);
}

TEST(RCLParser, CommandFieldsAreRead) {
    Parsed ti = parse(frame("TI\t0003\t0010\t02\t"));
    ASSERT_EQ(ti.code, kRclSuccess);
    auto& take = static_cast<CRCLTakeCmd&>(*ti.msg);
    EXPECT_EQ(take.getDestination(), 3);
    EXPECT_EQ(take.getSource(0), 0x10);
    // The level field is a number and becomes a bit: level 02 gives 1 << 2 = 4.
    EXPECT_EQ(take.getLevelMap(0), 4u);
    Parsed tj = parse(frame("TJ\t0004\t02\t0001\t00000001\t0002\t00000002"));
    ASSERT_EQ(tj.code, kRclSuccess);
    EXPECT_EQ(static_cast<CRCLTakeCmd&>(*tj.msg).getNumberOfSourceIndexEntries(), 2);
    Parsed sb = parse(frame("SB\tDJ\t0000\tFFFF"));
    ASSERT_EQ(sb.code, kRclSuccess);
    auto& sub = static_cast<CRCLSubscription&>(*sb.msg);
    EXPECT_EQ(sub.getNumberOfArgs(), 2);
    EXPECT_EQ(sub.getEndIndex(), 0xFFFF);
    Parsed qn = parse(frame("QN\tIS"));
    ASSERT_EQ(qn.code, kRclSuccess);
    EXPECT_EQ(static_cast<CRCLQNCmd&>(*qn.msg).getOption(), 's');
    // Each text breaks one rule of its command, such as an index that is not four digits, a level
    // map of six digits or of zero, or characters after the last field.
    struct Case {
        std::string text;
        int code;
    } errors[] = {
        {"QN\tIX", kRclBadOption},
        {"QN", kRclFieldLayout},
        {"SB\tDJ\t00", kRclBadIndexFields},
        {"SB\tDJ\t0001\t01", kRclBadIndexFields},
        {"SB\tEV\tx", kRclLeftOver},
        {"QB\t12345", kRclBadAlarmFields},
        {"QB\t1234\t", kRclLeftOver},
        {"TD\tAux_01\tSrc_01\t000001", kRclBadLevelMap},
        {"TD\tAux_01\tSrc_01\t00000000", kRclBadLevelMap},
        {"TD\tAux_01\tSrc_00001", kRclSrcNameLength},
        {"QD\tAux_01\tx", kRclFieldLayout},
        {"SB\tDS\t", kRclDestNameLength},
    };
    for (const Case& k : errors)
        EXPECT_EQ(parse(frame(k.text)).code, k.code) << k.text;
}

TEST(RCLParser, RepliesAreBuiltInPlace) {
    // An IQ reply with second character N carries an empty field after the
    // source; the count of a reply without entries reads 00.
    CRCLQStatusCmd qi('N', kRclQI, '0', 5, 1);
    // Zeroed first, so the fields not set below stream as empty ones.
    SDstStatusEntry e{};
    e.source = 0x12;
    e.protect = 'N';
    e.second = 'N';
    char buffer[128];
    int n = qi.streamData(buffer, sizeof buffer, 0, &e, '0');
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), frame("IQ\t0005\t01\tN\tN\t0012\t\t"));
    CRCLQNCmd qn('N', '0', 'D');
    n = qn.streamData(buffer, 108, 0, nullptr, '0');
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), frame("NQ\tD\t00\t"));
    // An entry that does not fit leaves the message as it was.
    SQNEntry name{};
    std::snprintf(name.name, sizeof name.name, "%s", "Aux_01");
    name.type = 'N';
    name.levelMap = 0xF;
    // Each call passes the length returned by the one before. The header takes 11 bytes, each
    // entry 18 and the tail 3, so five entries make 104 bytes and a sixth would need 122, more
    // than 108.
    int position = 0;
    int entries = 0;
    for (;;) {
        const int r = qn.streamData(buffer, 108, position, &name, '1');
        if (r == 0)
            break;
        position = r;
        ++entries;
    }
    EXPECT_EQ(entries, 5);
    EXPECT_EQ(std::string(buffer + 5, 6), "\tD\t05\t");
    // The refused sixth entry must leave a valid frame: with position 104 the digits start at byte
    // 101, and the sum runs over the 100 bytes after SOH.
    EXPECT_EQ(CRCLMessage::hex2byte(buffer + position - 3),
              CRCLMessage::checksum(position - 4, buffer + 1) & 0xFF);
}

TEST(RCLParser, AlarmAndEventRepliesAreBuilt) {
    char buffer[128];
    // Turns a result of 0 or less into an empty string, so a reply that was not built fails the
    // comparison and not the string's constructor.
    const auto text = [&](int n) {
        return std::string(buffer, static_cast<size_t>(n > 0 ? n : 0));
    };

    CRCLQueryAlarm bq('N', '0', 7);
    SAlarmReply alarm{7, 2, "Fan 2"};
    EXPECT_EQ(text(bq.streamData(buffer, sizeof buffer, 0, &alarm, '0')),
              frame("BQ\t0007\t02\tFan 2\t"));
    // Too small a buffer builds nothing.
    EXPECT_EQ(bq.streamData(buffer, 12, 0, &alarm, '0'), 0);

    // The state character of each device status; 9 is unknown.
    CRCLQueryAlarmStatusCmd ac('N', '0', 2);
    // States 2 and 3 stream as 1; 1, 4 and the unknown 9 stream as 0. The third value follows as
    // two hex digits.
    const SAlarmStatusEntry alarms[] = {
        {1, 2, 0x10}, {2, 3, 0}, {3, 1, 0xFF}, {4, 4, 1}, {5, 9, 2}};
    int position = 0;
    for (const SAlarmStatusEntry& e : alarms)
        position = ac.streamData(buffer, sizeof buffer, position, &e, '0');
    EXPECT_EQ(text(position), frame("HQ\tAC\t05\t0001\t1\t10\t0002\t1\t00\t0003\t0\tFF\t"
                                    "0004\t0\t01\t0005\t0\t02\t"));
    // With a null entry the call changes the flag of the finished message: character 2 becomes
    // '1', meaning more messages follow.
    EXPECT_EQ(text(ac.streamData(buffer, sizeof buffer, position, nullptr, '1'))[2], '1');

    CRCLQueryAlarmStatusCmd ab('N', '0', 1);
    // The last number is counted from one here and from zero on the wire: 5 is sent as 0004.
    SAlarmStatusEntry signal{3, 3, 0, 0x12345678u, 5};
    EXPECT_EQ(text(ab.streamDataForSignals(buffer, sizeof buffer, 0, &signal, '0')),
              frame("HQ\tAB\t01\t0003\t1\t12345678:0004\t"));

    CRCLNYResponse al(kRclNYAL, '0');
    EXPECT_EQ(text(al.streamAlarmStatus(buffer, sizeof buffer, 0, 0x0A, "Power", '0')),
              frame("NY\tAL\t000A\tPower\t"));
    // An empty text keeps its field, so two tabs end the message.
    CRCLNYResponse ar(kRclNYAR, '0');
    EXPECT_EQ(text(ar.streamAlarmStatus(buffer, sizeof buffer, 0, 1, "", '0')),
              frame("NY\tAR\t0001\t\t"));
    CRCLNYResponse ev(kRclNYEV, '0');
    EXPECT_EQ(text(ev.streamEventStatus(buffer, sizeof buffer, 0, "Reboot", '0')),
              frame("NY\tEV\tReboot\t"));
    // A text longer than the message can hold is cut to 64 characters.
    const std::string longText(100, 'a');
    EXPECT_EQ(text(ev.streamEventStatus(buffer, sizeof buffer, 0, longText.c_str(), '0')),
              frame("NY\tEV\t" + std::string(64, 'a') + "\t"));
}

}  // namespace rcl_parser_test
