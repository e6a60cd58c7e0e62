#include "panellink/CPIFileData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cpi_file_data_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
using Bytes = std::vector<unsigned char>;

Bytes bodyWithName(const std::string& name, bool terminated = true) {
    Bytes b = {0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x01, 0x02, 0,    0,    0,
               0,    0,    0,    0,    0,    0x00, 0x01, 0x00, 0x0A, 0x00, 0x00};
    b.insert(b.end(), name.begin(), name.end());
    if (terminated)
        b.push_back(0);
    return b;
}
}  // namespace

TEST(CPIFileDataTest, SaveRequestTravelsAsGoldenBytes) {
    CPIFileData msg(kCpl2Load);
    msg.setIsSave(true);
    EXPECT_EQ(msg.getMsgToken(), kCpl2Save);
    msg.setFileType(3);
    msg.setFlags(1);
    msg.setDevice(258);
    msg.setRegBegin(1);
    msg.setRegEnd(10);
    msg.setRegOffset(0);
    msg.setFileName(std::string("A"));
    EXPECT_EQ(msg.getDataSize(), 24u);

    Bytes out(36);
    ASSERT_EQ(msg.streamMsgOut(out.data(), out.size()), 36u);
    Bytes golden = {0x00, 0x02, 0x00, 0x07, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x21};
    const Bytes body = bodyWithName("A");
    golden.insert(golden.end(), body.begin(), body.end());
    EXPECT_EQ(out, golden);

    CPIFileData in(kCpl2Save);
    EXPECT_EQ(in.streamMsgIn(out.data(), out.size()), 36u);
    EXPECT_EQ(in.getFileType(), 3);
    EXPECT_EQ(in.getFlags(), 1);
    EXPECT_EQ(in.getDevice(), 258u);
    EXPECT_EQ(in.getRegBegin(), 1);
    EXPECT_EQ(in.getRegEnd(), 10);
    EXPECT_EQ(in.getFileName(), "A");
    EXPECT_TRUE(in.getIsSave());
}

TEST(CPIFileDataTest, NewRequestDefaults) {
    CPIFileData msg(kCpl2Load);
    EXPECT_FALSE(msg.getIsSave());
    EXPECT_EQ(msg.getRegEnd(), 99);
    EXPECT_TRUE(msg.isFileOverwriteAllowed());
    EXPECT_EQ(static_cast<int>(msg.getFileBundleType()), -1);
    EXPECT_EQ(msg.getDevice(), 0u);
    EXPECT_EQ(msg.getDataSize(), 23u);
    CPIFileData copy(msg);
    EXPECT_EQ(copy.getRegEnd(), 99);
    EXPECT_EQ(copy.getDevice(), 0u);
}

TEST(CPIFileDataTest, NameLengthLimit) {
    const std::string ok(511, 'n');
    Bytes body = bodyWithName(ok);
    CPIFileData in(kCpl2Load);
    CaptureStdout();
    EXPECT_EQ(in.streamDataIn(body.data(), body.size()), 534u);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(in.getFileName(), ok);

    body = bodyWithName(std::string(512, 'n'));
    in.setFileName(std::string("old"));
    CaptureStdout();
    EXPECT_EQ(in.streamDataIn(body.data(), body.size()), 23u);
    EXPECT_EQ(GetCapturedStdout(), "ERROR: File name too long in CPIFileData::streamDataIn\n");
    EXPECT_EQ(in.getFileName(), "");
    EXPECT_EQ(in.getRegEnd(), 10);  // the request goes on
}

TEST(CPIFileDataTest, NameWithoutItsZeroInsideTheBodyIsNotTaken) {
    const Bytes body = bodyWithName("ABC", false);
    CPIFileData in(kCpl2Load);
    CaptureStdout();
    in.streamDataIn(const_cast<unsigned char*>(body.data()), body.size());
    EXPECT_NE(GetCapturedStdout().find("File name too long"), std::string::npos);
    EXPECT_EQ(in.getFileName(), "");
}

TEST(CPIFileDataTest, ShortBodyIsRefused) {
    Bytes body = bodyWithName("");
    body.resize(21);
    CPIFileData in(kCpl2Load);
    CaptureStdout();
    EXPECT_EQ(in.streamDataIn(body.data(), body.size()), 0u);
    EXPECT_NE(GetCapturedStdout().find("ERROR:"), std::string::npos);
    EXPECT_EQ(in.getFileType(), 0);
}

TEST(CPIFileDataTest, NullNameAndSmallRoom) {
    CPIFileData msg(kCpl2Load);
    CaptureStdout();
    EXPECT_FALSE(msg.setFileName(static_cast<const char*>(nullptr)));
    EXPECT_EQ(GetCapturedStdout(), "Error: CPIFileData::setFileName called with NULL char ptr\n");
    EXPECT_TRUE(msg.setFileName("abc"));
    Bytes out(25, 0xEE);
    EXPECT_EQ(msg.streamDataOut(out.data(), out.size()), 0u);
    EXPECT_EQ(out, Bytes(25, 0xEE));
}

TEST(CPIFileDataTest, Description) {
    CPIFileData msg(kCpl2Load);
    msg.setDevice(0x102);
    msg.setFileName(std::string("x.xml"));
    std::string text;
    msg.getIocContentStr(text);
    EXPECT_EQ(text,
              "FileData mDevice:0x102 Flags:0x0 IPAddr:0x0 Levels:0x0 RegBegin:0 RegEnd:99 "
              "RegOffset:0\n  FileType:0 mFileName:x.xml");
}

}  // namespace cpi_file_data_test
