// The chassis's menu callbacks, shared by the chassis and its menu actions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "runtime/menutree.h"

struct CVorquillaChassis::Menus {
    // The items bound to static actions, in the order they are added.
    std::vector<std::unique_ptr<CMenuCallback_T<CVorquillaChassis>>> callbacks;
    // The top-level entries this chassis added (not those another chassis
    // already held), taken down when it goes.
    std::vector<std::string> headEntries;
    CMenuCallback_T<CVorquillaChassis>* bind(bool (*action)(CMenuCallbacks&, void*), void* data) {
        callbacks.push_back(std::make_unique<CMenuCallback_T<CVorquillaChassis>>());
        callbacks.back()->setCallback(action, data);
        return callbacks.back().get();
    }
};
