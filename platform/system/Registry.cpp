/*
 * Keeps registry values in one text file: each TRegistry call reloads the whole file through Load
 * into a map of key path to value name to tagged value, reads or changes that map, and on a change
 * writes all of it back through Save. TRegistry itself holds only the current key path and whether
 * a key is open, so separate instances see each other's writes at their next call. Key paths go
 * through NormalKey and names through NameKey before any lookup, which makes case and doubled or
 * outer backslashes irrelevant.
 */
#include "platform/system/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Values are stored with a type tag: "s:" text, "i:" number (flags are numbers, as the registry
// keeps them). Lines are Windows-1252 bytes.
struct Store {
    // The keys as ParseRegistryStore returned them; Save writes this map back whole.
    TRegistrySections sections;
};

std::string Lower(const std::string& s)
{
    return AnsiString(s).LowerCase().str();
}

// Line breaks and backslashes of names and values are escaped; so is a "[" that starts a name,
// which would make its line read as a key.
std::string Escape(const std::string& s, bool name)
{
    // Example: a value holding a backslash and then a line break is written as four characters,
    // two backslashes, a backslash and n, which Unescape turns back into the two.
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '[' && name && out.empty())
            out += "\\[";
        else
            out += c;
    }
    return out;
}

std::string Unescape(const std::string& s)
{
    // A backslash keeps the next character as it is, except n and r, which become line breaks; a
    // backslash that ends the text is kept.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

TRegistrySections ParseRegistryStore(std::string_view text)
{
    TRegistrySections sections;
    // Lines before the first key belong to none; the root key is "[]".
    std::map<std::string, std::string>* section = nullptr;
    std::size_t start = 0;
    // Lines end at '\n'; a '\r' before it is dropped, so files with CRLF line ends read the same.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A bracketed line starts a key, "[]" being the root; the path is lowered but not
        // unescaped, and a key seen twice gathers its values into one map.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = &sections[Lower(line.substr(1, line.size() - 2))];
            continue;
        }
        std::size_t eq = line.find('=');
        // Lines without '=' and values before any key are skipped; the name ends at the first '=',
        // which written names never hold, and a later duplicate name overwrites the earlier.
        if (eq == std::string::npos || !section)
            continue;
        (*section)[Lower(Unescape(line.substr(0, eq)))] = Unescape(line.substr(eq + 1));
    }
    // Keys left without values are dropped, so a key counts for KeyExists only once it holds a
    // value.
    std::erase_if(sections, [](const auto& entry) { return entry.second.empty(); });
    return sections;
}

std::string FormatRegistryStore(const TRegistrySections& sections)
{
    std::string out;
    for (const auto& [section, values] : sections) {
        // An empty key writes nothing, matching what the parser drops.
        if (values.empty())
            continue;
        if (section.find('\n') != std::string::npos)
            throw ERegistryException(
                "Registry key cannot be stored: '" + AnsiString(section).SubString(1, 60) + "'");
        out += '[' + section + "]\n";
        for (const auto& [name, value] : values) {
            // '=' would end the name early.
            std::string safe = Escape(name, true);
            // NameKey maps '=' the same way, so stored names and lookups agree.
            for (char& c : safe)
                if (c == '=')
                    c = '\x01';
            out += safe + '=' + Escape(value, false) + '\n';
        }
        // The blank line between keys is skipped by the parser as a line without '='.
        out += '\n';
    }
    return out;
}

namespace {

Store Load()
{
    Store store;
    // A missing or unreadable file gives empty text and so no keys.
    std::ifstream in(TRegistry::StoreFileName().str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    store.sections = ParseRegistryStore(text.str());
    return store;
}

void MakeDirs(const std::string& path)
{
    // Creates each prefix ending before a '/', then the whole path, all with mode 0700; folders
    // that exist already make mkdir fail and are passed over. Example: "/a/b" runs mkdir on "/a",
    // then "/a/b"; starting at 1 skips the empty prefix.
    for (std::size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/')
            ::mkdir(path.substr(0, i).c_str(), 0700);
}

void Save(const Store& store)
{
    std::string file = TRegistry::StoreFileName().str();
    // Formatting comes first, so a key path that cannot be stored raises before any file is
    // touched.
    const std::string text = FormatRegistryStore(store.sections);
    // StoreFileName ends in "/kelvanor/registry.ini", so rfind finds the folder.
    MakeDirs(file.substr(0, file.rfind('/')));
    // Written beside the store and renamed over it, so a failed write never damages the old file.
    std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            throw ERegistryException(AnsiString("Failed to set data for registry file ") + file);
        out << text;
        if (!out.flush())
            throw ERegistryException(AnsiString("Failed to set data for registry file ") + file);
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0)
        throw ERegistryException(AnsiString("Failed to set data for registry file ") + file);
}

std::string NormalKey(const AnsiString& path)
{
    std::string s = path.str();
    std::string out;
    // Example: "\Software\\Maker\" becomes "software\maker": leading and repeated backslashes are
    // skipped, trailing ones removed.
    for (char c : s) {
        if (c == '\\' && (out.empty() || out.back() == '\\'))
            continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\\')
        out.pop_back();
    return Lower(out);
}

std::string NameKey(const AnsiString& name)
{
    // Lowered, with '=' mapped as FormatRegistryStore maps it, so names compare without case and
    // match their stored form.
    std::string n = Lower(name.str());
    for (char& c : n)
        if (c == '=')
            c = '\x01';
    return n;
}

const std::string* Find(const Store& store, const AnsiString& key, const AnsiString& name)
{
    // Null when the key or the name is absent.
    auto s = store.sections.find(NormalKey(key));
    if (s == store.sections.end())
        return nullptr;
    auto v = s->second.find(NameKey(name));
    return v == s->second.end() ? nullptr : &v->second;
}

[[noreturn]] void BadType(const AnsiString& name)
{
    throw ERegistryException(AnsiString("Invalid data type for '") + name + "'");
}

} // namespace

AnsiString TRegistry::StoreFileName()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // An empty XDG_CONFIG_HOME counts as unset; without HOME the folder lies under the working
    // directory.
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : ".") + "/.config";
    }
    return AnsiString(base + "/kelvanor/registry.ini");
}

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

AnsiString TRegistry::Resolve(const AnsiString& key) const
{
    // A key starting with a backslash ignores the current key; others are appended to it. Example:
    // current "software\maker" and key "Editor" give "software\maker\editor".
    if (!key.IsEmpty() && key[1] == '\\')
        return AnsiString(NormalKey(key));
    if (current_.IsEmpty())
        return AnsiString(NormalKey(key));
    return AnsiString(NormalKey(current_ + "\\" + key));
}

bool TRegistry::OpenKey(const AnsiString& key, bool canCreate)
{
    AnsiString path = Resolve(key);
    // The leading backslash makes KeyExists take the resolved path as absolute instead of joining
    // it to the current key again. Opening writes nothing, so a created key reaches the file only
    // with its first value.
    if (!canCreate && !KeyExists(AnsiString("\\") + path))
        return false;
    current_ = path;
    open_ = true;
    return true;
}

void TRegistry::CloseKey()
{
    // Afterwards value calls raise "No registry key is open" and ValueExists returns false.
    current_ = AnsiString();
    open_ = false;
}

bool TRegistry::KeyExists(const AnsiString& key) const
{
    // Each call reloads the file, so the answer includes writes by other instances.
    Store store = Load();
    std::string path = Resolve(key).str();
    for (const auto& [section, values] : store.sections) {
        if (values.empty())
            continue;
        // A key exists when it or one of its sub-keys holds values.
        if (section == path
            || (section.size() > path.size() && section.compare(0, path.size(), path) == 0
                && section[path.size()] == '\\'))
            return true;
    }
    return false;
}

bool TRegistry::DeleteKey(const AnsiString& key)
{
    Store store = Load();
    // A relative path resolves against the current key, which stays open even when it is the one
    // deleted.
    std::string path = Resolve(key).str();
    bool found = false;
    for (auto it = store.sections.begin(); it != store.sections.end();) {
        const std::string& s = it->first;
        // Removes the key and every sub-key below it.
        if (s == path
            || (s.size() > path.size() && s.compare(0, path.size(), path) == 0 && s[path.size()] == '\\')) {
            it = store.sections.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    // The file is rewritten only when something was removed.
    if (found)
        Save(store);
    return found;
}

void TRegistry::RequireOpen() const
{
    if (!open_)
        throw ERegistryException("No registry key is open");
}

bool TRegistry::ValueExists(const AnsiString& name) const
{
    // Unlike the other value calls, this returns false instead of raising when no key is open.
    if (!open_)
        return false;
    return Find(Load(), current_, name) != nullptr;
}

bool TRegistry::DeleteValue(const AnsiString& name)
{
    RequireOpen();
    Store store = Load();
    auto s = store.sections.find(NormalKey(current_));
    // False when the key or name is absent; nothing is written then.
    if (s == store.sections.end() || s->second.erase(NameKey(name)) == 0)
        return false;
    Save(store);
    return true;
}

AnsiString TRegistry::ReadString(const AnsiString& name) const
{
    RequireOpen();
    const Store store = Load();
    const std::string* v = Find(store, current_, name);
    if (!v)
        return AnsiString();
    // A value tagged "i:" raises here instead of reading as text.
    if (v->compare(0, 2, "s:") != 0)
        BadType(name);
    return AnsiString(v->substr(2));
}

int TRegistry::ReadInteger(const AnsiString& name) const
{
    RequireOpen();
    const Store store = Load();
    const std::string* v = Find(store, current_, name);
    // A missing number raises just as a value of another type does.
    if (!v || v->compare(0, 2, "i:") != 0)
        BadType(name);
    try {
        // stol reads leading digits and stops at the first other character; text without digits,
        // or beyond the range of long, raises and becomes BadType, which never returns.
        return static_cast<int>(std::stol(v->substr(2)));
    } catch (const std::exception&) {
        BadType(name);
    }
}

bool TRegistry::ReadBool(const AnsiString& name) const
{
    // Any nonzero number reads as true, so numbers written by WriteInteger read as flags too.
    return ReadInteger(name) != 0;
}

namespace {
void Write(const AnsiString& key, const AnsiString& name, const std::string& tagged)
{
    Store store = Load();
    // operator[] creates the key and the name when absent, so a write is what makes a key exist in
    // the file.
    store.sections[NormalKey(key)][NameKey(name)] = tagged;
    Save(store);
}
} // namespace

void TRegistry::WriteString(const AnsiString& name, const AnsiString& value)
{
    RequireOpen();
    Write(current_, name, "s:" + value.str());
}

void TRegistry::WriteInteger(const AnsiString& name, int value)
{
    RequireOpen();
    Write(current_, name, "i:" + std::to_string(value));
}

void TRegistry::WriteBool(const AnsiString& name, bool value)
{
    // Stored as "i:1" or "i:0", the same form as numbers.
    WriteInteger(name, value ? 1 : 0);
}
