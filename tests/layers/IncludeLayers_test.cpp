#include "layers/IncludeLayers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(IncludeLayers, NoIncludeInTheTreePointsUp) {
    const std::vector<std::string> upward = layers::findUpwardIncludes(VFRAME_SOURCE_DIR);
    EXPECT_TRUE(upward.empty()) << joined(upward);
}

TEST(IncludeLayers, PathsFallIntoTheirLayers) {
    const struct {
        const char* path;
        const char* library;
    } kCases[] = {
        {"platform/Kernel.h", "vframe_platform"},
        {"runtime/Thread.h", "vframe_runtime"},
        {"ids/DeviceID.h", "vframe_ids"},
        {"fileops/xml/XmlNode.h", "vframe_xml"},
        {"api/cpi/ObjMap.h", "vframe_link"},
        {"panellink/IssueMgr.h", "vframe_link"},
        {"fileops/SysPaths.h", "vframe"},
        {"core/Agent.h", "vframe"},
        {"api/other/X.h", "vframe"},
        {"runtimeX/Y.h", "vframe"},
    };
    for (const auto& c : kCases)
        EXPECT_STREQ(layers::layerOf(c.path).library, c.library) << c.path;
}

// A planted wrong-way include is named with its place; includes down the
// layers, within a layer and of system headers are not.
TEST(IncludeLayers, NamesAPlantedUpwardInclude) {
    const fs::path root =
        fs::temp_directory_path() /
        ("vframe_layers_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + std::to_string(reinterpret_cast<uintptr_t>(&root)));
    fs::create_directories(root / "runtime");
    fs::create_directories(root / "panellink");
    std::ofstream(root / "runtime" / "Task.cpp") << "#include \"runtime/Task.h\"\n"
                                                    "#include <vector>\n"
                                                    "#include \"platform/Kernel.h\"\n"
                                                    "  #  include \"core/SysResourceMgr.h\"\n";
    std::ofstream(root / "panellink" / "Link.h") << "#pragma once\n"
                                                    "#include \"fileops/xml/XmlNode.h\"\n"
                                                    "#include \"api/cpi/ObjMap.h\"\n"
                                                    "#include \"fileops/FileOpsManager.h\"\n";
    const std::vector<std::string> upward = layers::findUpwardIncludes(root.string());
    fs::remove_all(root);
    EXPECT_EQ(joined(upward),
              "panellink/Link.h:4: includes \"fileops/FileOpsManager.h\" (library vframe_link may "
              "not use library vframe)\n"
              "runtime/Task.cpp:4: includes \"core/SysResourceMgr.h\" (library vframe_runtime may "
              "not use library vframe)\n");
}

}  // namespace
