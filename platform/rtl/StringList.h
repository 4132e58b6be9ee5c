#pragma once

// TStrings (the abstract list of strings with attached objects that controls and files share)
// and TStringList (the stand-alone, optionally sorted implementation).

#include "platform/rtl/Components.h"

#include <vector>

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
    KELVANOR_CLASS(TStrings, TPersistent)
public:
    TStrings() = default;
    ~TStrings() override = default;

    // The primitives a concrete list provides.
    virtual int Count() const = 0;
    virtual AnsiString Get(int Index) const = 0;
    virtual void Put(int Index, const AnsiString& S);
    virtual TObject* GetObject(int Index) const;
    virtual void PutObject(int Index, TObject* AObject);
    virtual void Insert(int Index, const AnsiString& S) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;

    AnsiString Strings(int Index) const { return Get(Index); }
    void SetStrings(int Index, const AnsiString& S) { Put(Index, S); }
    AnsiString operator[](int Index) const { return Get(Index); }
    TObject* Objects(int Index) const { return GetObject(Index); }
    void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }

    virtual int Add(const AnsiString& S);
    virtual int AddObject(const AnsiString& S, TObject* AObject);
    void Append(const AnsiString& S) { Add(S); }
    void InsertObject(int Index, const AnsiString& S, TObject* AObject);
    virtual void AddStrings(TStrings* Strings);
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);
    // Case-insensitive; -1 when absent.
    virtual int IndexOf(const AnsiString& S) const;
    int IndexOfName(const AnsiString& Name) const;
    int IndexOfObject(TObject* AObject) const;
    bool Equals(const TStrings* Strings) const;

    // "name=value" lines.
    AnsiString Names(int Index) const;
    AnsiString Values(const AnsiString& Name) const;
    void SetValues(const AnsiString& Name, const AnsiString& Value); // "" removes the line
    AnsiString ValueFromIndex(int Index) const;

    // Lines joined by "\r\n" (each line ends with it); setting splits at "\r\n", "\n" or "\r".
    virtual AnsiString Text() const;
    virtual void SetText(const AnsiString& Value);
    // Comma-separated, items with blanks, commas or quotes in double quotes.
    AnsiString CommaText() const;
    void SetCommaText(const AnsiString& Value);

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    void Assign(TPersistent* Source) override;
    void DefineProperties(TFiler* Filer) override;

    // Windows-1252 bytes, each line ending in "\r\n".
    virtual void LoadFromFile(const AnsiString& FileName);
    virtual void SaveToFile(const AnsiString& FileName) const;
    virtual void LoadFromStream(TStream* Stream);
    virtual void SaveToStream(TStream* Stream) const;

protected:
    // Called when the update count goes from 0 to 1 (true) and back to 0 (false).
    virtual void SetUpdateState(bool Updating);
    [[noreturn]] void Error(const char* Format, int Index) const;

private:
    int updateCount_ = 0;
};

class TStringList : public TStrings {
    KELVANOR_CLASS(TStringList, TStrings)
public:
    TStringList() = default;
    ~TStringList() override;

    int Count() const override { return static_cast<int>(items_.size()); }
    AnsiString Get(int Index) const override;
    void Put(int Index, const AnsiString& S) override;
    TObject* GetObject(int Index) const override;
    void PutObject(int Index, TObject* AObject) override;
    void Insert(int Index, const AnsiString& S) override;
    void Delete(int Index) override;
    void Clear() override;
    int Add(const AnsiString& S) override;
    int AddObject(const AnsiString& S, TObject* AObject) override;
    void Exchange(int Index1, int Index2) override;
    int IndexOf(const AnsiString& S) const override;

    // Binary search of a sorted list: true when found; Index is the position or the insertion point.
    virtual bool Find(const AnsiString& S, int& Index) const;
    virtual void Sort();
    void CustomSort(int (*Compare)(TStringList* List, int Index1, int Index2));

    bool Sorted() const { return sorted_; }
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates Value) { duplicates_ = Value; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool Value);
    // The list deletes its objects when they are removed or when it dies.
    bool OwnsObjects() const { return ownsObjects_; }
    void SetOwnsObjects(bool Value) { ownsObjects_ = Value; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void Changed();
    virtual void Changing();
    void SetUpdateState(bool Updating) override;
    int CompareStrings(const AnsiString& a, const AnsiString& b) const;

private:
    struct Item {
        AnsiString s;
        TObject* obj = nullptr;
    };
    void InsertItem(int Index, const AnsiString& S, TObject* AObject);
    void CheckIndex(int Index) const;

    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    bool ownsObjects_ = false;
    TDuplicates duplicates_ = dupIgnore;
};
