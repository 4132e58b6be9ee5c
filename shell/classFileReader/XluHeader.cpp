// The analysis of an ".xlu" file's first two lines: the header words (earlier path, date, time,
// comments, test data) and the tab-separated column titles, whose count decides the import.

#include "shell/classFileReader.h"

#include "chart/engine/Chart.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "services/classlanguage.h"
#include "shell/classDataFileReader.h"
#include "shell/classFileReader/Import.h"

#include <climits>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int TextTimeInSeconds = 159;
constexpr int TextAnalysingHeader = 160;
constexpr int TextCurrentPath = 161;
constexpr int TextPreviousPath = 162;
constexpr int TextDate = 163;
constexpr int TextTime = 164;
constexpr int TextComment = 165;
constexpr int TextTestData = 166;
constexpr int TextColumnsFound = 167;
constexpr int TextFaultyFile = 168;
constexpr int TextCurrentData = 169;
constexpr int TextReadingData = 170;
constexpr int TextUnknownFormat = 171;

// The header words looked at, and the passes over the title fields.
constexpr std::size_t MostHeaderWords = 100;
// Title fields beyond 100 are neither counted nor titled, so the count stays at or below 100.
constexpr int MostTitlePasses = 100;
// A title line of this many fields is no title line.
constexpr int FaultyTitleFields = 99;
// What is shown of the line behind a faulty title line.
constexpr std::size_t ShownFaultyLine = 199;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The pieces of a text between separators; runs of separators count as one.
std::vector<std::string_view> Pieces(std::string_view text, char separator)
{
    // For example, "a  b " gives "a" and "b". An empty text gives no pieces, and no piece is ever
    // empty.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(separator, start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start)
            pieces.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return pieces;
}

// Reads a word's parts as scanf's "%d" and literal characters do.
class TWordScan {
public:
    // The scan position only moves forward and is never rewound after a failed match. For that
    // reason each pattern in AnalyseHeaderLine starts its own scanner.
    explicit TWordScan(std::string_view word)
        : s_(word)
    {
    }
    // Blanks, a sign and at least one digit, within an int.
    bool Int(int& value)
    {
        while (i_ < s_.size() && IsSpace(s_[i_]))
            ++i_;
        bool negative = false;
        if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-'))
            negative = s_[i_++] == '-';
        const std::size_t first = i_;
        long long v = 0;
        while (i_ < s_.size() && IsDigit(s_[i_])) {
            v = v * 10 + (s_[i_++] - '0');
            // The limit is INT_MAX + 1 so that "-2147483648" still fits. "2147483648" fails at the
            // later check.
            if (v > static_cast<long long>(INT_MAX) + 1)
                return false;
        }
        if (i_ == first)
            return false;
        v = negative ? -v : v;
        if (v > INT_MAX)
            return false;
        value = static_cast<int>(v);
        return true;
    }
    bool Literal(char c)
    {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    // Exactly n characters, whatever they are.
    bool Chars(std::size_t n, std::string_view& chars)
    {
        // i_ never passes the end, so this subtraction cannot wrap.
        if (s_.size() - i_ < n)
            return false;
        chars = s_.substr(i_, n);
        i_ += n;
        return true;
    }
    // "%s": blanks, then a run of other characters.
    bool Word(std::string_view& word)
    {
        while (i_ < s_.size() && IsSpace(s_[i_]))
            ++i_;
        const std::size_t first = i_;
        while (i_ < s_.size() && !IsSpace(s_[i_]))
            ++i_;
        word = s_.substr(first, i_ - first);
        return !word.empty();
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

bool IsNumberTriple(std::string_view word, char separator)
{
    TWordScan scan(word);
    int a, b, c;
    // "1.2.3" matches and "1.2" does not. Whatever follows the third number is not checked.
    return scan.Int(a) && scan.Literal(separator) && scan.Int(b) && scan.Literal(separator) && scan.Int(c);
}

} // namespace

bool TfrmFileReader::AnalyseXluFile(TDataFileBytes* file, const AnsiString& name, TDataFileView& view)
{
    TStrings* info = memFileInfo->Lines();
    info->Clear();
    // The count must start at 0 because AnalyseTitleLine counts on from it.
    ImportColumnCountRef() = 0;
    ImportAccepted = true;

    proProgress->SetStep(3);
    lstLeftAxis->Clear();
    lstRightAxis->Clear();
    view.ShowGraphPage();
    view.Memo()->Clear();
    view.Info()->Clear();

    TChart* chart = view.DataChart();
    TStrings* title = chart->Title()->Text();
    // Only the first title line is kept, and it is emptied. AnalyseHeaderLine appends the
    // test-data words to it.
    while (title->Count() > 1)
        title->Delete(title->Count() - 1);
    if (title->Count() == 0)
        title->Add(AnsiString());
    else
        title->SetStrings(0, AnsiString());
    chart->BottomAxis()->Title()->SetCaption(Text(TextTimeInSeconds));
    for (int i = 0; i < DataFileClearedSeries; ++i)
        view.ValueSeries(i)->Clear();
    // With no file, the window is only cleared and the import counts as accepted.
    if (!file)
        return ImportAccepted;

    info->Add(Text(TextAnalysingHeader));
    info->Add(AnsiString(std::string(35, '-')));
    info->Add(Text(TextCurrentPath) + name);

    std::string line;
    // The first line holds the header words and the second holds the tab-separated column titles.
    file->ReadLine(line);
    AnalyseHeaderLine(line, view);
    line.clear();
    file->ReadLine(line);
    AnalyseTitleLine(line, view);

    const int count = ImportColumnCountRef();
    info->Add(AnsiString(count) + Text(TextColumnsFound));
    // A faulty title line replaces the analysis with the first 199 characters of the next line.
    // Reading that line moves the file past it, so ReadData starts one line later.
    if (count >= FaultyTitleFields) {
        info->Clear();
        info->Add(Text(TextFaultyFile));
        info->Add(Text(TextCurrentData));
        std::string next;
        file->ReadLine(next);
        info->Add(AnsiString(next.substr(0, ShownFaultyLine)));
        ImportAccepted = false;
    } else {
        info->Add(Text(TextReadingData));
    }
    // A faulty count is never in DefaultAxes, so it also adds the unknown-format line.
    if (!IsImportColumnCount(count)) {
        info->Add(Text(TextUnknownFormat));
        ImportAccepted = false;
    }
    // SetDefaultAxes runs messages and may throw EDataFileViewGone, which the overload taking a
    // TDataFileBytes* catches.
    if (ImportAccepted)
        SetDefaultAxes(&view);
    return ImportAccepted;
}

void TfrmFileReader::AnalyseHeaderLine(const std::string& line, TDataFileView& view)
{
    TStrings* info = memFileInfo->Lines();
    TStrings* title = view.DataChart()->Title()->Text();
    bool dateSeen = false;
    const std::vector<std::string_view> words = Pieces(line, ' ');
    // Only the first 100 words are looked at.
    for (std::size_t w = 0; w < words.size() && w < MostHeaderWords; ++w) {
        const std::string_view word = words[w];
        // Both the analysis and the window's information view.
        auto both = [&](const AnsiString& text) {
            info->Add(text);
            view.Info()->Add(text);
        };

        {
            TWordScan scan(word);
            std::string_view colon, rest;
            // This matches a drive path such as "C:\data\run.xlu". The first character may be any
            // character, and only the part up to a blank is shown.
            if (scan.Chars(1, colon) && scan.Literal(':') && scan.Literal('\\') && scan.Word(rest)) {
                both(Text(TextPreviousPath) + AnsiString(word.substr(0, 1)) + ":\\" + AnsiString(rest));
                continue;
            }
        }
        // Pieces never gives an empty word, so word[0] exists.
        if (IsDigit(word[0])) {
            if (IsNumberTriple(word, '.')) {
                both(Text(TextDate) + AnsiString(word));
                dateSeen = true;
                continue;
            }
            TWordScan scan(word);
            int day, year;
            std::string_view month;
            // This matches a day, a three-character month and a year, shown with blanks between
            // them, for example "5/abc/99" becomes "5 abc 99".
            if (scan.Int(day) && scan.Literal('/') && scan.Chars(3, month) && scan.Literal('/')
                && scan.Int(year)) {
                both(Text(TextDate) + AnsiString(day) + " " + AnsiString(month) + " " + AnsiString(year));
                dateSeen = true;
                continue;
            }
            if (IsNumberTriple(word, '-')) {
                both(Text(TextDate) + AnsiString(word));
                dateSeen = true;
                continue;
            }
            TWordScan time(word);
            int hours, minutes;
            // An "h:m" word counts as a time, and it also makes later words comments.
            if (time.Int(hours) && time.Literal(':') && time.Int(minutes)) {
                both(Text(TextTime) + AnsiString(word));
                dateSeen = true;
                continue;
            }
        } else if (!IsLetter(word[0])) {
            // A word that starts with neither a digit nor a letter is skipped.
            continue;
        }
        // A word: behind the date a comment, before it a name of the test data.
        if (dateSeen) {
            std::string comment(word);
            // A digit word that matched no date or time loses its first line feed. A letter word
            // is cut at its first blank character, such as a tab or a carriage return.
            if (IsDigit(word[0])) {
                if (const std::size_t lineFeed = comment.find('\n'); lineFeed != std::string::npos)
                    comment.erase(lineFeed, 1);
            } else {
                std::size_t cut = 0;
                while (cut < comment.size() && !IsSpace(comment[cut]))
                    ++cut;
                comment.resize(cut);
            }
            info->Add(Text(TextComment) + AnsiString(comment));
            view.Memo()->Add(AnsiString(comment));
        } else {
            info->Add(Text(TextTestData) + AnsiString(word));
            // Test-data words are appended to the chart's title line, each behind a blank.
            title->SetStrings(0, title->Get(0) + " " + AnsiString(word));
        }
    }
}

void TfrmFileReader::AnalyseTitleLine(const std::string& line, TDataFileView& view)
{
    int& count = ImportColumnCountRef();
    int passes = 0;
    // For "Time\tT1\tT2" with the count at 0, "Time" only raises the count to 1. "T1" then titles
    // series 0, "T2" titles series 1, and the count ends at 3.
    for (std::string_view field : Pieces(line, '\t')) {
        if (passes++ == MostTitlePasses)
            break;
        std::size_t cut = 0;
        // Each title is cut at its first blank, which drops a trailing carriage return.
        while (cut < field.size() && !IsSpace(field[cut]))
            ++cut;
        const AnsiString name(field.substr(0, cut));
        // The first field is the time column; the others are value columns 0, 1, ...
        if (count > 0 && count - 1 < ImportValueColumns) {
            view.ValueSeries(count - 1)->SetTitle(name);
            ImportColumnTitles[count - 1] = name;
        }
        ++count;
    }
}
