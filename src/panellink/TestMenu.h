// The panel link's console test menus: a choice of up to five characters
// after "Select Test", whose first character picks an action.
#pragma once

#include <functional>
#include <initializer_list>

class CMenuCallbacks;

struct CTestMenuKey {
    char key;
    // Given what was typed after the key.
    std::function<void(const char* rest)> run;
};

// Reads one choice and runs the action of its key; x or X, or a menu that
// gives no choice, leaves (false). Any other key does nothing.
bool runTestChoice(CMenuCallbacks& menu, std::initializer_list<CTestMenuKey> keys);
