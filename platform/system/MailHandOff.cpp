/*
 * Starts a mail program with a subject and a file to attach, and makes a uniquely named temporary
 * folder. The program is a process-wide setting, xdg-email unless SetMailProgram names another.
 * Whether it can be found is looked up once and remembered until the setting changes.
 * SendMailWithAttachment waits for the program to end and returns its exit status.
 */
#include "platform/system/MailHandOff.h"

#include "platform/rtl/SysUtils.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {
const char* const SystemMailProgram = "xdg-email";

struct MailState {
    std::string program = SystemMailProgram;
    // Empty until MailProgramAvailable first looks; SetMailProgram empties it, so a changed
    // program is looked up anew.
    std::optional<bool> available;
};

MailState& State()
{
    static MailState state;
    return state;
}

// The program as it would be started: a name with a slash as it stands, else looked up in PATH.
bool FindProgram(const std::string& Program)
{
    const QString program = QString::fromStdString(Program);
    if (Program.find('/') != std::string::npos)
        return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}
} // namespace

bool MailProgramAvailable()
{
    MailState& s = State();
    if (!s.available)
        s.available = FindProgram(s.program);
    return *s.available;
}

void SetMailProgram(const AnsiString& Program)
{
    MailState& s = State();
    s.program = Program.IsEmpty() ? std::string(SystemMailProgram) : FileSystemName(Program);
    s.available.reset();
}

int SendMailWithAttachment(const AnsiString& Subject, const AnsiString& FileName)
{
    const std::string program = State().program;
    // The mail program takes its arguments in UTF-8, and the attachment under the file system's name.
    std::vector<std::string> args
        = {program, "--subject", Subject.ToUtf8(), "--attach", FileSystemName(FileName)};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for a name without a slash, as FindProgram does; a failed start
    // reports status 1.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return 1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return 1;
    // A program ended by a signal rather than by exiting also gives 1.
    if (!WIFEXITED(status))
        return 1;
    return WEXITSTATUS(status);
}

AnsiString CreatePrivateTempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string folder = (base && *base) ? base : "/tmp";
    // A lone "/" is kept, so TMPDIR "/" still yields a path.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    folder += "/kelvanor-XXXXXX";
    std::vector<char> name(folder.begin(), folder.end());
    name.push_back('\0');
    // mkdtemp fills in the X's in place and creates the folder for its owner only.
    if (!mkdtemp(name.data()))
        return AnsiString();
    return FromFileSystemName(name.data());
}
