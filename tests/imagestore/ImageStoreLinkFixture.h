// A frame's image store link driven field by field: the built-in engine
// library, the I/O image, the services and the manager (its thread not
// started), with the simulated engine or a test engine writing the host-in
// area itself.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imagestore/FiImageStoreIO.h"
#include "imagestore/ImageStoreManager.h"
#include "imagestore/ImageStoreServices.h"
#include "imagestore/IsSharedMemory.h"
#include "runtime/Fieldinterrupt.h"

namespace image_store_link_fixture {

using namespace IseHostDpRam;

struct FieldTick : CFieldInterrupt {
    static void next() { mFieldCount.fetch_add(1); }
};

struct RecordingFrame : CImageStoreFrameIF {
    struct Line {
        int suite;
        std::string text;
        short seconds;
    };
    std::vector<Line> lines;
    std::vector<std::pair<unsigned, unsigned long>> values;
    std::vector<int> actions;
    void setStatusMessage(int suite, const std::string& text, short seconds) override {
        lines.push_back({suite, text, seconds});
    }
    void setSystemValue(unsigned pid, unsigned long value) override {
        values.emplace_back(pid, value);
    }
    void setSystemText(unsigned, const std::string&) override {}
    void sendMonitoringAction(int action) override { actions.push_back(action); }
    std::string getSystemName() const override { return "Studio A"; }
    std::string getLocation() const override { return "Floor 2"; }
    bool isSecondProductModel() const override { return false; }
};

class ImageStoreLink : public ::testing::Test {
protected:
    void SetUp() override { make(true, &builtinEngineLibrary()); }
    void TearDown() override { unmake(); }

    void make(bool simulate, const IsEngineLibrary* library) {
        CFiImageStoreIO::destroyInstance();
        resetBuiltinEngineMemory();
        CFiImageStoreIO::startLibrary(library);
        io = CFiImageStoreIO::instance();
        io->setIseSimulateMode(simulate);
        services = new CImageStoreServices();
        manager = new CImageStoreManager(&frame);
        dpm = services->getDPMbuffer();
        io->open(nullptr, nullptr);
        io->postInitialization();
    }
    void unmake() {
        delete manager;
        manager = nullptr;
        io->close();
        delete services;
        services = nullptr;
        CFiImageStoreIO::destroyInstance();
        io = nullptr;
    }

    // One field of the frame: the field tick, then the manager's per-field
    // entry (the dual-port exchange).
    void field() {
        FieldTick::next();
        manager->doFieldProcessing(false);
        ++fields;
    }
    void fieldsUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i)
            field();
    }
    // Takes the queue's messages (without the manager executing them).
    static std::vector<CImageStoreStatusQDescriptor> take(CImageStoreStatusQueue* q) {
        std::vector<CImageStoreStatusQDescriptor> out;
        while (!q->isEmpty()) {
            out.push_back(q->scan());
            q->pop();
        }
        return out;
    }
    static std::vector<int> ids(const std::vector<CImageStoreStatusQDescriptor>& ds) {
        std::vector<int> out;
        for (const auto& d : ds)
            out.push_back(d.getMsgID());
        return out;
    }
    std::vector<int> takeCommon() { return ids(take(manager->getImageStoreCommonQ())); }

    // Opens the engine with the simulation; the common messages seen go to
    // opened.
    void openSimulated() {
        fieldsUntil([&] { return manager->isIseOpen(); }, 20);
        ASSERT_TRUE(manager->isIseOpen());
        opened = takeCommon();
        // Let the configuration of the opening reach the engine.
        fieldsUntil([&] { return io->getImageStatusCmdCounterAck() != 0; }, 20);
        ASSERT_NE(io->getImageStatusCmdCounterAck(), 0u);
        // The passes after a configuration write nothing at all.
        for (int i = 0; i < CImageStoreDPM::kConfigHoldOff; ++i)
            field();
    }

    static uint8_t* hostIn() { return *builtinEngineLibrary().GetHostInA(); }
    static uint8_t* hostOut() { return *builtinEngineLibrary().GetHostOutA(); }

    RecordingFrame frame;
    CFiImageStoreIO* io = nullptr;
    CImageStoreServices* services = nullptr;
    CImageStoreManager* manager = nullptr;
    CImageStoreDPM* dpm = nullptr;
    std::vector<int> opened;
    int fields = 0;
};

// An engine that the test runs by hand: it writes the host-in area before
// each field and looks at the host-out area only when told.
struct TestEngine {
    uint32_t heartbeat = 0;
    uint32_t statusCount = 1;
    bool beating = true;
    void ready() {
        uint8_t* in = *builtinEngineLibrary().GetHostInA();
        put32(in + in::kStatusFlags, kFlagReady);
        put32(in + in::kStatusCount, statusCount);
    }
    void beat() {
        uint8_t* in = *builtinEngineLibrary().GetHostInA();
        if (beating)
            ++heartbeat;
        put32(in + in::kIseHeartbeat, heartbeat);
    }
    void publish() {
        uint8_t* in = *builtinEngineLibrary().GetHostInA();
        statusCount = nextCount(statusCount);
        put32(in + in::kStatusCount, statusCount);
    }
};

}  // namespace image_store_link_fixture
