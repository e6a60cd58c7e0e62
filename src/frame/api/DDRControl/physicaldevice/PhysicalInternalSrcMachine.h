// A physical machine whose device is inside the frame rather than behind a
// protocol: it tells its own machine configuration what kind of machine it
// is, its protocol and the name the holding suite's source aliases give it.
#pragma once

#include <string>

#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"

class CPhysicalInternalSrcMachine : public CPhysicalSrcMachine {
public:
    // The machine control types a configuration holds.
    static constexpr short kTypeImageStoreOutput = 5;

    CPhysicalInternalSrcMachine(unsigned short machine, ObjMap* map);

    // The acquisition, then the holder's alias name to the configuration.
    bool acquireResource(const CDeviceID& logical, SuiteIDType suite) override;

    // Writes type, protocol (only after the type went) and alias name (only
    // after the protocol went) to the configuration; answers 0.
    int attachInternal(short machineControlType);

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

protected:
    // The assigned suite, or the first one when it holds none.
    SuiteIDType configSuite() const;

private:
    int sendToConfig(CPISetData& data);
};
