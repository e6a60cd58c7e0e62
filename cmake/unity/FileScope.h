// What a source file declares at file scope, and where two files of one
// batch of the unity build would see each other's: a batch compiles its files
// as one unit, so a file-scope name of one file (an anonymous namespace,
// static, a namespace-scope const) is in scope in the files after it, a
// function of the same name becomes an overload that a call may silently pick,
// and a macro or using-directive reaches the rest of the batch.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace unity {

// A name declared at namespace scope of a source file.
struct FileScopeName {
    std::string name;
    std::string scope;  // the named namespaces around it, "a::b", "" for the global one
    bool internal;      // an anonymous namespace, static, a namespace-scope const, a using
    bool function;
    bool type;  // a class, struct, union or enumeration defined here
    int line;
    std::string target;  // for a using-declaration or using-directive: what it names
};

// A using-directive outside a function and class.
struct Directive {
    std::string nominated;  // as written: "a::b"
    std::string scope;
    int line;
};

// A call by an unqualified name (f(...), not a.f(...), x::f(...)), with the
// named scope the call is written in (with the qualifiers of the function it is
// in: for a call inside a::C::f(), "a::C").
struct Call {
    std::string name;
    std::string scope;
    int line;
};

struct FileScan {
    std::string file;
    std::vector<FileScopeName> names;
    std::vector<Directive> directives;
    std::vector<std::pair<std::string, int>> macros;  // still defined at the end, and where
    std::vector<Call> calls;
    std::set<std::string> identifiers;  // every identifier the file uses
    std::set<std::string> members;      // functions it defines qualified: X::name(...)
    std::vector<std::string> includes;  // as written in #include "..."
};

// Scans C++ source text; never throws on odd input (what it cannot follow it
// skips).
FileScan scanSource(const std::string& file, const std::string& text);

// The project's headers, scanned once each, and what a file includes through
// them.
class Headers {
public:
    // roots: the folders #include "..." paths are relative to.
    explicit Headers(std::vector<std::string> roots) : mRoots(std::move(roots)) {}
    const FileScan& scan(const std::string& path);
    // The headers of the project that the file includes, directly or not.
    const std::set<std::string>& closure(const std::string& path);

private:
    std::vector<std::string> mRoots;
    std::map<std::string, FileScan> mScans;
    std::map<std::string, std::set<std::string>> mClosures;
    std::string resolve(const std::string& from, const std::string& include) const;
};

// One finding, as the text to print: where, what, and what to rename.
struct Clash {
    std::string text;
};

// The clashes among the files of one batch, in their order (paths as given;
// shown replaces a path in the messages).
std::vector<Clash> findClashes(const std::vector<std::string>& batch, Headers& headers,
                               const std::function<std::string(const std::string&)>& shown);

// The files a generated batch includes, as paths resolved against the batch's
// own folder; an empty list for a file that is not a batch.
std::vector<std::string> readBatch(const std::string& batchFile);

}  // namespace unity
