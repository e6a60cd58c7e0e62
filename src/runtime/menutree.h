// The console debug menu tree: every subsystem hangs its test entries on one
// tree at start-up, and the "TestConsole" task walks it on the console.
// Handlers do their I/O through CMenuCallbacks, so the same handlers serve a
// remote menu and plain console I/O as well.
#pragma once

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Thread.h"

class CMenuTree;
class CMenuCallbacks;

// A callback bound to a menu entry. notify() answers true when the work is
// done and the menu is unchanged, false when the menu has changed.
class CMenuCallback {
public:
    virtual ~CMenuCallback() {}
    virtual bool notify(CMenuCallbacks& io) = 0;
};

template <class T>
class CMenuCallback_T : public CMenuCallback {
public:
    typedef void (T::*Method)(void*);
    typedef bool (*Function)(CMenuCallbacks&, void*);

    CMenuCallback_T() : mpObject(nullptr), mpArg(nullptr), mMethod(nullptr), mpFunction(nullptr) {}

    void setCallback(T* object, Method method, void* arg) {
        mpObject = object;
        mMethod = method;
        mpArg = arg;
        mpFunction = nullptr;
    }
    void setCallback(Function function, void* arg) {
        mpFunction = function;
        mpArg = arg;
        mpObject = nullptr;
        mMethod = nullptr;
    }

    bool notify(CMenuCallbacks& io) override {
        if (mpFunction)
            return mpFunction(io, mpArg);
        if (mpObject && mMethod) {
            (mpObject->*mMethod)(mpArg);
            return true;
        }
        return false;
    }

private:
    T* mpObject;
    void* mpArg;
    Method mMethod;
    Function mpFunction;
};

// What callers fill to add or change an entry.
struct MenuItemType {
    std::string keyLabel;                    // alternative selector, upper case; empty: the number
    std::string entryName;                   // the text listed; the entry's identity in its branch
    CMenuCallback* pCallback = nullptr;      // not owned; null for a sub-branch
    CMenuCallback* pExitCallback = nullptr;  // not owned; run when leaving a sub-branch
};

struct MenuNodeType;

struct MenuBranchTypeTag {
    unsigned long branchId = 0;
    std::list<MenuNodeType*> nodeList;  // owned
};

struct MenuNodeType {
    MenuItemType menuItem;
    MenuBranchTypeTag* pBranch = nullptr;  // owned; null for a leaf
};

// The I/O a handler is given.
class CMenuCallbacks {
public:
    typedef bool (*WriteStringFn)(char* text, void* context);
    typedef bool (*GetStringFn)(char* prompt, char* buffer, unsigned short size, void* context);

    CMenuCallbacks();
    virtual ~CMenuCallbacks() {}

    // False when the menu changed under the handler or nothing is bound.
    virtual bool writeString(char const* text);
    virtual bool getString(char* prompt, char* buffer, unsigned short size);
    virtual bool getChar(char* prompt, char* buffer, unsigned short size);
    virtual bool isLocalConsoleMenu() { return mIsConsoleMenu; }

protected:
    WriteStringFn mWriteStringCB;
    GetStringFn mGetStringCB;
    GetStringFn mGetCharCB;
    void* mClientContext;
    bool mIsConsoleMenu;
    CMenuTree* mpMenuTree;
};

class CMenuContext : public CMenuCallbacks {
public:
    explicit CMenuContext(CMenuTree* tree) { mpMenuTree = tree; }
    void setWriteStringCB(WriteStringFn f) { mWriteStringCB = f; }
    void setGetStringCB(GetStringFn f) { mGetStringCB = f; }
    void setGetCharCB(GetStringFn f) { mGetCharCB = f; }
    void setClientContext(void* context) { mClientContext = context; }
    void setIsConsoleMenu(bool isConsole) { mIsConsoleMenu = isConsole; }
};

// Plain console I/O for handlers run outside the tree.
class CStdIO : public CMenuCallbacks {
public:
    bool writeString(char const* text) override;
    bool getString(char* prompt, char* buffer, unsigned short size) override;
    bool getChar(char* prompt, char* buffer, unsigned short size) override;
    bool isLocalConsoleMenu() override { return false; }
};

class CMenuTree : public CTask {
public:
    static constexpr unsigned long kBranchHead = 0;
    static constexpr unsigned long kBranchNone = 0;
    static constexpr int kInputSize = 128;
    static constexpr int kLastCommandSize = 256;

    struct MenuNodeDisplayType {
        CMenuCallback* pExitCallback;
        unsigned long savedBranch;  // the parent's branch, looked up again on return
        std::string savedPrompt;
    };

    CMenuTree();
    ~CMenuTree() override;

    // A deletion returns only when no other thread still runs a handler of
    // the entries it removed: their owner may be destroyed right after.
    bool addMenu(unsigned long branch, MenuItemType& item);
    unsigned long addSubMenu(unsigned long branch, char const* keyLabel, char const* name,
                             CMenuCallback* exitCallback);
    bool deleteMenuNode(unsigned long branch, char const* name);
    bool deleteBranches(unsigned long branch, char const* name);
    void deleteSubMenu(std::list<MenuNodeType*>& nodes);
    bool changeMenuNodeState(unsigned long branch, char const* name, MenuItemType& item);
    unsigned long findBranch(char const* name);
    std::list<MenuNodeType*>* findBranch(MenuBranchTypeTag& from, unsigned long id);
    bool hasMenuChanged() const { return mMenuChanged.load(); }

    // The console loop; answers the start handshake. When the console input
    // ends it stops reading and waits for a stop.
    void run() override;
    bool runRemoteMenu(bool (*writeString)(char*, void*),
                       bool (*getString)(char*, char*, unsigned short, void*),
                       bool (*getChar)(char*, char*, unsigned short, void*), void* context);

    // Console helpers. line must hold kInputSize characters.
    static bool consoleGets(char const* prompt, char* line);
    static bool writeString(char* text, void* context);
    static bool getString(char* prompt, char* buffer, unsigned short size, void* context);
    static bool getChar(char* prompt, char* buffer, unsigned short size, void* context);
    static char* getLastCommand() { return mLastCommand; }
    static std::vector<std::string> tokenize(char const* line);
    static unsigned long makeHex(char const* text);

protected:
    void requestEnd() override { localStop(); }

private:
    // Where a menu loop stands: the branch shown, its prompt and the way back.
    struct MenuPlace {
        unsigned long current = kBranchHead;
        std::string prompt;
        std::vector<MenuNodeDisplayType> stack;

        void backToHead();
        void enter(CMenuCallback* exitCallback, const std::string& name, unsigned long branch);
        // Back to the parent, handing over its exit callback; false at the top.
        bool leave(CMenuCallback*& exitCallback);
    };
    // The entry a word selects in a branch, copied out under the tree lock;
    // its handler is marked running there, before the lock is let go.
    struct MenuChoice {
        bool matched = false;
        MenuItemType item;
        bool hasBranch = false;
        unsigned long subBranch = kBranchNone;
    };
    struct RunningHandler {
        const CMenuCallback* callback;
        std::thread::id thread;
    };
    // Marks the handler of a looked-up entry ended, whatever way it left.
    class HandlerRun {
    public:
        HandlerRun(CMenuTree& tree, const CMenuCallback* callback)
            : mTree(tree), mCallback(callback) {}
        ~HandlerRun() {
            if (mCallback)
                mTree.handlerEnded(mCallback);
        }
        HandlerRun(const HandlerRun&) = delete;
        HandlerRun& operator=(const HandlerRun&) = delete;

    private:
        CMenuTree& mTree;
        const CMenuCallback* mCallback;
    };
    enum class eFollowed { kHandled, kEntered, kRefused };

    // The nodes of the branch shown; back at the head when that branch is
    // gone. The caller holds the tree lock.
    std::list<MenuNodeType*>& shownNodes(MenuPlace& place);
    MenuChoice lookUp(unsigned long branch, const std::string& word);
    // Runs the exit callback of the branch left, unless that branch is gone
    // or no longer names it.
    void runExitCallback(unsigned long branch, CMenuCallback* exitCallback, CMenuContext& context);
    // The caller holds the tree lock.
    void handlerStarted(const CMenuCallback* callback);
    void handlerEnded(const CMenuCallback* callback);
    // Takes the nodes out and frees them, collecting their callbacks; the
    // caller holds the tree lock.
    void unlinkNodes(std::list<MenuNodeType*>& nodes, std::vector<const CMenuCallback*>& gone);
    // Waits, without the tree lock, until no other thread runs one of them.
    void waitForHandlers(const std::vector<const CMenuCallback*>& gone);
    // Runs the chosen handler or enters the chosen branch; a handler that
    // refuses sends the loop back to the head.
    eFollowed follow(const MenuChoice& choice, MenuPlace& place, CMenuContext& context);

    MenuNodeType* findNode(std::list<MenuNodeType*>& nodes, char const* name);
    // The node of that name on the branch, or null (said, under the caller's
    // name, when the branch has no such node); list is set to its branch.
    MenuNodeType* namedNode(unsigned long branch, char const* name, const char* caller,
                            std::list<MenuNodeType*>** list = nullptr);
    // Frees the node and all below it, collecting their callbacks; the
    // caller holds the tree lock.
    void deleteNode(MenuNodeType* node, std::vector<const CMenuCallback*>& gone);
    // The node list of branch id, or null; id 0 is the head branch.
    std::list<MenuNodeType*>* branchNodes(unsigned long id);
    // Index of the entry the word selects, or -1.
    static int matchEntry(const std::list<MenuNodeType*>& nodes, const std::string& word);

    MenuBranchTypeTag mHeadBranch;
    unsigned long mLastBranchId;
    std::atomic<bool> mMenuChanged;
    bool mAutoDisplay;
    bool mShowOnce;
    char mInput[kInputSize];
    // Guards the tree against changes from other threads while the loop
    // lists, matches or looks up a branch; never held while waiting for input
    // or running a handler.
    std::recursive_mutex mTreeLock;
    // Handlers run now, under the tree lock; ended, they wake the deletions.
    std::vector<RunningHandler> mRunning;
    std::condition_variable_any mHandlerEnded;

    static char mLastCommand[kLastCommandSize];
};
