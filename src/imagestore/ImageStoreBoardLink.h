// The engine's side of the image store board: the board's steps reach the
// I/O image through this link, and the operator side of the manager is
// backed by the agent (status lines on the suites' panels).
#pragma once

#include <memory>
#include <string>

#include "frame/api/vorquillaBoards/ImageStoreBoard.h"
#include "imagestore/ImageStoreChannel.h"
#include "imagestore/ImageStoreManager.h"
#include "imagestore/LogicalImageStoreManager.h"

class CImageStoreBoardLink : public CImageStoreBoardLinkIF {
public:
    void openBoard(CImageStoreBoard& board) override;
    void closeBoard(CImageStoreBoard& board) override;
    void postInitializeBoard(CImageStoreBoard& board) override;
    void setVideoReference(unsigned short lineStandard, unsigned short frameRate,
                           unsigned short pixelClock, unsigned short scanType) override;
    bool getSensor(unsigned sensorId, float& value) const override;
    void enableUpdates(bool on) override;
    void setSimulation(bool on) override;
    bool isSimulation() const override;
    bool dpmTests(CMenuCallbacks& io) override;
    bool dpmMonitoring(CMenuCallbacks& io) override;
    bool suiteTests(CMenuCallbacks& io, int suite) override;
    CIPConfigBase* ipConfig(unsigned selector) override;
    bool takeIpConfigChanged() override;
    void notifyPrimaryIpConfigChange() override;
    void notifyIpDefaultChange() override;

private:
    bool mLibraryStarted = false;
};

// Status lines go to the suites' panels through the agent; the rest of the
// system state has no consumer in this frame yet.
class CImageStoreAgentFrame : public CImageStoreFrameIF {
public:
    void setStatusMessage(int suite, const std::string& text, short seconds) override;
    void setSystemValue(unsigned pid, unsigned long value) override;
    void setSystemText(unsigned pid, const std::string& text) override;
    void sendMonitoringAction(int action) override;
    std::string getSystemName() const override;
    std::string getLocation() const override;
    bool isSecondProductModel() const override;
};

// The parts the frame builds around the link, owned by the services: the
// board's link leaves first, then the manager's task stops, then the suites'
// logical image stores and the manager go.
struct CImageStoreFrameParts {
    static constexpr int kSuites = 2;
    CImageStoreAgentFrame frame;
    CImageStoreBoardLink link;
    std::unique_ptr<CImageStoreManager> manager;
    std::unique_ptr<CLogicalImageStoreManager> logical[kSuites];
    // The engine's channels 1 to 10, the source machines 33 to 42.
    std::unique_ptr<CImageStoreChannel> channels[CImageStoreManager::kNumChannels];
    ~CImageStoreFrameParts();
};
