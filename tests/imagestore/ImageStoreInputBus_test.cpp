// A suite's image store input bus as the record inputs take it from the
// logical image store manager: its device, video-key mode, a dirty state
// kept until the save has run, and its settings saved and loaded.
#include "imagestore/ImageStoreInputBus.h"

#include <gtest/gtest.h>

#include <sstream>

#include "features/me/FrFeatureAuxVVKBus.h"
#include "fileops/xml/XmlNode.h"
#include "imagestore/LogicalImageStoreManager.h"
#include "panellink/CPISetData.h"

namespace image_store_input_bus_test {

namespace {

void selectFill(CFrFeatureAuxVVKBus& bus, unsigned short source) {
    CPISetData set(static_cast<PIDType>(CFrFeatureAuxVVKBus::kPIDBusSourceFront),
                   bus.getFillBusDevice().getID(), kCpl2Absolute, true);
    set.setVal(source);
    bus.setAbsNoSourceChangeDelay(set);
}

}  // namespace

TEST(ImageStoreInputBus, TheManagersBusIsAux96AndHandedOutOnceInitialised) {
    CLogicalImageStoreManager manager(nullptr, static_cast<SuiteIDType>(0));
    EXPECT_NE(manager.vvkInstance(), nullptr);
    EXPECT_EQ(manager.getPtrToImageStoreBus(), nullptr);
    manager.init();
    CFrFeatureAuxVVKBus* bus = manager.getPtrToImageStoreBus();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->getAuxNumber(), 96);
    EXPECT_EQ(bus->getDevice().getID(), CLogicalImageStoreManager::busDID().getID());
    EXPECT_FALSE(bus->isVideoKeyMode());
    manager.vvkInstance()->setVideoKeyMode(true);
    EXPECT_TRUE(bus->isVideoKeyMode());
    manager.vvkInstance()->setSourceAliasSuite(static_cast<SuiteIDType>(1));
    EXPECT_EQ(bus->getSuiteID(), static_cast<SuiteIDType>(1));
}

// The test answers dirty until a save clears it; a change made between the
// test and the end of the save is still dirty afterwards.
TEST(ImageStoreInputBus, ItStaysDirtyUntilTheSaveAndKeepsAChangeMadeMeanwhile) {
    CFrFeatureAuxVVKBus bus(CLogicalImageStoreManager::busDID(), nullptr,
                            static_cast<SuiteIDType>(0), false, nullptr);
    CImageStoreInputBus input(bus, imageStoreInputBus(0));
    bus.testAndResetDirtyBit();
    EXPECT_FALSE(input.isDirty());
    selectFill(bus, 12);
    EXPECT_TRUE(input.isDirty());
    EXPECT_TRUE(input.isDirty());
    selectFill(bus, 13);
    input.clearDirty();
    EXPECT_TRUE(input.isDirty());
    input.clearDirty();
    EXPECT_FALSE(input.isDirty());
}

// Every channel's input asks for the bus's update each field: after the
// first, only a store since the last or a new suite for its aliases makes
// one.
TEST(ImageStoreInputBus, ItsUpdateWaitsForAStoreOrANewSuite) {
    CFrFeatureAuxVVKBus bus(CLogicalImageStoreManager::busDID(), nullptr,
                            static_cast<SuiteIDType>(0), false, nullptr);
    CImageStoreInputBus input(bus, imageStoreInputBus(1));
    // Ten channels a field; the updates they made.
    auto field = [&] {
        const unsigned long before = bus.getUpdateCount();
        for (int channel = 0; channel < 10; ++channel)
            input.update();
        return bus.getUpdateCount() - before;
    };
    EXPECT_EQ(field(), 1u);
    EXPECT_EQ(field(), 0u);
    EXPECT_EQ(input.updatesLeftOut(), 19u);
    selectFill(bus, 14);
    EXPECT_EQ(field(), 1u);
    EXPECT_EQ(field(), 0u);
    input.setSourceAliasSuite(static_cast<SuiteIDType>(1));
    EXPECT_EQ(field(), 1u);
    EXPECT_EQ(field(), 0u);
}

TEST(ImageStoreInputBus, ItsSettingsAreSavedAndLoadedAsTheInputs) {
    CFrFeatureAuxVVKBus bus(CLogicalImageStoreManager::busDID(), nullptr,
                            static_cast<SuiteIDType>(0), false, nullptr);
    CImageStoreInputBus input(bus, imageStoreInputBus(0));
    selectFill(bus, 12);
    ASSERT_EQ(bus.getVideoSource(), 12);
    std::ostringstream messages;
    CXmlDoc doc;
    ASSERT_TRUE(doc.createDocument("S", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    input.doSave(root);

    CFrFeatureAuxVVKBus other(CLogicalImageStoreManager::busDID(), nullptr,
                              static_cast<SuiteIDType>(0), false, nullptr);
    CImageStoreInputBus otherInput(other, imageStoreInputBus(0));
    ASSERT_NE(other.getVideoSource(), 12);
    otherInput.doLoad(root);
    EXPECT_EQ(other.getVideoSource(), 12) << doc.toString();
}

}  // namespace image_store_input_bus_test
