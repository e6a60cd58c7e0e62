/*
 * Finds names that collide when several source files are included one after another in a single
 * translation unit, from a token scan instead of a compile. scanSource lexes a text, then runs
 * Parser over the tokens to fill a FileScan with names, calls, using-directives and identifiers.
 * Headers caches those scans by path and follows quoted includes into a closure per file.
 * findClashes walks the batch in order and compares a file with the ones before it and with the
 * headers they pulled in. Batch order therefore changes the result, and references from the caches
 * must survive further scans.
 */
#include "FileScope.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace unity {
namespace {

// Character literals are lexed as Number, so String stands for double-quoted literals alone. The
// extern "C" test in openBrace relies on that.
enum class TokKind { Ident, Punct, String, Number };

// A literal's text is reduced to a lone quote mark. The parser often compares text without looking
// at the kind, so a brace or a keyword inside a literal must not show up here.
struct Token {
    TokKind kind;
    std::string text;
    int line;
};

bool isIdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The tokens of the text without comments and preprocessor lines; the
// macros a line defines or undefines go to defines, in order.
struct Lexed {
    // Branches of conditional directives are not evaluated: the code under #if and under its #else
    // both end up here.
    std::vector<Token> tokens;
    std::vector<std::pair<std::string, int>> defines;  // "+NAME" or "-NAME", line
    std::vector<std::string> includes;                 // what #include "..." names
};

// A single pass with i as the cursor and line as its 1-based line number. Each branch must move i
// forward before it continues, or the loop never ends, and a branch that jumps over newlines has
// to count them.
Lexed lex(const std::string& s) {
    Lexed out;
    size_t i = 0;
    int line = 1;
    // True until the first token of a line, since a '#' further along does not start a directive.
    // White space and comments leave it alone, so an indented directive is still recognized.
    bool lineStart = true;
    const size_t n = s.size();
    // Moves the cursor to end while counting the newlines passed. It stops at the end of the text,
    // so callers may pass a position beyond it.
    auto skipTo = [&](size_t end) {
        for (; i < end && i < n; ++i)
            if (s[i] == '\n')
                ++line;
    };
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            skipTo(end == std::string::npos ? n : end + 2);
            continue;
        }
        if (c == '#' && lineStart) {
            // The directive with its continuation lines, comments left in.
            std::string directive;
            // Continuation lines advance line below, so the line of the '#' is kept here for the
            // macro's entry.
            const int at = line;
            while (i < n && s[i] != '\n') {
                // The backslash and newline are dropped and the lines joined, so a definition
                // spread over three lines is read as one directive while line still moves on by
                // two.
                if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n') {
                    i += 2;
                    ++line;
                    continue;
                }
                directive += s[i++];
            }
            // Taking the '#' off first lets the stream skip blanks, so "#define X" and "# define
            // X" both give the word "define".
            std::istringstream words(directive.substr(1));
            std::string word, name;
            words >> word;
            if (word == "include") {
                // An include in angle brackets has no quote, so open and close are both npos and
                // nothing is stored. System headers thus never reach Headers.
                const size_t open = directive.find('"');
                const size_t close =
                    open == std::string::npos ? open : directive.find('"', open + 1);
                if (close != std::string::npos)
                    out.includes.push_back(directive.substr(open + 1, close - open - 1));
            }
            if (word == "define" || word == "undef") {
                words >> name;
                // A function-like macro's name is read together with its parameters: "MAX(a," is
                // cut at the parenthesis to "MAX".
                const size_t paren = name.find('(');
                if (paren != std::string::npos)
                    name.resize(paren);
                if (!name.empty())
                    out.defines.emplace_back((word == "define" ? "+" : "-") + name, at);
            }
            // The cursor is left on the newline, so the top of the loop counts it and sets
            // lineStart again. The directive's own words produce no tokens, so names in a macro's
            // body or an #if are not seen as uses.
            continue;
        }
        lineStart = false;
        if (isIdentStart(c)) {
            size_t j = i;
            while (j < n && isIdentChar(s[j]))
                ++j;
            std::string word = s.substr(i, j - i);
            // Raw strings and prefixed literals.
            if (j < n && s[j] == '"' && !word.empty() && word.back() == 'R' &&
                (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
                // The delimiter between the quote and '(' decides where the literal ends: for
                // R"x(...)x" the closing text is )x" and a plain quote inside does not end it.
                // Without a '(' lexing stops, and the tokens gathered so far are returned.
                const size_t open = s.find('(', j);
                if (open == std::string::npos)
                    break;
                const std::string close = ")" + s.substr(j + 1, open - j - 1) + "\"";
                const size_t end = s.find(close, open);
                i = j;
                skipTo(end == std::string::npos ? n : end + close.size());
                out.tokens.push_back({TokKind::String, "\"", line});
                continue;
            }
            if (j < n && (s[j] == '"' || s[j] == '\'') &&
                (word == "u8" || word == "u" || word == "U" || word == "L")) {
                // The prefix is dropped without a token; otherwise the u8 of a u8 literal would be
                // recorded as an identifier of the file.
                i = j;
                continue;  // the literal itself follows
            }
            out.tokens.push_back({TokKind::Ident, word, line});
            i = j;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // Digit separators and signed exponents stay inside the number: 1'000 must not open a
            // character literal at its quote, and 1e-5 is one token, not three.
            size_t j = i + 1;
            while (j < n) {
                const char d = s[j];
                if (isIdentChar(d) || d == '.' || d == '\'')
                    ++j;
                else if ((d == '+' || d == '-') &&
                         (s[j - 1] == 'e' || s[j - 1] == 'E' || s[j - 1] == 'p' || s[j - 1] == 'P'))
                    ++j;
                else
                    break;
            }
            out.tokens.push_back({TokKind::Number, s.substr(i, j - i), line});
            i = j;
            continue;
        }
        if (c == '"' || c == '\'') {
            const int at = line;
            size_t j = i + 1;
            while (j < n && s[j] != c && s[j] != '\n') {
                // Steps over the escaped character as well, so an escaped quote does not end the
                // literal. The scan also stops at a newline, which limits an unmatched quote to
                // its own line.
                if (s[j] == '\\')
                    ++j;
                ++j;
            }
            i = j;
            skipTo(j + 1);
            out.tokens.push_back({c == '"' ? TokKind::String : TokKind::Number, "\"", at});
            continue;
        }
        // Kept as one token so that a lone ':' can end a declarator in Parser::declaration while a
        // qualified name such as a::b runs on.
        if (c == ':' && i + 1 < n && s[i + 1] == ':') {
            out.tokens.push_back({TokKind::Punct, "::", line});
            i += 2;
            continue;
        }
        // Kept whole so that the '>' of a trailing return type or a member access is not counted
        // as a closing angle bracket.
        if (c == '-' && i + 1 < n && s[i + 1] == '>') {
            out.tokens.push_back({TokKind::Punct, "->", line});
            i += 2;
            continue;
        }
        // Other operators are split into single characters, so ">>" is two tokens and closes two
        // nested template lists.
        out.tokens.push_back({TokKind::Punct, std::string(1, c), line});
        ++i;
    }
    return out;
}

// Words that cannot be a called function or a declared name. Without this set "if (" or "sizeof ("
// would be recorded as a call, and the "int" in "int (*hook)(int)" would be taken for the declared
// name. The set is built on first use and shared afterwards.
const std::set<std::string>& keywords() {
    static const std::set<std::string> k = {"alignas",
                                            "alignof",
                                            "and",
                                            "asm",
                                            "auto",
                                            "bool",
                                            "break",
                                            "case",
                                            "catch",
                                            "char",
                                            "class",
                                            "const",
                                            "consteval",
                                            "constexpr",
                                            "constinit",
                                            "continue",
                                            "co_await",
                                            "co_return",
                                            "decltype",
                                            "default",
                                            "delete",
                                            "do",
                                            "double",
                                            "else",
                                            "enum",
                                            "explicit",
                                            "extern",
                                            "false",
                                            "float",
                                            "for",
                                            "friend",
                                            "goto",
                                            "if",
                                            "inline",
                                            "int",
                                            "long",
                                            "mutable",
                                            "namespace",
                                            "new",
                                            "noexcept",
                                            "not",
                                            "nullptr",
                                            "operator",
                                            "or",
                                            "private",
                                            "protected",
                                            "public",
                                            "register",
                                            "requires",
                                            "return",
                                            "short",
                                            "signed",
                                            "sizeof",
                                            "static",
                                            "static_assert",
                                            "struct",
                                            "switch",
                                            "template",
                                            "this",
                                            "throw",
                                            "true",
                                            "try",
                                            "typedef",
                                            "typeid",
                                            "typename",
                                            "union",
                                            "unsigned",
                                            "using",
                                            "virtual",
                                            "void",
                                            "volatile",
                                            "while",
                                            "char8_t",
                                            "char16_t",
                                            "char32_t",
                                            "wchar_t",
                                            "static_cast",
                                            "dynamic_cast",
                                            "reinterpret_cast",
                                            "const_cast",
                                            "__attribute__"};
    return k;
}

bool isKeyword(const std::string& word) {
    return keywords().count(word) != 0;
}

// The scopes the parser is in.
enum class ScopeKind { Namespace, Anonymous, Linkage, Other };

// One entry per open brace. Namespace, Anonymous and Linkage let declarations inside be read as
// namespace-scope ones; Other covers bodies, initializers and any nested braces.
struct Scope {
    ScopeKind kind;
    std::vector<std::string> names;      // a named namespace's parts ("a::b" opens two)
    bool endsDeclaration;                // a function body: the declaration ends with it
    std::vector<std::string> callScope;  // for Other: the scope calls inside are written in
    bool enumerators = false;            // an unscoped enumeration's body at namespace scope
};

// The separator goes in only once some text exists, so an empty first part, as functionScope uses
// for the global scope, yields "" and not a leading "::".
std::string join(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "::") + part;
    return text;
}

// Index of the token that closes the bracket opened at open, or end.
size_t closing(const std::vector<Token>& t, size_t open, size_t end) {
    const std::string o = t[open].text;
    const std::string c = o == "(" ? ")" : o == "[" ? "]" : o == "<" ? ">" : "}";
    int depth = 0;
    for (size_t i = open; i < end; ++i) {
        if (t[i].kind != TokKind::Punct)
            continue;
        if (t[i].text == o)
            ++depth;
        else if (t[i].text == c && --depth == 0)
            return i;
    }
    return end;
}

// The tokens of a declaration without attributes and template heads.
std::vector<Token> stripped(const std::vector<Token>& head) {
    std::vector<Token> t;
    for (size_t i = 0; i < head.size(); ++i) {
        const Token& tok = head[i];
        if (tok.text == "[" && i + 1 < head.size() && head[i + 1].text == "[") {
            i = closing(head, i, head.size());
            continue;
        }
        if ((tok.text == "__attribute__" || tok.text == "alignas") && i + 1 < head.size() &&
            head[i + 1].text == "(") {
            i = closing(head, i + 1, head.size());
            continue;
        }
        if (tok.text == "template" && i + 1 < head.size() && head[i + 1].text == "<") {
            i = closing(head, i + 1, head.size());
            continue;
        }
        t.push_back(tok);
    }
    return t;
}

// Splits the token stream into namespace-scope declarations by tracking braces, parentheses and
// semicolons, and writes what it finds straight into the FileScan. Tokens gather in mDecl until a
// ';' or a '{' shows what they were. Bodies are not parsed for declarations, but calls and
// identifiers in them are still noted.
class Parser {
public:
    explicit Parser(FileScan& scan) : mScan(scan) {}

    void run(const std::vector<Token>& t) {
        mTokens = &t;
        for (size_t i = 0; i < t.size(); ++i)
            step(i);
    }

private:
    // Held by reference and filled during run, so the scan must outlive the parser.
    FileScan& mScan;
    // Points at the caller's vector, which has to stay alive and unchanged throughout run.
    const std::vector<Token>* mTokens = nullptr;
    std::vector<Scope> mScopes;
    std::vector<Token> mDecl;       // the declaration being read at namespace scope
    // While set, tokens up to the next ';' are not added to mDecl and that ';' declares nothing,
    // because the opening brace has already recorded the declaration.
    bool mSkipToSemicolon = false;  // after a class body or braced initializer
    // Depth of '(' and '[' at namespace scope. A brace met while it is above zero belongs to an
    // argument and must not be read as a body.
    int mParens = 0;                // inside the declaration being read
    // Set when the next identifier is an enumerator's name rather than part of a value.
    bool mEnumeratorNext = false;
    // Bracket depth within an enumerator's value, so a comma between arguments is not taken for
    // the one that separates enumerators.
    int mEnumParens = 0;

    bool atNamespaceScope() const {
        // Anonymous namespaces and linkage blocks count as namespace scope. Only the innermost
        // entry matters, since nothing but Other is pushed on top of an Other.
        return mScopes.empty() || mScopes.back().kind != ScopeKind::Other;
    }

    // Gives the scope as a list of parts. Anonymous and linkage scopes add none, so a name in an
    // unnamed namespace within a is placed in "a". A function body's callScope replaces the parts
    // gathered so far, because it already starts with the enclosing namespaces; appending it would
    // repeat them.
    std::vector<std::string> namedScope() const {
        std::vector<std::string> parts;
        for (const Scope& s : mScopes)
            if (s.kind == ScopeKind::Namespace)
                parts.insert(parts.end(), s.names.begin(), s.names.end());
            else if (s.kind == ScopeKind::Other && !s.callScope.empty())
                parts = s.callScope;
        return parts;
    }

    bool inAnonymous() const {
        return std::any_of(mScopes.begin(), mScopes.end(),
                           [](const Scope& s) { return s.kind == ScopeKind::Anonymous; });
    }

    // Handles one token; the order of the tests matters. Calls and identifiers are noted before
    // any early return, so they are collected inside bodies too. Braces come next because they
    // change the scope that the remaining tests look at.
    void step(size_t i) {
        const std::vector<Token>& t = *mTokens;
        const Token& tok = t[i];
        noteCall(i);
        if (tok.kind == TokKind::Ident)
            mScan.identifiers.insert(tok.text);
        if (tok.kind == TokKind::Punct && tok.text == "{") {
            openBrace();
            return;
        }
        if (tok.kind == TokKind::Punct && tok.text == "}") {
            closeBrace();
            return;
        }
        if (!mScopes.empty() && mScopes.back().enumerators) {
            // The enumerators of an unscoped enumeration name the enclosing scope.
            if (tok.text == "(" || tok.text == "<")
                ++mEnumParens;
            else if ((tok.text == ")" || tok.text == ">") && mEnumParens > 0)
                --mEnumParens;
            else if (tok.text == "," && mEnumParens == 0)
                mEnumeratorNext = true;
            else if (tok.kind == TokKind::Ident && mEnumeratorNext) {
                // For "enum { kA = pick(1, 2), kB }" the opening brace arms the flag and kA is
                // added. The comma within pick is ignored at depth 1, the next one arms the flag
                // again, and kB is added. The enumeration's own scope has no callScope, so the
                // names land in the enclosing namespace.
                add(tok.text, false, false, tok.line);
                mEnumeratorNext = false;
            }
            return;
        }
        if (!atNamespaceScope())
            return;
        // Counted at namespace scope only; parentheses within a body do not touch the depth, so it
        // is unchanged when the body closes.
        if (tok.text == "(" || tok.text == "[")
            ++mParens;
        else if ((tok.text == ")" || tok.text == "]") && mParens > 0)
            --mParens;
        if (tok.text == ";" && mParens == 0) {
            // With the flag set, as after a class body, the ';' merely ends the declaration.
            // Reading mDecl again would record its name twice.
            if (!mSkipToSemicolon)
                declaration(mDecl, false);
            mDecl.clear();
            mSkipToSemicolon = false;
            return;
        }
        if (!mSkipToSemicolon)
            mDecl.push_back(tok);
    }

    // Records an unqualified name followed by '(' as a call. Member accesses and names after "::"
    // are left out, since their lookup does not start from the enclosing scopes as that of a plain
    // name does.
    void noteCall(size_t i) {
        const std::vector<Token>& t = *mTokens;
        if (t[i].kind != TokKind::Ident || isKeyword(t[i].text) || i + 1 >= t.size() ||
            t[i + 1].text != "(")
            return;
        if (i > 0 && (t[i - 1].text == "." || t[i - 1].text == "->" || t[i - 1].text == "::" ||
                      t[i - 1].text == "~"))
            return;
        // "void f(" or "CFoo f(": a declaration, not a call.
        static const std::set<std::string> callers = {"return", "co_return", "co_await", "throw",
                                                      "case",   "else",      "do",       "new",
                                                      "delete", "and",       "or",       "not"};
        if (i > 0 && t[i - 1].kind == TokKind::Ident && !callers.count(t[i - 1].text))
            return;
        // At namespace scope a call can appear in an initializer or within parentheses. "Foo* f("
        // has no '=' before it and is skipped, while in "int x = f(1);" the call is recorded.
        if (atNamespaceScope() && mParens == 0 &&
            std::none_of(mDecl.begin(), mDecl.end(), [](const Token& x) { return x.text == "="; }))
            return;  // a declarator, not a call
        mScan.calls.push_back({t[i].text, join(namedScope()), t[i].line});
    }

    // Decides from the tokens in mDecl what the brace opens. Each path pushes exactly one scope,
    // because closeBrace pops one per '}'.
    void openBrace() {
        if (!atNamespaceScope()) {
            // Nested braces within a body are pushed just for balance. Their empty callScope makes
            // namedScope fall back to that of the function around them.
            mScopes.push_back({ScopeKind::Other, {}, false, {}});
            return;
        }
        if (mParens > 0 || mSkipToSemicolon) {
            // A braced argument or an initializer's inner braces.
            mScopes.push_back({ScopeKind::Other, {}, false, {}});
            return;
        }
        // mDecl holds the tokens since the last declaration ended, with this brace not among them.
        std::vector<Token> head = stripped(mDecl);
        size_t k = 0;
        while (k < head.size() && head[k].text == "inline")
            ++k;
        if (k < head.size() && head[k].text == "namespace") {
            // Starts out as anonymous and turns into a named namespace at the first identifier:
            // "namespace a::b" yields the names a and b, while "namespace" alone stays anonymous.
            // The scope is pushed without going through declaration, so a namespace's own name is
            // not recorded.
            Scope s{ScopeKind::Anonymous, {}, false, {}};
            for (size_t j = k + 1; j < head.size(); ++j)
                if (head[j].kind == TokKind::Ident && head[j].text != "inline") {
                    s.kind = ScopeKind::Namespace;
                    s.names.push_back(head[j].text);
                }
            mScopes.push_back(s);
            mDecl.clear();
            return;
        }
        // Exactly two tokens means a linkage block. "extern "C" void f() {" has more and goes on
        // as an ordinary function definition.
        if (head.size() == 2 && head[0].text == "extern" && head[1].kind == TokKind::String) {
            mScopes.push_back({ScopeKind::Linkage, {}, false, {}});
            mDecl.clear();
            return;
        }
        // Must run before the new scope is pushed: the name belongs to the enclosing scope, and
        // add reads mScopes to find it. functionScope below depends on the same order.
        const bool function = declaration(mDecl, true);
        Scope s{ScopeKind::Other, {}, function, {}};
        if (function)
            s.callScope = functionScope(head);
        for (size_t j = 0; j < head.size(); ++j)
            if (head[j].text == "enum") {
                // A scoped enumeration's enumerators do not reach the enclosing namespace, so
                // "enum class" and "enum struct" leave this false.
                s.enumerators = j + 1 >= head.size() ||
                                (head[j + 1].text != "class" && head[j + 1].text != "struct");
                break;
            }
        mEnumeratorNext = s.enumerators;
        mEnumParens = 0;
        mScopes.push_back(s);
        // A class, an enumeration or a braced initializer still needs its ';', whereas a function
        // is finished at its closing brace.
        if (!function)
            mSkipToSemicolon = true;
    }

    // Restores the state that fits the closed scope. After a namespace, a linkage block or a
    // function body a fresh declaration starts, so leftovers are cleared. After a class body or an
    // initializer they stay until the ';'. A '}' with nothing open is ignored.
    void closeBrace() {
        if (mScopes.empty())
            return;
        const Scope s = mScopes.back();
        mScopes.pop_back();
        if (s.kind != ScopeKind::Other || s.endsDeclaration) {
            mDecl.clear();
            mParens = 0;
            mSkipToSemicolon = false;
        }
    }

    // The named scope a function body's calls are written in: the enclosing
    // namespaces and the function's own qualifiers.
    std::vector<std::string> functionScope(const std::vector<Token>& head) const {
        std::vector<std::string> parts = namedScope();
        const size_t open = firstCallParen(head);
        if (open == std::string::npos || open == 0)
            return parts;
        std::vector<std::string> qualifiers;
        // Walks back from the function's name in steps of two tokens. For "void ns::C::run(" in
        // namespace a it meets C, then ns, and inserting at the front restores their order, giving
        // a::ns::C. Calls in that body are then matched against names in any of those scopes.
        for (size_t j = open - 1; j >= 2 && head[j - 1].text == "::"; j -= 2)
            if (head[j - 2].kind == TokKind::Ident)
                qualifiers.insert(qualifiers.begin(), head[j - 2].text);
        parts.insert(parts.end(), qualifiers.begin(), qualifiers.end());
        if (parts.empty())
            parts.push_back("");  // marks a function body: its calls keep the global scope
        return parts;
    }

    // The first '(' of a declarator, past decltype(...), sizeof(...) and the like.
    static size_t firstCallParen(const std::vector<Token>& head) {
        for (size_t j = 0; j < head.size(); ++j) {
            if (head[j].text == "=")
                return std::string::npos;
            if (head[j].text != "(")
                continue;
            if (j > 0 && (head[j - 1].text == "decltype" || head[j - 1].text == "sizeof" ||
                          head[j - 1].text == "alignof" || head[j - 1].text == "noexcept")) {
                j = closing(head, j, head.size());
                continue;
            }
            return j;
        }
        return std::string::npos;
    }

    // Stores a name under the scope open at this moment, so it has to be called before a scope of
    // the declaration itself is pushed. A name inside an unnamed namespace becomes internal
    // whatever the caller passes. A non-empty target marks a name that a using-declaration brings
    // in.
    void add(const std::string& name, bool internal, bool function, int line,
             const std::string& target = "", bool type = false) {
        // A name without a lower-case letter is a macro's use.
        if (std::none_of(name.begin(), name.end(),
                         [](char c) { return std::islower(static_cast<unsigned char>(c)); }))
            return;
        mScan.names.push_back(
            {name, join(namedScope()), internal || inAnonymous(), function, type, line, target});
    }

    // Reads one namespace-scope declaration; true when it is a function
    // definition (its body follows).
    bool declaration(const std::vector<Token>& raw, bool body) {
        const std::vector<Token> t = stripped(raw);
        if (t.empty())
            return false;
        const std::string& first = t[0].text;
        const int line = t[0].line;
        if (first == "static_assert" || first == "template" || first == "friend" ||
            first == "namespace")
            return false;  // an explicit instantiation, an alias of a namespace
        if (first == "using") {
            // A directive is stored with the scope it is written in; broughtIn works out later,
            // with the headers at hand, which namespace it means.
            if (t.size() > 1 && t[1].text == "namespace") {
                std::string nominated;
                for (size_t j = 2; j < t.size(); ++j)
                    nominated += t[j].text;
                mScan.directives.push_back({nominated, join(namedScope()), line});
            } else if (std::none_of(t.begin(), t.end(),
                                    [](const Token& x) { return x.text == "="; }) &&
                       t.back().kind == TokKind::Ident) {
                std::string target;
                for (size_t j = 1; j < t.size(); ++j)
                    target += t[j].text;
                // A leading "::" is dropped so that "using ::std::swap;" and "using std::swap;"
                // get the same target and findClashes treats them as the same declaration.
                if (target.compare(0, 2, "::") == 0)
                    target.erase(0, 2);
                // Marked internal and a function, so the name takes part in the comparison of
                // names and in the check of calls, although the scan cannot tell what it refers
                // to.
                add(t.back().text, true, true, t.back().line, target);
            }
            return false;  // an alias: two of one name that differ are a compile error
        }
        if (first == "typedef")
            return false;
        bool isStatic = false, isConst = false, isExtern = false, isInline = false;
        // After the loop j is at the first token that is not a specifier, where the type or a
        // class keyword begins.
        size_t j = 0;
        for (; j < t.size(); ++j) {
            const std::string& w = t[j].text;
            if (w == "static")
                isStatic = true;
            else if (w == "const" || w == "constexpr")
                isConst = true;
            else if (w == "extern")
                isExtern = true;
            else if (w == "inline")
                isInline = true;
            else if (w != "constinit" && w != "consteval" && w != "thread_local" && w != "volatile")
                break;
        }
        if (j >= t.size())
            return false;
        if (t[j].text == "class" || t[j].text == "struct" || t[j].text == "union" ||
            t[j].text == "enum") {
            size_t k = j + 1;
            if (t[j].text == "enum" && k < t.size() &&
                (t[k].text == "class" || t[k].text == "struct"))
                ++k;
            if (k < t.size() && t[k].kind == TokKind::Ident) {
                const bool specialization = k + 1 < t.size() && t[k + 1].text == "<";
                const bool qualified = k + 1 < t.size() && t[k + 1].text == "::";
                const bool declaresType =
                    body || t.size() == k + 1;  // a definition, or a forward declaration
                // A class body followed by declarators ("struct X {} x;") or a
                // variable of an elaborated type ("struct X x;") is rare enough
                // to leave.
                if (body && !specialization && !qualified)
                    add(t[k].text, false, false, t[k].line, "", true);
                (void)declaresType;
            }
            return false;
        }
        if (isExtern && !body)
            return false;  // declares what another file defines
        // The declarator: a function's name before its '(', or a variable's
        // name before '=', '[', '{' or the end.
        const size_t open = firstCallParen(t);
        size_t nameAt = std::string::npos;
        bool function = false;
        if (open != std::string::npos && open > 0) {
            // The token before the parenthesis is normally the function's name; the tests below
            // sort out the cases where it is not.
            size_t k = open - 1;
            if (t[k].text == ">") {  // an explicit specialization: a template's, declared elsewhere
                return body;
            }
            // operator@(...) and operator()(...)
            for (size_t m = j; m < open; ++m)
                if (t[m].text == "operator") {
                    // A qualified operator belongs to a class or namespace that has already
                    // declared it, so nothing is recorded.
                    if (m > 0 && t[m - 1].text == "::")
                        return body;
                    std::string name = "operator";
                    size_t end = open;
                    // For operator() the first parenthesis is part of the name. Otherwise the
                    // tokens between "operator" and the parenthesis are joined, so "operator+("
                    // gives "operator+".
                    if (open == m + 1 && open + 1 < t.size() && t[open + 1].text == ")") {
                        name += "()";
                    } else {
                        for (size_t q = m + 1; q < end; ++q)
                            name += t[q].text;
                    }
                    add(name, isStatic, true, t[m].line);
                    return body;
                }
            if (t[k].kind == TokKind::Ident && !isKeyword(t[k].text)) {
                if (k > 0 && t[k - 1].text == "::") {
                    // A qualified definition such as "void C::run() {" adds no file-scope name,
                    // but run is remembered as a member. findClashes then skips its call check for
                    // that name, since an unqualified run() may mean the member.
                    if (body)
                        mScan.members.insert(t[k].text);
                    return body;  // defines what a header declared
                }
                // "void (*hook)(int)": a variable holding a function.
                const bool pointer =
                    open + 1 < t.size() && (t[open + 1].text == "*" || t[open + 1].text == "&");
                if (!pointer) {
                    nameAt = k;
                    function = true;
                }
            }
            if (nameAt == std::string::npos) {
                // Takes the last identifier before the first ')'. In "void (*hook)(int)" that is
                // hook, and function stays false because it is a variable.
                for (size_t q = open + 1; q < t.size() && t[q].text != ")"; ++q)
                    if (t[q].kind == TokKind::Ident)
                        nameAt = q;
            }
        } else {
            size_t end = t.size();
            // The name is the token just before the first '=', '[' or ':', or the last token if
            // there is none. "static int table[4]" stops at the bracket and gives table; "int
            // x{1}" arrives here as "int x" and gives x.
            for (size_t q = j; q < t.size(); ++q)
                if (t[q].text == "=" || t[q].text == "[" || t[q].text == ":") {
                    end = q;
                    break;
                }
            if (end > 0 && t[end - 1].kind == TokKind::Ident && !isKeyword(t[end - 1].text)) {
                if (end >= 2 && t[end - 2].text == "::")
                    return false;  // a class's static member, defined
                nameAt = end - 1;
            }
        }
        if (nameAt == std::string::npos)
            return body && function;
        // A const variable at namespace scope has internal linkage unless it is extern or inline:
        // "const int kMax = 5;" is internal, "inline constexpr int kMax = 5;" is not. The rule
        // does not hold for functions, so a constexpr function is internal here only through
        // static or an unnamed namespace.
        const bool internal = isStatic || (!function && isConst && !isExtern && !isInline);
        add(t[nameAt].text, internal, function, t[nameAt].line);
        return body && function;
    }
};

// Tells whether outer is inner or encloses it, by whole parts: "a" encloses "a::b" but not "ab",
// which the test for "::" rules out. The empty global scope encloses everything.
bool prefixOf(const std::string& outer, const std::string& inner) {
    if (outer.empty())
        return true;
    return inner == outer ||
           (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
            inner.compare(outer.size(), 2, "::") == 0);
}

std::string shownScope(const std::string& scope) {
    return scope.empty() ? "the global namespace" : "namespace " + scope;
}

}  // namespace

// Scans one text without touching the file system; file serves only as the name stored in the
// result. The parser fills the scan by reference, and the macros are worked out afterwards.
FileScan scanSource(const std::string& file, const std::string& text) {
    FileScan scan;
    scan.file = file;
    const Lexed lexed = lex(text);
    Parser(scan).run(lexed.tokens);
    scan.includes = lexed.includes;
    // Replays the macro events in order. A later #define of the same name overwrites the line and
    // an #undef removes the entry, so what is left is still defined where the file ends, which is
    // what leaks into the next file.
    std::map<std::string, int> defined;
    for (const auto& [entry, line] : lexed.defines) {
        // The sign is cut off and the name counts as an identifier, so a file that merely
        // redefines a macro left over from an earlier one is still reported.
        scan.identifiers.insert(entry.substr(1));
        if (entry[0] == '+')
            defined[entry.substr(1)] = line;
        else
            defined.erase(entry.substr(1));
    }
    scan.macros.assign(defined.begin(), defined.end());
    return scan;
}

// Reads and parses a path once; later calls return the stored scan. findClashes and broughtIn hold
// the returned reference while they scan other files, so the container must not move its elements
// as it grows. A file that cannot be opened gives an empty text and an empty scan.
const FileScan& Headers::scan(const std::string& path) {
    auto found = mScans.find(path);
    if (found != mScans.end())
        return found->second;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return mScans.emplace(path, scanSource(path, text.str())).first->second;
}

// Looks beside the including file first, then through mRoots in order, and returns "" when no
// regular file matches. The result is normalized because the caches are keyed by this string:
// "src/../inc/a.h" and "inc/a.h" must become one entry.
std::string Headers::resolve(const std::string& from, const std::string& include) const {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path beside = fs::path(from).parent_path() / include;
    if (fs::is_regular_file(beside, error))
        return beside.lexically_normal().string();
    for (const std::string& root : mRoots) {
        const fs::path path = fs::path(root) / include;
        if (fs::is_regular_file(path, error))
            return path.lexically_normal().string();
    }
    return "";
}

// Collects the headers reached through quoted includes, directly or through other headers, and
// caches the set per path. The reference returned is kept by callers across later calls, as with
// scan.
const std::set<std::string>& Headers::closure(const std::string& path) {
    auto found = mClosures.find(path);
    if (found != mClosures.end())
        return found->second;
    // With a.h and b.h including each other, the nested call for a.h finds this empty entry and
    // returns, which ends the recursion. The entry has to exist before the loop starts.
    mClosures[path];  // an include cycle stops here
    std::set<std::string> all;
    const std::vector<std::string> includes = scan(path).includes;
    for (const std::string& include : includes) {
        const std::string header = resolve(path, include);
        // A header already in the set came with its own closure, so visiting it again would add
        // nothing. An include that resolves to no file is passed over silently.
        if (header.empty() || all.count(header))
            continue;
        all.insert(header);
        const std::set<std::string>& inner = closure(header);
        all.insert(inner.begin(), inner.end());
    }
    return mClosures[path] = std::move(all);
}

namespace {

// Strict nesting: a scope is not deeper than itself.
bool deeper(const std::string& outer, const std::string& inner) {
    return inner != outer && prefixOf(outer, inner);
}

// The names a file brings into the files after it: its own file-scope ones and
// its using-declarations, and for each using-directive the names that the
// headers it includes (and it) declare in the nominated namespace.
std::vector<FileScopeName> broughtIn(const std::string& path, Headers& headers) {
    const FileScan& scan = headers.scan(path);
    std::vector<FileScopeName> names = scan.names;
    for (const Directive& d : scan.directives) {
        // The namespace the directive names, looked up from its scope outwards.
        std::vector<std::string> candidates;
        // For a directive naming n in scope a::b the candidates are a::b::n, a::n and n, in that
        // order, innermost first as in name lookup.
        for (std::string scope = d.scope;;) {
            candidates.push_back(scope.empty() ? d.nominated : scope + "::" + d.nominated);
            if (scope.empty())
                break;
            const size_t cut = scope.rfind("::");
            scope = cut == std::string::npos ? "" : scope.substr(0, cut);
        }
        // Both calls must return the same set for the two iterators to form a range; they do
        // because the closure is cached.
        std::vector<std::string> sources(headers.closure(path).begin(),
                                         headers.closure(path).end());
        sources.push_back(path);
        // The first candidate in which a name was found wins, so an outer namespace of the same
        // name is not mixed in. If none holds a name the directive adds nothing.
        for (const std::string& candidate : candidates) {
            bool any = false;
            for (const std::string& source : sources)
                for (const FileScopeName& n : headers.scan(source).names)
                    if (n.scope == candidate) {
                        any = true;
                        // The name is placed in the directive's scope and on its line, since that
                        // is where it becomes visible and what the message should point to. The
                        // "using namespace " text at the front of the target is what findClashes
                        // recognizes these entries by.
                        names.push_back({n.name, d.scope, true, n.function, false, d.line,
                                         "using namespace " + candidate});
                    }
            if (any)
                break;
        }
    }
    return names;
}

}  // namespace

// Compares each file with the headers of the files before it, then with those files themselves.
// shown turns a path into the form used in messages. The work grows with the square of the batch
// size, while scans and closures come from the caches.
std::vector<Clash> findClashes(const std::vector<std::string>& batch, Headers& headers,
                               const std::function<std::string(const std::string&)>& shown) {
    std::vector<Clash> clashes;
    // The same clash can be reached by several routes, for example once per header set, so
    // messages are kept once, by their full text and in the order first found.
    std::set<std::string> seen;
    auto report = [&](const std::string& text) {
        if (seen.insert(text).second)
            clashes.push_back({text});
    };
    auto at = [&](const std::string& path, int line) {
        return shown(path) + ":" + std::to_string(line);
    };
    auto what = [](const FileScopeName& n) {
        // Three cases: a directive's target already starts with "using ", a using-declaration's
        // target is a bare name such as std::swap, and an empty target means the file declares the
        // name itself.
        return n.target.compare(0, 6, "using ") == 0
                   ? "`" + n.target + "` brings in `" + n.name + "`"
               : !n.target.empty() ? "`using " + n.target + "` brings in `" + n.name + "`"
                                   : "declares a file-scope `" + n.name + "`";
    };
    // Grows at the end of the loop body, so while file j is checked it holds nothing that j alone
    // brings in.
    std::set<std::string> before;  // the headers the files so far include
    for (size_t j = 0; j < batch.size(); ++j) {
        const FileScan& b = headers.scan(batch[j]);
        const std::set<std::string>& own = headers.closure(batch[j]);
        const std::vector<FileScopeName> bNames = broughtIn(batch[j], headers);
        // A file-scope function of this file that a header of an earlier file
        // overloads: the header is not this file's, so alone it has no such
        // overload.
        // A name this file's own using-directive brings in that a header of
        // an earlier file declares in the directive's scope.
        for (const FileScopeName& y : bNames) {
            // The prefix is 16 characters long, the trailing blank included. Names the file never
            // mentions are skipped, as a directive makes a whole namespace visible and a name
            // causes no ambiguity until it is used.
            if (y.target.compare(0, 16, "using namespace ") != 0 || !b.identifiers.count(y.name))
                continue;
            for (const std::string& h : before)
                if (!own.count(h))
                    for (const FileScopeName& n : headers.scan(h).names)
                        if (n.name == y.name && n.scope == y.scope)
                            report(at(batch[j], y.line) + ": `" + y.target + "` brings in `" +
                                   y.name + "`, which meets " + shown(h) + ":" +
                                   std::to_string(n.line) +
                                   ", a header of a file before it in its batch: qualify the names "
                                   "instead of the using-directive");
        }
        for (const FileScopeName& y : b.names) {
            // Names from using-declarations are left out here; this check is about static, const
            // or unnamed-namespace names that the file declares itself.
            if (!y.internal || !y.target.empty())
                continue;
            for (const std::string& h : before) {
                // A header in the file's own closure meets the name when the file is compiled
                // alone too, so the batch adds no new clash.
                if (own.count(h))
                    continue;
                for (const FileScopeName& n : headers.scan(h).names)
                    if (n.name == y.name && n.scope == y.scope)
                        report(at(batch[j], y.line) + ": the file-scope `" + y.name + "` meets " +
                               shown(h) + ":" + std::to_string(n.line) +
                               ", which a file before it in its batch includes (and it does not): "
                               "rename the file-scope one");
            }
        }
        for (size_t i = 0; i < j; ++i) {
            const FileScan& a = headers.scan(batch[i]);
            // Only macros still defined at the end of the earlier file are listed, so one that is
            // undefined in time is not reported.
            for (const auto& [macro, line] : a.macros)
                if (b.identifiers.count(macro))
                    report(at(batch[i], line) + ": the macro " + macro + " is still defined in " +
                           shown(batch[j]) +
                           ", after it in its batch: #undef it at the end of its file");
            for (const FileScopeName& x : broughtIn(batch[i], headers)) {
                // A name a using-directive brings in that a header of the
                // batch declares in the directive's own scope: ambiguous, or
                // an overload, in every later file that uses it.
                if (x.target.compare(0, 16, "using namespace ") == 0) {
                    // Joins the headers of the earlier files with this file's own, because both
                    // are visible by the time this file's code is read.
                    std::set<std::string> visible = before;
                    visible.insert(own.begin(), own.end());
                    for (const std::string& h : visible)
                        for (const FileScopeName& n : headers.scan(h).names)
                            if (n.name == x.name && n.scope == x.scope &&
                                b.identifiers.count(x.name))
                                report(at(batch[i], x.line) + ": `" + x.target + "` brings in `" +
                                       x.name + "`, which meets " + shown(h) + ":" +
                                       std::to_string(n.line) + " in " + shownScope(x.scope) +
                                       " for " + shown(batch[j]) +
                                       ", after it in its batch: qualify the names instead of "
                                       "the using-directive");
                }
                // A clash needs equal name and scope and at least one internal side. Two files
                // with "static int count" are reported, while two with "using std::swap;" share a
                // target and pass, because repeating a using-declaration at namespace scope is
                // allowed.
                for (const FileScopeName& y : bNames)
                    if (x.name == y.name && x.scope == y.scope && (x.internal || y.internal) &&
                        (x.target.empty() || x.target != y.target))
                        report(at(batch[j], y.line) + ": `" + y.name + "` meets " +
                               at(batch[i], x.line) + ", which " + what(x) + " in " +
                               shownScope(x.scope) +
                               " before it in its batch: rename the file-scope one");
                // From here on only functions that were private to the earlier file matter. If
                // this file defines a member of the same name, its calls cannot be told apart from
                // calls of the member, so none is checked.
                if (!x.internal || !x.function || b.members.count(x.name))
                    continue;
                // A call in this file that the earlier file's name may answer
                // (the first such call stands for the others).
                for (const Call& call : b.calls) {
                    // The earlier name is visible to the call only if its scope encloses the
                    // call's: a name in "a" can answer a call in "a::C" but not one in "b".
                    if (call.name != x.name || !prefixOf(x.scope, call.scope))
                        continue;
                    // A nearer declaration hides the earlier one. With x in the global scope, y in
                    // "app" and the call in "app::C", lookup stops at y. The same
                    // using-declaration in both files also counts, since the call then means the
                    // same function either way.
                    const bool shielded =
                        std::any_of(bNames.begin(), bNames.end(), [&](const FileScopeName& y) {
                            return y.name == x.name && prefixOf(y.scope, call.scope) &&
                                   ((!x.target.empty() && x.target == y.target) ||
                                    deeper(x.scope, y.scope));
                        });
                    if (!shielded) {
                        report(at(batch[j], call.line) + ": the call of `" + x.name +
                               "` may take " + at(batch[i], x.line) + ", which " + what(x) +
                               " in " + shownScope(x.scope) +
                               " before it in its batch: rename that one");
                        break;
                    }
                }
            }
        }
        // Must stay after the comparisons: added earlier, the file's own headers would count as
        // brought in by a file before it.
        before.insert(own.begin(), own.end());
    }
    return clashes;
}

// Lists the files a batch source includes, in the order of its lines, which findClashes takes as
// the order of compilation. Lines that do not begin exactly with #include and a quote are skipped.
// A batch file that cannot be opened gives an empty list.
std::vector<std::string> readBatch(const std::string& batchFile) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::ifstream in(batchFile);
    std::string line;
    const fs::path dir = fs::path(batchFile).parent_path();
    while (std::getline(in, line)) {
        const std::string prefix = "#include \"";
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        const size_t end = line.find('"', prefix.size());
        if (end == std::string::npos)
            continue;
        const fs::path path = line.substr(prefix.size(), end - prefix.size());
        // Relative paths are taken from the batch file's directory, not the working directory.
        // Normalizing matches the form Headers::resolve returns, so "./a.cpp" and "a.cpp" share
        // one cache entry.
        files.push_back((path.is_absolute() ? path : (dir / path)).lexically_normal().string());
    }
    return files;
}

}  // namespace unity
