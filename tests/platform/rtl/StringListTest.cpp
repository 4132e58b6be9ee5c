/*
 * Tests TStringList: edits that keep each string paired with its object, index checks and their
 * messages, name=value access, line splitting and CommaText quoting, sorted lists and duplicate
 * modes, and change events batched by BeginUpdate/EndUpdate. It also tests copying between lists,
 * file round trips in Windows-1252 with CRLF line ends, and deletion of owned objects. Each test
 * builds its own lists. The file test uses a mkstemp path that it removes itself.
 */
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

TEST(StringList, EditingKeepsStringsAndObjectsTogether)
{
    TStringList l;
    TObject a, b;
    l.Add("one");
    l.AddObject("two", &a);
    l.Insert(0, "zero");
    l.InsertObject(3, "three", &b);
    EXPECT_EQ(l.CommaText(), "zero,one,two,three");
    EXPECT_EQ(l.Objects(2), &a);
    // Exchange swaps strings and objects together, so "three" and its object &b move to index 0.
    l.Exchange(0, 3);
    EXPECT_EQ(l.CommaText(), "three,one,two,zero");
    EXPECT_EQ(l.Objects(0), &b);
    // Move takes the item out of index 0 and reinserts it at 2, so three,one,two,zero becomes
    // one,two,three,zero.
    l.Move(0, 2);
    EXPECT_EQ(l.CommaText(), "one,two,three,zero");
    EXPECT_EQ(l.Objects(2), &b);
    l.Delete(1);
    // After "two" is deleted the list is one,three,zero. IndexOf matches "THREE" regardless of
    // case.
    EXPECT_EQ(l.IndexOf("THREE"), 1);
    EXPECT_EQ(l.IndexOfObject(&b), 1);
    l.SetStrings(0, "uno");
    EXPECT_EQ(l[0], "uno");
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, IndexOutOfRangeRaises)
{
    TStringList l;
    l.Add("a");
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    // Every index here lies outside the one-item list, negative ones included. Each message
    // carries the offending index, which for Exchange is the second argument, 9.
    const Case cases[] = {
        {"get", [&] { l.Strings(1); }, "List index out of bounds (1)"},
        {"get negative", [&] { l.Strings(-1); }, "List index out of bounds (-1)"},
        {"put", [&] { l.SetStrings(5, "x"); }, "List index out of bounds (5)"},
        {"delete", [&] { l.Delete(1); }, "List index out of bounds (1)"},
        {"insert", [&] { l.Insert(2, "x"); }, "List index out of bounds (2)"},
        {"object", [&] { l.Objects(3); }, "List index out of bounds (3)"},
        {"exchange", [&] { l.Exchange(0, 9); }, "List index out of bounds (9)"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what;
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message, c.message) << c.what;
        }
    }
    // None of the failed calls changed the list.
    EXPECT_EQ(l.Count(), 1);
}

TEST(StringList, NamesAndValues)
{
    TStringList l;
    // "plain" has no '=', so its name is empty. "Empty=" has a name with an empty value.
    l.SetText("Port=COM1\r\nbaud=9600\r\nplain\r\nEmpty=\r\n");
    // Name lookup ignores case.
    EXPECT_EQ(l.Values("port"), "COM1");
    EXPECT_EQ(l.Values("BAUD"), "9600");
    EXPECT_EQ(l.Names(1), "baud");
    EXPECT_EQ(l.Names(2), "");
    EXPECT_EQ(l.IndexOfName("empty"), 3);
    EXPECT_EQ(l.ValueFromIndex(0), "COM1");
    // The existing line keeps its position and is rewritten with the spelling passed in, "Baud".
    l.SetValues("Baud", "19200");
    EXPECT_EQ(l.Strings(1), "Baud=19200");
    // An unknown name is appended at the end, here index 4.
    l.SetValues("New", "1");
    EXPECT_EQ(l.Strings(4), "New=1");
    // Setting an empty value removes the whole line.
    l.SetValues("Port", "");
    EXPECT_EQ(l.IndexOfName("Port"), -1);
}

TEST(StringList, TextSplitsAtEveryLineEnd)
{
    struct Case {
        std::string text;
        std::string comma;
    };
    // CR, LF and CRLF each end a line. A final terminator adds no empty line, but two terminators
    // in a row give an empty string, which CommaText writes as "".
    const Case cases[] = {
        {"", ""},
        {"a", "a"},
        {"a\r\nb\r\n", "a,b"},
        {"a\nb\rc\r\nd", "a,b,c,d"},
        {"\r\n\r\n", "\"\",\"\""},
        {"a\n\nb", "a,\"\",b"},
        {"a\r\rb", "a,\"\",b"},
    };
    for (const Case& c : cases) {
        TStringList l;
        l.SetText(c.text);
        EXPECT_EQ(l.CommaText().str(), c.comma) << c.text;
    }
    TStringList l;
    l.Add("x");
    l.Add("");
    // Text ends every line with CRLF, the last one included.
    EXPECT_EQ(l.Text(), "x\r\n\r\n");
}

TEST(StringList, CommaTextQuotesWhatNeedsIt)
{
    TStringList l;
    l.Add("plain");
    l.Add("with space");
    l.Add("a,b");
    l.Add("say \"hi\"");
    l.Add("");
    const AnsiString text = l.CommaText();
    // Items containing a space, a comma or a quote are quoted, and so is an empty item. Embedded
    // quotes are doubled.
    EXPECT_EQ(text, "plain,\"with space\",\"a,b\",\"say \"\"hi\"\"\",\"\"");
    TStringList back;
    back.SetCommaText(text);
    EXPECT_TRUE(back.Equals(&l));
    // Unquoted input: spaces around items are trimmed, the inner space splits "b c" into two
    // items, and the trailing comma adds an empty last item, giving a, b, c and "".
    back.SetCommaText("  a , b c,");
    EXPECT_EQ(back.Count(), 4);
    EXPECT_EQ(back[1], "b");
    EXPECT_EQ(back[2], "c");
    EXPECT_EQ(back[3], "");
}

TEST(StringList, SortedListStaysSortedAndFinds)
{
    TStringList l;
    l.Add("delta");
    l.Add("Alpha");
    l.Add("charlie");
    // Turning sorting on reorders the existing items without regard to case, so Alpha comes before
    // charlie.
    l.SetSorted(true);
    EXPECT_EQ(l.CommaText(), "Alpha,charlie,delta");
    // On a sorted list Add returns the index where the item was inserted.
    EXPECT_EQ(l.Add("Bravo"), 1);
    int index = -1;
    EXPECT_TRUE(l.Find("CHARLIE", index));
    EXPECT_EQ(index, 2);
    // A miss still sets index, here to 4, where "echo" would go after "delta".
    EXPECT_FALSE(l.Find("echo", index));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(l.IndexOf("bravo"), 1);
    // Positional edits are refused once the list is sorted.
    EXPECT_THROW(l.Insert(0, "x"), EStringListError);
    EXPECT_THROW(l.SetStrings(0, "x"), EStringListError);
}

TEST(StringList, DuplicatesOfASortedList)
{
    struct Case {
        TDuplicates mode;
        int count;
        bool raises;
    };
    // "B" duplicates "b" when case is ignored. dupIgnore drops it, dupAccept keeps it and dupError
    // throws, so the count is 2, 3 and 2.
    for (const Case& c : {Case {dupIgnore, 2, false}, Case {dupAccept, 3, false}, Case {dupError, 2, true}}) {
        TStringList l;
        l.SetSorted(true);
        l.SetDuplicates(c.mode);
        l.Add("b");
        l.Add("a");
        if (c.raises)
            EXPECT_THROW(l.Add("B"), EStringListError);
        else
            l.Add("B");
        EXPECT_EQ(l.Count(), c.count);
    }
    // Accepted duplicates keep their arrival order.
    TStringList l;
    l.SetSorted(true);
    l.SetDuplicates(dupAccept);
    TObject first, second;
    l.AddObject("x", &first);
    l.AddObject("X", &second);
    EXPECT_EQ(l.Objects(0), &first);
    EXPECT_EQ(l.Objects(1), &second);
    // Unsorted lists accept anything.
    TStringList u;
    // Duplicates are checked only on sorted lists.
    u.SetDuplicates(dupError);
    u.Add("a");
    u.Add("a");
    EXPECT_EQ(u.Count(), 2);
}

TEST(StringList, ChangeEventsFireOncePerBatch)
{
    TStringList l;
    int changing = 0, changed = 0;
    // OnChanging receives the list itself as sender.
    l.OnChanging = [&](TObject* sender) {
        EXPECT_EQ(sender, &l);
        ++changing;
    };
    l.OnChange = [&](TObject*) { ++changed; };
    l.Add("a");
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    // Nested BeginUpdate calls are counted, so only the outermost EndUpdate fires, with one
    // OnChanging/OnChange pair for all three edits.
    l.BeginUpdate();
    l.Add("b");
    l.Add("c");
    l.BeginUpdate();
    l.Delete(0);
    l.EndUpdate();
    EXPECT_EQ(changed, 1);
    l.EndUpdate();
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
    // SetText replaces the whole content with a single notification.
    l.SetText("x\ny\nz");
    EXPECT_EQ(changed, 3);
    l.EndUpdate(); // unbalanced EndUpdate is ignored
    EXPECT_EQ(changed, 3);
}

TEST(StringList, AssignAndAddStrings)
{
    TStringList a, b;
    TObject o;
    a.AddObject("1", &o);
    a.Add("2");
    b.Add("old");
    b.Assign(&a);
    EXPECT_EQ(b.CommaText(), "1,2");
    EXPECT_EQ(b.Objects(0), &o);
    // AddStrings appends rather than replacing, so 2 items plus 2 gives 4.
    b.AddStrings(&a);
    EXPECT_EQ(b.Count(), 4);
    // A collection is not a string list, so Assign from it throws EConvertError.
    TOwnedCollection notStrings(nullptr, nullptr);
    EXPECT_THROW(b.Assign(&notStrings), EConvertError);
}

TEST(StringList, FilesHoldWindows1252LinesEndingInCrLf)
{
    char name[] = "/tmp/kelvanor-strings-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    TStringList l;
    // The text is converted from UTF-8 to the code page, and the raw file bytes are checked below.
    l.Add(AnsiString::FromUtf8("25,0 °C"));
    l.Add("second");
    l.SaveToFile(name);
    {
        TMemoryStream raw;
        raw.LoadFromFile(name);
        const std::string bytes(static_cast<const char*>(raw.Memory()), static_cast<std::size_t>(raw.Size()));
        EXPECT_EQ(bytes,
            "25,0 \xB0"
            "C\r\nsecond\r\n");
    }
    TStringList back;
    back.LoadFromFile(name);
    EXPECT_TRUE(back.Equals(&l));
    std::remove(name);
    // With the file gone, loading raises EFOpenError.
    EXPECT_THROW(back.LoadFromFile(name), EFOpenError);
}

TEST(StringList, OwnsObjectsDeletesThem)
{
    int destroyed = 0;
    // Counts its own destruction through the shared counter.
    struct Counted : TObject {
        int* n;
        explicit Counted(int* c)
            : n(c)
        {
        }
        ~Counted() override { ++*n; }
    };
    {
        TStringList l;
        l.SetOwnsObjects(true);
        l.AddObject("a", new Counted(&destroyed));
        l.AddObject("b", new Counted(&destroyed));
        // Deleting an owned item destroys its object at once. The list's destructor destroys the
        // remaining one, bringing the count to 2.
        l.Delete(0);
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 2);
}
