/*
 * Declares the exception hierarchy. Exception carries its text in Message, and what() hands out
 * Message's characters. The macro turns each name into a subclass that inherits its base's
 * constructors, so every exception takes its message the same way. Stream errors derive from
 * EStreamError and math errors from EMathError, so one handler can catch a whole group.
 */
#pragma once

#include "platform/rtl/AnsiString.h"

#include <exception>

// Base of every exception the system raises; Message is the text a message box shows.
class Exception : public std::exception {
public:
    explicit Exception(const AnsiString& message)
        : Message(message)
    {
    }
    const char* what() const noexcept override { return Message.c_str(); }

    AnsiString Message;
};

// using Base::Base makes Name(message) work without declaring a constructor.
#define KELVANOR_EXCEPTION(Name, Base)                                                                       \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
    }

KELVANOR_EXCEPTION(EConvertError, Exception);
KELVANOR_EXCEPTION(EAssertionFailed, Exception);
KELVANOR_EXCEPTION(EStreamError, Exception);
KELVANOR_EXCEPTION(EReadError, EStreamError);
KELVANOR_EXCEPTION(EWriteError, EStreamError);
KELVANOR_EXCEPTION(EFOpenError, EStreamError);
KELVANOR_EXCEPTION(EFCreateError, EStreamError);
KELVANOR_EXCEPTION(EListError, Exception);
KELVANOR_EXCEPTION(ERangeError, Exception);
KELVANOR_EXCEPTION(EStringListError, Exception);
KELVANOR_EXCEPTION(EClassNotFound, Exception);
KELVANOR_EXCEPTION(EComponentError, Exception);
KELVANOR_EXCEPTION(EInvalidOperation, Exception);
KELVANOR_EXCEPTION(EOutOfResources, Exception);
KELVANOR_EXCEPTION(EInvalidGraphic, Exception);
KELVANOR_EXCEPTION(EInvalidGraphicOperation, Exception);
KELVANOR_EXCEPTION(EInOutError, Exception);
KELVANOR_EXCEPTION(EMathError, Exception);
KELVANOR_EXCEPTION(EInvalidOp, EMathError);
KELVANOR_EXCEPTION(EZeroDivide, EMathError);
KELVANOR_EXCEPTION(EOverflow, EMathError);

// The silent exception: handlers that show exceptions in a message box pass this one over.
class EAbort : public Exception {
public:
    // Needs no text; the inherited constructors still accept a custom message.
    EAbort()
        : Exception("Operation aborted")
    {
    }
    using Exception::Exception;
};

// Raises EAbort.
[[noreturn]] void Abort();
