// The stateless doorway from the image store's components into the manager
// task. Without a registered manager every call does nothing and answers 0.
#pragma once

#include <string>

#include "ids/IdTypes.h"
#include "imagestore/ImageStoreStatusQueue.h"

class CImageStoreManager;

class CImageStoreManagementServices {
public:
    static void registerManager(CImageStoreManager* manager);
    // Has no effect unless the given manager is the one registered.
    static void unregisterManager(CImageStoreManager* manager);
    // Null until a manager registers and again after it unregisters, so test the result before
    // use.
    static CImageStoreManager* getManager();

    static void openIse();
    static void closeIse();
    static bool isIseOpen();

    // The manager only queues these reports, so the caller returns before they are acted on.
    static void reportCommonStatus(eImageStoreCommonStatusMsgID id, unsigned long value);
    static void reportSuiteStatus(SuiteIDType suite, eImageStoreSuiteStatusMsgID id,
                                  const std::string& text);
    static void reportSuiteStatus(SuiteIDType suite, eImageStoreSuiteStatusMsgID id,
                                  unsigned long value, float f);
    static void reportSuiteStatus(SuiteIDType suite, eImageStoreSuiteStatusMsgID id, float f);
    // The index counts from 0, unlike the channel numbers of the queries below: channel 1 reports
    // with index 0.
    static void reportChannelStatus(unsigned short index, eImageStoreChannelStatusMsgID id,
                                    unsigned long value);

    // Channel numbers 1 to 10.
    static SuiteIDType getSuite(unsigned short channel);
    static unsigned short getInput(unsigned short channel);
    static unsigned short getRecordElements(unsigned short channel);
};
