#pragma once
// Log entries and the list that keeps them in memory and streams each one
// as a line to the open log file.

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QString>
#include <memory>
#include <mutex>
#include <vector>

// One entry as the log viewer sees it.
class ILogItem
{
public:
    virtual ~ILogItem() = default;

    virtual TColor GetBrushColor() const = 0;
    virtual TColor GetFontColor() const = 0;
    virtual int GetIndent() const = 0;
    virtual TLogLevel GetLevel() const = 0;
    virtual QString GetText() const = 0;
    virtual TDateTime GetTimestamp() const = 0;
    // The level's name as the log file shows it ("debug" .. "critical").
    virtual QString GetLevelText() const = 0;
};

// One entry. After construction only its two colours can change.
class TLogItem final : public ILogItem
{
public:
    // clNone for a colour means colour by level: the brush takes the level
    // colour, the font is white on errors and black otherwise.
    TLogItem(int AIndent, const QString& AText, TLogLevel ALevel, TColor ABrushColor, TColor AFontColor);

    TColor GetBrushColor() const override { return fBrushColor; }
    TColor GetFontColor() const override { return fFontColor; }
    int GetIndent() const override { return fIndent; }
    TLogLevel GetLevel() const override { return fLevel; }
    QString GetText() const override { return fText; }
    TDateTime GetTimestamp() const override { return fTimestamp; }
    QString GetLevelText() const override;

    void SetBrushColor(TColor AValue) { fBrushColor = AValue; }
    void SetFontColor(TColor AValue) { fFontColor = AValue; }

    // "hh:mm:ss.zzz<TAB>level<TAB>" then one TAB per indent level and the
    // text; no line end. A line break in the text is followed by a TAB, so
    // every line after the first begins with one.
    QString LogLine() const;

    // The viewer colours of a level when none is given.
    static TColor LevelBrushColor(TLogLevel ALevel);
    static TColor LevelFontColor(TLogLevel ALevel);

private:
    TColor fBrushColor;
    TColor fFontColor;
    TDateTime fTimestamp;
    TLogLevel fLevel;
    QString fText;
    int fIndent;
};

// All entries of the run; owns them. When a file is open, every entry added
// is written to it at once as one line ended by CR LF, in UTF-8, and flushed
// to disk. Every operation takes the list's own lock.
class TLogItemList
{
public:
    TLogItemList();
    ~TLogItemList();
    TLogItemList(const TLogItemList&) = delete;
    TLogItemList& operator=(const TLogItemList&) = delete;

    void Add(std::unique_ptr<TLogItem> AItem);
    void Clear();
    int Count() const;
    // The entry at AIndex, or null outside 0..Count-1. The entry lives until
    // Clear or the destruction of the list.
    TLogItem* Item(int AIndex) const;
    // Runs AVisit for every entry under the list's lock.
    void ForEach(const std::function<void(const TLogItem&)>& AVisit) const;

    // The open file's name, or empty when no file is open.
    QString FileName() const;
    // Opens the log file of this run (see the source for the rules); the
    // empty name closes an open file. A non-empty name while a file is open
    // raises EAssertionFailed "You can not change the name of an open logfile.".
    void SetFileName(const QString& AFileName);

private:
    // Opens, locks and truncates one name; -1 when that fails.
    static int TryOpenLocked(const QString& AFileName);
    void WriteLine(const TLogItem& AItem);
    void CloseFile();

    mutable std::mutex fCriticalSection;
    std::vector<std::unique_ptr<TLogItem>> fItems;
    int fFile = -1;
    QString fFileName;
};
