// Whole components to and from streams in either notation, and the form declarations compiled
// into the program.

#include "platform/rtl/Resources.h"
#include "platform/rtl/Streaming/BinaryNotation.h"

using namespace streaming_detail;

// Stream entry points. Files are streamed through memory: the reader and writer move many small
// pieces.

void TStream::WriteComponent(TComponent* Instance)
{
    // Memory and string streams get the writer directly. Any other stream receives the complete
    // image in a single WriteBuffer call after it has been built in memory.
    if (dynamic_cast<TMemoryStream*>(this) || dynamic_cast<TStringStream*>(this)) {
        TWriter writer(this);
        writer.WriteDescendent(Instance);
        return;
    }
    TMemoryStream buffer;
    TWriter writer(&buffer);
    writer.WriteDescendent(Instance);
    WriteBuffer(buffer.Memory(), buffer.Size());
}

TComponent* TStream::ReadComponent(TComponent* Instance)
{
    // Any other stream has everything from the current position to its end copied into memory
    // first.
    if (dynamic_cast<TCustomMemoryStream*>(this) || dynamic_cast<TStringStream*>(this)) {
        TReader reader(this);
        return reader.ReadRootComponent(Instance);
    }
    const std::int64_t start = Position();
    TMemoryStream buffer;
    buffer.CopyFrom(this, Size() - start);
    buffer.SetPosition(0);
    TReader reader(&buffer);
    TComponent* result = reader.ReadRootComponent(Instance);
    // Only the bytes the reader consumed are skipped in the source. For example, if reading starts
    // at 100 and uses 250 bytes, the source is left at 350.
    SetPosition(start + buffer.Position());
    return result;
}

// The component is written in binary first and then converted, so the text always passes the
// binary-to-text name checks.
AnsiString ComponentToText(TComponent* Instance)
{
    TMemoryStream binary;
    binary.WriteComponent(Instance);
    binary.SetPosition(0);
    TStringStream text;
    ObjectBinaryToText(&binary, &text);
    return text.DataString();
}

TComponent* TextToComponent(const AnsiString& Text, TComponent* Instance)
{
    // The text is converted to binary in memory first, so a syntax error raises before any
    // component is created or changed.
    TStringStream text(Text);
    TMemoryStream binary;
    ObjectTextToBinary(&text, &binary);
    binary.SetPosition(0);
    return binary.ReadComponent(Instance);
}

TComponent* ReadComponentAny(TStream* Stream, TComponent* Instance)
{
    const std::int64_t start = Stream->Position();
    // Up to four bytes are read to look for the signature, and then the position is restored. A
    // stream shorter than the signature, or one whose first bytes differ, is treated as text.
    char head[sizeof BinarySignature] = {};
    const std::int64_t n = Stream->Read(head, sizeof head);
    Stream->SetPosition(start);
    if (n == static_cast<std::int64_t>(sizeof head) && std::memcmp(head, BinarySignature, sizeof head) == 0)
        return Stream->ReadComponent(Instance);
    TMemoryStream binary;
    ObjectTextToBinary(Stream, &binary);
    binary.SetPosition(0);
    return binary.ReadComponent(Instance);
}

bool InitComponentRes(const AnsiString& ResName, TComponent* Instance)
{
    // The presence check comes first, so a missing form gives false rather than an exception.
    // Errors inside an existing form still raise.
    const AnsiString path = "forms/" + ResName + ".form";
    if (!FindEmbeddedResource(path.c_str()))
        return false;
    TResourceStream stream(path);
    ReadComponentAny(&stream, Instance);
    return true;
}

void ReadComponentRes(const AnsiString& ResName, TComponent* Instance)
{
    // The error message repeats the full resource path built by InitComponentRes.
    if (!InitComponentRes(ResName, Instance))
        throw EResNotFound("Resource forms/" + ResName + ".form not found");
}
