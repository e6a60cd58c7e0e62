// A name or tag of an application object, held as one pointer to a text
// shared by every holder of the same text: a parameter carries thousands of
// these beside its hot value, and almost all of them are empty, a PID's name
// or a class name many objects repeat. Texts are kept for the process's life,
// so a reference from str() stays good whatever the holder does after.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

class CAppObjText {
public:
    CAppObjText() = default;
    CAppObjText(const char* text) { assign(text ? std::string_view(text) : std::string_view()); }
    CAppObjText(const std::string& text) { assign(text); }
    CAppObjText(const CAppObjText&) = default;
    CAppObjText& operator=(const CAppObjText&) = default;

    CAppObjText& operator=(const char* text) {
        assign(text ? std::string_view(text) : std::string_view());
        return *this;
    }
    CAppObjText& operator=(const std::string& text) {
        assign(text);
        return *this;
    }
    CAppObjText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    // A text that lives as long as the process (a PID's name in its table),
    // taken without a copy.
    void share(const std::string& lifelong) { mpText = lifelong.empty() ? nullptr : &lifelong; }

    const std::string& str() const { return mpText ? *mpText : none(); }
    operator const std::string&() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    bool empty() const { return mpText == nullptr; }
    size_t size() const { return str().size(); }
    size_t length() const { return str().size(); }

    friend bool operator==(const CAppObjText& a, const CAppObjText& b) {
        return a.str() == b.str();
    }
    friend bool operator==(const CAppObjText& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const CAppObjText& a, const char* b) { return a.str() == b; }
    friend std::string operator+(const CAppObjText& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const CAppObjText& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const CAppObjText& a, char b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const CAppObjText& b) { return a + b.str(); }
    friend std::string operator+(const char* a, const CAppObjText& b) { return a + b.str(); }
    friend std::ostream& operator<<(std::ostream& s, const CAppObjText& t);

private:
    static const std::string& none();
    // The one shared copy of text (null for an empty one).
    void assign(std::string_view text);

    const std::string* mpText = nullptr;
};
