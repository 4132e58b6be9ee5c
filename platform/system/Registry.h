#pragma once

// The per-user registry store: values under registry key paths ("SOFTWARE\Maker\Editor"), kept in
// an INI file, $XDG_CONFIG_HOME/kelvanor/registry.ini (default ~/.config/kelvanor/). Key paths and
// value names compare without regard to case, as the registry does. Every write goes to the file
// at once, so nothing is lost when the program ends.

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Exceptions.h"

#include <map>
#include <string>
#include <string_view>

KELVANOR_EXCEPTION(ERegistryException, Exception);

// The store file's contents: key path (lower case, "software\\maker") -> value name (lower case)
// -> value with its type tag ("s:text", "i:12"). The root key's path is empty.
using TRegistrySections = std::map<std::string, std::map<std::string, std::string>>;
// Reads the file's text; lines it cannot take are skipped, keys without values are left out.
TRegistrySections ParseRegistryStore(std::string_view text);
// The file's text, from which ParseRegistryStore gives the same sections back. Raises
// ERegistryException for a key path with a line break, which no line of the file can hold.
std::string FormatRegistryStore(const TRegistrySections& sections);

class TRegistry {
public:
    TRegistry();
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Opens a key: a path starting with "\" is absolute, others are relative to the current key.
    // Without create, a key that has no values yet does not exist and false is returned.
    bool OpenKey(const AnsiString& key, bool canCreate);
    void CloseKey();
    const AnsiString& CurrentPath() const { return current_; }
    bool KeyExists(const AnsiString& key) const;
    bool DeleteKey(const AnsiString& key);

    bool ValueExists(const AnsiString& name) const;
    bool DeleteValue(const AnsiString& name);

    // Reading a value of another type raises ERegistryException "Invalid data type for '<name>'";
    // a missing string reads as "", a missing number or flag raises.
    AnsiString ReadString(const AnsiString& name) const;
    void WriteString(const AnsiString& name, const AnsiString& value);
    int ReadInteger(const AnsiString& name) const;
    void WriteInteger(const AnsiString& name, int value);
    bool ReadBool(const AnsiString& name) const;
    void WriteBool(const AnsiString& name, bool value);

    // The file the values live in.
    static AnsiString StoreFileName();

private:
    AnsiString Resolve(const AnsiString& key) const;
    void RequireOpen() const;

    AnsiString current_;
    bool open_ = false;
};
