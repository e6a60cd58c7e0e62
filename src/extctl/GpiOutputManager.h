// The GPI output manager, made and owned by the system container.
#pragma once

class ObjMap;

class CGpiOutputManager {
public:
    explicit CGpiOutputManager(ObjMap* map);

private:
    ObjMap* mpMap;
};
