/*
 * Checks the byte record of a file job. The writer puts out 32 bytes of fixed fields, highest byte
 * first, then the path with its zero byte and two more bytes; the reader turns such a record back
 * into a job. Both return the number of bytes used, or 0 when the buffer or record is too short,
 * and a refused read must leave the job's path alone. The surface index is not part of the record,
 * but assignment between jobs carries it.
 */
#include "fileops/FileOpsJob.h"

#include <gtest/gtest.h>

#include <vector>

namespace file_ops_job_test {

namespace {

TEST(FileOpsJob, WireFormRoundTrip) {
    CFileOpsJob job;
    EXPECT_EQ(job.getFileType(), kFileTypeNone);
    EXPECT_EQ(job.getAction(), CFileOpsJob::kNoAction);
    EXPECT_TRUE(job.isUserFile());
    job.setFileType(kFileTypeCueMem);
    // A negative register checks that the sign survives: -3 travels as ff ff ff fd.
    job.setRegister(-3);
    job.setSuite(1);
    job.setAction(CFileOpsJob::kSave);
    job.setJobState(CFileOpsJob::kTaken);
    job.setDeviceID(0x12345678);
    job.setCPID(42);
    job.setFlags(0x8001);
    job.setVFile(5290);
    job.setCntrlSurfaceIndex(1);
    job.setPath("C:\\a\\b");
    ASSERT_EQ(job.getDataSize(), 6u + 35u);

    std::vector<unsigned char> buf(job.getDataSize());
    ASSERT_EQ(job.streamDataOut(buf.data(), buf.size()), buf.size());
    // Four bytes each for type, register, suite, action, state and device, then two each for
    // control point and flags, and four for the file number. So 42 is at offset 24, the flags are
    // at 26, and 5290 is 00 00 14 aa from 28 on.
    const unsigned char head[] = {0,    0,    0, 15, 0xff, 0xff, 0xff, 0xfd, 0,    0,    0,
                                  1,    0,    0, 0,  1,    0,    0,    0,    1,    0x12, 0x34,
                                  0x56, 0x78, 0, 42, 0x80, 0x01, 0,    0,    0x14, 0xaa};
    for (size_t i = 0; i < sizeof head; ++i)
        EXPECT_EQ(buf[i], head[i]) << i;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&buf[32])), "C:\\a\\b");

    CFileOpsJob back;
    ASSERT_EQ(back.streamDataIn(buf.data(), buf.size()), buf.size());
    EXPECT_EQ(back.getFileType(), kFileTypeCueMem);
    EXPECT_EQ(back.getRegister(), -3);
    EXPECT_EQ(back.getSuite(), 1);
    EXPECT_EQ(back.getAction(), CFileOpsJob::kSave);
    EXPECT_EQ(back.getDeviceID(), 0x12345678u);
    EXPECT_EQ(back.getCPID(), 42);
    EXPECT_EQ(back.getFlags(), 0x8001);
    EXPECT_EQ(back.getVFile(), 5290u);
    EXPECT_EQ(back.getPath(), "C:\\a\\b");
    // The surface is not on the wire.
    EXPECT_EQ(back.getCntrlSurfaceIndex(), 0);

    // Assignment from a list item copies every field, the surface too.
    CFileOpsJob copy;
    // The source is passed as its list item base, so the assignment has to reach the job's own
    // fields through that pointer.
    copy = static_cast<CListItem*>(&job);
    EXPECT_EQ(copy.getPath(), job.getPath());
    EXPECT_EQ(copy.getCntrlSurfaceIndex(), 1);
}

TEST(FileOpsJob, ShortBuffersAndRecordsAreRefused) {
    CFileOpsJob job;
    job.setPath("abc");
    // One byte too few: "abc" needs 3 + 35 = 38 bytes and the buffer has 37.
    std::vector<unsigned char> buf(job.getDataSize() - 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(job.streamDataOut(buf.data(), buf.size()), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CFileOpsJob::streamDataOut: output buffer too small!\n");

    // A record cut before the path's zero byte leaves the job unchanged.
    std::vector<unsigned char> full(job.getDataSize());
    ASSERT_EQ(job.streamDataOut(full.data(), full.size()), full.size());
    CFileOpsJob back;
    back.setPath("keep");
    testing::internal::CaptureStdout();
    // 34 bytes hold the fixed fields and "ab"; the zero byte would be at offset 35.
    EXPECT_EQ(back.streamDataIn(full.data(), 34), 0u);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(back.getPath(), "keep");
}

}  // namespace

namespace {

TEST(FileOpsJob, TheWriterSetsEveryByteOfTheItem) {
    CFileOpsJob job;
    job.setFileType(kFileTypeEmem);
    job.setPath("abcde");
    // 5 + 35 = 40: the path takes offsets 32 to 36, its zero byte 37, and the last two bytes are
    // 38 and 39.
    ASSERT_EQ(job.getDataSize(), 40u);
    // Two fills: a byte the writer leaves unset keeps its fill and differs.
    std::vector<unsigned char> one(job.getDataSize(), 0x00);
    std::vector<unsigned char> two(job.getDataSize(), 0xff);
    ASSERT_EQ(job.streamDataOut(one.data(), one.size()), 40u);
    ASSERT_EQ(job.streamDataOut(two.data(), two.size()), 40u);
    EXPECT_EQ(one, two);
    EXPECT_EQ(two[38], 0);
    EXPECT_EQ(two[39], 0);
}

TEST(FileOpsJob, TheReaderStaysInsideTheRecord) {
    CFileOpsJob job;
    job.setPath("C:\\x");
    std::vector<unsigned char> record(job.getDataSize());
    ASSERT_EQ(job.streamDataOut(record.data(), record.size()), record.size());
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        unsigned long length;
        unsigned long answer;
    };
    std::vector<unsigned char> noZero = record;
    // The path has four characters, so its zero byte is at 36. With 'y' there, the next zero at 37
    // would end a path of five characters, whose record needs 40 bytes while only 39 are present.
    noZero[32 + 4] = 'y';  // the path's zero byte
    std::vector<unsigned char> followed = record;
    followed.insert(followed.end(), {'n', 'e', 'x', 't', 0});
    // The second row offers 44 bytes and expects 39: the reader reports what it used, not what it
    // was given, so a caller can find where the next data begins.
    const Case cases[] = {
        {"whole", record, record.size(), record.size()},
        {"followed by more", followed, followed.size(), record.size()},
        {"without the two bytes after the path", record, record.size() - 2, 0},
        {"without one of them", record, record.size() - 1, 0},
        {"a path without its end", noZero, noZero.size(), 0},
        {"cut in the fixed fields", record, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = c.bytes;
        CFileOpsJob back;
        back.setPath("keep");
        testing::internal::CaptureStdout();
        // The length comes from the case, not from the vector. In the shortened rows the missing
        // bytes are still in memory, so a reader that ignored the length would succeed and fail
        // this check.
        EXPECT_EQ(back.streamDataIn(bytes.data(), c.length), c.answer);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(back.getPath(), c.answer ? "C:\\x" : "keep");
        if (c.answer) {
            // The size worked out from the path just read must fit in the bytes offered; a larger
            // one would mean that the path ran past the record.
            EXPECT_LE(back.getDataSize(), c.length);
        }
    }
}

}  // namespace

}  // namespace file_ops_job_test
