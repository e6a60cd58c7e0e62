// The VDCP wire form: whole frames, the speed and jog encodings, NAK results
// and the bounded decodes of replies.
#include "protocols/VDCPFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes frameOf(uint8_t type, uint8_t code, const Bytes& data = {}) {
    vdcp::CFrameBuilder f(type, code);
    for (uint8_t b : data)
        f.add(b);
    const std::size_t n = f.finish();
    return Bytes(f.data(), f.data() + n);
}

TEST(VdcpFrame, CommandsAreFramedWithCountAndChecksum) {
    struct Case {
        uint8_t type, code;
        Bytes data;
        Bytes wire;
    };
    const Case cases[] = {
        {0x30, 0x05, {0x07}, {0x02, 0x03, 0x30, 0x05, 0x07, 0xC4}},
        {0x10, 0x01, {}, {0x02, 0x02, 0x10, 0x01, 0xEF}},
        {0x30, 0x06, {0x01}, {0x02, 0x03, 0x30, 0x06, 0x01, 0xC9}},
        {0x30, 0x01, {0x01, 0x00}, {0x02, 0x04, 0x30, 0x01, 0x01, 0x00, 0xCE}},
        {0x20, 0x22, {0x01}, {0x02, 0x03, 0x20, 0x22, 0x01, 0xBD}},
        {0x30, 0x11, {}, {0x02, 0x02, 0x30, 0x11, 0xBF}},
        {0x10, 0x08, {0x40, 0x00, 0x00}, {0x02, 0x05, 0x10, 0x08, 0x40, 0x00, 0x00, 0xA8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameOf(c.type, c.code, c.data), c.wire) << std::hex << int(c.code);
}

TEST(VdcpFrame, AFrameThatWouldPassTheLargestIsRefused) {
    vdcp::CFrameBuilder f(0x20, 0x24);
    for (int i = 0; i < 600; ++i)
        f.add('x');
    EXPECT_TRUE(f.overflowed());
    EXPECT_EQ(f.finish(), 0u);
}

TEST(VdcpFrame, IdsAreCutOrPaddedToEightOrCarryTheirLength) {
    vdcp::CFrameBuilder a(0x20, 0x24);
    a.addId("AB", true);
    const std::size_t n = a.finish();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data()) + 4, n - 5), "AB      ");
    vdcp::CFrameBuilder b(0x20, 0x24);
    b.addId("ABCDEFGHIJ", true);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + 4, b.finish() - 5), "ABCDEFGH");
    vdcp::CFrameBuilder c(0xA0, 0x24);
    c.addId("Clip", false);
    EXPECT_EQ(frameOf(0, 0).size(), 5u);
    const std::size_t m = c.finish();
    EXPECT_EQ(c.data()[4], 4);
    EXPECT_EQ(m, 10u);
    vdcp::CFrameBuilder d(0xA0, 0x24);
    EXPECT_FALSE(d.addId(std::string(256, 'y').c_str(), false));
}

TEST(VdcpFrame, SpeedsMapOntoTheirThreeBytes) {
    struct Case {
        float speed;
        int serverType;
        Bytes bytes;
    };
    const Case cases[] = {
        {0.5f, 0, {0x00, 0x80, 0x00}},   {1.0f, 0, {0x01, 0x00, 0x00}},
        {-1.0f, 0, {0xFF, 0x00, 0x00}},  {-0.25f, 0, {0xFF, 0xC0, 0x00}},
        {0.03f, 0, {0x00, 0x10, 0x00}},  {100.0f, 0, {0x7F, 0x00, 0x00}},
        {200.0f, 0, {0x01, 0x00, 0x00}}, {48.0f, 3, {0x32, 0x00, 0x00}},
        {48.0f, 5, {0x32, 0x00, 0x00}},  {48.0f, 0, {0x40, 0x00, 0x00}},
        {-64.0f, 0, {0xC0, 0x00, 0x00}}, {64.0f, 0, {0x40, 0x00, 0x00}},
        {0.0f, 0, {0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        uint8_t out[3];
        vdcp::speedBytes(c.speed, c.serverType, out);
        EXPECT_EQ(Bytes(out, out + 3), c.bytes) << c.speed << " type " << c.serverType;
    }
}

TEST(VdcpFrame, JogCountsAreOneByteOrFour) {
    struct Case {
        long frames;
        Bytes bytes;
    };
    const Case cases[] = {{127, {0x7F}},
                          {-127, {0x81}},
                          {1, {0x01}},
                          {128, {0x00, 0x00, 0x00, 0x80}},
                          {-128, {0xFF, 0xFF, 0xFF, 0x80}}};
    for (const Case& c : cases) {
        uint8_t out[4];
        const std::size_t n = vdcp::jogBytes(c.frames, out);
        EXPECT_EQ(Bytes(out, out + n), c.bytes) << c.frames;
    }
}

TEST(VdcpFrame, NakErrorBytesGiveTheirResults) {
    EXPECT_EQ(vdcp::nakResult(0x06), 7);
    EXPECT_EQ(vdcp::nakResult(0x01), 13);
    EXPECT_EQ(vdcp::nakResult(0x04), 8);
    EXPECT_EQ(vdcp::nakResult(0x10), 9);
    EXPECT_EQ(vdcp::nakResult(0x40), 11);
    EXPECT_EQ(vdcp::nakResult(0x80), 12);
}

TEST(VdcpFrame, AnActiveIdIsTakenOnlyWhenItFitsTheReplyAndTheBuffer) {
    // Variable IDs: STX, count, B0 87, active, length, characters, checksum.
    auto reply = [](uint8_t length, const std::string& chars) {
        Bytes r{0x02, static_cast<uint8_t>(4 + chars.size()), 0xB0, 0x87, 0x01, length};
        r.insert(r.end(), chars.begin(), chars.end());
        r.push_back(0x00);
        return r;
    };
    char out[50];
    Bytes ok = reply(4, "Clip");
    EXPECT_TRUE(vdcp::decodeActiveId(ok.data(), ok.size(), false, out, sizeof out));
    EXPECT_STREQ(out, "Clip");
    // The length byte runs past the reply.
    Bytes past = reply(200, "Clip");
    EXPECT_FALSE(vdcp::decodeActiveId(past.data(), past.size(), false, out, sizeof out));
    EXPECT_STREQ(out, "");
    // It fits the reply but not the 49 characters of the buffer.
    Bytes longer = reply(60, std::string(60, 'z'));
    EXPECT_FALSE(vdcp::decodeActiveId(longer.data(), longer.size(), false, out, sizeof out));
    Bytes exact = reply(49, std::string(49, 'z'));
    EXPECT_TRUE(vdcp::decodeActiveId(exact.data(), exact.size(), false, out, sizeof out));
    EXPECT_EQ(std::string(out), std::string(49, 'z'));
    // Fixed IDs lose their padding; an inactive port gives none.
    Bytes fixed{0x02, 0x0B, 0x30, 0x87, 0x01, 'A', 'B', ' ', ' ', ' ', ' ', ' ', ' ', 0x00};
    EXPECT_TRUE(vdcp::decodeActiveId(fixed.data(), fixed.size(), true, out, sizeof out));
    EXPECT_STREQ(out, "AB");
    fixed[4] = 0x00;
    EXPECT_FALSE(vdcp::decodeActiveId(fixed.data(), fixed.size(), true, out, sizeof out));
}

struct Collected {
    std::vector<std::string> ids;
    std::vector<bool> last;
};
void collect(void* c, const char* id, bool last) {
    static_cast<Collected*>(c)->ids.push_back(id);
    static_cast<Collected*>(c)->last.push_back(last);
}

TEST(VdcpFrame, ListRepliesGiveTheirIdsAndTheCountStillToCome) {
    // Fixed mode, two IDs, none to come; server type 0 ends an ID at "/".
    Bytes r{0x02, 0x14, 0x30, 0x91, 0x00, 0x00};
    for (char c : std::string("CLIP1   A/B     "))
        r.push_back(static_cast<uint8_t>(c));
    r.push_back(0x00);
    Collected got;
    EXPECT_EQ(vdcp::decodeIdList(r.data(), r.size(), true, true, collect, &got), 0);
    EXPECT_EQ(got.ids, (std::vector<std::string>{"CLIP1", "A"}));
    EXPECT_EQ(got.last, (std::vector<bool>{false, true}));
    // Variable mode, three to come, a length byte that runs past the frame.
    Bytes v{0x02, 0x0A, 0xB0, 0x82, 0x00, 0x03, 0x02, 'a', 'b', 0x09, 'c', 'd', 0x00};
    Collected more;
    EXPECT_EQ(vdcp::decodeIdList(v.data(), v.size(), false, false, collect, &more), 3);
    EXPECT_EQ(more.ids, (std::vector<std::string>{"ab", "cd"}));
    Bytes junk{0x05, 0x01, 0, 0, 0, 0, 0};
    EXPECT_EQ(vdcp::decodeIdList(junk.data(), junk.size(), true, false, collect, &got), -1);
}

}  // namespace
