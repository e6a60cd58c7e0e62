// One of the engine's ten channels as a source machine: every machine
// operation becomes a request to the manager with this channel's number, and
// the manager's channel status goes to the logical machine attached to it.
#pragma once

#include <string>
#include <vector>

#include "imagestore/ImageStoreManager.h"

// What the channel asks of, and tells, the logical machine attached to it
// (the suite's logical image store channel).
class CImageStoreLogicalChannelIF {
public:
    virtual ~CImageStoreLogicalChannelIF() = default;
    virtual unsigned short getFreezeMode() const = 0;
    virtual unsigned short getOutputMode() const = 0;
    virtual void getCurrentLoadedClip(std::string& name) const = 0;
    virtual unsigned short getInputID() const = 0;
    virtual SuiteIDType getSuiteID() const = 0;
    virtual void updateAvailStatus(unsigned short status) = 0;
    virtual void updateTransportMode(unsigned short mode) = 0;
    virtual void updateLoadedClipName(const std::string& name) = 0;
    virtual void updateLoopStatus(bool on) = 0;
    virtual void updateBounceStatus(bool on) = 0;
    virtual void updateTimeCode(const CTimeCode& tc) = 0;
    virtual void updateClipList(const std::vector<std::string>& names) = 0;
};

class CImageStoreChannel : public CImageStoreChannelSinkIF {
public:
    static constexpr unsigned long kMaxImageID = 9999;
    // The output state in which the channel shows its input.
    static constexpr unsigned short kOutputEE = 1;

    // Channel 1 to 10; registers its status sink with the manager.
    CImageStoreChannel(CImageStoreManager& manager, unsigned short channel);
    ~CImageStoreChannel() override;

    void attach(CImageStoreLogicalChannelIF* machine) { mpMachine = machine; }
    CImageStoreLogicalChannelIF* getAttached() const { return mpMachine; }
    void setSuite(SuiteIDType suite) { mSuite = suite; }

    int open();
    void close();
    bool isOpen() const { return mOpen; }
    int ejectClip(unsigned short unused);
    int stopClip();
    int showEE();
    int playClip();
    int playClip(float speed);
    int shuttleClip(float speed) { return playClip(speed); }
    int fastForward() { return playClip(3.0f); }
    int rewind() { return playClip(-3.0f); }
    int jogForward();
    int jogReverse();
    int record() { return 0; }
    int record(unsigned long duration);
    void setRecordDuration(unsigned long d) { mRecordDuration = d; }
    void setRecordElements(unsigned long elements);
    bool setFreezeMode(unsigned short mode);
    int setLoop(bool on);
    int setBounce(bool on);
    void setInput(unsigned long input);
    int nopTest();
    // Fields; 0 when the position was refused or the request could not go.
    int cueToTimeCode(unsigned long fields);
    int cueToTimeCodeMarkIn(unsigned long fields);
    int setMarkInTimeCode(unsigned long fields);
    int setMarkOutTimeCode(unsigned long fields);
    // The name is the image's number, 1 to 9999; anything else prints its
    // error line and answers -1 with the image unchanged.
    int loadAndCueClip(const char* name, unsigned long fields, bool unused);
    int loadAndCueClipForRecord(const char* name, unsigned long unused);
    unsigned long getCurrentTimeCode() const;
    void refreshStatus();
    void refreshClipList();

    unsigned short getChannelNumber() const { return mChannel; }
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
    unsigned long mRecordDuration = 0;
    SuiteIDType mSuite = static_cast<SuiteIDType>(3);
    unsigned short mChannel;
    unsigned short mImageID = 0;
    bool mOpen = false;
};
