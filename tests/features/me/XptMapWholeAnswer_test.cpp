// The output map keeps a background bus's and a source's whole answer (the
// input crosspoint and the engineering source of its fill and its cut) while
// the bus's count and the tables' count stand. Each row stores one thing the answer reads
// through one of its paths; the map must then answer as the bus does when
// asked afresh.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/ParamList.h"
#include "config/ConfigTestSupport.h"
#include "config/SourceAliases.h"
#include "config/SourceKey.h"
#include "config/SourceVideo.h"
#include "config/Sources.h"
#include "config/SuiteProfile.h"
#include "config/SystemConfig.h"
#include "config/XptMap.h"
#include "features/me/FrFeatureBus.h"
#include "features/me/MEFakes.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/XmlNode.h"
#include "fileops/xml/XmlTestDoc.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsA.h"

namespace xpt_map_whole_answer_test {

namespace {

CDeviceID busDevice() {
    return CDeviceID(kLogicalME2, static_cast<BkgdIDType>(3), static_cast<eEMemLevel>(0));
}

// A feature's section of a file, as text, and back.
std::string saveSection(CFileOpsSaveLoadXmlIF& part) {
    return xmltest::sectionText(part, kFileTypeSuiteProfile);
}
using xmltest::loadSection;

short panelSet(CFeature& part, unsigned short pid, unsigned short value) {
    CPISetData set(static_cast<PIDType>(pid), part.getDevice().getID(), kCpl2Absolute, false);
    set.setVal(value);
    return part.setAbs(set);
}

}  // namespace

TEST(XptMapWholeAnswer, ABackgroundBusAnswersAsAskedAfterEveryStoreOfWhatItReads) {
    config_test::registerListRecords();
    static const bool registered = [] {
        registerListItemPrototype<CListItemSourceAliasNames>();
        return true;
    }();
    (void)registered;
    config_test::RecordingAgent agent;
    CFeatureBase::setUpAgents(&agent, &agent, &agent);
    std::optional<mefakes::FakeMEResources> resources;
    resources.emplace();
    CFileOpsFlags flags;
    CSystemConfig config(CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)),
                         nullptr, flags);
    CSuiteProfile profile(nullptr, nullptr, CDeviceID(), kSuite1);
    resources->remapping.setSuiteProfile(&profile);
    CSourceAliases& aliases = *profile.getSourceAliases();
    ASSERT_EQ(CSourceAliases::getSourceAliasInstance(kSuite1), &aliases);
    std::optional<CFrFeatureBus> bus;
    bus.emplace(busDevice(), kSuite1, nullptr, nullptr);
    bus->refBusSourceFront() = 10;
    mefakes::FillCutRoutes routes;
    // Outputs 3 and 4 carry source 14 as a logical source's output does.
    routes.bus = {{1, &*bus}, {2, &*bus}, {3, &config.getSystemSource(14)},
                  {4, &config.getSystemSource(14)}};
    CXptMap::configure(routes, &config);

    // The twin that keeps nothing: the bus asked afresh.
    const auto asked = [&] { return routes.asked(&config); };
    const auto mapped = [&] { return routes.mapped(); };
    // An alias's item as a panel or a file sends it.
    const auto aliasItem = [&](unsigned short alias, unsigned short video, unsigned short key) {
        CListItemSourceAliasNames item;
        item = aliases.getSourceAliasNamesListItems()[alias];
        item.setVidSourceID(video);
        item.setKeySourceID(key);
        return item;
    };
    const auto stored = [&](unsigned short alias) {
        return aliases.getSourceAliasNamesListItems()[alias];
    };
    // A file holding alias 10 on source 14: its section is made apart.
    std::string aliasFile;
    {
        CSuiteProfile other(nullptr, nullptr, CDeviceID(), kSuite2);
        CSourceAliases& table = *other.getSourceAliases();
        table.getSourceAliasNamesListItems()[10]->setVidSourceID(14);
        aliasFile = saveSection(table);
    }
    // What the copy, the wire and the panel bring, made before the rows so
    // that each row's store is its only one.
    const CListItemSourceAliasNames panelItem = aliasItem(11, 13, 0);
    const CListItemSourceAliasNames copyItem = aliasItem(11, 13, 16);
    std::vector<unsigned char> wire;
    {
        CListItemSourceAliasNames item = aliasItem(11, 13, 17);
        wire.resize(item.getDataSize());
        ASSERT_EQ(item.streamDataOut(wire.data(), wire.size()), wire.size());
    }
    CSources& fourteen = config.getSystemSource(14);
    const std::string videoOf15 = saveSection(config.getSystemSource(15).getSourceVideo());

    struct Row {
        const char* what;
        std::function<void()> change;
        bool shows = true;  // false: the store is on a side no output shows
    } rows[] = {
        // The bus itself.
        {"front", [&] { bus->refBusSourceFront() = 11; }},
        {"back", [&] { bus->refBusSourceBack() = 12; }, false},
        {"back selected", [&] { bus->setBackSourceSelected(true); }},
        {"front selected", [&] { bus->setBackSourceSelected(false); }},
        // The alias's video and key, through each of their stores.
        {"alias video by panel edit",
         [&] {
             CListItemSourceAliasNames item = panelItem;
             CpiSetList msg(kLIDSourceAliasNames, 1, aliases.getDevice().getID());
             *msg.getItemHandle() = &item;
             EXPECT_TRUE(aliases.setListModify(aliases.getSourceNameList(), msg));
         }},
        {"alias key by copy",
         [&] { *stored(11) = const_cast<CListItemSourceAliasNames*>(&copyItem); }},
        {"alias key by wire",
         [&] { ASSERT_EQ(stored(11)->streamDataIn(wire.data(), wire.size()), wire.size()); }},
        {"alias key by setter", [&] { stored(11)->setKeySourceID(18); }},
        {"alias video by setter", [&] { stored(11)->setVidSourceID(19); }},
        {"front to the filed alias", [&] { bus->refBusSourceFront() = 10; }},
        {"alias video by file", [&] { loadSection(aliases, aliasFile); }},
        // The sources' crosspoints.
        {"fill crosspoint by panel set",
         [&] { EXPECT_EQ(panelSet(fourteen.getSourceVideo(), kPIDSourceVideoInput, 40), kCPLSetSuccess); }},
        {"cut crosspoint by panel set",
         [&] { EXPECT_EQ(panelSet(fourteen.getSourceKey(), kPIDSourceKeyInput, 41), kCPLSetSuccess); }},
        {"fill crosspoint by file", [&] { loadSection(fourteen.getSourceVideo(), videoOf15); }},
        {"cut crosspoint by list edit",
         [&] {
             CListItemEngSource edit = *fourteen.getListItem();
             edit.setKeyXpt(42);
             CpiSetList msg(kLIDEngSource, 1, config_test::configDID().getID());
             *msg.getItemHandle() = &edit;
             EXPECT_TRUE(config.setListModify(config.getEngSourceList(), msg));
         }},
        {"cut crosspoint by another feature",
         [&] { config.setVideoKeySourceConfig(14, 43, true); }},
        // The remapping's fixed entries, under a fixed alias.
        {"front to an M/E's output", [&] { bus->refBusSourceFront() = 701; }},
        {"M/E assigned", [&] { resources->remapping.forceWBSourceForLogicalSourceTable(
                               kLogicalME1, static_cast<ePhysicalMEId>(3)); }},
        {"M/E released",
         [&] { resources->remapping.removeMappingToWB(static_cast<ePhysicalMEId>(3)); }},
        {"front back to a user alias", [&] { bus->refBusSourceFront() = 10; }},
        {"remapping without its profile", [&] { resources->remapping.setSuiteProfile(nullptr); }},
        {"remapping with its profile", [&] { resources->remapping.setSuiteProfile(&profile); }},
        // The bus bound elsewhere or made again.
        {"the filed alias's key by setter", [&] { stored(10)->setKeySourceID(20); }},
        {"bound to the other suite, which has no aliases",
         [&] { bus->setSourceAliasSuite(kSuite2); }},
        {"made again in its place",
         [&] {
             bus.reset();
             bus.emplace(busDevice(), kSuite1, nullptr, nullptr);
         }},
    };
    EXPECT_EQ(mapped(), asked());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<unsigned short> before = asked();
        row.change();
        if (row.shows) {
            EXPECT_NE(asked(), before) << "the row changes nothing";
        }
        EXPECT_EQ(mapped(), asked());
    }
    CXptMap::configure(nullptr, nullptr);
    CFeatureBase::setUpAgents(nullptr, nullptr, nullptr);
}

}  // namespace xpt_map_whole_answer_test
