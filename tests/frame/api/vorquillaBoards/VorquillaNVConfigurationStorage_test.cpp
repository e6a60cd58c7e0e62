/*
 * Drives the storage singleton against a real file in a temporary directory and checks the
 * 287-byte image it leaves there. The fixture points VFRAME_DISK at that directory before a test
 * first calls instance(), because that first call reads or creates the file. Tests then change
 * settings through the singleton and judge the result twice: through its getters, and through the
 * raw bytes, whose checksum is recomputed here independently. Restarts and sudden death are played
 * out in forked children, which share the disk with the parent but not its memory.
 */
#include "frame/api/vorquillaBoards/VorquillaNVConfigurationStorage.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/FrameRoot.h"

namespace vorquilla_nv_configuration_storage_test {

namespace fs = std::filesystem;

namespace {

using Storage = CVorquillaNVConfigurationStorage;

// Each test is a first start of its own: the storage is made for it, on its
// own disk, and both go with it.
class NVStorage : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() overwrites the X's in place, so the template has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/nvstore-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        mRoot = pattern;
        // The old value is copied because setenv() below may invalidate the pointer getenv()
        // returned. An empty copy stands for "was not set", and TearDown() then unsets the
        // variable.
        if (const char* before = ::getenv("VFRAME_DISK"))
            mDiskBefore = before;
        ::setenv("VFRAME_DISK", mRoot.c_str(), 1);
        ASSERT_EQ(createFileSystemRoot(), 0u);
    }
    void TearDown() override {
        if (mDiskBefore.empty())
            ::unsetenv("VFRAME_DISK");
        else
            ::setenv("VFRAME_DISK", mDiskBefore.c_str(), 1);
        fs::remove_all(mRoot);
    }

    fs::path diskFile() const { return mRoot / "V_FRAME" / "EEPromBPA0"; }
    // A missing file gives an empty vector, so tests assert the size before they index into the
    // bytes.
    std::vector<uint8_t> readDisk() const {
        std::ifstream in(diskFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void writeDisk(const std::vector<uint8_t>& bytes) const {
        fs::create_directories(diskFile().parent_path());
        // The stream is a temporary: it truncates the file on opening and is flushed and closed at
        // the end of this statement, so the bytes are in place when the function returns.
        std::ofstream(diskFile(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // Runs work in a child process, as a second run of the frame would.
    static void inChild(void (*work)()) {
        // The child works on its own copy of memory, so a singleton made in work() does not exist
        // in the parent. The parent's next Storage::instance() therefore has to load what the
        // child saved. _exit() skips destructors and exit handlers, which keeps the child from
        // running the parent's cleanup.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            work();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // False when a signal ended the child, so a crash inside work() fails the test here.
        ASSERT_TRUE(WIFEXITED(status));
    }

    // As a member it is built before SetUp() and destroyed after TearDown(), so it spans the whole
    // time in which a test can call Storage::instance().
    Storage::ScopedFreshInstance mFresh;
    fs::path mRoot;
    std::string mDiskBefore;
};

// Reads a little-endian word: bytes 0x1F, 0x01 give 0x011F, which is 287, the image size.
uint16_t word(const std::vector<uint8_t>& b, unsigned offset) {
    return static_cast<uint16_t>(b[offset] | (b[offset + 1] << 8));
}

// Bitwise CRC-32 over everything after the checksum word, low 16 bits.
uint16_t referenceChecksum(const std::vector<uint8_t>& b) {
    uint32_t crc = 0xFFFFFFFFu;
    // Bytes 0 and 1 hold the checksum itself and are left out, so the result is the same before
    // and after it is stored.
    for (size_t i = 2; i < 287; ++i) {
        crc ^= b[i];
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return static_cast<uint16_t>(~crc);
}

// Takes a plain function pointer, so only lambdas without captures fit. Googletest allows one
// stdout capture at a time, so work() must not start another.
std::string quietly(void (*work)()) {
    testing::internal::CaptureStdout();
    work();
    return testing::internal::GetCapturedStdout();
}

TEST_F(NVStorage, FirstStartMakesAFreshCheckedImage) {
    std::string out = quietly([] { Storage::instance(); });
    EXPECT_NE(out.find("Could not open FrameData(A0) EEPROM disk file"), std::string::npos);
    std::vector<uint8_t> disk = readDisk();
    ASSERT_EQ(disk.size(), 287u);
    EXPECT_EQ(word(disk, 2), 0x011F);
    EXPECT_EQ(word(disk, 4), 0x0101);
    EXPECT_EQ(word(disk, 0), referenceChecksum(disk));
    for (size_t i = 6; i < disk.size(); ++i)
        ASSERT_EQ(disk[i], 0) << i;
    // Starts at a non-zero value so that reading 0 proves the getter stored something.
    unsigned short fan = 7;
    EXPECT_TRUE(Storage::instance()->getFanSpeed(fan));
    EXPECT_EQ(fan, 0);
    EXPECT_TRUE(Storage::instance()->isChecksumOk());
    EXPECT_TRUE(Storage::instance()->isInitialized());
    EXPECT_EQ(Storage::instance()->getSize(0), 287u);
}

TEST_F(NVStorage, SettingsSurviveARestartAndKeepTheChecksum) {
    inChild([] {
        Storage* nv = Storage::instance();
        nv->setFanSpeed(3);
        nv->setDetectedLineRate(0x4A5);
        // 22 bytes are offered for a 16-byte field at offset 192, so " extra" would land from
        // offset 208 on if the length were not cut.
        nv->setSystemName(reinterpret_cast<const unsigned char*>("Studio B frame 1 extra"), 22);
        nv->setChassisSerialNumber("SN123456789xx");
        nv->setSNMPTrapAddress(kSNMPTrapIp2, 0x0A000001);
    });
    std::vector<uint8_t> disk = readDisk();
    ASSERT_EQ(disk.size(), 287u);
    EXPECT_EQ(word(disk, 0), referenceChecksum(disk));
    // The name stops at its 16 bytes; the location after it is untouched.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&disk[192]), 16), "Studio B frame 1");
    EXPECT_EQ(disk[208], 0);

    // First use of the singleton in this process: the values below come from the file the child
    // wrote.
    Storage* nv = Storage::instance();
    unsigned short value = 0;
    EXPECT_TRUE(nv->getFanSpeed(value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(nv->getDetectedLineRate(value));
    EXPECT_EQ(value, 0x4A5);
    // Exactly as long as the request, with no room for a terminator, hence the explicit length
    // when the string is built.
    unsigned char name[8] = {};
    EXPECT_TRUE(nv->getSystemName(name, 8));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name), 8), "Studio B");
    char serial[12] = {};
    EXPECT_TRUE(nv->getChassisSerialNumber(serial));
    EXPECT_STREQ(serial, "SN123456789");
    ConfigIPAddress trap = 0;
    EXPECT_TRUE(nv->getSNMPTrapAddress(kSNMPTrapIp2, trap));
    EXPECT_EQ(trap, 0x0A000001u);
    EXPECT_TRUE(nv->isChecksumOk());
}

TEST_F(NVStorage, AddressesKeepTheirByteOrders) {
    quietly([] { Storage::instance(); });
    Storage* nv = Storage::instance();
    // 0xFFFFFF00 reads differently backwards, so it tells the two orders apart: the netmask is
    // stored high byte first at offset 12, the IP address low byte first at offset 8. Both getters
    // must undo their own order.
    ASSERT_TRUE(nv->setNetmask(0, 0xFFFFFF00));
    ASSERT_TRUE(nv->setIPAddress(0, 0xFFFFFF00));
    std::vector<uint8_t> disk = readDisk();
    EXPECT_EQ(std::vector<uint8_t>(disk.begin() + 12, disk.begin() + 16),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x00}));
    EXPECT_EQ(std::vector<uint8_t>(disk.begin() + 8, disk.begin() + 12),
              (std::vector<uint8_t>{0x00, 0xFF, 0xFF, 0xFF}));
    ConfigIPAddress a = 0;
    EXPECT_TRUE(nv->getNetmask(0, a));
    EXPECT_EQ(a, 0xFFFFFF00u);
    EXPECT_TRUE(nv->getIPAddress(0, a));
    EXPECT_EQ(a, 0xFFFFFF00u);
    EXPECT_FALSE(nv->setIPAddress(1, 1));
    ConfigMACAddress mac;
    // Filled with 0xAA so that the zeros checked below can only come from getMAC().
    std::memset(mac.bytes, 0xAA, sizeof mac.bytes);
    EXPECT_TRUE(nv->getMAC(0, mac));
    for (uint8_t b : mac.bytes)
        EXPECT_EQ(b, 0);
}

TEST_F(NVStorage, RawWritesStopAtTheImageEnd) {
    quietly([] { Storage::instance(); });
    const unsigned char two[2] = {0x5A, 0x5B};
    testing::internal::CaptureStdout();
    // Offset 286 (0x011e) is the last byte of the image. The first byte fits and is saved, the
    // second is refused, and the call returns false although part of the data was written.
    EXPECT_FALSE(Storage::instance()->putBytes(0, 286, two, 2));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("0x011f attempt to write past 0x011e for FrameData(A0)"), std::string::npos)
        << out;
    std::vector<uint8_t> disk = readDisk();
    ASSERT_EQ(disk.size(), 287u);
    EXPECT_EQ(disk[286], 0x5A);
    unsigned char back = 0;
    EXPECT_TRUE(Storage::instance()->getBytes(0, 286, &back, 1));
    EXPECT_EQ(back, 0x5A);
    EXPECT_FALSE(Storage::instance()->getBytes(0, 286, &back + 0, 2));
    // The raw write left the checksum behind; forcing it makes the file whole.
    EXPECT_FALSE(Storage::instance()->isChecksumValid(0));
    EXPECT_TRUE(Storage::instance()->forceCorrectChecksum(0));
    EXPECT_TRUE(Storage::instance()->isChecksumValid(0));
}

TEST_F(NVStorage, BadHeaderIsReportedAndLeftUnrepaired) {
    std::vector<uint8_t> image(287, 0);
    image[2] = 0x1F;
    image[3] = 0x01;
    image[4] = 0x02;  // version 0x0102
    image[5] = 0x01;
    image[256] = 9;  // fan speed
    // The checksum is correct for these bytes, so the version word is the only thing wrong with
    // the header.
    image[0] = static_cast<uint8_t>(referenceChecksum(image));
    image[1] = static_cast<uint8_t>(referenceChecksum(image) >> 8);
    writeDisk(image);

    std::string out = quietly([] { Storage::instance(); });
    EXPECT_NE(out.find("ERROR: FrameData(A0) EEPROM disk file"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(mRoot / "V_FRAME" / "boot1" / "FrameData(A0).inv")) << out;
    EXPECT_EQ(readDisk(), image);
    Storage* nv = Storage::instance();
    EXPECT_FALSE(nv->isChecksumOk());
    EXPECT_FALSE(nv->isInitialized());
    // The items of a rejected image are still loaded and readable; only the checksum and
    // initialized flags show that it was refused.
    unsigned short fan = 0;
    EXPECT_TRUE(nv->getFanSpeed(fan));
    EXPECT_EQ(fan, 9);

    // An explicit change writes a whole, valid image with the items kept.
    ASSERT_TRUE(quietly([] { Storage::instance()->setRefInputSelect(1); }).find("Flushing") !=
                std::string::npos);
    std::vector<uint8_t> disk = readDisk();
    EXPECT_EQ(word(disk, 4), 0x0101);
    EXPECT_EQ(word(disk, 0), referenceChecksum(disk));
    EXPECT_EQ(disk[256], 9);
    EXPECT_TRUE(nv->isChecksumOk());
}

TEST_F(NVStorage, CorruptChecksumIsABadHeader) {
    std::vector<uint8_t> image(287, 0);
    image[2] = 0x1F;
    image[3] = 0x01;
    image[4] = 0x01;
    image[5] = 0x01;
    // Size and version are right here and one flipped checksum bit is the sole difference.
    image[0] = static_cast<uint8_t>(referenceChecksum(image) ^ 1);
    image[1] = static_cast<uint8_t>(referenceChecksum(image) >> 8);
    writeDisk(image);
    quietly([] { Storage::instance(); });
    EXPECT_FALSE(Storage::instance()->isChecksumOk());
    EXPECT_EQ(readDisk(), image);
}

TEST_F(NVStorage, FailedSaveIsReportedAndKeepsTheFile) {
    quietly([] { Storage::instance()->setFanSpeed(4); });
    std::vector<uint8_t> before = readDisk();
    // The new copy cannot be made: the save fails and the old file stays.
    fs::create_directory(mRoot / "V_FRAME" / "EEPromBPA0.new");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Storage::instance()->setFanSpeed(5));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Could not create FrameData(A0) EEPROM disk file"), std::string::npos)
        << out;
    EXPECT_EQ(readDisk(), before);
}

TEST_F(NVStorage, SaveKilledHalfWayLeavesTheOldOrTheNewImage) {
    // Makes the file before the first fork, so each child inherits a loaded singleton and a
    // complete image exists from the start.
    quietly([] { Storage::instance(); });
    for (int round = 1; round <= 6; ++round) {
        SCOPED_TRACE(round);
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(acks[0]);
            Storage* nv = Storage::instance();
            std::fclose(stdout);
            for (unsigned short i = 1;; ++i) {
                nv->setFanSpeed(i);
                // Sent only after the save has returned, so a number in the pipe means that value
                // had been saved. Two bytes are written to a pipe in one piece, so the parent
                // never reads half a count.
                if (::write(acks[1], &i, sizeof i) != sizeof i)
                    ::_exit(1);
            }
        }
        ::close(acks[1]);
        // Kill it after a few completed saves, at a point the test does not
        // choose: the next save is already running.
        unsigned short acked = 0;
        // Each child counts from 1 again while the disk still holds the previous round's value.
        // Waiting for at least three acknowledgements ensures that the file belongs to this round.
        for (int n = 0; n < round * 3; ++n)
            ASSERT_EQ(::read(acks[0], &acked, sizeof acked), (ssize_t)sizeof acked);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        unsigned short later = acked;
        // Drains the acknowledgements sent before the kill. The loop ends because both write ends
        // are closed by now: the parent's explicitly, the child's by its death.
        while (::read(acks[0], &later, sizeof later) == (ssize_t)sizeof later) {
        }
        ::close(acks[0]);

        std::vector<uint8_t> disk = readDisk();
        ASSERT_EQ(disk.size(), 287u);
        EXPECT_EQ(word(disk, 0), referenceChecksum(disk));
        EXPECT_EQ(word(disk, 4), 0x0101);
        unsigned short fan = word(disk, 256);
        // The child may die after a save but before acknowledging it. If the last number read is
        // 5, the file may hold 5 or 6, but nothing older and nothing torn.
        EXPECT_GE(fan, later);
        EXPECT_LE(fan, later + 1);
    }
}

}  // namespace

}  // namespace vorquilla_nv_configuration_storage_test
