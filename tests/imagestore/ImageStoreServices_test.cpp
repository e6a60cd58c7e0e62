/*
 * Checks the shared-memory services and the IP configuration record through their public calls.
 * The service tests learn how an opening went from the text it prints, so stdout capture starts
 * before Open and is collected before the text is searched. The configuration test writes through
 * one object and reads through another, so it passes when both work on one record.
 */
#include "imagestore/ImageStoreServices.h"

#include <gtest/gtest.h>

#include "imagestore/FiImageStoreIO.h"
#include "imagestore/IsSharedMemory.h"
#include "imagestore/VorqImageStoreIPConfig.h"

namespace image_store_services_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(ImageStoreServices, ClosedServicesDoNothing) {
    CImageStoreServices services;
    services.doFieldProcessing();
    services.signalTOF();
    EXPECT_FALSE(services.isOpen());
    EXPECT_EQ(services.getDPMbuffer()->getIPAddr(), 0u);
    CaptureStdout();
    EXPECT_TRUE(services.featureTests());
    EXPECT_EQ(GetCapturedStdout(), "Feature Tests are not enable.\n");
}

TEST(ImageStoreServices, SecondOpenFindsThePreexistingMapping) {
    CImageStoreServices first;
    CImageStoreServices second;
    CaptureStdout();
    first.Open(nullptr);
    second.Open(nullptr);
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("Created file mapping of DPM."), std::string::npos);
    EXPECT_NE(out.find("Opened preexisting file mapping of DPM."), std::string::npos);
    EXPECT_EQ(first.getArea(), second.getArea());
    EXPECT_EQ(first.getDPMbuffer()->getIPAddr(), 0u);
    first.Close();
    second.Close();
}

// Run under the leak checker: a refused mapping does not cost a block at
// every opening.
TEST(ImageStoreServices, HundredFailedOpensLeakNothing) {
    // The refusal is a static switch that outlasts this test, so it is set back at the end, after
    // the inner block has destroyed the services.
    CIsNamedMapping::setRefused(true);
    {
        CImageStoreServices services;
        const uint8_t* area = nullptr;
        CaptureStdout();
        for (int i = 0; i < 100; ++i) {
            EXPECT_TRUE(services.Open(nullptr));
            // The first opening sets the reference; the other 99 have to give the same dummy area
            // again, although Close runs between them.
            if (i == 0)
                area = services.getArea();
            EXPECT_EQ(services.getArea(), area);
            services.Close();
        }
        const std::string out = GetCapturedStdout();
        EXPECT_NE(out.find("Unable to create file mapping, creating dummy memory area!"),
                  std::string::npos);
    }
    CIsNamedMapping::setRefused(false);
}

TEST(VorqImageStoreIPConfig, SharedRecordAndChangeFlag) {
    CVorqImageStoreIPConfig a(0);
    CVorqImageStoreIPConfig b(1);
    // Drops a change noted before the test's own writes, so the true result further down comes
    // from them.
    a.isChangedThenClear();
    b.saveSubnetMask(0x00FFFFFF);
    unsigned long mask = 0;
    a.retrieveSubnetMask(&mask);
    EXPECT_EQ(mask, 0x00FFFFFFul);
    // Asking also clears: with nothing saved in between, the second call gives false.
    EXPECT_TRUE(a.isChangedThenClear());
    EXPECT_FALSE(a.isChangedThenClear());
    b.saveIPAddress(0x0201A8C0);
    unsigned long ip2 = 0;
    a.retrieveIPAddress2(&ip2);
    EXPECT_EQ(ip2, 0x0201A8C0ul);
    EXPECT_STREQ(a.interfaceNameGet(), "Image Store");
    EXPECT_EQ(a.systemNVConfigStorageGet(), nullptr);
}

}  // namespace image_store_services_test
