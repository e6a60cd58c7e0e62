#include "runtime/menutree.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>

#include "runtime/MainFrameThreads.h"
#include "runtime/SynchronizationObject.h"

char CMenuTree::mLastCommand[CMenuTree::kLastCommandSize] = {0};

namespace {

const char* const kMenuChangedText =
    "The menu has changed: Please renavigate through your choices\n";
const char* const kBothNullText = "CMenuTree::run: Your menu item and branch are both NULL";

// Every entry of the console list is this wide.
constexpr std::size_t kListEntryWidth = 26;

std::string padded(const std::string& s, std::size_t width) {
    std::string r = s;
    if (r.size() < width)
        r.resize(width, ' ');
    return r;
}

// Longest raw console line kept before editing; the rest is dropped.
constexpr std::size_t kRawLineLimit = 4096;

void copyBounded(char* to, std::size_t size, const char* from) {
    if (size == 0)
        return;
    std::size_t n = 0;
    while (n + 1 < size && from[n] != '\0')
        ++n;
    std::memcpy(to, from, n);
    to[n] = '\0';
}

std::string firstWordUpper(const char* line) {
    while (*line && std::isspace(static_cast<unsigned char>(*line)))
        ++line;
    std::string word;
    while (*line && !std::isspace(static_cast<unsigned char>(*line)))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(*line++)));
    return word;
}

// The node whose sub-branch has that id, or null.
MenuNodeType* branchOwner(MenuBranchTypeTag& from, unsigned long id) {
    for (MenuNodeType* n : from.nodeList) {
        if (!n->pBranch)
            continue;
        if (n->pBranch->branchId == id)
            return n;
        if (MenuNodeType* found = branchOwner(*n->pBranch, id))
            return found;
    }
    return nullptr;
}

std::string upperAll(const char* line) {
    std::string s;
    for (; *line; ++line)
        s += static_cast<char>(std::toupper(static_cast<unsigned char>(*line)));
    return s;
}

}  // namespace

// ---- CMenuCallbacks -------------------------------------------------------

CMenuCallbacks::CMenuCallbacks()
    : mWriteStringCB(nullptr),
      mGetStringCB(nullptr),
      mGetCharCB(nullptr),
      mClientContext(nullptr),
      mIsConsoleMenu(false),
      mpMenuTree(nullptr) {}

bool CMenuCallbacks::writeString(char const* text) {
    if (!mpMenuTree || !mWriteStringCB || mpMenuTree->hasMenuChanged())
        return false;
    mWriteStringCB(const_cast<char*>(text ? text : ""), mClientContext);
    return true;
}

// False as well when the input has ended (or the remote link failed): a
// handler that asks again would loop on an input that never comes.
bool CMenuCallbacks::getString(char* prompt, char* buffer, unsigned short size) {
    if (!mpMenuTree || !mGetStringCB || mpMenuTree->hasMenuChanged())
        return false;
    return mGetStringCB(prompt, buffer, size, mClientContext);
}

bool CMenuCallbacks::getChar(char* prompt, char* buffer, unsigned short size) {
    if (!mpMenuTree || !mGetCharCB || mpMenuTree->hasMenuChanged())
        return false;
    return mGetCharCB(prompt, buffer, size, mClientContext);
}

// ---- CStdIO ----------------------------------------------------------------

bool CStdIO::writeString(char const* text) {
    std::cout << (text ? text : "") << std::flush;
    return true;
}

bool CStdIO::getString(char* prompt, char* buffer, unsigned short size) {
    std::cout << (prompt ? prompt : "") << "> " << std::flush;
    std::string word;
    const bool read = static_cast<bool>(std::cin >> word);
    if (!read) {
        std::cin.clear();
        word.clear();
    }
    if (buffer && size > 0) {
        copyBounded(buffer, size, word.c_str());
        std::cout << buffer << "\n" << std::flush;
    }
    return read;
}

bool CStdIO::getChar(char* prompt, char* buffer, unsigned short size) {
    return getString(prompt, buffer, size);
}

// ---- CMenuTree: construction -------------------------------------------------

CMenuTree::CMenuTree()
    : CTask("TestConsole", kTestConsolePriority, 0, 100000, 1000, 5000, 5000),
      mLastBranchId(0),
      mMenuChanged(false),
      mAutoDisplay(true),
      mShowOnce(false) {
    mInput[0] = '\0';
    mHeadBranch.branchId = kBranchHead;
}

CMenuTree::~CMenuTree() {
    CThread::stop();
    deleteSubMenu(mHeadBranch.nodeList);
}

MenuNodeType* CMenuTree::findNode(std::list<MenuNodeType*>& nodes, char const* name) {
    for (MenuNodeType* n : nodes)
        if (n->menuItem.entryName == name)
            return n;
    return nullptr;
}

std::list<MenuNodeType*>* CMenuTree::branchNodes(unsigned long id) {
    return findBranch(mHeadBranch, id);
}

MenuNodeType* CMenuTree::namedNode(unsigned long branch, char const* name, const char* caller,
                                   std::list<MenuNodeType*>** list) {
    if (!name)
        return nullptr;
    std::list<MenuNodeType*>* nodes = branchNodes(branch);
    if (!nodes)
        return nullptr;
    MenuNodeType* n = findNode(*nodes, name);
    if (!n) {
        std::printf("CMenuTree::%s: \"%s\" not found on branch %d\n", caller, name,
                    static_cast<int>(branch));
        return nullptr;
    }
    if (list)
        *list = nodes;
    return n;
}

void CMenuTree::deleteNode(MenuNodeType* node, std::vector<const CMenuCallback*>& gone) {
    if (node->pBranch) {
        unlinkNodes(node->pBranch->nodeList, gone);
        delete node->pBranch;
    }
    for (const CMenuCallback* cb : {node->menuItem.pCallback, node->menuItem.pExitCallback})
        if (cb)
            gone.push_back(cb);
    delete node;
}

void CMenuTree::unlinkNodes(std::list<MenuNodeType*>& nodes,
                            std::vector<const CMenuCallback*>& gone) {
    for (MenuNodeType* n : nodes)
        deleteNode(n, gone);
    nodes.clear();
    mMenuChanged = true;
}

void CMenuTree::handlerStarted(const CMenuCallback* callback) {
    mRunning.push_back({callback, std::this_thread::get_id()});
}

void CMenuTree::handlerEnded(const CMenuCallback* callback) {
    {
        std::lock_guard<std::recursive_mutex> lk(mTreeLock);
        const std::thread::id self = std::this_thread::get_id();
        for (auto it = mRunning.begin(); it != mRunning.end(); ++it) {
            if (it->callback == callback && it->thread == self) {
                mRunning.erase(it);
                break;
            }
        }
    }
    mHandlerEnded.notify_all();
}

void CMenuTree::waitForHandlers(const std::vector<const CMenuCallback*>& gone) {
    if (gone.empty())
        return;
    // A handler that deletes its own entry is not waited for: it is this
    // thread, and the entry is no longer reachable.
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::recursive_mutex> lk(mTreeLock);
    mHandlerEnded.wait(lk, [&] {
        for (const RunningHandler& r : mRunning)
            if (r.thread != self && std::find(gone.begin(), gone.end(), r.callback) != gone.end())
                return false;
        return true;
    });
}

std::list<MenuNodeType*>* CMenuTree::findBranch(MenuBranchTypeTag& from, unsigned long id) {
    if (id == kBranchHead)
        return &mHeadBranch.nodeList;
    if (from.branchId == id)
        return &from.nodeList;
    for (MenuNodeType* n : from.nodeList) {
        if (n->pBranch) {
            if (std::list<MenuNodeType*>* found = findBranch(*n->pBranch, id))
                return found;
        }
    }
    return nullptr;
}

bool CMenuTree::addMenu(unsigned long branch, MenuItemType& item) {
    std::lock_guard<std::recursive_mutex> lk(mTreeLock);
    if (item.entryName.empty())
        return false;
    std::list<MenuNodeType*>* nodes = branchNodes(branch);
    if (!nodes)
        return false;
    if (findNode(*nodes, item.entryName.c_str())) {
        std::printf("CMenuTree::addMenu: \"%s\" already exists on branch %d\n",
                    item.entryName.c_str(), static_cast<int>(branch));
        return false;
    }
    MenuNodeType* node = new MenuNodeType;
    node->menuItem.keyLabel = item.keyLabel;
    node->menuItem.entryName = item.entryName;
    node->menuItem.pCallback = item.pCallback;
    nodes->push_back(node);
    mMenuChanged = true;
    return true;
}

unsigned long CMenuTree::addSubMenu(unsigned long branch, char const* keyLabel, char const* name,
                                    CMenuCallback* exitCallback) {
    std::lock_guard<std::recursive_mutex> lk(mTreeLock);
    if (!name)
        return kBranchNone;
    std::list<MenuNodeType*>* nodes = branchNodes(branch);
    if (!nodes)
        return kBranchNone;
    if (findNode(*nodes, name)) {
        std::printf("CMenuTree::addSubMenu: \"%s\" already exists on branch %d\n", name,
                    static_cast<int>(branch));
        return kBranchNone;
    }
    MenuNodeType* node = new MenuNodeType;
    node->menuItem.keyLabel = keyLabel ? keyLabel : "";
    node->menuItem.entryName = name;
    node->menuItem.pExitCallback = exitCallback;
    node->pBranch = new MenuBranchTypeTag;
    node->pBranch->branchId = ++mLastBranchId;
    nodes->push_back(node);
    mMenuChanged = true;
    return node->pBranch->branchId;
}

void CMenuTree::deleteSubMenu(std::list<MenuNodeType*>& nodes) {
    std::vector<const CMenuCallback*> gone;
    {
        std::lock_guard<std::recursive_mutex> lk(mTreeLock);
        unlinkNodes(nodes, gone);
    }
    waitForHandlers(gone);
}

bool CMenuTree::deleteMenuNode(unsigned long branch, char const* name) {
    std::vector<const CMenuCallback*> gone;
    {
        std::lock_guard<std::recursive_mutex> lk(mTreeLock);
        std::list<MenuNodeType*>* nodes = nullptr;
        MenuNodeType* n = namedNode(branch, name, "deleteMenuNode", &nodes);
        if (!n)
            return false;
        nodes->remove(n);
        deleteNode(n, gone);
        mMenuChanged = true;
    }
    waitForHandlers(gone);
    return true;
}

bool CMenuTree::deleteBranches(unsigned long branch, char const* name) {
    std::vector<const CMenuCallback*> gone;
    {
        std::lock_guard<std::recursive_mutex> lk(mTreeLock);
        MenuNodeType* n = namedNode(branch, name, "deleteBranches");
        if (!n)
            return false;
        if (!n->pBranch) {
            std::printf("CMenuTree::deleteBranches: \"%s\" is not a submenu\n", name);
            return false;
        }
        unlinkNodes(n->pBranch->nodeList, gone);
    }
    waitForHandlers(gone);
    return true;
}

bool CMenuTree::changeMenuNodeState(unsigned long branch, char const* name, MenuItemType& item) {
    std::lock_guard<std::recursive_mutex> lk(mTreeLock);
    MenuNodeType* n = namedNode(branch, name, "changeMenuNodeState");
    if (!n)
        return false;
    n->menuItem = item;
    return true;
}

unsigned long CMenuTree::findBranch(char const* name) {
    if (!name)
        return kBranchNone;
    std::lock_guard<std::recursive_mutex> lk(mTreeLock);
    std::deque<MenuBranchTypeTag*> queue{&mHeadBranch};
    while (!queue.empty()) {
        MenuBranchTypeTag* b = queue.front();
        queue.pop_front();
        for (MenuNodeType* n : b->nodeList) {
            if (!n->pBranch)
                continue;
            if (n->menuItem.entryName == name)
                return n->pBranch->branchId;
            queue.push_back(n->pBranch);
        }
    }
    return kBranchNone;
}

// ---- Console helpers ---------------------------------------------------------

bool CMenuTree::consoleGets(char const* prompt, char* line) {
    std::printf("%s> ", prompt ? prompt : "");
    std::fflush(stdout);
    line[0] = '\0';
    std::string raw;
    int c;
    bool any = false;
    while ((c = std::getc(stdin)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (raw.size() < kRawLineLimit)
            raw += static_cast<char>(c);
    }
    if (!any) {
        std::clearerr(stdin);
        return false;
    }
    if (!raw.empty() && raw.back() == '\r')
        raw.pop_back();
    std::string edited;
    for (char ch : raw) {
        if (ch == '\b') {
            if (!edited.empty())
                edited.pop_back();
        } else {
            edited += ch;
        }
    }
    copyBounded(line, kInputSize, edited.c_str());
    return true;
}

bool CMenuTree::writeString(char* text, void*) {
    std::fputs(text ? text : "", stdout);
    std::fflush(stdout);
    return true;
}

bool CMenuTree::getString(char* prompt, char* buffer, unsigned short size, void*) {
    if (!buffer || size == 0)
        return true;
    // consoleGets fills a whole input line; a smaller buffer gets what fits.
    char line[kInputSize];
    const bool read = consoleGets(prompt, line);
    copyBounded(buffer, size < kInputSize ? size : kInputSize, line);
    return read;
}

bool CMenuTree::getChar(char* prompt, char* buffer, unsigned short size, void*) {
    if (buffer && size >= 2) {
        std::fputs(prompt ? prompt : "", stdout);
        std::fflush(stdout);
        int c = std::cin.get();
        buffer[0] = c == EOF ? '\0' : static_cast<char>(c);
        buffer[1] = '\0';
        std::cin.clear();
        if (c != '\n' && c != EOF)
            std::cin.ignore(80, '\n');
        std::cin.clear();
        if (c == EOF)
            return false;
    }
    return true;
}

std::vector<std::string> CMenuTree::tokenize(char const* line) {
    std::vector<std::string> words;
    if (!line)
        return words;
    auto isWs = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const char* p = line;
    while (*p && isWs(*p))
        ++p;
    while (*p) {
        if (*p == ',') {
            words.emplace_back();
            ++p;
        } else {
            const char* start = p;
            while (*p && !isWs(*p) && *p != ',')
                ++p;
            words.emplace_back(start, p);
            if (*p == ',')
                ++p;
        }
        while (*p && isWs(*p))
            ++p;
    }
    return words;
}

unsigned long CMenuTree::makeHex(char const* text) {
    uint32_t value = 0;
    if (!text)
        return 0;
    for (; *text && *text != '\r' && *text != '\n'; ++text) {
        char c = *text;
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        value = (value << 4) + digit;
    }
    return value;
}

int CMenuTree::matchEntry(const std::list<MenuNodeType*>& nodes, const std::string& word) {
    if (word.empty())
        return -1;
    int i = 0;
    for (const MenuNodeType* n : nodes) {
        if (word == std::to_string(i + 1) ||
            (!n->menuItem.keyLabel.empty() && word == n->menuItem.keyLabel))
            return i;
        ++i;
    }
    return -1;
}

// ---- Where a menu loop stands ---------------------------------------------------

void CMenuTree::MenuPlace::backToHead() {
    stack.clear();
    current = kBranchHead;
    prompt.clear();
}

void CMenuTree::MenuPlace::enter(CMenuCallback* exitCallback, const std::string& name,
                                 unsigned long branch) {
    stack.push_back({exitCallback, current, prompt});
    prompt = name;
    current = branch;
}

bool CMenuTree::MenuPlace::leave(CMenuCallback*& exitCallback) {
    if (stack.empty())
        return false;
    MenuNodeDisplayType top = stack.back();
    stack.pop_back();
    current = top.savedBranch;
    prompt = top.savedPrompt;
    exitCallback = top.pExitCallback;
    return true;
}

std::list<MenuNodeType*>& CMenuTree::shownNodes(MenuPlace& place) {
    if (std::list<MenuNodeType*>* nodes = branchNodes(place.current))
        return *nodes;
    // The branch we were in was deleted.
    place.backToHead();
    return mHeadBranch.nodeList;
}

CMenuTree::MenuChoice CMenuTree::lookUp(unsigned long branch, const std::string& word) {
    MenuChoice choice;
    std::lock_guard<std::recursive_mutex> lk(mTreeLock);
    std::list<MenuNodeType*>* nodes = branchNodes(branch);
    if (!nodes)
        return choice;
    int idx = matchEntry(*nodes, word);
    if (idx < 0)
        return choice;
    auto it = nodes->begin();
    std::advance(it, idx);
    choice.item = (*it)->menuItem;
    if (choice.item.pCallback)
        handlerStarted(choice.item.pCallback);
    if ((*it)->pBranch) {
        choice.hasBranch = true;
        choice.subBranch = (*it)->pBranch->branchId;
    }
    choice.matched = true;
    return choice;
}

void CMenuTree::runExitCallback(unsigned long branch, CMenuCallback* exitCallback,
                                CMenuContext& context) {
    if (!exitCallback)
        return;
    {
        std::lock_guard<std::recursive_mutex> lk(mTreeLock);
        MenuNodeType* owner = branchOwner(mHeadBranch, branch);
        if (!owner || owner->menuItem.pExitCallback != exitCallback)
            return;
        handlerStarted(exitCallback);
    }
    HandlerRun run(*this, exitCallback);
    exitCallback->notify(context);
}

CMenuTree::eFollowed CMenuTree::follow(const MenuChoice& choice, MenuPlace& place,
                                       CMenuContext& context) {
    HandlerRun run(*this, choice.item.pCallback);
    copyBounded(mLastCommand, kLastCommandSize, mInput);
    if (choice.item.pCallback) {
        if (!choice.item.pCallback->notify(context)) {
            place.backToHead();
            return eFollowed::kRefused;
        }
        return eFollowed::kHandled;
    }
    if (choice.hasBranch) {
        place.enter(choice.item.pExitCallback, choice.item.entryName, choice.subBranch);
        return eFollowed::kEntered;
    }
    std::puts(kBothNullText);
    return eFollowed::kHandled;
}

// ---- The console loop ----------------------------------------------------------

void CMenuTree::run() {
    CMenuContext context(this);
    context.setWriteStringCB(&CMenuTree::writeString);
    context.setGetStringCB(&CMenuTree::getString);
    context.setGetCharCB(&CMenuTree::getChar);
    context.setIsConsoleMenu(true);
    MenuPlace place;
    signalStarted();

    for (;;) {
        mMenuChanged = false;
        {
            std::lock_guard<std::recursive_mutex> lk(mTreeLock);
            const std::list<MenuNodeType*>& nodes = shownNodes(place);
            if (mAutoDisplay || mShowOnce) {
                std::string text;
                int i = 0;
                for (const MenuNodeType* n : nodes) {
                    std::string entry = " [" +
                                        (n->menuItem.keyLabel.empty() ? std::to_string(i + 1)
                                                                      : n->menuItem.keyLabel) +
                                        "] " + n->menuItem.entryName;
                    entry.resize(kListEntryWidth, ' ');
                    text += entry;
                    ++i;
                    if (i % 3 == 0)
                        text += "\n";
                }
                if (place.current != kBranchHead)
                    text += " [x] Exit\n";
                else if (i % 3 != 0)
                    text += "\n";
                std::fputs(text.c_str(), stdout);
            }
            mShowOnce = false;
        }

        if (!consoleGets(place.prompt.c_str(), mInput))
            break;
        if (mMenuChanged) {
            std::fputs(kMenuChangedText, stdout);
            place.backToHead();
            continue;
        }

        const MenuChoice choice = lookUp(place.current, firstWordUpper(mInput));
        if (choice.matched) {
            switch (follow(choice, place, context)) {
                case eFollowed::kRefused:
                    std::fputs(kMenuChangedText, stdout);
                    break;
                case eFollowed::kEntered:
                    mShowOnce = true;
                    break;
                case eFollowed::kHandled:
                    break;
            }
        } else {
            CMenuCallback* exitCallback = nullptr;
            switch (mInput[0]) {
                case 'x':
                case 'X': {
                    const unsigned long left = place.current;
                    if (!place.leave(exitCallback)) {
                        std::puts("You are at the top level of the menu");
                    } else {
                        mShowOnce = true;
                        runExitCallback(left, exitCallback, context);
                    }
                    break;
                }
                case '-':
                    mAutoDisplay = false;
                    mShowOnce = false;
                    break;
                case '+':
                    mAutoDisplay = true;
                    mShowOnce = false;
                    break;
                case '?':
                    if (!mAutoDisplay)
                        mShowOnce = true;
                    break;
                case '\0':
                    break;
                default:
                    std::puts("Invalid Menu Selection");
                    break;
            }
        }
        std::fflush(stdout);
    }

    // The console input has ended: nothing more to read. Wait (without
    // spinning) until the task is asked to stop.
    std::fflush(stdout);
    while (!checkStopped(-1)) {
    }
}

bool CMenuTree::runRemoteMenu(bool (*writeStringFn)(char*, void*),
                              bool (*getStringFn)(char*, char*, unsigned short, void*),
                              bool (*getCharFn)(char*, char*, unsigned short, void*),
                              void* clientContext) {
    if (!writeStringFn || !getStringFn || !getCharFn) {
        std::puts("CMenuTree::runRemoteMenu: One or more of your callback variables are NULL");
        return false;
    }
    CMenuContext context(this);
    context.setWriteStringCB(writeStringFn);
    context.setGetStringCB(getStringFn);
    context.setGetCharCB(getCharFn);
    context.setClientContext(clientContext);
    context.setIsConsoleMenu(false);

    MenuPlace place;
    auto send = [&](const std::string& text) {
        char line[kInputSize];
        copyBounded(line, sizeof line, text.c_str());
        return writeStringFn(line, clientContext);
    };
    auto fail = [](const char* why) {
        std::puts(why);
        return false;
    };

    for (;;) {
        mMenuChanged = false;
        std::vector<std::string> lines;
        {
            std::lock_guard<std::recursive_mutex> lk(mTreeLock);
            std::string pending;
            int i = 0;
            for (const MenuNodeType* n : shownNodes(place)) {
                std::string half =
                    "[" +
                    (n->menuItem.keyLabel.empty() ? std::to_string(i + 1) : n->menuItem.keyLabel) +
                    "] " + padded(n->menuItem.entryName, 20);
                if (i % 2 == 0) {
                    pending = "  " + half;
                } else {
                    lines.push_back(pending + half + "\n");
                    pending.clear();
                }
                ++i;
            }
            lines.push_back(i % 2 ? pending + "[x] Exit\n" : std::string("  [x] Exit\n"));
        }
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (!send(lines[k]))
                return fail(k + 1 < lines.size()
                                ? "Comms error outputting menu during remote menu"
                                : "Comms error outputting \"Exit\" choice during remote menu");
        }

        char promptBuf[kInputSize];
        copyBounded(promptBuf, sizeof promptBuf, place.prompt.c_str());
        mInput[0] = '\0';
        if (!getStringFn(promptBuf, mInput, kInputSize, clientContext))
            return fail("Comms error getting user input during remote menu");
        mInput[kInputSize - 1] = '\0';
        if (mMenuChanged) {
            place.backToHead();
            if (!send(kMenuChangedText))
                return fail("Comms error on new menu notification during remote menu");
            continue;
        }

        const MenuChoice choice = lookUp(place.current, upperAll(mInput));
        if (choice.matched) {
            if (follow(choice, place, context) == eFollowed::kRefused && !send(kMenuChangedText))
                return fail(
                    "Comms error on new menu notification because of error during "
                    "remote menu");
            continue;
        }
        if (mInput[0] == 'x' || mInput[0] == 'X') {
            CMenuCallback* exitCallback = nullptr;
            const unsigned long left = place.current;
            if (!place.leave(exitCallback))
                return true;
            runExitCallback(left, exitCallback, context);
            continue;
        }
        if (mInput[0] == '\0')
            continue;
        if (!send("Invalid Menu Selection"))
            return fail("Comms error on error notification during remote menu");
    }
}
