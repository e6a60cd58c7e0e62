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
    bool getString(char* prompt, char* buffer, unsigned short size) override {
        mPrompts += std::string(prompt) + "|";
        std::string reply = mReplies.empty() ? "x" : mReplies.front();
        if (!mReplies.empty())
            mReplies.pop_front();
        reply = reply.substr(0, size);
        std::copy(reply.begin(), reply.end(), buffer);
        buffer[reply.size()] = '\0';
        return true;
    }
    std::deque<std::string> mReplies;
    std::string mOut;
    std::string mPrompts;
};
