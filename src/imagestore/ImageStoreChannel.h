// One of the engine's ten channels as a source machine: every machine
// operation becomes a request to the manager with this channel's number, and
// the manager's channel status goes to the logical machine attached to it.
#pragma once

#include <string>
#include <vector>

#include "config/LogicalImageStoreIF.h"
#include "imagestore/ImageStoreManager.h"

class CImageStoreChannel : public CImageStoreChannelSinkIF, public CImageStoreEngineChannelIF {
public:
    static constexpr unsigned long kMaxImageID = 9999;
    // The output state in which the channel shows its input.
    static constexpr unsigned short kOutputEE = 1;

    // Channel 1 to 10; registers its status sink with the manager.
    CImageStoreChannel(CImageStoreManager& manager, unsigned short channel);
    ~CImageStoreChannel() override;

    void attach(CImageStoreLogicalChannelIF* machine) override { mpMachine = machine; }
    CImageStoreLogicalChannelIF* getAttached() const override { return mpMachine; }
    void link(CImageStoreLogicalChannelIF* machine) override;
    void unlink(CImageStoreLogicalChannelIF* machine) override;
    void setOwner(CImageStoreChannelOwnerIF* owner) override { mpOwner = owner; }
    void setSuite(SuiteIDType suite) override { mSuite = suite; }

    int open() override;
    void close() override;
    bool isOpen() const override { return mOpen; }
    int ejectClip(unsigned short unused) override;
    int stopClip() override;
    int showEE() override;
    int playClip() override;
    int playClip(float speed) override;
    int shuttleClip(float speed) { return playClip(speed); }
    int fastForward() { return playClip(3.0f); }
    int rewind() { return playClip(-3.0f); }
    int jogForward() override;
    int jogReverse() override;
    int record() { return 0; }
    int record(unsigned long duration) override;
    void setRecordDuration(unsigned long d) { mRecordDuration = d; }
    void setRecordElements(unsigned long elements) override;
    bool setFreezeMode(unsigned short mode) override;
    int setLoop(bool on) override;
    int setBounce(bool on) override;
    void setInput(unsigned long input) override;
    int nopTest() override;
    // Fields; 0 when the position was refused or the request could not go.
    int cueToTimeCode(unsigned long fields) override;
    int cueToTimeCodeMarkIn(unsigned long fields) override;
    int setMarkInTimeCode(unsigned long fields) override;
    int setMarkOutTimeCode(unsigned long fields) override;
    // The name is the image's number, 1 to 9999; anything else prints its
    // error line and answers -1 with the image unchanged.
    int loadAndCueClip(const char* name, unsigned long fields, bool unused) override;
    int loadAndCueClipForRecord(const char* name, unsigned long unused) override;
    unsigned long getCurrentTimeCode() const;
    void refreshStatus() override;
    void refreshClipList() override;

    unsigned short getChannelNumber() const override { return mChannel; }
    unsigned short getImageID() const { return mImageID; }
    bool isRecordCapable() const { return true; }
    unsigned short getFreezeMode() const;
    unsigned short getOutputMode() const;

    // A decimal image number of 1 to 9999, the whole text read; 0 otherwise.
    static unsigned long readImageName(const char* name);

    // Status from the manager.
    void notifyAvailStatusChange(unsigned short status) override;
    void notifyTransportModeChange(unsigned short mode) override;
    void notifyLoadedClipNameChange(const char* name) override;
    void notifyLoopStatusChange(bool on) override;
    void notifyBounceStatusChange(bool on) override;
    void notifyTimeCodeChange(CTimeCode tc) override;
    unsigned short getInputID() const override;
    SuiteIDType getSuiteID() const override;

private:
    CImageStoreManager& mManager;
    CImageStoreLogicalChannelIF* mpMachine = nullptr;
    CImageStoreChannelOwnerIF* mpOwner = nullptr;
    std::vector<CImageStoreLogicalChannelIF*> mLinked;
    unsigned long mRecordDuration = 0;
    SuiteIDType mSuite = static_cast<SuiteIDType>(3);
    unsigned short mChannel;
    unsigned short mImageID = 0;
    bool mOpen = false;
};
