// What the image store and machine control tell each other about a suite's
// image store channels (machines 33 to 42). The two live apart in the layer
// table; these interfaces sit below both, and the frame joins them.
#pragma once

#include <string>
#include <vector>

#include "ids/SuiteID.h"

class CImageMetadataItem;
class CImageStoreEngineChannelIF;
class CTimeCode;
class XMLNode;

// What a suite's logical image store manager asks of each of its channels.
class CLogicalImageStoreManagerIF;

class CLogicalImageStoreChannelIF {
public:
    virtual ~CLogicalImageStoreChannelIF() = default;
    virtual bool isPhysicalAcquired() const = 0;
    virtual void updateOpenStatus(bool open) = 0;
    virtual void updateRecordElements() = 0;
    virtual void updateLoadedImage(unsigned long image) = 0;
    virtual void updateFreezeMode(unsigned long image) = 0;
    virtual void updateClipList(const std::vector<std::string>& names) = 0;
    virtual void insertNameIntoClipList(const std::string& name) = 0;
    virtual void removeNamefromClipList(const std::string& name) = 0;
    virtual void doFieldRateCalc() = 0;
    // The manager is going: the channel must not call it again.
    virtual void managerGone(const CLogicalImageStoreManagerIF* manager) = 0;
};

// What a channel, its record input and its outputs ask of the suite's
// logical image store manager.
class CLogicalImageStoreManagerIF {
public:
    virtual ~CLogicalImageStoreManagerIF() = default;
    // A copy of the image's cache entry, taken under the list's lock; false
    // when the list has none.
    virtual bool copyImage(unsigned long imageID, CImageMetadataItem& out) = 0;
    virtual bool hasImage(unsigned long imageID) = 0;
    // Whether the cache list still holds the entry of this list item.
    virtual bool hasItem(unsigned long itemID) = 0;
    // Enters the item under a fresh temporary ID; its image and item IDs
    // are set. False when none is free.
    virtual bool newImage(CImageMetadataItem* item) = 0;
    virtual bool updateImage(const CImageMetadataItem* item) = 0;
    virtual bool keepImage(unsigned long itemID, unsigned long imageID,
                           const std::string& description) = 0;
    virtual unsigned long getFramesRemaining() const = 0;
    // Asks the engine to delete the image.
    virtual void deleteImage(unsigned long imageID) = 0;
    // The channel is going: the manager must not call it again.
    virtual void channelGone(const CLogicalImageStoreChannelIF* c) = 0;
};

// What the engine's channel tells the logical channel attached to it.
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
    // The engine's channel is going: it must not be used again.
    virtual void engineChannelGone(const CImageStoreEngineChannelIF* engine) = 0;
};

// The physical machine whose front end an engine's channel is.
class CImageStoreChannelOwnerIF {
public:
    virtual ~CImageStoreChannelOwnerIF() = default;
    // The engine's channel is going: it must not be used again.
    virtual void engineChannelGone(const CImageStoreEngineChannelIF* engine) = 0;
};

// What a logical channel and its physical machine ask of the engine's
// channel (channel = machine - 32). Positions in fields.
class CImageStoreEngineChannelIF {
public:
    virtual ~CImageStoreEngineChannelIF() = default;
    // The status sink: the logical machine every report goes to.
    virtual void attach(CImageStoreLogicalChannelIF* machine) = 0;
    virtual CImageStoreLogicalChannelIF* getAttached() const = 0;
    // Each suite's channel of this number links here, bound or not: all of
    // them are told when this channel goes.
    virtual void link(CImageStoreLogicalChannelIF* machine) = 0;
    virtual void unlink(CImageStoreLogicalChannelIF* machine) = 0;
    virtual void setOwner(CImageStoreChannelOwnerIF* owner) = 0;
    virtual void setSuite(SuiteIDType suite) = 0;
    virtual unsigned short getChannelNumber() const = 0;
    virtual int open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual int ejectClip(unsigned short unused) = 0;
    virtual int stopClip() = 0;
    virtual int showEE() = 0;
    virtual int playClip() = 0;
    virtual int playClip(float speed) = 0;
    virtual int jogForward() = 0;
    virtual int jogReverse() = 0;
    virtual int record(unsigned long duration) = 0;
    virtual void setRecordElements(unsigned long elements) = 0;
    virtual bool setFreezeMode(unsigned short mode) = 0;
    virtual int setLoop(bool on) = 0;
    virtual int setBounce(bool on) = 0;
    virtual void setInput(unsigned long input) = 0;
    virtual int nopTest() = 0;
    virtual int cueToTimeCode(unsigned long fields) = 0;
    virtual int cueToTimeCodeMarkIn(unsigned long fields) = 0;
    virtual int setMarkInTimeCode(unsigned long fields) = 0;
    virtual int setMarkOutTimeCode(unsigned long fields) = 0;
    virtual int loadAndCueClip(const char* name, unsigned long fields, bool unused) = 0;
    virtual int loadAndCueClipForRecord(const char* name, unsigned long unused) = 0;
    virtual void refreshStatus() = 0;
    virtual void refreshClipList() = 0;
};

// The suite's image store bus as a record input sees it: the video it
// records comes from here, and its settings are saved as the input's.
class CImageStoreBusIF {
public:
    virtual ~CImageStoreBusIF() = default;
    virtual void setVideoKeyMode(bool on) = 0;
    virtual void setSourceAliasSuite(SuiteIDType suite) = 0;
    virtual bool isDirty() const = 0;
    virtual void clearDirty() = 0;
    virtual void doSave(XMLNode& node) = 0;
    virtual void doLoad(XMLNode& node) = 0;
    virtual bool isFillShaped() const = 0;
    // Per field.
    virtual void update() = 0;
};

// The suites' source tables as an image store output sees them: outputs 2c-1
// and 2c of channel c. The frame provides it in the service registry.
class CImageStoreSourceTableIF {
public:
    virtual ~CImageStoreSourceTableIF() = default;
    // The suite's row of the logical output shows the physical one.
    virtual void assignOutput(SuiteIDType suite, unsigned short logical,
                              unsigned short physical) = 0;
    // No suite's row shows the physical output any more.
    virtual void releaseOutput(unsigned short physical) = 0;
};
