// A file operations manager on a temporary frame disk, whose messages go to
// an owner the test provides instead of the frame's features.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "fileops/FileOpsJob.h"
#include "fileops/FileOpsManager.h"
#include "fileops/SysPaths.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"

namespace fops_test {

namespace fs = std::filesystem;

// A fresh frame disk for this process: drive C: of the frame paths.
inline fs::path makeDisk(const char* tag) {
    const fs::path disk =
        fs::temp_directory_path() /
        (std::string("vframe-") + tag + "-" + std::to_string(::getpid()) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(disk);
    ::setenv("VFRAME_DISK", disk.c_str(), 1);
    createFileSystemRoot();
    return disk;
}

// The host path of a frame path on the disk.
inline fs::path host(const fs::path& disk, std::string framePath) {
    if (framePath.size() >= 3 && framePath[1] == ':')
        framePath = framePath.substr(3);
    for (char& c : framePath)
        if (c == '\\')
            c = '/';
    return disk / framePath;
}

inline std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A document as the manager writes it, holding one value.
inline std::string fileWithValue(const std::string& root, const std::string& value) {
    return "<?xml version=\"1.0\"?>\n<" + root + "><Value>" + value + "</Value></" + root + ">\n";
}

class TestFileOps : public CFileOpsManager {
public:
    explicit TestFileOps(ObjMap* map, bool withTasks = false)
        : CFileOpsManager(CDeviceID(static_cast<unsigned long>(0x05000000)), map, nullptr,
                          withTasks) {}
    ~TestFileOps() override { stopTasks(); }

    // Waits until the text has been shown as status; false after timeoutMs.
    bool waitForStatus(const std::string& text, int timeoutMs = 20000) {
        std::unique_lock<std::mutex> lk(mLock);
        return mShown.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] {
            return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
        });
    }

    // Waits until what the owners saw satisfies done (checked whenever a
    // message arrives); false after timeoutMs.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
        std::unique_lock<std::mutex> lk(mLock);
        return mShown.wait_for(lk, std::chrono::milliseconds(timeoutMs), done);
    }

    // The owners' data by virtual file: saves write it, loads fill it.
    std::map<unsigned, std::string> data;
    // What owners refuse: a save or load of these answers "not successful".
    std::map<unsigned, bool> refuse;
    // Whose owners cannot be reached: a load of these answers an IOC error.
    std::map<unsigned, bool> unreachable;
    // Dirty answers of the owners by target device and register.
    std::function<bool(const CFrameMsg&, int suite)> dirtyAnswer;
    std::vector<unsigned> loads;
    std::vector<unsigned> saves;
    std::vector<std::string> statuses;
    std::vector<short> actions;
    int monitors = 0;
    bool ioc = true;
    std::vector<unsigned short> auxAssigned;
    bool queuesEmpty = true;

protected:
    int deliverMsg(CFrameMsg& msg, int suite, int, bool) override {
        std::lock_guard<std::mutex> lk(mLock);
        mShown.notify_all();
        const CFileOpsJob* job = getCurrentJob();
        switch (msg.getOperationType()) {
            case kIOCOpTypeOpActionCustom:
                actions.push_back(msg.getOpAction());
                if (msg.getOpAction() == kFileRequestQueuesEmptyAction)
                    msg.setParamVal1(queuesEmpty);
                msg.setOperationSuccess(true);
                return kIOCSuccess;
            case kIOCOpTypeNVSave:
            case kIOCOpTypeNVEdpmEMemSave: {
                const unsigned v = job ? job->getVFile() : 0;
                saves.push_back(v);
                if (refuse[v]) {
                    msg.setOperationSuccess(false);
                    return kIOCSuccess;
                }
                XMLNode* root = msg.getXmlNode();
                SimpleStringXML rec(*root, data[v].c_str(), "Value");
                *root << rec;
                msg.setOperationSuccess(true);
                return kIOCSuccess;
            }
            case kIOCOpTypeNVLoad:
            case kIOCOpTypeNVEdpmEMemLoad: {
                const unsigned v = job ? job->getVFile() : 0;
                loads.push_back(v);
                if (unreachable[v])
                    return kIOCTargetNotResolved;
                if (refuse[v]) {
                    msg.setOperationSuccess(false);
                    return kIOCSuccess;
                }
                XMLNode* root = msg.getXmlNode();
                SimpleStringXML rec(*root, "", "Value");
                *root >> rec;
                data[v] = rec.mValue;
                msg.setOperationSuccess(true);
                return kIOCSuccess;
            }
            case kIOCOpTypeTestNVDirtyFlag:
            case kIOCOpTypeTestEdpmNVDirtyFlag:
                if (!dirtyAnswer)
                    return kIOCTargetNotResolved;
                msg.setParamVal1(dirtyAnswer(msg, suite));
                msg.setParamVal2(false);
                msg.setOperationSuccess(true);
                return kIOCSuccess;
            case kIOCOpIsRegisterEmpty:
            case kIOCOpIsEdpmRegisterEmpty:
                msg.setParamVal2(false);
                msg.setOperationSuccess(true);
                return kIOCSuccess;
            default:
                return kIOCTargetNotResolved;
        }
    }
    bool iocLinksReady() const override { return ioc; }
    void startConnectionMonitors() override { ++monitors; }
    void showStatus(const std::string& text) override {
        std::lock_guard<std::mutex> lk(mLock);
        statuses.push_back(text);
        mShown.notify_all();
    }

private:
    std::mutex mLock;
    std::condition_variable mShown;
    void recordEvent(int, long) override {}
    bool hasRemoteAuxAssignment(unsigned short panel) override {
        return std::find(auxAssigned.begin(), auxAssigned.end(), panel) != auxAssigned.end();
    }
};

// Runs jobs until the loop has nothing left; the number run.
inline int runAll(CFileOpsManager& mgr, int limit = 100000) {
    int n = 0;
    while (n < limit && mgr.processFile())
        ++n;
    return n;
}

// A manager of type Mgr on a fresh frame disk for each test.
template <class Mgr>
class ManagerTest : public testing::Test {
protected:
    explicit ManagerTest(const char* tag) : mTag(tag) {}
    void SetUp() override {
        mDisk = makeDisk(mTag);
        mMgr = std::make_unique<Mgr>(&mMap);
    }
    void TearDown() override {
        mMgr.reset();
        std::error_code ec;
        fs::remove_all(mDisk, ec);
    }
    fs::path a(VFile v) { return host(mDisk, mMgr->getVFile(v).getFileNameA()); }
    fs::path b(VFile v) { return host(mDisk, mMgr->getVFile(v).getFileNameB()); }
    // Through the start-up to the point where saves run.
    void bootToFullyOperational() {
        mMgr->queueRegisterNVFileJobs();
        runAll(*mMgr);
        ASSERT_TRUE(mMgr->getSwitcherFullyOperational());
    }

    const char* mTag;
    fs::path mDisk;
    ObjMap mMap;
    std::unique_ptr<Mgr> mMgr;
};

}  // namespace fops_test
