/*
 * Tests the include checker on the table, source tree and allow-list that the VFRAME_ macros name,
 * and on small trees planted in a scratch directory. The planted units are judged by the same
 * table, so their paths must fall under its prefixes; only the bad-table test writes tables of its
 * own. ScratchTree owns the directory for the length of one test, and keys and joined flatten the
 * findings into one text, so that a failed comparison shows the whole list.
 */
#include "layers/IncludeLayers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Keeps the line number, which an allow-list entry lacks, so a test can pin where each finding
// stands.
std::vector<std::string> keys(const std::vector<layers::WrongInclude>& wrong) {
    std::vector<std::string> lines;
    for (const auto& w : wrong)
        lines.push_back(w.unit + ":" + std::to_string(w.line) + ":" + w.included);
    return lines;
}

// A scratch directory of its own, removed at the end.
struct ScratchTree {
    // Process id and test name keep tests that run side by side out of each other's directory.
    // current_test_info() is null outside a running test, so a ScratchTree must be made inside a
    // test body.
    ScratchTree()
        : root(fs::temp_directory_path() /
               ("vframe_layers_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // Files left by an earlier run with the same process id would be scanned along with the
        // planted ones.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    // Runs as well when a failed ASSERT returns from the test early.
    ~ScratchTree() { fs::remove_all(root); }
    void write(const std::string& path, const std::string& text) const {
        fs::create_directories((root / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the caller reads the tree. An existing file is replaced, which the bad-table test
        // relies on.
        std::ofstream(root / path) << text;
    }
    fs::path root;
};

TEST(IncludeLayers, TheTreeKeepsTheLayersBarItsAllowList) {
    const auto table = layers::readTable(VFRAME_LAYERS_FILE);
    const auto wrong = layers::findWrongIncludes(table, VFRAME_SOURCE_DIR);
    // The report itself is compared, so a failure prints the lines to add or delete.
    EXPECT_EQ(layers::checkAgainstAllowList(wrong, layers::readAllowList(VFRAME_ALLOW_FILE)), "");
}

TEST(IncludeLayers, PathsFallIntoTheirLibraries) {
    const auto table = layers::readTable(VFRAME_LAYERS_FILE);
    // The ranks follow from the order of the libraries in the table, so a library put in between
    // shifts those above it here too. The two fileops paths show the longest prefix at work:
    // fileops/xml/ leads to rank 3, the rest of fileops/ to rank 8.
    const struct {
        const char* path;
        const char* library;
        int rank;
    } kCases[] = {
        {"platform/Kernel.h", "vframe_platform", 0},
        {"runtime/Thread.h", "vframe_runtime", 1},
        {"ids/DeviceID.h", "vframe_ids", 2},
        {"fileops/xml/XmlNode.h", "vframe_xml", 3},
        {"panellink/IssueMgr.h", "vframe_link", 4},
        {"api/cpi/ObjMap.h", "vframe_link", 4},
        {"protocols/ClipData.h", "vframe_protocols", 5},
        {"frame/mainframe/api/SysManage/X.h", "vframe_core", 6},
        {"frame/api/vorquillaHAL/X.h", "vframe_hw", 7},
        {"fileops/SysPaths.h", "vframe_fileops", 8},
        {"frame/api/DDRControl/logicaldevice/X.h", "vframe_ext", 13},
        {"macros/MacroList.h", "vframe_macros", 14},
        {"frame/mainframe/vorquilla/main.cpp", "vframe", 15},
        {"system/X.h", "vframe", 15},
    };
    for (const auto& c : kCases) {
        const layers::Row* row = layers::rowOf(table, c.path);
        // An ASSERT, because the row is dereferenced next.
        ASSERT_NE(row, nullptr) << c.path;
        EXPECT_EQ(row->library, c.library) << c.path;
        EXPECT_EQ(row->rank, c.rank) << c.path;
    }
    // runtimeX/Y.h begins with the letters of runtime but not with runtime/, which is why a prefix
    // must end in a slash.
    for (const char* path : {"api/other/X.h", "runtimeX/Y.h", "frame/mainframe/X.h"})
        EXPECT_EQ(layers::rowOf(table, path), nullptr) << path;
}

// Planted includes of either form are judged by the table: up and across
// directories that stand apart refused; down, within a directory and of
// system headers accepted. The allow-list names what to add and to delete.
TEST(IncludeLayers, RefusesPlantedWrongIncludesAndStaleEntries) {
    const auto table = layers::readTable(VFRAME_LAYERS_FILE);
    const ScratchTree tree;
    // An include counts only if it names a file under the root, so the targets have to exist.
    for (const char* target : {"core/Agent.h", "suites/Pool.h", "platform/Kernel.h",
                               "extctl/Editor.h", "features/me/Bus.h", "tally/Tally.h"})
        tree.write(target, "#pragma once\n");
    tree.write("runtime/Task.cpp",
               "#include <vector>\n"
               "#include <core/Agent.h>\n"
               "#include \"platform/Kernel.h\"\n"
               "  #  include \"suites/Pool.h\"\n"
               "#include <platform/Kernel.h>\n");
    tree.write("tally/Tally.cpp",
               "#include \"tally/Tally.h\"\n"
               "#include <features/me/Bus.h>\n"
               "#include \"extctl/Editor.h\"\n");
    const auto wrong = layers::findWrongIncludes(table, tree.root.string());
    EXPECT_EQ(joined(keys(wrong)),
              "runtime/Task.cpp:2:core/Agent.h\n"
              "runtime/Task.cpp:4:suites/Pool.h\n"
              "tally/Tally.cpp:3:extctl/Editor.h\n");

    EXPECT_EQ(layers::checkAgainstAllowList(
                  wrong, {"runtime/Task.cpp:core/Agent.h", "runtime/Task.cpp:suites/Pool.h",
                          "tally/Tally.cpp:extctl/Editor.h"}),
              "");
    // Only the first entry is of use. The second names a unit that does not exist, the third an
    // include that points down, and the fourth repeats the first. The lines to delete keep the
    // order of the allow-list.
    EXPECT_EQ(layers::checkAgainstAllowList(
                  wrong, {"runtime/Task.cpp:core/Agent.h", "core/Gone.cpp:suites/Pool.h",
                          "runtime/Task.cpp:platform/Kernel.h", "runtime/Task.cpp:core/Agent.h"}),
              "These includes point up the layers (or across directories that stand apart):\n"
              "  runtime/Task.cpp:4: includes suites/Pool.h (library vframe_runtime may not use "
              "library vframe_suites)\n"
              "  tally/Tally.cpp:3: includes extctl/Editor.h (tally/ and extctl/ stand apart in "
              "library vframe_ext)\n"
              "Mend them; the allow-list only shrinks. Lines they would need in "
              "tests/layers/upward-includes.allow:\n"
              "runtime/Task.cpp:suites/Pool.h\n"
              "tally/Tally.cpp:extctl/Editor.h\n"
              "Delete these lines from tests/layers/upward-includes.allow, they name no wrong "
              "include any more:\n"
              "core/Gone.cpp:suites/Pool.h\n"
              "runtime/Task.cpp:platform/Kernel.h\n"
              "runtime/Task.cpp:core/Agent.h\n");
}

TEST(IncludeLayers, RefusesAUnitNoRowMatches) {
    const auto table = layers::readTable(VFRAME_LAYERS_FILE);
    const ScratchTree tree;
    // The include of the stray file adds no finding of its own; the file is reported once, as a
    // unit.
    tree.write("runtime/Task.cpp", "#include \"stray/Odd.h\"\n");
    tree.write("stray/Odd.h", "#pragma once\n");
    EXPECT_EQ(
        layers::checkAgainstAllowList(layers::findWrongIncludes(table, tree.root.string()), {}),
        "No row of src/LAYERS matches these files:\n  stray/Odd.h\n");
}

TEST(IncludeLayers, RefusesABadTable) {
    const ScratchTree tree;
    // In the first table liba returns after libb. The others lack the slash, lack the library, or
    // carry a mark other than apart.
    const struct {
        const char* text;
        const char* error;
    } kCases[] = {
        {"a/ liba\nb/ libb\nc/ liba\n", "the rows of liba do not stand together"},
        {"a liba\n", "bad row"},
        {"a/\n", "bad row"},
        {"a/ liba beside\n", "bad row"},
    };
    for (const auto& c : kCases) {
        tree.write("LAYERS", c.text);
        try {
            layers::readTable((tree.root / "LAYERS").string());
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            // Only a part is looked for, since the message starts with the path of the scratch
            // file.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    // The numbers and ranks must come out right although a comment, a blank line and uneven
    // spacing come before and between the fields.
    tree.write("LAYERS", "# comment\n\n  a/   liba\na/b/ libb apart\n");
    const auto table = layers::readTable((tree.root / "LAYERS").string());
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].prefix, "a/b/");
    EXPECT_EQ(table[1].rank, 1);
    EXPECT_TRUE(table[1].apart);
    // Both prefixes match a/b/c.h and the longer one wins; a/bc.h has no slash after the b, so
    // only a/ matches it.
    EXPECT_EQ(layers::rowOf(table, "a/b/c.h"), &table[1]);
    EXPECT_EQ(layers::rowOf(table, "a/bc.h"), &table[0]);
}

}  // namespace
