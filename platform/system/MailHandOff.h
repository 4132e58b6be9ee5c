#pragma once

// Handing a file to the user's mail program as the attachment of a new message, and private
// folders for such files.

#include "platform/rtl/AnsiString.h"

// Whether the mail program can be started (looked for on the first call of a run).
bool MailProgramAvailable();
// Opens a new message with the subject and the file attached in the mail program and returns the
// program's exit status; 1 when it cannot be started. The program reads the file later: it must stay.
int SendMailWithAttachment(const AnsiString& Subject, const AnsiString& FileName);
// Tests: the program to start instead of the system's mail hand-off ("" = the system's again).
void SetMailProgram(const AnsiString& Program);

// A new folder that only this user can open, under $TMPDIR (else /tmp); empty when none can be made.
AnsiString CreatePrivateTempFolder();
