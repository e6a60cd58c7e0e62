// A physical machine whose device is inside the frame rather than behind a
// protocol: its front end is an internal channel handed to it, whose status
// goes to the logical machine that holds this one. It tells its own machine
// configuration what kind of machine it is, its protocol and the name the
// holding suite's source aliases give it.
#pragma once

#include <atomic>
#include <string>

#include "config/LogicalImageStoreIF.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"

class CPhysicalInternalSrcMachine : public CPhysicalSrcMachine, public CImageStoreChannelOwnerIF {
public:
    // The machine control types a configuration holds.
    static constexpr short kTypeImageStoreOutput = 5;

    CPhysicalInternalSrcMachine(unsigned short machine, ObjMap* map);
    ~CPhysicalInternalSrcMachine() override;

    // The acquisition, then the holder's alias name to the configuration.
    bool acquireResource(const CDeviceID& logical, SuiteIDType suite) override;

    // The channel becomes the front end (closed, and this machine made
    // acquirable); then type, protocol (only after the type went) and alias
    // name (only after the protocol went) go to the configuration. A null
    // channel leaves the front end as it was and still writes them. Answers 0.
    int attach(short machineControlType, CImageStoreEngineChannelIF* channel);
    CImageStoreEngineChannelIF* getInternalChannel() const { return mpChannel.load(); }

    // Binds the channel's status to the holding logical machine; there is
    // nothing to build, so it answers null.
    CSourceMachine* newSourceMachine() override;
    // Unbinds the channel's status; the channel stays the front end.
    void releaseProtocol() override;

    // The channel keeps no list of its own: the suite's image list is the
    // holder's clip list.
    std::string getNextClip() const { return std::string(); }
    std::string getPrevClip() const { return std::string(); }
    unsigned long getLoadedImageIndex() const { return 0; }
    unsigned long getSelectedImageIndex() const { return 0; }
    unsigned long getListItemCount() const { return 0; }

    // The machine's source number in the source alias table; 0 for none.
    virtual unsigned short getInternalSrcID() const { return 0; }
    // The source name of the internal source in that suite's alias table; false
    // when the suite has none.
    bool getConfigName(SuiteIDType suite, std::string& name) const;
    // 1 when the name went, or when there was nothing to send.
    int updateConfigName();
    // Each answers the set's result (1 = taken) and says on the console when
    // it was not taken.
    int sendTypeToConfig(short type);
    int sendProtocolTypeToConfig(short protocol);
    int sendNameToConfig(const std::string& name);

    void engineChannelGone(const CImageStoreEngineChannelIF* engine) override;

protected:
    // The assigned suite, or the first one when it holds none.
    SuiteIDType configSuite() const;

private:
    int sendToConfig(CPISetData& data);

    // Not owned: the engine's channel outlives no frame, and says when it goes.
    std::atomic<CImageStoreEngineChannelIF*> mpChannel{nullptr};
};
