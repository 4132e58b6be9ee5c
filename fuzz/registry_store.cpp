// The registry store's file: its text read into keys and values, which are written and read back
// the same; and values written through the store under arbitrary keys and names, which read back
// as written unless the store refuses them.
//
// Input: a mode byte; mode 0..127 takes the rest as the file's text, 128..255 as a key path, a
// value name and a text (each a length byte and its bytes) and a number.

#include "fuzz/support/FuzzTarget.h"
#include "platform/system/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// The store lives in a folder of its own for the whole run, removed at its end.
struct TStoreHome {
    TStoreHome()
    {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "kelvanor-fuzz-registry-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            FuzzFail("cannot make a folder for the registry store");
        setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
        Path = pattern;
    }
    ~TStoreHome()
    {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
    fs::path Path;
};

void UseStoreHome()
{
    static const TStoreHome home;
}

void CheckFileText(const std::string& text)
{
    const TRegistrySections sections = ParseRegistryStore(text);
    std::string written;
    try {
        written = FormatRegistryStore(sections);
    } catch (const ERegistryException& e) {
        FuzzFail("keys read from a store file cannot be written: " + e.Message.str());
    }
    if (ParseRegistryStore(written) != sections)
        FuzzFail("a store file written from what was read reads back differently");
}

void CheckWrites(TFuzzInput& in)
{
    UseStoreHome();
    fs::remove(TRegistry::StoreFileName().str());
    const AnsiString key(in.ShortText());
    const AnsiString name(in.ShortText());
    const AnsiString value(in.ShortText());
    const int number = in.Int32();
    {
        TRegistry reg;
        reg.OpenKey(key, true);
        try {
            reg.WriteString(name, value);
            reg.WriteInteger(name + "#", number);
        } catch (const ERegistryException&) {
            return; // refused
        }
    }
    TRegistry reg;
    if (!reg.OpenKey(key, false))
        FuzzFail("a key with values written under it does not exist");
    if (reg.ReadString(name) != value)
        FuzzFail("a text written to the store reads back differently");
    if (reg.ReadInteger(name + "#") != number)
        FuzzFail("a number written to the store reads back differently");
}

std::string FileText()
{
    std::ifstream in(TRegistry::StoreFileName().str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput in(data, size);
    if (in.Byte() < 128) {
        CheckFileText(in.Rest());
        return 0;
    }
    CheckWrites(in);
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    UseStoreHome();
    fs::remove(TRegistry::StoreFileName().str());
    {
        TRegistry reg;
        reg.OpenKey("\\Software\\Kelvanor\\Editor", true);
        reg.WriteString("Title", AnsiString::FromUtf8("Temperatur °C\r\nzwei Zeilen \\ ok"));
        reg.WriteInteger("Left", -120);
        reg.WriteBool("Visible", true);
        reg.OpenKey("\\", true);
        reg.WriteString("[Root]", "[x]");
        reg.OpenKey("\\Software\\Kelvanor\\Editor\\Axis", true);
        reg.WriteString("a=b", "");
    }
    std::vector<TFuzzSeed> seeds;
    seeds.push_back({"file", '\0' + FileText()});
    seeds.push_back({"write",
        '\x80' + ShortTextBytes("Software\\Maker") + ShortTextBytes("[Name") + ShortTextBytes("Value]")
            + std::string("\x07\0\0\x80", 4)});
    seeds.push_back({"write-root",
        '\xC0' + ShortTextBytes("\\") + ShortTextBytes("Width") + ShortTextBytes("\\n=\n")
            + std::string("\xFF\xFF\xFF\xFF", 4)});
    return seeds;
}
