#include "FileScope.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace file_scope_test {

namespace fs = std::filesystem;

// Files of one batch in a scratch tree: src/ and the files in batch order.
struct Batch {
    Batch()
        : root(fs::temp_directory_path() /
               ("vframe_unity_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(root);
        fs::create_directories(root / "src");
    }
    ~Batch() { fs::remove_all(root); }
    void header(const std::string& path, const std::string& text) const {
        std::ofstream(root / "src" / path) << text;
    }
    Batch& file(const std::string& name, const std::string& text) {
        std::ofstream(root / "src" / name) << text;
        files.push_back((root / "src" / name).string());
        return *this;
    }
    std::vector<std::string> clashes() {
        unity::Headers headers({(root / "src").string()});
        std::vector<std::string> texts;
        for (const unity::Clash& c : unity::findClashes(files, headers, [&](const std::string& p) {
                 return fs::path(p).filename().string();
             }))
            texts.push_back(c.text);
        return texts;
    }
    std::string all() {
        std::string text;
        for (const std::string& c : clashes())
            text += c + "\n";
        return text;
    }
    fs::path root;
    std::vector<std::string> files;
};

// The silent case: a helper that overloads another file's helper of the
// same name, which a call of the later file may take.
TEST(UnityClash, AHelperOverloadingAnEarlierFilesHelperIsNamed) {
    Batch b;
    b.file("A.cpp", "namespace {\nvoid say(const char* t) {}\n}  // namespace\n");
    b.file("B.cpp",
           "#include <string>\nstatic void say(const std::string& t) {}\n"
           "void CB::run() { say(\"x\"); }\n");
    const std::string text = b.all();
    EXPECT_NE(text.find("B.cpp:2: `say` meets A.cpp:2"), std::string::npos) << text;
    EXPECT_NE(text.find("B.cpp:3: the call of `say` may take A.cpp:2"), std::string::npos) << text;
    EXPECT_NE(text.find("rename"), std::string::npos) << text;
}

TEST(UnityClash, NamesOfTheirOwnAndOtherNamespacesAreLeftAlone) {
    Batch b;
    b.file("A.cpp",
           "namespace a_test {\nnamespace {\nint helper(int x) { return x; }\n"
           "constexpr int kMax = 3;\nstruct Row { int v; };\n}  // namespace\n}\n"
           "void CA::helper(int) {}\n");
    b.file("B.cpp",
           "namespace b_test {\nnamespace {\nlong helper(long x) { return helper(x); }\n"
           "constexpr int kMax = 4;\nstruct Row { long v; };\n}  // namespace\n}\n"
           "// helper() in a comment, R\"(and { in a string)\"\n"
           "const char* kText = R\"x(helper({)x\";\n"
           "void CB::run() { mItem.helper(1); CA::helper(2); }\n"
           "bool operator==(const Row& a, const Row& b) { return true; }\n");
    EXPECT_EQ(b.all(), "");
}

TEST(UnityClash, AMacroLeftDefinedIsNamedWhereTheLaterFileUsesIt) {
    Batch b;
    b.file("A.cpp", "#define ROWS(n) n, n\n#define GONE 1\n#undef GONE\nint a[] = {ROWS(1)};\n");
    b.file("B.cpp", "int ROWS = 2;\nint GONE = 3;\n");
    const std::vector<std::string> found = b.clashes();
    ASSERT_EQ(found.size(), 1u) << b.all();
    EXPECT_NE(found[0].find("A.cpp:1: the macro ROWS"), std::string::npos) << found[0];
}

// A using-directive brings the names of the nominated namespace (as the
// headers the file includes declare them) into the files after it.
TEST(UnityClash, AUsingDirectiveBringsItsNamespacesNamesIn) {
    Batch b;
    b.header("Proto.h", "#pragma once\nnamespace proto {\nint decode(const char* p);\n}\n");
    b.file("A.cpp", "#include \"Proto.h\"\nusing namespace proto;\nint x = decode(\"\");\n");
    b.file("B.cpp", "namespace {\nint decode(const unsigned char* p) { return 0; }\n}\n");
    b.file("C.cpp", "#include \"Proto.h\"\nusing namespace proto;\nint y = decode(\"\");\n");
    const std::string text = b.all();
    EXPECT_NE(text.find("B.cpp:2: `decode` meets A.cpp:2, which `using namespace proto` brings in"),
              std::string::npos)
        << text;
    // C's call may take B's helper; C's own directive names the same
    // function as A's, which is no clash.
    EXPECT_NE(text.find("C.cpp:3: the call of `decode` may take B.cpp:2"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("A.cpp:3"), std::string::npos) << text;
    EXPECT_EQ(text.find("C.cpp:2: `decode` meets A.cpp"), std::string::npos) << text;
}

// A header an earlier file includes overloads a later file's helper that
// the later file, compiled alone, never sees.
TEST(UnityClash, AHeaderOfAnEarlierFileMeetingAHelperIsNamed) {
    Batch b;
    b.header(
        "Text.h",
        "#pragma once\nvoid trim(long n);\nenum eKind : int { kPlain = 0, kBold = (1 << 2) };\n");
    b.file("A.cpp", "#include \"Text.h\"\nvoid trim(long n) {}\n");
    b.file("B.cpp",
           "static void trim(int n) {}\nvoid f() { trim(1); }\nconstexpr int kBold = 1;\n");
    const std::string text = b.all();
    EXPECT_NE(text.find("B.cpp:1: the file-scope `trim` meets Text.h:2"), std::string::npos)
        << text;
    EXPECT_NE(text.find("B.cpp:3: the file-scope `kBold` meets Text.h:3"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("kPlain"), std::string::npos) << text;
}

}  // namespace file_scope_test
