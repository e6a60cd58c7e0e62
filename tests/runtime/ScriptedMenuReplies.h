// A console menu for tests: it keeps what is printed and answers each
// question with the next reply of its script; with the script used up the
// console is gone (reads fail).
#pragma once

#include <deque>
#include <string>
#include <utility>

#include "runtime/menutree.h"

namespace test_menu {

class ScriptedReplies : public CMenuCallbacks {
public:
    explicit ScriptedReplies(std::deque<std::string> replies) : mReplies(std::move(replies)) {}
    bool writeString(char const* text) override {
        mOut += text;
        return true;
    }
    bool getString(char*, char* buffer, unsigned short size) override {
        if (mReplies.empty() || size < 2)
            return false;
        const std::string reply = mReplies.front().substr(0, size - 1);
        mReplies.pop_front();
        reply.copy(buffer, reply.size());
        buffer[reply.size()] = '\0';
        return true;
    }
    bool getChar(char* prompt, char* buffer, unsigned short size) override {
        return getString(prompt, buffer, size);
    }
    std::string mOut;

private:
    std::deque<std::string> mReplies;
};

}  // namespace test_menu
