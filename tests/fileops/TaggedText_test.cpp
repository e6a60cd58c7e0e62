/*
 * Exercises the text format that frames saved data: a file header, sections between begin and end
 * markers, lists, quoted texts and plain tokens. Small record objects are streamed out and in with
 * the usual operators, and errors travel only through the stream state, so one failed reader turns
 * the rest of a chain into no-ops. Peeking readers and the skip operations move about in such a
 * text without losing the place. The last tests put a class on top that saves and loads its
 * content inside a section of its own.
 */
#include "fileops/TaggedText.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tagged_text_test {

namespace {

// Runs the writer on a fresh stream, so each case sees exactly the text of its own record and no
// state left by another.
std::string written(const std::function<void(std::ostream&)>& write) {
    std::ostringstream os;
    write(os);
    return os.str();
}

TEST(TaggedTextTest, RecordsWriteTheirLines) {
    struct Case {
        const char* what;
        std::function<void(std::ostream&)> write;
        const char* text;
    };
    // The separators are part of the format: tabs between fields, quotes around the section tag
    // and the list description, none around the section name. List markers bring no line end of
    // their own, so a caller writes one where it wants one.
    const std::vector<Case> cases = {
        {"file header", [](std::ostream& os) { os << FileHeaderInfo(kFileTypeMacro, "Macro", 1); },
         "HEADER\tVORQUILLA\tMacro\n1\n"},
        {"section header", [](std::ostream& os) { os << SectionHeaderInfo("MACRO", "1"); },
         "SECTION\tMACRO\t\"1\"\n1\n<BEGIN>\n"},
        {"section end", [](std::ostream& os) { os << SectionEnd(); }, "<END>\n"},
        {"list", [](std::ostream& os) { os << ListObject("Two words", 3); },
         "<List>\tListDescription=\t\"Two words\"\tListCount=\t3\n"},
        {"list items",
         [](std::ostream& os) { os << ListItemBegin() << ListItemEnd() << ListEnd(); },
         "<ListItem><\\ListItem><\\List>"},
        {"token", [](std::ostream& os) { os << tagString("abc"); }, "abc"},
        {"quoted", [](std::ostream& os) { os << QuotedText(std::string("a b")); }, "\"a b\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.write), c.text) << c.what;
}

TEST(TaggedTextTest, HeadersAndListsReadBackWhatWasWritten) {
    std::stringstream s;
    // The tabs and line ends between the list markers are layout added by the caller. The readers
    // below must step over them.
    s << FileHeaderInfo(kFileTypeMacro, "Macro", 7) << SectionHeaderInfo("MACRO", "tag 1")
      << ListObject("Sources", 42) << ListItemBegin() << '\t' << ListItemEnd() << '\n'
      << ListEnd() << '\n'
      << SectionEnd();
    ASSERT_TRUE(s.good());

    FileHeaderInfo header;
    SectionHeaderInfo section;
    ListObject list;
    ListItemBegin item;
    // The end markers hold no data, so temporaries are enough to read them. They still check the
    // text and fail the stream when another marker stands there.
    s >> header >> section >> list >> item >> ListItemEnd() >> ListEnd() >> SectionEnd();
    ASSERT_FALSE(s.fail());
    EXPECT_EQ(header.mSystemName.str(), "VORQUILLA");
    EXPECT_EQ(header.mFileName.str(), "Macro");
    EXPECT_EQ(header.mVersion, 7);
    // The type is known only to the writer. A reader has to work it out from the file name, here
    // "Macro".
    EXPECT_EQ(header.mFileType, kFileTypeNone);  // not in the text
    EXPECT_EQ(section.mSectionName.str(), "MACRO");
    EXPECT_EQ(section.SectionTag(), "tag 1");
    EXPECT_EQ(list.mListDescription, "Sources");
    EXPECT_EQ(list.mListCount, 42u);
    // The reader met a list item marker. It would be true had the end of the list stood there.
    EXPECT_FALSE(item.mEndOfItems);
}

// Spaces, tabs and line ends separate tokens, and so does the tilde, while the closing brace just
// below it, code 125, still belongs to a token. Leading blanks are skipped.
TEST(TaggedTextTest, TokensEndAtTheFirstCharacterOutsideTheirRange) {
    struct Case {
        const char* input;
        std::vector<std::string> tokens;
    };
    const std::vector<Case> cases = {
        {"ab\tcd", {"ab", "cd"}},
        {"ab\ncd\n", {"ab", "cd"}},
        {"ab~cd", {"ab", "cd"}},  // code 126 ends a token and is consumed
        {"  <\\List>  x", {"<\\List>", "x"}},
        {"a}b", {"a}b"}},
    };
    for (const Case& c : cases) {
        std::istringstream is(c.input);
        // Reading several tokens from one stream also shows that the character ending a token is
        // gone and does not become the start of the next one.
        for (const std::string& expected : c.tokens) {
            tagString t;
            is >> t;
            EXPECT_FALSE(is.fail()) << c.input;
            EXPECT_EQ(t.str(), expected) << c.input;
        }
    }
}

// Each reader on input it cannot take: the stream fails (or, peeking, stays
// good where it was) and the record keeps what it held.
TEST(TaggedTextTest, BadInputFailsTheStreamAndKeepsTheRecord) {
    // The reader gets a record with known old content, reads into it and reports whether that
    // content survived. The stream state is compared separately, against the last field.
    struct Case {
        const char* what;
        const char* input;
        std::function<bool(std::istream&)> readKeeps;  // true when the record was kept
        bool fails;
    };
    const std::vector<Case> cases = {
        {"header without version", "HEADER\tVORQUILLA\tMacro\n",
         [](std::istream& is) {
             // The system and file names can be read before the version turns out to be missing.
             // They must not reach the record, so a reader may store its fields only once the
             // whole header is good.
             FileHeaderInfo h(kFileTypeMacro, "Old", 3);
             is >> h;
             return h.mFileName.str() == "Old" && h.mVersion == 3 && h.mSystemName.empty();
         },
         true},
        {"header version not a number", "HEADER VORQUILLA Macro one\n",
         [](std::istream& is) {
             FileHeaderInfo h(kFileTypeMacro, "Old", 3);
             is >> h;
             return h.mFileName.str() == "Old";
         },
         true},
        {"header version too large", "HEADER VORQUILLA Macro 70000\n",
         [](std::istream& is) {
             // 70000 is a well-formed number but too large for a version. It has to be refused,
             // not cut down to some smaller value.
             FileHeaderInfo h(kFileTypeMacro, "Old", 3);
             is >> h;
             return h.mVersion == 3;
         },
         true},
        {"empty header", "",
         [](std::istream& is) {
             FileHeaderInfo h;
             is >> h;
             return h.mVersion == 0;
         },
         true},
        {"section header cut short", "SECTION\tMACRO\n",
         [](std::istream& is) {
             SectionHeaderInfo h("Kept", "k");
             is >> h;
             return h.mSectionName.str() == "Kept" && h.SectionTag() == "k";
         },
         true},
        {"section header without begin", "SECTION\tMACRO\t\"1\"\n1\nDATA\n",
         [](std::istream& is) {
             // The name, tag and version are all readable here, yet the header counts only with
             // its begin marker. DATA in that place leaves the old name.
             SectionHeaderInfo h("Kept", "k");
             is >> h;
             return h.mSectionName.str() == "Kept";
         },
         true},
        {"not a section", "HEADER\tMACRO\t\"1\"\n1\n<BEGIN>\n",
         [](std::istream& is) {
             SectionHeaderInfo h("Kept", "k");
             is >> h;
             return h.mSectionName.str() == "Kept";
         },
         true},
        {"section end on a begin marker", "<BEGIN>\n",
         [](std::istream& is) {
             is >> SectionEnd();
             // There is no record to keep, so the result is fixed and the row tests the stream
             // state alone.
             return true;
         },
         true},
        {"list end on an item end", "<\\ListItem>",
         [](std::istream& is) {
             is >> ListEnd();
             return true;
         },
         true},
        {"list of another tag", "<Lust>\tListDescription=\t\"x\"\tListCount=\t2\n",
         [](std::istream& is) {
             // The marker differs by one letter from the list marker. Description and count behind
             // it are well formed, but must not be taken.
             ListObject l("Kept", 9);
             is >> l;
             return l.mListCount == 9 && l.mListDescription == "Kept";
         },
         true},
        {"quoted text without opening quote", "abc\"",
         [](std::istream& is) {
             std::string text = "x";
             is >> QuotedText(text);
             return true;
         },
         true},
    };
    for (const Case& c : cases) {
        // A new stream per row, since the fail state of one row would otherwise block the readers
        // of the next.
        std::istringstream is(c.input);
        EXPECT_TRUE(c.readKeeps(is)) << c.what;
        EXPECT_EQ(is.fail(), c.fails) << c.what;
        // Every later reader does nothing on the failed stream.
        tagString after("unchanged");
        is >> after;
        EXPECT_EQ(after.str(), "unchanged") << c.what;
    }
}

TEST(TaggedTextTest, QuotedTextsReadBackWhole) {
    struct Case {
        std::string text;
        const char* written;
    };
    // A quote and a backslash each get a backslash in front, so the closing quote can be told from
    // one in the text. The last row holds two characters, a backslash and a quote; they become
    // four, and six with the enclosing quotes.
    const std::vector<Case> cases = {
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\V_FRAME\\", "\"C:\\\\V_FRAME\\\\\""},
        {"\\\"", "\"\\\\\\\"\""},
    };
    for (const Case& c : cases) {
        std::stringstream s;
        // The word after the closing quote shows that the reader stops right there and takes
        // nothing of what follows.
        s << QuotedText(c.text) << " next";
        EXPECT_EQ(s.str(), std::string(c.written) + " next") << c.text;
        // Starts with some content, so the empty text in the first row must really be stored and
        // not merely left alone.
        std::string back = "x";
        std::string next;
        s >> QuotedText(back) >> next;
        EXPECT_FALSE(s.fail()) << c.text;
        EXPECT_EQ(back, c.text);
        EXPECT_EQ(next, "next") << c.text;
    }
    // A backslash before another character, as older files hold paths.
    std::istringstream old("\"C:\\V_FRAME\\boot1\"");
    std::string path;
    // Only a backslash before a quote or another backslash is an escape. Before V or b it is an
    // ordinary character and stays in the text, so paths written without escapes still load.
    old >> QuotedText(path);
    EXPECT_EQ(path, "C:\\V_FRAME\\boot1");
    // A section tag holding a quote survives its header.
    std::stringstream h;
    // Unescaped, the quote inside the tag would end it after the letter a, and the rest would be
    // taken for the next field.
    h << SectionHeaderInfo("S", "a\"b");
    SectionHeaderInfo back;
    h >> back;
    EXPECT_EQ(back.SectionTag(), "a\"b");
}

// Unlike the readers that keep their record on bad input, this one hands over what it found before
// the end. A caller must look at the stream state, not at the text, to know whether the text is
// complete.
TEST(TaggedTextTest, QuotedTextToTheEndKeepsWhatWasThereAndFails) {
    std::istringstream is("  \"no closing quote");
    std::string text;
    is >> QuotedText(text);
    EXPECT_EQ(text, "no closing quote");
    EXPECT_TRUE(is.fail());
    EXPECT_TRUE(is.eof());
}

TEST(TaggedTextTest, WritersRefuseTextsThatWouldNotReadBack) {
    struct Case {
        const char* what;
        std::function<void(std::ostream&)> write;
    };
    // An empty token or one with a space would be read back as something else, as blanks separate
    // tokens. The stream is failed at the time of writing, while the caller can still notice.
    const std::vector<Case> cases = {
        {"empty token", [](std::ostream& os) { os << tagString(""); }},
        {"token with a space", [](std::ostream& os) { os << tagString("two words"); }},
        {"file header of no type",
         [](std::ostream& os) { os << FileHeaderInfo(kFileTypeNone, "", 1); }},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        c.write(os);
        // The refusal shows as a failed stream, so a save routine can write a whole series of
        // records and check the state once at the end.
        EXPECT_TRUE(os.fail()) << c.what;
        // Nothing past the refused field, and nothing once failed.
        os << SectionEnd();
        EXPECT_EQ(os.str().find("<END>"), std::string::npos) << c.what;
    }
}

// A record built with kReadHeadPeek fills its fields but puts the read position back and clears a
// failure. The caller can then choose the proper reader for what comes next.
TEST(TaggedTextTest, PeekingLeavesTheStreamGoodWhereItStarted) {
    {
        std::istringstream is("<\\List>");
        ListItemBegin item(kReadHeadPeek);
        is >> item;
        // The end of the list where an item could begin sets this flag. A loop over items can stop
        // on it, and the marker is still there for ListEnd to read.
        EXPECT_TRUE(item.mEndOfItems);
        EXPECT_TRUE(is.good());
        EXPECT_EQ(is.tellg(), std::streampos(0));
    }
    {
        std::istringstream is("SECTION\tKeyer\t\"3\"\n1\n<BEGIN>\n");
        SectionHeaderInfo header(kReadHeadPeek);
        is >> header;
        EXPECT_TRUE(is.good());
        EXPECT_EQ(is.tellg(), std::streampos(0));
        EXPECT_EQ(header.mSectionName.str(), "Keyer");
        EXPECT_EQ(header.SectionTag(), "3");
    }
    {
        std::istringstream is("garbage here");
        SectionHeaderInfo header(kReadHeadPeek);
        // An old name that must go: when no section header follows, a peek empties the name. That
        // is the only sign of a miss, because the stream stays good.
        header.mSectionName = "Old";
        is >> header;
        EXPECT_TRUE(is.good());
        EXPECT_EQ(is.tellg(), std::streampos(0));
        EXPECT_TRUE(header.mSectionName.empty());
    }
    {
        std::istringstream is("<List>\tListDescription=\t\"L\"\tListCount=\t5\n");
        ListObject list(kReadHeadPeek);
        is >> list;
        EXPECT_TRUE(is.good());
        EXPECT_EQ(is.tellg(), std::streampos(0));
        EXPECT_EQ(list.mListCount, 5u);
    }
}

TEST(TaggedTextTest, CommentLinesAreSkipped) {
    // Consecutive comment lines go in one step, and the first line with another start is left
    // whole for the next reader.
    std::istringstream is("# one\n# two\n# three\nDATA line\n");
    is >> Comments('#');
    std::string word;
    is >> word;
    EXPECT_EQ(word, "DATA");
}

// Inner lies inside Outer, and Outer has content after Inner's end marker. Code that stops at the
// first end marker would land on "outer again" instead of leaving Outer.
const char* const kThreeSections =
    "HEADER\tVORQUILLA\tMacro\n1\n"
    "SECTION\tFirst\t\"1\"\n1\n<BEGIN>\nfirst content\n<END>\n"
    "SECTION\tOuter\t\"2\"\n1\n<BEGIN>\nouter\n"
    "SECTION\tInner\t\"3\"\n1\n<BEGIN>\ninner\n<END>\n"
    "outer again\n<END>\n"
    "SECTION\tLast\t\"4\"\n1\n<BEGIN>\nlast content\n<END>\n";

TEST(TaggedTextTest, SkipToSectionFindsTheNamedSection) {
    std::stringstream s(kThreeSections);
    FileHeaderInfo header;
    // The file header must be read first, so that the search starts at the first section line. It
    // stops in front of the line it finds, so the header of Last can still be read.
    s >> header >> SkipToSection("Last");
    ASSERT_FALSE(s.fail());
    SectionHeaderInfo section;
    std::string word;
    s >> section >> word;
    EXPECT_EQ(section.mSectionName.str(), "Last");
    EXPECT_EQ(word, "last");

    // A name that is not there: back where the search began, failed.
    std::stringstream t(kThreeSections);
    t >> header;
    // Taken before the search, since the position cannot be asked from a failed stream. For the
    // same reason the state is cleared before the second tellg.
    const std::streampos before = t.tellg();
    t >> SkipToSection("Missing");
    EXPECT_TRUE(t.fail());
    t.clear();
    EXPECT_EQ(t.tellg(), before);

    // An empty name stops at the next section line: from a section's own
    // header that is the one after it.
    std::stringstream u(kThreeSections);
    u >> header >> SkipToSection("");
    SectionHeaderInfo next;
    u >> next;
    EXPECT_EQ(next.mSectionName.str(), "Outer");
}

TEST(TaggedTextTest, SkipCurrentSectionStepsOverNestedSections) {
    std::stringstream s(kThreeSections);
    FileHeaderInfo header;
    // SkipToSection stops in front of Outer's header, which is where SkipCurrentSection expects to
    // start. It passes Inner's end marker and goes on to Outer's own.
    s >> header >> SkipToSection("Outer") >> SkipCurrentSection();
    ASSERT_FALSE(s.fail());
    SectionHeaderInfo next;
    s >> next;
    EXPECT_EQ(next.mSectionName.str(), "Last");

    // A section that never ends fails.
    std::stringstream cut("SECTION\tOpen\t\"1\"\n1\n<BEGIN>\nno end\n");
    cut >> SkipCurrentSection();
    EXPECT_TRUE(cut.fail());
}

// The smallest user of the interface: it handles one number and leaves the section header and end
// marker to the base class, which gets its name and tag from the constructor.
class Counter : public CFileOpsSaveLoadIF {
public:
    Counter() : CFileOpsSaveLoadIF("Counter", "1") {}
    bool doSave(std::iostream& s) override {
        s << value << '\n';
        return true;
    }
    // Reads into a local first, so refused content leaves value as it was. With "-5" the read
    // succeeds, v is -5, and the result is false before value is touched.
    bool doLoad(std::iostream& s) override {
        int v = 0;
        if (!(s >> v) || v < 0)
            return false;
        value = v;
        return true;
    }
    int value = 0;
};

TEST(TaggedTextTest, SaveLoadInterfaceFramesItsSection) {
    Counter saved;
    saved.value = 12;
    std::stringstream s;
    s << saved;
    // Only the 12 and its line end come from doSave. The lines around it are written by the base
    // class.
    EXPECT_EQ(s.str(), "SECTION\tCounter\t\"1\"\n1\n<BEGIN>\n12\n<END>\n");

    Counter loaded;
    s >> loaded;
    EXPECT_FALSE(s.fail());
    EXPECT_EQ(loaded.value, 12);
}

TEST(TaggedTextTest, SaveLoadInterfaceRefusesOtherSectionsAndBadContent) {
    struct Case {
        const char* input;
        // False for the section without an end marker. There doLoad has already stored the 5 when
        // the missing end is noticed, so a failed stream does not promise an unchanged object.
        bool keepsValue;
    };
    const std::vector<Case> cases = {
        {"SECTION\tOther\t\"1\"\n1\n<BEGIN>\n5\n<END>\n", true},     // another section
        {"SECTION\tCounter\t\"2\"\n1\n<BEGIN>\n5\n<END>\n", true},   // another tag
        {"SECTION\tCounter\t\"1\"\n1\n<BEGIN>\n-5\n<END>\n", true},  // content refused
        {"", true},
        {"SECTION\tCounter\t\"1\"\n1\n<BEGIN>\n5\n", false},  // read, but no end
    };
    for (const Case& c : cases) {
        std::stringstream s(c.input);
        Counter counter;
        // A value found in none of the inputs, so a change by a refused section would show.
        counter.value = 99;
        s >> counter;
        EXPECT_TRUE(s.fail()) << c.input;
        if (c.keepsValue) {
            EXPECT_EQ(counter.value, 99) << c.input;
        }
    }
}

}  // namespace

}  // namespace tagged_text_test
