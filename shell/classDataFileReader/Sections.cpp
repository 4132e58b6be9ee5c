// The text sections behind the rows: the event log, the memo and the information lines, and the
// chart title that the information lines give.

#include "shell/classDataFileReader.h"

#include "chart/engine/Chart.h"
#include "platform/rtl/StringList.h"
#include "services/classlanguage.h"

namespace {

constexpr int TextCurrentFileName = 308;
constexpr int TextDateOfStorage = 310;
constexpr int TextSerialNumber = 199;

constexpr unsigned char SectionEnd = 0xA7;
constexpr unsigned char EndOfFileByte = 0xFF;

bool StartsWith(const AnsiString& text, const char* prefix)
{
    return text.str().rfind(prefix, 0) == 0;
}

} // namespace

void TDataFileView::SetMemoLines(TStrings* memo, const std::vector<AnsiString>& lines)
{
    memo->BeginUpdate();
    try {
        memo->Clear();
        for (const AnsiString& line : lines)
            memo->Add(line);
    } catch (...) {
        memo->EndUpdate();
        throw;
    }
    memo->EndUpdate();
}

void TDataFileReader::ReadSection(
    TStrings* memo, std::string_view header, bool memoSection, std::vector<AnsiString>& lines)
{
    lines.clear();
    std::string line;
    for (;;) {
        const int c = file_.Get();
        if (c < 0 || c == SectionEnd || c == EndOfFileByte)
            break;
        if (c == '\r') {
            // The section's own header line is not part of it; the writer keeps an empty memo line
            // as "(null)".
            if (!line.empty() && line != header)
                lines.emplace_back(memoSection && line == "(null)" ? std::string() : line);
            line.clear();
            continue;
        }
        if (c == '\n' || c == ';')
            continue;
        line += static_cast<char>(c);
    }
    // What follows the last line end before the section's end is no whole line.
    view_.SetMemoLines(memo, lines);
}

void TDataFileReader::ReadProtocolSection()
{
    std::vector<AnsiString> lines;
    ReadSection(view_.EventLog(), "[PROTOCOL]", false, lines);
}

void TDataFileReader::ReadMemoSection()
{
    std::vector<AnsiString> lines;
    ReadSection(view_.Memo(), "[MEMO]", true, lines);
}

void TDataFileReader::ReadInfoSection()
{
    std::vector<AnsiString> lines;
    ReadSection(view_.Info(), "[INFO]", false, lines);
    try {
        const CLanguage* texts = CLanguage::Instance();
        TStrings* title = view_.DataChart()->Title()->Text();
        title->Clear();
        title->Add(texts->GetText(language_, TextCurrentFileName) + OpenedFileName);
        title->Add(texts->GetText(language_, TextDateOfStorage) + OpenedFileDate);
        // A serial-number line is followed by the number; a last line has none to show.
        for (std::size_t i = 1; i + 1 < lines.size(); ++i)
            if (StartsWith(lines[i], "Serien") || StartsWith(lines[i], "Serial"))
                title->Add(texts->GetText(language_, TextSerialNumber) + lines[i + 1]);
    } catch (const EDataFileViewGone&) {
        throw;
    } catch (...) {
        // The title is a courtesy; the memos hold the lines.
    }
}
