// A console menu whose replies are queued in advance; an empty queue answers
// "x" (exit). It keeps what the menu wrote and the prompts it asked.
#pragma once

#include <algorithm>
#include <deque>
#include <string>

#include "runtime/menutree.h"

class ScriptedMenu : public CMenuCallbacks {
public:
    bool writeString(char const* text) override {
        mOut += text;
        return true;
    }
    // A reply longer than the buffer is cut to leave room for its end.
    bool getString(char* prompt, char* buffer, unsigned short size) override {
        mPrompts += std::string(prompt) + "|";
        std::string reply = mReplies.empty() ? "x" : mReplies.front();
        if (!mReplies.empty())
            mReplies.pop_front();
        if (size == 0)
            return false;
        reply = reply.substr(0, size - 1u);
        std::copy(reply.begin(), reply.end(), buffer);
        buffer[reply.size()] = '\0';
        return true;
    }
    // Walks the tree from its head with the queued replies, as a remote
    // console would.
    bool runMenu(CMenuTree& tree) { return tree.runRemoteMenu(&write, &get, &get, this); }

    std::deque<std::string> mReplies;
    std::string mOut;
    std::string mPrompts;

private:
    static bool write(char* text, void* self) {
        return static_cast<ScriptedMenu*>(self)->writeString(text);
    }
    static bool get(char* prompt, char* buffer, unsigned short size, void* self) {
        return static_cast<ScriptedMenu*>(self)->getString(prompt, buffer, size);
    }
};
