// File names, files and folders of the rtl's utilities: names split at either delimiter, converted
// to the file system's bytes and back, and the calls that ask the file system.

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------------
// File names

namespace {

// Both "/" and "\" count as delimiters, so a name written with either splits the same way.
bool IsDelimiterChar(char c)
{
    return c == '/' || c == '\\';
}

// Gives -1 when there is no delimiter, so callers that add 1 get 0. ExtractFileName then returns
// the whole path and ExtractFilePath returns an empty text. For "a\b/c.txt" the result is 3.
int LastPathDelimiter(const std::string& s)
{
    const auto at = s.find_last_of("/\\");
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

} // namespace

AnsiString ExtractFileName(const AnsiString& path)
{
    return AnsiString(path.str().substr(static_cast<std::size_t>(LastPathDelimiter(path.str()) + 1)));
}

AnsiString ExtractFilePath(const AnsiString& path)
{
    return AnsiString(path.str().substr(0, static_cast<std::size_t>(LastPathDelimiter(path.str()) + 1)));
}

AnsiString ExtractFileDir(const AnsiString& path)
{
    const int at = LastPathDelimiter(path.str());
    if (at < 0)
        return AnsiString();
    if (at == 0)
        return AnsiString(path.str().substr(0, 1)); // the root keeps its delimiter
    return AnsiString(path.str().substr(0, static_cast<std::size_t>(at)));
}

// A dot before the last delimiter belongs to a folder: "dir.v2/name" has no extension. "a/.bashrc"
// gives ".bashrc", because the dot at 2 comes after the delimiter at 1.
AnsiString ExtractFileExt(const AnsiString& path)
{
    const std::string& s = path.str();
    const auto dot = s.find_last_of('.');
    if (dot == std::string::npos || static_cast<int>(dot) < LastPathDelimiter(s))
        return AnsiString();
    return AnsiString(s.substr(dot));
}

// Everything from the name's last dot on is replaced; a name without one gets ext appended
// ("a.b/c" with ".txt" gives "a.b/c.txt"). An empty ext removes the extension.
AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& ext)
{
    const std::string& s = path.str();
    const auto dot = s.find_last_of('.');
    if (dot == std::string::npos || static_cast<int>(dot) < LastPathDelimiter(s))
        return path + ext;
    return AnsiString(s.substr(0, dot)) + ext;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& path)
{
    // An empty folder stays empty (the current folder) instead of becoming the root.
    if (path.IsEmpty() || IsDelimiterChar(path.str().back()))
        return path;
    return path + PathDelim;
}

AnsiString ExcludeTrailingPathDelimiter(const AnsiString& path)
{
    std::string s = path.str();
    // The size check keeps a lone "/" or "\" as the root instead of making it empty.
    if (s.size() > 1 && IsDelimiterChar(s.back()))
        s.pop_back();
    return AnsiString(std::move(s));
}

std::string FileSystemName(const AnsiString& path)
{
    std::string name = path.ToUtf8();
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

AnsiString FromFileSystemName(std::string_view name)
{
    return AnsiString::FromUtf8Name(name);
}

bool FileExists(const AnsiString& path)
{
    struct stat st { };
    return !path.IsEmpty() && ::stat(FileSystemName(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Folders are rejected like missing files, so a stamp always describes a file.
bool GetFileStamp(const AnsiString& path, TFileStamp& stamp)
{
    struct stat st { };
    if (path.IsEmpty() || ::stat(FileSystemName(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    stamp.Device = static_cast<std::uint64_t>(st.st_dev);
    stamp.Inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.Size = static_cast<std::int64_t>(st.st_size);
    // Seconds and nanoseconds are joined into one count: 1 s and 5 ns give 1000000005.
    stamp.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool DirectoryExists(const AnsiString& path)
{
    struct stat st { };
    return !path.IsEmpty() && ::stat(FileSystemName(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const AnsiString& path)
{
    return ::unlink(FileSystemName(path).c_str()) == 0;
}

bool RenameFile(const AnsiString& oldName, const AnsiString& newName)
{
    // Never replaces an existing file: the caller decides about overwriting.
    if (FileExists(newName) || DirectoryExists(newName))
        return false;
    // Both names are converted on their own, so "\" in either one becomes "/".
    return ::rename(FileSystemName(oldName).c_str(), FileSystemName(newName).c_str()) == 0;
}

// The error code is ignored; the result is whether the folder exists afterwards. A folder that
// already existed therefore gives true.
bool ForceDirectories(const AnsiString& dir)
{
    if (dir.IsEmpty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(FileSystemName(dir)), ec);
    return DirectoryExists(dir);
}

AnsiString GetCurrentDir()
{
    std::error_code ec;
    const auto p = std::filesystem::current_path(ec);
    // A failure to read the current folder gives an empty text.
    return ec ? AnsiString() : FromFileSystemName(p.string());
}

bool SetCurrentDir(const AnsiString& dir)
{
    return ::chdir(FileSystemName(dir).c_str()) == 0;
}

AnsiString ExpandFileName(const AnsiString& path)
{
    if (path.IsEmpty())
        return path;
    std::filesystem::path p(FileSystemName(path));
    if (p.is_relative()) {
        std::error_code ec;
        p = std::filesystem::current_path(ec) / p;
    }
    // lexically_normal can leave a trailing "/": "/home/u/docs/.." becomes "/home/u/". That slash
    // is dropped unless the caller's own path ended with a delimiter, so "docs/" keeps it. A lone
    // "/" is never dropped.
    std::string s = p.lexically_normal().string();
    if (s.size() > 1 && s.back() == '/' && !IsDelimiterChar(path.str().back()))
        s.pop_back();
    return FromFileSystemName(s);
}
