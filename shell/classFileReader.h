#pragma once

// The import dialog for ".xlu" recordings of other software: the analysis of a file's header line
// and column titles, the choice of axis per value column, and the import of the rows into the value
// series of a view window. The code is spread over shell/classFileReader/ by concept: the dialog, the
// header analysis, the rows.

#include "platform/forms/Forms.h"

class CLanguage;
class TShape;
class TMemo;
class TStaticText;
class TButton;
class TProgressBar;
class TListBox;
class TDataFileBytes;
class TDataFileView;
class TmdiSubWindow;

constexpr int ImportValueColumns = 24;

// Per value column of an imported recording: true for the left (temperature) axis. The choice
// survives from one import to the next for the columns a later file's count does not set.
extern bool ImportAxisFlags[ImportValueColumns];
extern AnsiString ImportColumnTitles[ImportValueColumns];
extern bool ImportAccepted;

// The column counts (time column included) of the recordings the import knows.
bool IsImportColumnCount(int count);

// The import dialog for ".xlu" recordings.
class TfrmFileReader : public TForm {
    KELVANOR_CLASS(TfrmFileReader, TForm)
public:
    explicit TfrmFileReader(TComponent* Owner);

    TShape* Shape1 = nullptr;
    TMemo* memFileInfo = nullptr;
    TStaticText* txtAnalysis = nullptr;
    TButton* cmdFileReaderOK = nullptr;
    TStaticText* txtProgress = nullptr;
    TProgressBar* proProgress = nullptr;
    TStaticText* txtLeftAxis = nullptr;
    TStaticText* txtRightAxis = nullptr;
    TListBox* lstLeftAxis = nullptr;
    TListBox* lstRightAxis = nullptr;
    TButton* cmdRight = nullptr;
    TButton* cmdLeft = nullptr;

    CLanguage* Language = nullptr;

    void ApplyLanguage(int language);

    // Reads the header line and the column titles of an opened file into this dialog's analysis and
    // into the active channel window, and leaves the file behind them (behind one more line when the
    // title line has far too many fields). True when the rows are to be imported. Without a file only
    // the window is prepared. The channel argument is not used: the window is the active one.
    bool AnalyseXluFile(TDataFileBytes* file, const AnsiString& name, int channel);
    // The same for the given view.
    bool AnalyseXluFile(TDataFileBytes* file, const AnsiString& name, TDataFileView& view);
    // Imports the rows behind the titles into the value series, then fits and shows the window.
    void ReadData(TDataFileBytes& file);
    void ReadData(TDataFileBytes& file, TDataFileView& view);
    // Prepares the chart and the line controls for the analysed column count.
    void PrepareChart(int channel);
    void PrepareChart(TDataFileView& view);
    // The axis choice of each value column for the analysed count, and the lists that show it.
    void SetDefaultAxes();
    void RefreshAxisLists();

    // The channel of the main window's active child window, from its component name: 1 for
    // "mdiSubWindow", n + 1 for "mdiSubWindow_<n>"; -1 without an active child.
    static int ActiveWindowChannel();
    // The window the import works on: that of ActiveWindowChannel when it is the active child, else
    // the active child itself (names and channels need not go in step); null without one.
    static TmdiSubWindow* ActiveWindow();

    void FormCreate(TObject* Sender);
    void cmdFileReaderOKClick(TObject* Sender);
    void cmdRightClick(TObject* Sender);
    void cmdLeftClick(TObject* Sender);

private:
    // Lists the columns by their flags and binds their series (of the view, when given) to the axes.
    void SetDefaultAxes(TDataFileView* view);
    void RefreshAxisLists(TDataFileView* view);
    // Moves the column whose title is chosen in `from` to the other axis.
    void MoveColumn(TListBox* from, bool toLeft);
    void AnalyseHeaderLine(const std::string& line, TDataFileView& view);
    void AnalyseTitleLine(const std::string& line, TDataFileView& view);
    AnsiString Text(int id) const;
};

extern TfrmFileReader* frmFileReader;
