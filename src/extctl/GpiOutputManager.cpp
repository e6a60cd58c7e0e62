#include "extctl/GpiOutputManager.h"

CGpiOutputManager::CGpiOutputManager(ObjMap* map) : mpMap(map) {}
