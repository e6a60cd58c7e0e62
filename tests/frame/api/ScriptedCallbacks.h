// Menu callbacks that answer prompts (strings and keys) from a script and
// keep what the tool showed; an exhausted script makes the prompt fail.
#pragma once

#include <cstdio>
#include <deque>
#include <string>

#include "runtime/menutree.h"

class ScriptedCallbacks : public CMenuCallbacks {
public:
    ScriptedCallbacks() = default;
    explicit ScriptedCallbacks(std::deque<std::string> answers) : mAnswers(std::move(answers)) {}
    bool writeString(char const* text) override {
        mShown += text;
        return true;
    }
    bool getString(char* prompt, char* buffer, unsigned short size) override {
        mShown += prompt;
        return next(buffer, size);
    }
    bool getChar(char*, char* buffer, unsigned short size) override { return next(buffer, size); }

    std::deque<std::string> mAnswers;
    std::string mShown;

private:
    bool next(char* buffer, unsigned short size) {
        if (mAnswers.empty())
            return false;
        std::snprintf(buffer, size, "%s", mAnswers.front().c_str());
        mAnswers.pop_front();
        return true;
    }
};
