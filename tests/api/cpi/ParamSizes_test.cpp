// Parameter objects sit by the thousand in the features the field walks, so
// their size is what the field's pages are made of: these hold them small,
// and their names and tags read as before from one shared text.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "api/cpi/AppObjText.h"
#include "api/cpi/ParamTypes.h"
#include "ids/PidMap.h"

namespace param_sizes_test {

namespace {

// Upper bounds: a change that makes a parameter grow past one shows here.
static_assert(sizeof(CAppObjText) == sizeof(void*));
static_assert(sizeof(CAppObj) <= 24);
static_assert(sizeof(CParamIdentity) <= 48);
static_assert(sizeof(CParamFloat) <= 120);
static_assert(sizeof(CParamInt16) <= 104);
static_assert(sizeof(CParamUInt32) <= 144);
static_assert(sizeof(CParamBool) <= 96);
static_assert(sizeof(CParamString) <= 336);
static_assert(sizeof(CDualParamPercent) <= 144);

class Named : public CAppObj {
public:
    Named(const std::string& cls, const char* display) {
        mClassName = cls;
        mDisplayName = display;
    }
};

TEST(AppObjText, HoldersOfOneTextShareItAndEmptyIsNone) {
    const std::string name = "CSharedNameForTheTest";
    CAppObjText a = name;
    CAppObjText b = name.c_str();
    EXPECT_EQ(&a.str(), &b.str());
    EXPECT_EQ(a, name);
    EXPECT_STREQ(b.c_str(), "CSharedNameForTheTest");
    EXPECT_EQ(a.size(), name.size());
    EXPECT_EQ(a + "_Mutex", "CSharedNameForTheTest_Mutex");
    EXPECT_EQ("x" + a, "xCSharedNameForTheTest");

    CAppObjText none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.str(), "");
    b = "";
    EXPECT_TRUE(b.empty());
    b = static_cast<const char*>(nullptr);
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(a, name);  // the other holder keeps its text
}

TEST(AppObjText, AReadTextOutlivesItsHolder) {
    const std::string* read = nullptr;
    {
        Named n("CGoneSoon", "Gone Soon");
        read = &n.getDisplayName();
        EXPECT_EQ(n.getClassName(), "CGoneSoon");
    }
    EXPECT_EQ(*read, "Gone Soon");
}

TEST(AppObjText, NamesCopyAndAssignWithTheObject) {
    Named a("CFirst", "First");
    Named b(a);
    EXPECT_EQ(b.getClassName(), "CFirst");
    EXPECT_EQ(b.getDisplayName(), "First");
    Named c("CSecond", nullptr);
    EXPECT_EQ(c.getDisplayName(), "");
    c = a;
    EXPECT_EQ(c.getClassName(), "CFirst");
    EXPECT_EQ(c.getDisplayName(), "First");
}

// Threads interning the same texts at once, enough of them to outgrow the
// first table, each get the one shared copy of a text.
TEST(AppObjText, ThreadsInterningAtOnceShareOneCopyOfEachText) {
    constexpr int kTexts = 20000;
    constexpr int kThreads = 4;
    std::vector<std::string> names;
    for (int i = 0; i < kTexts; ++i)
        names.push_back("CConcurrentText" + std::to_string(i));
    std::vector<std::vector<const std::string*>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&names, &seen, t] {
            for (int i = 0; i < kTexts; ++i) {
                // Each thread walks the texts from its own start.
                const int n = (i + t * kTexts / kThreads) % kTexts;
                CAppObjText text = names[static_cast<size_t>(n)];
                seen[static_cast<size_t>(t)].push_back(&text.str());
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kTexts; ++i) {
            const int n = (i + t * kTexts / kThreads) % kTexts;
            const std::string* read = seen[static_cast<size_t>(t)][static_cast<size_t>(i)];
            ASSERT_EQ(*read, names[static_cast<size_t>(n)]);
            ASSERT_EQ(read, &CAppObjText(names[static_cast<size_t>(n)]).str());
        }
}

// An empty tag reads the PID's name from its table; a tag given, or set
// later, reads as given; a copy reads its source's; a parameter has no
// class or display name of its own.
TEST(AppObjText, ParameterTagsReadAsGiven) {
    CParamFloat named(kPIDKeyerOpacity, 1.0f, 0.0f, 2.0f, 0.5f, "");
    EXPECT_EQ(named.getTag(), CPidMap::nameOf(kPIDKeyerOpacity));
    EXPECT_FALSE(named.getTag().empty());
    const CParamFloat& asConst = named;
    EXPECT_EQ(&asConst.getTag(), &CPidMap::nameOf(kPIDKeyerOpacity));

    CParamBool tagged(kPIDKeyerOpacity, CBoolean(true), "MyTag");
    EXPECT_EQ(tagged.getTag(), "MyTag");
    tagged.getTag() = tagged.getTag() + "_Bits";
    EXPECT_EQ(tagged.getTag(), "MyTag_Bits");
    CParamBool copy(tagged);
    EXPECT_EQ(copy.getTag(), "MyTag_Bits");
    EXPECT_EQ(copy.getClassName(), "");
    EXPECT_EQ(copy.getDisplayName(), "");

    CParamInt16 unnamed(0, 0, 0, 1, "");
    EXPECT_EQ(unnamed.getTag(), "");
}

}  // namespace

}  // namespace param_sizes_test
