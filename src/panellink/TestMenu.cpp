#include "panellink/TestMenu.h"

#include <string>

#include "runtime/ConsolePage.h"

bool runTestChoice(CMenuCallbacks& menu, std::initializer_list<CTestMenuKey> keys) {
    std::string answer;
    if (!console::ask(&menu, "Select Test", answer, 5))
        return false;
    if (!answer.empty() && (answer[0] == 'x' || answer[0] == 'X'))
        return false;
    const char first = answer.empty() ? '\0' : answer[0];
    for (const CTestMenuKey& k : keys) {
        if (k.key == first) {
            k.run(answer.empty() ? "" : answer.c_str() + 1);
            break;
        }
    }
    return true;
}
