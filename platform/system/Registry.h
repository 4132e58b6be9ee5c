#pragma once

// The per-user registry store: values under registry key paths ("SOFTWARE\Maker\Editor"), kept in
// an INI file, $XDG_CONFIG_HOME/kelvanor/registry.ini (default ~/.config/kelvanor/). Key paths and
// value names compare without regard to case, as the registry does. Every write goes to the file
// at once, so nothing is lost when the program ends.

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Exceptions.h"

KELVANOR_EXCEPTION(ERegistryException, Exception);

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
