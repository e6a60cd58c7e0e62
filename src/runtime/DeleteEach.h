// Deletes the objects an owner's array of pointers (or array of such
// arrays) holds, in order, and leaves every pointer null.
#pragma once

template <class T>
void deleteEach(T*& owned) {
    delete owned;
    owned = nullptr;
}

template <class Array>
void deleteEach(Array& owned) {
    for (auto& element : owned)
        deleteEach(element);
}
