// The E-MEM sublevel of an M/E part (its partition boundary, a bus pair, a
// utility background bus): a keyframed sublevel whose level is one of the
// M/E's partition levels, as the part says. The level follows the part's
// partition once the part asks again (updateLevel).
#pragma once

#include <functional>
#include <string>

#include "emem/EMemSublevelKfs.h"

class CMEEMemSublevel : public CEMemSublevelExplicitKfs {
public:
    // The partition (0 or 1) whose level the part runs under now.
    using PartitionOf = std::function<unsigned short()>;

    CMEEMemSublevel(CEMemFeatureIF& feature, CDeviceID did, SuiteIDType suite, ObjMap* map,
                    eLogicalMEId me, PartitionOf partition);
    CEMemSublevelLevelIF* getAutoLevelPtr() override;
    // Joins the suite's master once (on IOC-ready); false when the suite has
    // no master or it knows the sublevel already.
    bool joinSuite();
    // Leaves the suite's master for good.
    void leaveSuite();

private:
    eLogicalMEId mME;
    PartitionOf mPartition;
};

// On IOC-ready: the sublevel takes the message, then joins its suite's
// master; a master that refuses it gives an error line naming owner.
eIOCReturnType readySublevelJoinsSuite(CEMemSublevelKfs& sublevel, CFrameMsg& msg,
                                       SuiteIDType suite, const std::string& owner);
