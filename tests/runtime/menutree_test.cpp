/*
 * Drives CMenuTree from both ends: the console loop through redirected standard input and output,
 * and the remote menu through callbacks that answer from a script. Tests of the console task
 * create the harness before the tree, so the pipes outlive the task that uses them. Output gathers
 * in the harness until take clears it, so waiting for a text that was already seen returns at once
 * unless take came first. The deletion tests remove a branch while one of its handlers runs, from
 * another thread or from the handler itself.
 */
#include "runtime/menutree.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/SynchronizationObject.h"

namespace menutree_test {

namespace {

// Redirects the process's standard input and output to pipes, so the
// console loop can be driven line by line and its output read back.
class ConsoleHarness {
public:
    // Flushing first sends text already buffered to the old output. The extra copies of the pipe
    // ends are closed after dup2, so mWrite is the only write end of the input pipe and closing it
    // gives the console an end of input.
    ConsoleHarness() {
        int in[2], out[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        std::fflush(stdout);
        mSavedIn = dup(0);
        mSavedOut = dup(1);
        dup2(in[0], 0);
        close(in[0]);
        mWrite = in[1];
        dup2(out[1], 1);
        close(out[1]);
        mRead = out[0];
        // What the standard input's buffer held came from the input before.
        __fpurge(stdin);
        // An end of input met in an earlier test stays flagged in stdin, and reads could keep
        // failing until it is cleared.
        std::clearerr(stdin);
    }
    ~ConsoleHarness() {
        closeInput();
        // Flushed while descriptor 1 is still the pipe, so leftover console text does not reach
        // the real output.
        std::fflush(stdout);
        if (testing::Test::HasFailure())
            std::fprintf(stderr, "console output:\n%s\n", mSeen.c_str());
        dup2(mSavedOut, 1);
        __fpurge(stdin);
        dup2(mSavedIn, 0);
        std::clearerr(stdin);
        close(mSavedOut);
        close(mSavedIn);
        close(mRead);
    }
    void send(const std::string& line) {
        std::string s = line + "\n";
        ASSERT_EQ(write(mWrite, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    }
    void closeInput() {
        if (mWrite >= 0)
            close(mWrite);
        // Marks the end as closed, so the destructor's call after a test's own does not close a
        // descriptor number that may be in use again.
        mWrite = -1;
    }
    // Reads output until it contains text (bounded); returns all read so far.
    std::string waitFor(const std::string& text, int timeoutMs = 10000) {
        // The deadline is fixed once, so many small reads cannot stretch the wait. On a timeout,
        // an error or the end of the output the text so far is returned, and the caller has to
        // check it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (mSeen.find(text) == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0)
                break;
            pollfd p{mRead, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0)
                break;
            char buf[4096];
            ssize_t n = read(mRead, buf, sizeof buf);
            if (n <= 0)
                break;
            mSeen.append(buf, static_cast<size_t>(n));
        }
        return mSeen;
    }
    // Everything after the last wait, and forget it.
    std::string take() {
        std::string s = mSeen;
        mSeen.clear();
        return s;
    }

private:
    int mSavedIn = -1, mSavedOut = -1, mWrite = -1, mRead = -1;
    std::string mSeen;
};

// The console tests redirect the standard output, where the test framework
// reports failures: report them on the standard error as well.
class StderrFailures : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& r) override {
        if (r.failed())
            std::fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?",
                         r.line_number(), r.summary());
    }
};
// The initializer registers the listener before the tests run, and Google Test owns it after
// Append.
const bool kStderrFailures = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new StderrFailures);
    return true;
}();

// Counts its calls and keeps the command line that caused the last one. A result of false tells
// the tree that the menu has changed, which sends the user back to the top.
class CCounter : public CMenuCallback {
public:
    explicit CCounter(bool result = true) : mResult(result) {}
    bool notify(CMenuCallbacks&) override {
        ++mCalls;
        mLast = CMenuTree::getLastCommand();
        return mResult;
    }
    int mCalls = 0;
    std::string mLast;
    bool mResult;
};

MenuItemType item(const char* name, CMenuCallback* cb, const char* key = "") {
    MenuItemType i;
    i.keyLabel = key;
    i.entryName = name;
    i.pCallback = cb;
    return i;
}

// One entry of the console list: 26 characters.
std::string entry(const char* key, const char* name) {
    std::string e = std::string(" [") + key + "] " + name;
    e.resize(26, ' ');
    return e;
}

// Starts the tree's console task with the harness in place and waits for
// its first prompt.
void startConsole(CMenuTree& tree, ConsoleHarness& h) {
    // Static, so the event still exists for the task after this function returns.
    static CSignalingEvent started;
    ASSERT_NE(tree.start(started), 0);
    ASSERT_TRUE(started.blockUntilComplete());
    // The first list stays in the harness, where the caller can take it and check it.
    h.waitFor("> ");
}

}  // namespace

// A run of blanks is one break, but a comma ends a word even when that word is empty. In "1 a ,b"
// the blank ends a and the comma then ends an empty word; a comma at the end of the line adds
// none.
TEST(MenuTreeTokenize, SplitsOnBlanksAndCommas) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"5 10,20", {"5", "10", "20"}},
        {"a,,b", {"a", "", "b"}},
        {"1 a ,b", {"1", "a", "", "b"}},
        {"  lead  trail  ", {"lead", "trail"}},
        {"a,", {"a"}},
        {"", {}},
        {"x\t y\r\n", {"x", "y"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMenuTree::tokenize(c.line), c.words) << '"' << c.line << '"';
    EXPECT_TRUE(CMenuTree::tokenize(nullptr).empty());
}

// A character that is not a hex digit is skipped and does not end the number, so G1 gives 1, and
// the x in 0x1a drops out and leaves 01a, which is 26.
TEST(MenuTreeMakeHex, ReadsDigitsAndStopsAtLineEnd) {
    EXPECT_EQ(CMenuTree::makeHex("1F\r\n"), 31u);
    EXPECT_EQ(CMenuTree::makeHex("G1"), 1u);
    EXPECT_EQ(CMenuTree::makeHex("0x1a"), 0x1au);
    EXPECT_EQ(CMenuTree::makeHex("ffffffff"), 0xffffffffu);
    EXPECT_EQ(CMenuTree::makeHex(""), 0u);
    EXPECT_EQ(CMenuTree::makeHex(nullptr), 0u);
}

// Branch ids are given out in order across the whole tree, with 0 for the head. A refused
// duplicate uses up no id, so Deep gets 3 after Sub and Other.
TEST(MenuTreeBuild, BranchIdsDuplicatesAndFind) {
    CMenuTree tree;
    CCounter cb;
    EXPECT_EQ(tree.addSubMenu(CMenuTree::kBranchHead, "", "Sub", nullptr), 1u);
    EXPECT_EQ(tree.addSubMenu(CMenuTree::kBranchHead, nullptr, "Other", nullptr), 2u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(tree.addSubMenu(CMenuTree::kBranchHead, "", "Sub", nullptr), CMenuTree::kBranchNone);
    MenuItemType leaf = item("Leaf", &cb);
    EXPECT_TRUE(tree.addMenu(1, leaf));
    EXPECT_FALSE(tree.addMenu(1, leaf));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CMenuTree::addSubMenu: \"Sub\" already exists on branch 0\n"),
              std::string::npos);
    EXPECT_NE(out.find("CMenuTree::addMenu: \"Leaf\" already exists on branch 1\n"),
              std::string::npos);

    MenuItemType unnamed = item("", &cb);
    EXPECT_FALSE(tree.addMenu(CMenuTree::kBranchHead, unnamed));
    EXPECT_FALSE(tree.addMenu(77, leaf));  // no such branch

    unsigned long deep = tree.addSubMenu(2, "", "Deep", nullptr);
    EXPECT_EQ(deep, 3u);
    EXPECT_EQ(tree.findBranch("Deep"), 3u);
    // findBranch looks for submenus only, so Leaf is not found although the entry exists.
    EXPECT_EQ(tree.findBranch("Leaf"), CMenuTree::kBranchNone);
    EXPECT_EQ(tree.findBranch(nullptr), CMenuTree::kBranchNone);

    // Emptying a branch keeps the entry; deleting removes the whole subtree.
    EXPECT_TRUE(tree.deleteBranches(CMenuTree::kBranchHead, "Other"));
    EXPECT_EQ(tree.findBranch("Deep"), CMenuTree::kBranchNone);
    EXPECT_EQ(tree.findBranch("Other"), 2u);
    EXPECT_TRUE(tree.deleteMenuNode(CMenuTree::kBranchHead, "Sub"));
    EXPECT_EQ(tree.findBranch("Sub"), CMenuTree::kBranchNone);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tree.deleteMenuNode(CMenuTree::kBranchHead, "Sub"));
    EXPECT_FALSE(tree.deleteBranches(CMenuTree::kBranchHead, "Missing"));
    MenuItemType top = item("Top", &cb);
    tree.addMenu(CMenuTree::kBranchHead, top);
    EXPECT_FALSE(tree.deleteBranches(CMenuTree::kBranchHead, "Top"));
    EXPECT_FALSE(tree.changeMenuNodeState(CMenuTree::kBranchHead, "Nope", top));
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CMenuTree::deleteMenuNode: \"Sub\" not found on branch 0"),
              std::string::npos);
    EXPECT_NE(out.find("CMenuTree::deleteBranches: \"Missing\" not found on branch 0"),
              std::string::npos);
    EXPECT_NE(out.find("CMenuTree::deleteBranches: \"Top\" is not a submenu"), std::string::npos);
    EXPECT_NE(out.find("CMenuTree::changeMenuNodeState: \"Nope\" not found on branch 0"),
              std::string::npos);
}

// A bound method returns nothing, so notify gives true once it has called it; for a bound
// function, notify gives the function's own result.
TEST(MenuTreeCallback, BindsMethodsAndFunctions) {
    struct Target {
        void hit(void* arg) { last = arg; }
        void* last = nullptr;
    } target;
    CStdIO io;
    CMenuCallback_T<Target> cb;
    EXPECT_FALSE(cb.notify(io));  // nothing bound
    int marker = 0;
    cb.setCallback(&target, &Target::hit, &marker);
    EXPECT_TRUE(cb.notify(io));
    EXPECT_EQ(target.last, &marker);
    cb.setCallback([](CMenuCallbacks&, void* arg) { return arg == nullptr; }, nullptr);
    EXPECT_TRUE(cb.notify(io));
}

TEST(MenuTreeConsole, ListsThreeToALineAndSelectsByNumberOrKey) {
    ConsoleHarness h;
    CMenuTree tree;
    CCounter cbs[7];
    const char* names[7] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta"};
    for (int i = 0; i < 7; ++i) {
        // Alpha has the key M, which is shown in place of its number. The others keep the number
        // of their position, so Beta is still 2.
        MenuItemType it = item(names[i], &cbs[i], i == 0 ? "M" : "");
        ASSERT_TRUE(tree.addMenu(CMenuTree::kBranchHead, it));
    }
    startConsole(tree, h);
    std::string list = h.take();
    EXPECT_NE(list.find(entry("M", "Alpha") + entry("2", "Beta") + entry("3", "Gamma") + "\n" +
                        entry("4", "Delta")),
              std::string::npos)
        << list;
    EXPECT_NE(list.find(entry("7", "Eta") + "\n> "), std::string::npos) << list;

    h.send("2 with words");
    h.waitFor("> ");
    EXPECT_EQ(cbs[1].mCalls, 1);
    EXPECT_EQ(cbs[1].mLast, "2 with words");
    // The key matches in either case and the position 1 works beside it, which makes the two calls
    // to Alpha counted below. 02 is refused although 2 is an entry.
    h.send("m");
    h.send("1");
    h.send("02");
    h.waitFor("Invalid Menu Selection");
    // At the top there is no branch to leave, so x gives a message and the console keeps running.
    h.send("x");
    EXPECT_NE(h.waitFor("You are at the top level of the menu").find("top level"),
              std::string::npos);
    EXPECT_EQ(cbs[0].mCalls, 2);

    // '-' stops the automatic list, '?' lists once, '+' restores it.
    h.take();
    // The lines are sent without waiting in between. The pipe keeps their order, so the message
    // for the final x means that the lines before it are done.
    h.send("-");
    h.send("3");
    h.send("?");
    h.send("+");
    h.send("4");
    h.send("x");
    h.waitFor("top level of the menu");
    EXPECT_EQ(cbs[2].mCalls, 1);
    EXPECT_EQ(cbs[3].mCalls, 1);
    h.closeInput();
}

TEST(MenuTreeConsole, SubBranchExitAndChangedMenu) {
    ConsoleHarness h;
    CMenuTree tree;
    CCounter inner, exitCb, changer(false);
    unsigned long sub = tree.addSubMenu(CMenuTree::kBranchHead, "", "Sub", &exitCb);
    MenuItemType in = item("Inner", &inner);
    tree.addMenu(sub, in);
    MenuItemType ch = item("Changer", &changer);
    tree.addMenu(CMenuTree::kBranchHead, ch);
    startConsole(tree, h);

    h.send("1");
    std::string s = h.waitFor("Sub> ");
    EXPECT_NE(s.find(entry("1", "Inner") + " [x] Exit\nSub> "), std::string::npos) << s;
    h.send("1");
    h.waitFor("Sub> ", 2000);
    h.take();
    h.send("x");
    // The top prompt has its > directly after the line break, while in Sub the name stands between
    // them, so this match means the user is back at the top.
    h.waitFor("\n> ");
    EXPECT_EQ(exitCb.mCalls, 1);
    EXPECT_EQ(inner.mCalls, 1);

    // A handler that reports a changed menu sends the user to the top.
    h.take();
    h.send("2");
    EXPECT_NE(h.waitFor("Please renavigate")
                  .find("The menu has changed: Please renavigate through your choices\n"),
              std::string::npos);

    // An entry added by another thread while the loop waits for input.
    h.send("1");
    h.waitFor("Sub> ");
    h.take();
    CCounter late;
    MenuItemType l = item("Late", &late);
    // The loop is already waiting at the Sub prompt when the tree changes. The 1 sent next was
    // meant for the old list, so it is dropped and the user starts again from the top.
    tree.addMenu(CMenuTree::kBranchHead, l);
    h.send("1");
    s = h.waitFor("Please renavigate");
    EXPECT_NE(s.find("The menu has changed"), std::string::npos);
    h.waitFor("\n> ");
    EXPECT_EQ(inner.mCalls, 1);  // the line was not used
    h.closeInput();
}

TEST(MenuTreeConsole, EndOfInputStopsReadingWithoutSpinning) {
    ConsoleHarness h;
    {
        CMenuTree tree;
        startConsole(tree, h);
        h.closeInput();
        // The task now waits for a stop; destroying the tree stops it.
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_TRUE(tree.stop());
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(4));
    }
}

TEST(MenuTreeConsole, LongLinesAreCut) {
    ConsoleHarness h;
    char line[CMenuTree::kInputSize];
    h.send(std::string(300, 'a') + "\b\r");
    h.send("ab\bc");
    ASSERT_TRUE(CMenuTree::consoleGets("P", line));
    // The line is cut to 127 characters and the rest of it is thrown away; otherwise the next call
    // would return more of the same letters and not the second line.
    EXPECT_EQ(std::string(line), std::string(127, 'a'));
    ASSERT_TRUE(CMenuTree::consoleGets("P", line));
    EXPECT_STREQ(line, "ac");
    h.closeInput();
    EXPECT_FALSE(CMenuTree::consoleGets("P", line));
}

TEST(MenuTreeRemote, ServesTheTreeThroughCallbacks) {
    CMenuTree tree;
    CCounter a, b, c;
    MenuItemType ia = item("A", &a), ib = item("B", &b), ic = item("C", &c, "K");
    tree.addMenu(CMenuTree::kBranchHead, ia);
    tree.addMenu(CMenuTree::kBranchHead, ib);
    tree.addMenu(CMenuTree::kBranchHead, ic);
    struct Ctx {
        std::vector<std::string> answers;
        size_t next = 0;
        std::string out;
    } ctx;
    // The answers select B by position and C by its key in lower case, then try a word that
    // matches nothing. Unlike on the console, x at the top ends the session, with true as the
    // result.
    ctx.answers = {"2", "k", "zz", "x"};
    // The lambdas capture nothing; their state comes through the last argument, which is the
    // pointer given to runRemoteMenu.
    auto write = [](char* text, void* p) {
        static_cast<Ctx*>(p)->out += text;
        return true;
    };
    auto get = [](char*, char* buf, unsigned short size, void* p) {
        Ctx* c = static_cast<Ctx*>(p);
        if (c->next >= c->answers.size())
            return false;
        std::snprintf(buf, size, "%s", c->answers[c->next++].c_str());
        return true;
    };
    EXPECT_TRUE(tree.runRemoteMenu(write, get, get, &ctx));
    EXPECT_EQ(b.mCalls, 1);
    EXPECT_EQ(c.mCalls, 1);
    // A cell is 24 characters wide, five for a text such as [1] A and 19 blanks, and a line holds
    // two cells.
    std::string pad(19, ' ');
    EXPECT_NE(ctx.out.find("  [1] A" + pad + "[2] B" + pad + "\n"), std::string::npos) << ctx.out;
    EXPECT_NE(ctx.out.find("  [K] C" + pad + "[x] Exit\n"), std::string::npos);
    EXPECT_NE(ctx.out.find("Invalid Menu Selection"), std::string::npos);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(tree.runRemoteMenu(write, nullptr, get, &ctx));
    ctx.next = 0;
    // With no answers left, get returns false at the first request, which ends the session with
    // false.
    ctx.answers = {};
    EXPECT_FALSE(tree.runRemoteMenu(write, get, get, &ctx));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("One or more of your callback variables are NULL"), std::string::npos);
    EXPECT_NE(out.find("Comms error getting user input during remote menu"), std::string::npos);
}

namespace {

// What a board's handlers saw, kept outside the board.
struct HandlerRecord {
    std::atomic<bool> gone{false};
    std::mutex lock;
    std::condition_variable goneChanged;
    // Set by slow once it is running, so the test can start the deletion in the middle of the
    // handler.
    CSyncEvent entered{false, true, nullptr};
    bool deletionBegun = false;
    bool sawGone = false;
    int runs = 0;
};

// Stands for a board: its handlers are its members, and its destructor takes
// its branch off the tree, as a board's does.
class CBoardLike {
public:
    CBoardLike(CMenuTree& tree, HandlerRecord& record) : mTree(tree), mRecord(record) {
        const unsigned long branch = tree.addSubMenu(CMenuTree::kBranchHead, "", "Board", nullptr);
        // The callbacks are members and are bound to this, so the tree must not call them once the
        // board is destroyed.
        mSlow.setCallback(this, &CBoardLike::slow, nullptr);
        mSelfDelete.setCallback(this, &CBoardLike::selfDelete, nullptr);
        MenuItemType slowItem = item("Slow", &mSlow);
        MenuItemType selfItem = item("SelfDelete", &mSelfDelete);
        tree.addMenu(branch, slowItem);
        tree.addMenu(branch, selfItem);
    }
    ~CBoardLike() {
        // This comes first because the tree's entries use mSlow and mSelfDelete, which are
        // destroyed right after the destructor's body. The call has to wait for a handler that is
        // running on another thread.
        mTree.deleteBranches(CMenuTree::kBranchHead, "Board");
        {
            // The lock keeps slow from checking gone, missing the change and then sleeping through
            // the notification.
            std::lock_guard<std::mutex> lk(mRecord.lock);
            mRecord.gone = true;
        }
        mRecord.goneChanged.notify_all();
    }

    // Runs until the board's deletion has begun, then gives the deletion its
    // chance to finish before it touches the board again.
    void slow(void*) {
        mRecord.entered.setEvent();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The tree shows as changed once deleteBranches has begun, even while that call waits for
        // this handler. The time limit keeps a deletion that never starts from hanging the test.
        while (!mTree.hasMenuChanged() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        mRecord.deletionBegun = mTree.hasMenuChanged();
        {
            std::unique_lock<std::mutex> lk(mRecord.lock);
            // If the deletion did not wait, gone could be set within these 200 milliseconds and
            // sawGone would be true. When it does wait, the time runs out with gone still false.
            mRecord.goneChanged.wait_for(lk, std::chrono::milliseconds(200),
                                         [&] { return mRecord.gone.load(); });
        }
        mRecord.sawGone = mRecord.gone;
        ++mRecord.runs;
    }
    // Takes its own branch off while it runs.
    void selfDelete(void*) {
        // Waiting for the running handler here would never end, since that handler is this one.
        // The board itself stays alive, so mRecord can still be used afterwards.
        mTree.deleteBranches(CMenuTree::kBranchHead, "Board");
        ++mRecord.runs;
    }

private:
    CMenuTree& mTree;
    HandlerRecord& mRecord;
    CMenuCallback_T<CBoardLike> mSlow, mSelfDelete;
};

// Answers are used in order, and running out counts as a failed read, so a script has to end the
// session with x for run to return true.
struct ScriptedRemote {
    std::vector<std::string> answers;
    size_t next = 0;

    static bool write(char*, void*) { return true; }
    static bool get(char*, char* buf, unsigned short size, void* p) {
        auto* s = static_cast<ScriptedRemote*>(p);
        if (s->next >= s->answers.size())
            return false;
        std::snprintf(buf, size, "%s", s->answers[s->next++].c_str());
        return true;
    }
    bool run(CMenuTree& tree) { return tree.runRemoteMenu(&write, &get, &get, this); }
};

}  // namespace

// A board deleted on another thread while the console runs one of its
// handlers: the deletion waits for the handler, so the board outlives it
// (freed under its handler, the board's next use is a use-after-free).
TEST(MenuTreeDeletion, WaitsForAHandlerRunningOnAnotherThread) {
    CMenuTree tree;
    HandlerRecord record;
    CBoardLike* board = new CBoardLike(tree, record);
    ScriptedRemote remote;
    // The first 1 enters Board and the second runs slow, which holds the session until the
    // deletion has begun.
    remote.answers = {"1", "1", "x", "x"};
    bool ended = false;
    std::thread console([&] { ended = remote.run(tree); });
    // The deletion may start only once slow is running; any earlier, it could remove the entry
    // before it was chosen.
    ASSERT_TRUE(record.entered.lock(10000));
    std::thread deleter([&] { delete board; });
    // Both threads are joined before the record is read, because the console thread writes its
    // plain members without a lock.
    deleter.join();
    console.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(record.runs, 1);
    EXPECT_TRUE(record.deletionBegun);
    EXPECT_FALSE(record.sawGone);
    EXPECT_TRUE(record.gone);
}

// A handler that takes its own entry off is not waited for; the entry it
// removed is no longer offered.
TEST(MenuTreeDeletion, AHandlerMayDeleteItsOwnEntry) {
    CMenuTree tree;
    HandlerRecord record;
    // Declared after tree, so it is destroyed first and its destructor can still use the tree.
    CBoardLike board(tree, record);
    ScriptedRemote remote;
    // The 1 enters Board and the first 2 runs selfDelete. The second 2 must not reach the handler
    // again, which keeps runs at 1.
    remote.answers = {"1", "2", "2", "x", "x"};
    EXPECT_TRUE(remote.run(tree));
    EXPECT_EQ(record.runs, 1);
}

}  // namespace menutree_test
