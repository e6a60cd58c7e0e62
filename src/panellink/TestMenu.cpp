#include "panellink/TestMenu.h"

#include "runtime/menutree.h"

bool runTestChoice(CMenuCallbacks& menu, std::initializer_list<CTestMenuKey> keys) {
    char answer[6] = {0};
    char prompt[] = "Select Test";
    if (!menu.getString(prompt, answer, 5))
        return false;
    answer[5] = '\0';
    if (answer[0] == 'x' || answer[0] == 'X')
        return false;
    for (const CTestMenuKey& k : keys) {
        if (k.key == answer[0]) {
            k.run(answer + 1);
            break;
        }
    }
    return true;
}
