// Machines 33 to 42, the image store channels 1 to 10: internal machines
// whose front end is the engine's channel of their number. They describe
// themselves to their configuration when the frame is ready, and their
// configuration always carries the alias name of their channel's first
// output. Open and close tell the channel which suite drives it.
#pragma once

#include "frame/api/DDRControl/physicaldevice/PhysicalInternalSrcMachine.h"
#include "panellink/ListItemsB.h"

class CPhysicalImageStoreMachine : public CPhysicalInternalSrcMachine {
public:
    // Machine 33 to 42.
    CPhysicalImageStoreMachine(unsigned short machine, ObjMap* map);
    ~CPhysicalImageStoreMachine() override;

    // The engine's channel of this machine's number, which becomes the front
    // end when the frame is ready; handed over by the frame, which makes it.
    void setImageStoreChannel(CImageStoreEngineChannelIF* channel);
    CImageStoreEngineChannelIF* getImageStoreChannel() const { return mpImageStoreChannel.load(); }
    void engineChannelGone(const CImageStoreEngineChannelIF* engine) override;

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // 747, 749, ... 765 for machines 33 to 42.
    unsigned short getInternalSrcID() const override;
    // 1 to 10.
    unsigned short getImageStoreChannelNumber() const;

    bool open() override;
    void close() override;
    bool isOpen() const override;
    void refreshStatus();
    void refreshClipListAndFolderList() override;
    // -1 without a channel.
    int jogForward();
    int jogReverse();
    // The channel's number; 0 without a channel.
    unsigned short getChannelNumber() const override;
    unsigned short executeMachineCtrlEvents(const CMachineCtrlQDescriptor& descriptor,
                                            unsigned short current) override;

    void setInput(unsigned short input);
    // The engine's track code of the components: 1 for 0, 5 for 1, 4 for 2,
    // 0 for any other.
    static unsigned long recordElementsOf(CImageMetadataItem::eImageComponents components);
    void setRecordElements(CImageMetadataItem::eImageComponents components);
    // False without a channel.
    bool setFreezeMode(unsigned short mode);

private:
    CImageStoreEngineChannelIF* front() const { return getInternalChannel(); }

    std::atomic<CImageStoreEngineChannelIF*> mpImageStoreChannel{nullptr};
};
