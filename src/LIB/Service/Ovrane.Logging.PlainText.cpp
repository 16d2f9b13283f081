#include "LIB/Service/Ovrane.Logging.PlainText.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "LIB/Service/Ovrane.Utils.SaveFile.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <climits>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString CUnitName = QStringLiteral("Ovrane.Logging.PlainText");
const QString CClassName = QStringLiteral("TPlainTextLog");
constexpr TColor CUnitBrush = 0x0000A5FF;    // orange
constexpr TColor CQueryBrush = 0x00F3CBD9;   // light violet
constexpr TColor CCommandBrush = 0x00D5EAFF; // light orange
constexpr TColor CErrorBrush = 0x00DFD5FF;   // light red
constexpr TColor CWarningBrush = 0x00D5FCFF; // light yellow
constexpr TColor CSuccessBrush = 0x00CEF6DA; // light green
constexpr TColor CTraceBrush = 0x00FFF8F0;
constexpr TColor CTraceFont = 0x00808080;
// AddEntry's answer when no dialog was shown.
constexpr int CNoDialog = -1;

const QString CBackslashN = QStringLiteral("\\n");
const QString CCrLf = QStringLiteral("\r\n");

// A user name becomes part of a file name: path separators and NUL never do.
QString FileNameSafe(QString AName)
{
    for (QChar& c : AName)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0))
            c = QLatin1Char('_');
    return AName;
}

// Integer value as profile files read it: decimal, or hexadecimal with "$"
// or "0x"; ADefault for anything else.
int ParseIniInteger(const QString& AText, int ADefault)
{
    QString text = AText.trimmed();
    bool ok = false;
    int value = 0;
    if (text.startsWith(QLatin1Char('$')))
        value = int(text.mid(1).toUInt(&ok, 16));
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = int(text.mid(2).toUInt(&ok, 16));
    else
        value = text.toInt(&ok, 10);
    return ok ? value : ADefault;
}

// The few profile-file operations logging.ini needs. Section and key names
// are compared without regard to case; other lines are kept as they are.
// Writing replaces the file through a temporary file beside it.
class TLoggingIni
{
public:
    explicit TLoggingIni(QString AFileName) : FFileName(std::move(AFileName))
    {
        QFile file(FFileName);
        if (!file.exists())
            return;
        if (!file.open(QIODevice::ReadOnly))
            throw EInOutError(
                Format(QStringLiteral("Unable to read %s: %s"), {FFileName, file.errorString()}));
        QByteArray data = file.readAll();
        if (data.startsWith("\xEF\xBB\xBF"))
            data.remove(0, 3);
        const QString text = QString::fromUtf8(data);
        if (text.contains(CCrLf))
            FLineEnd = CCrLf;
        FLines = text.split(QLatin1Char('\n'));
        for (QString& line : FLines)
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        if (!FLines.isEmpty() && FLines.last().isEmpty())
            FLines.removeLast();
    }

    int ReadInteger(const QString& ASection, const QString& AIdent, int ADefault) const
    {
        const qsizetype index = FindKey(ASection, AIdent);
        if (index < 0)
            return ADefault;
        const QString& line = FLines[index];
        return ParseIniInteger(line.mid(line.indexOf(QLatin1Char('=')) + 1), ADefault);
    }

    void WriteInteger(const QString& ASection, const QString& AIdent, int AValue)
    {
        const QString entry = AIdent + QLatin1Char('=') + QString::number(AValue);
        const qsizetype key = FindKey(ASection, AIdent);
        if (key >= 0) {
            FLines[key] = entry;
        } else {
            const qsizetype section = FindSection(ASection);
            if (section < 0) {
                FLines << QLatin1Char('[') + ASection + QLatin1Char(']') << entry;
            } else {
                qsizetype insertAt = section + 1;
                for (qsizetype i = section + 1; i < FLines.size() && !IsSectionLine(FLines[i]); ++i)
                    if (!FLines[i].trimmed().isEmpty())
                        insertAt = i + 1;
                FLines.insert(insertAt, entry);
            }
        }
        Save();
    }

private:
    static bool IsSectionLine(const QString& ALine)
    {
        const QString t = ALine.trimmed();
        return t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'));
    }
    static QString SectionName(const QString& ALine)
    {
        const QString t = ALine.trimmed();
        return t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    }

    qsizetype FindSection(const QString& ASection) const
    {
        for (qsizetype i = 0; i < FLines.size(); ++i)
            if (IsSectionLine(FLines[i]) &&
                SectionName(FLines[i]).compare(ASection, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    qsizetype FindKey(const QString& ASection, const QString& AIdent) const
    {
        const qsizetype section = FindSection(ASection);
        if (section < 0)
            return -1;
        for (qsizetype i = section + 1; i < FLines.size() && !IsSectionLine(FLines[i]); ++i) {
            const qsizetype eq = FLines[i].indexOf(QLatin1Char('='));
            if (eq > 0 && FLines[i].left(eq).trimmed().compare(AIdent, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    void Save()
    {
        QByteArray data;
        for (const QString& line : FLines)
            data += (line + FLineEnd).toUtf8();
        QString error;
        if (!SaveFileWhole(FFileName, data, error, TSaveFileAccess::sfShared))
            throw EInOutError(Format(QStringLiteral("Unable to write to %s: %s"), {FFileName, error}));
    }

    QString FFileName;
    QStringList FLines;
    QString FLineEnd = QStringLiteral("\n");
};

// Replaces AFileName with AData whole or not at all, readable by the owner
// only.
void ReplaceFile(const QString& AFileName, const QByteArray& AData)
{
    QString error;
    if (!SaveFileWhole(AFileName, AData, error, TSaveFileAccess::sfOwnerOnly))
        throw EInOutError(Format(QStringLiteral("Cannot create file \"%s\". %s"), {AFileName, error}));
}

} // namespace

// ---------------------------------------------------------------------------
// Platform names

QString GetWindowsUserName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    QByteArray buffer(size, '\0');
    struct passwd pwd;
    struct passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &pwd, buffer.data(), size_t(buffer.size()), &result) == 0 && result &&
        result->pw_name)
        return QString::fromLocal8Bit(result->pw_name);
    return qEnvironmentVariable("USER");
}

QString GetWindowsComputerName()
{
    return QSysInfo::machineHostName();
}

QString GetTempFolder()
{
    QString folder = QDir::tempPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString GetWindowsUserDomain()
{
    const QString domain = qEnvironmentVariable("USERDOMAIN");
    return domain.isEmpty() ? GetWindowsComputerName() : domain;
}

std::uint32_t StringCrc32(const QString& AText)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    auto step = [&](std::uint8_t AByte) { crc = table[(crc ^ AByte) & 0xFF] ^ (crc >> 8); };
    for (const QChar c : AText) {
        step(std::uint8_t(c.unicode() & 0xFF));
        step(std::uint8_t(c.unicode() >> 8));
    }
    return crc;
}

// ---------------------------------------------------------------------------
// TPlainTextLog

TPlainTextLog::TPlainTextLog(const QString& AProgramFileName, const QString& AUserName,
                             TOnDialogFunction AOnDialog)
    : FProgramFileName(AProgramFileName), FUserName(AUserName), FCreatorThread(std::this_thread::get_id()),
      FOnDialog(std::move(AOnDialog))
{
    AddItem(0, Format(QStringLiteral("Initializing %s: %s"), {CUnitName, FProgramFileName}),
            TLogLevel::ltInfo, CUnitBrush, clNone);
    ReadLogSettings();
    QString runFile = GetFileName();
    runFile.chop(4); // ".LOG"
    runFile += Format(QStringLiteral("-%.3d.LOG"), {FLogFileNumber});
    FItems.SetFileName(runFile);
    // A LOGS folder that takes no file (not writable, every name locked):
    // the log works in memory and says so.
    if (FLogFolderPresent && FItems.FileName().isEmpty())
        SilentWarningFmt(QStringLiteral("%s.%s: Cannot create file \"%s\""),
                         {CClassName, QStringLiteral("AfterConstruction"), runFile});
}

TPlainTextLog::~TPlainTextLog()
{
    Finalize();
}

void TPlainTextLog::Finalize()
{
    std::lock_guard lock(FCriticalSection);
    if (FFinalized)
        return;
    FFinalized = true;
    AddItem(FIndentLevel, QStringLiteral("Finalizing ") + CUnitName, TLogLevel::ltInfo, CUnitBrush, clNone);
    if (FSaveToFileOnDestroy) {
        try {
            QByteArray data;
            FItems.ForEach([&](const TLogItem& AItem) { data += (AItem.LogLine() + CCrLf).toUtf8(); });
            ReplaceFile(GetFileName(), data);
        } catch (const std::exception&) {
        }
    }
    FItems.SetFileName(QString());
}

QString TPlainTextLog::GetFileName() const
{
    const QFileInfo program(FProgramFileName);
    return program.absolutePath() + QStringLiteral("/LOGS/") +
           ChangeFileExt(program.fileName(),
                         QLatin1Char('-') + FileNameSafe(FUserName) + QStringLiteral(".LOG"));
}

QString TPlainTextLog::GetSettingsFileName() const
{
    return QFileInfo(FProgramFileName).absolutePath() + QStringLiteral("/LOGS/logging.ini");
}

// Run numbers cycle per user through 1..MaxFile ([Global] MaxFile, default
// 10, which the user's own MaxFile overrides); the number is stored back as
// the user's FileNo. A missing LOGS folder or a failing logging.ini leaves a
// silent warning and the number reached so far.
void TPlainTextLog::ReadLogSettings()
{
    FLogFileNumber = 0;
    const QString iniName = GetSettingsFileName();
    const QString folder = QFileInfo(iniName).absolutePath();
    FLogFolderPresent = QFileInfo(folder).isDir();
    if (!FLogFolderPresent) {
        SilentWarningFmt(QStringLiteral("%s.%s: Folder missing \"%s\""),
                         {CClassName, QStringLiteral("ReadLogSettings"), folder});
        return;
    }
    try {
        TLoggingIni ini(iniName);
        const int globalMax = ini.ReadInteger(QStringLiteral("Global"), QStringLiteral("MaxFile"), 10);
        const int fileNo = ini.ReadInteger(FUserName, QStringLiteral("FileNo"), 0);
        const int maxFile = ini.ReadInteger(FUserName, QStringLiteral("MaxFile"), globalMax);
        FLogFileNumber = fileNo < maxFile ? fileNo + 1 : 1;
        ini.WriteInteger(FUserName, QStringLiteral("FileNo"), FLogFileNumber);
    } catch (const std::exception& E) {
        SilentWarningFmt(QStringLiteral("%s.%s: %s - %s"), {CClassName, QStringLiteral("ReadLogSettings"),
                                                            ExceptionClassName(E), ExceptionMessage(E)});
    }
}

bool TPlainTextLog::IsMainThread() const
{
    if (const QCoreApplication* app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    return std::this_thread::get_id() == FCreatorThread;
}

void TPlainTextLog::AddItem(int AIndent, const QString& AText, TLogLevel ALevel, TColor ABrushColor,
                            TColor AFontColor)
{
    FItems.Add(std::make_unique<TLogItem>(AIndent, AText, ALevel, ABrushColor, AFontColor));
}

int TPlainTextLog::AddEntry(const QString& AText, TLogLevel ALevel, TDialogMode AMode, bool ACancelAllowed)
{
    TOnDialogFunction dialog;
    {
        std::lock_guard lock(FCriticalSection);
        if (ALevel < FLogLevel)
            return CNoDialog;
        const bool dialogDue = ALevel >= FDialogThreshold && FOnDialog;
        // Only the GUI thread can ask: elsewhere a question that would be
        // asked is answered No, the answer that changes nothing, and logged
        // as a warning.
        const bool unasked = dialogDue && AMode == TDialogMode::dmYesNo && !IsMainThread();
        if (FEnabled || unasked) {
            QString text = AText;
            text.replace(CCrLf, QStringLiteral(" "));
            text.replace(CBackslashN, QStringLiteral(" "));
            if (unasked)
                AddItem(
                    FIndentLevel,
                    Format(QStringLiteral("%s.AskYesNo: not asked outside the GUI thread, answered No: %s"),
                           {CClassName, text}),
                    std::max(ALevel, TLogLevel::ltWarning), clNone, clNone);
            else
                AddItem(FIndentLevel, text, ALevel, clNone, clNone);
        }
        if (unasked)
            return mrNo;
        if (!dialogDue)
            return CNoDialog;
        dialog = FOnDialog;
    }
    // The entry is recorded and the lock released: other threads go on
    // logging while the dialog is open. Only the GUI thread shows it.
    if (!IsMainThread())
        return CNoDialog;

    QString text = AText;
    text.replace(CBackslashN, CCrLf);
    TMsgDlgType type = TMsgDlgType::mtInformation;
    if (ALevel == TLogLevel::ltWarning)
        type = TMsgDlgType::mtWarning;
    else if (ALevel == TLogLevel::ltError || ALevel == TLogLevel::ltCritical)
        type = TMsgDlgType::mtError;
    TMsgDlgButtons buttons = mbOK;
    if (AMode == TDialogMode::dmYesNo) {
        buttons = mbYes | mbNo | (ACancelAllowed ? mbCancel : 0u);
        if (type == TMsgDlgType::mtInformation)
            type = TMsgDlgType::mtConfirmation;
    } else if (AMode == TDialogMode::dmIgnore) {
        buttons = mbOK | mbIgnore;
    }

    // The arrow cursor while the dialog is open, whatever the caller set.
    struct TCursorGuard
    {
        bool Set = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        TCursorGuard()
        {
            if (Set)
                QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        }
        ~TCursorGuard()
        {
            if (Set)
                QGuiApplication::restoreOverrideCursor();
        }
    };
    int result;
    {
        TCursorGuard cursor;
        result = dialog(text, type, buttons, 0);
    }
    if (AMode == TDialogMode::dmYesNo && result == mrCancel)
        throw EAbort(QStringLiteral("CanceledByUser"));
    return AMode == TDialogMode::dmOk ? CNoDialog : result;
}

void TPlainTextLog::Add(const QString& AText, TLogLevel ALevel)
{
    AddEntry(AText, ALevel, TDialogMode::dmOk, false);
}

void TPlainTextLog::AddFmt(const QString& AFormat, const QVariantList& AArgs, TLogLevel ALevel)
{
    if (ALevel >= FLogLevel)
        Add(Format(AFormat, AArgs), ALevel);
}

bool TPlainTextLog::AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed)
{
    const int result = AddEntry(AText, ALevel, TDialogMode::dmYesNo, ACancelAllowed);
    return result == CNoDialog || result == mrYes;
}

void TPlainTextLog::AddIgnorable(const QString& AText, TLogLevel ALevel, int AMaxCount)
{
    const QString section = QStringLiteral("Message");
    const QString key = Format(QStringLiteral("MSG_%.8x"), {qulonglong(StringCrc32(AText))});
    int count = 0;
    {
        std::lock_guard lock(FCriticalSection);
        if (FUserIniFile) {
            try {
                count = FUserIniFile->ReadInteger(section, key, 0);
            } catch (const std::exception& E) {
                SilentWarningFmt(
                    QStringLiteral("%s.%s: %s - %s"),
                    {CClassName, QStringLiteral("AddIgnorable"), ExceptionClassName(E), ExceptionMessage(E)});
            }
        }
    }
    if (count >= AMaxCount)
        return;
    const QString hint = Format(QStringLiteral("Klikk \"%s\" hvis du ikke vil se denne meldingen heretter."),
                                {QStringLiteral("Ignore")});
    const int result =
        AddEntry(AText + CBackslashN + CBackslashN + hint, ALevel, TDialogMode::dmIgnore, false);
    std::lock_guard lock(FCriticalSection);
    if (!FUserIniFile || count == INT_MAX)
        return;
    try {
        FUserIniFile->WriteInteger(section, key, result == mrIgnore ? AMaxCount : count + 1);
    } catch (const std::exception& E) {
        SilentWarningFmt(QStringLiteral("%s.%s: %s - %s"), {CClassName, QStringLiteral("AddIgnorable"),
                                                            ExceptionClassName(E), ExceptionMessage(E)});
    }
}

void TPlainTextLog::AddSilent(const QString& AText, TColor ABrushColor)
{
    AddItem(FIndentLevel, AText, TLogLevel::ltInfo, ABrushColor, clNone);
}

void TPlainTextLog::AddQuery(const QString& AText)
{
    AddItem(FIndentLevel, AText, TLogLevel::ltInfo, CQueryBrush, clBlack);
}

void TPlainTextLog::AddCommand(const QString& AText)
{
    AddItem(FIndentLevel, AText, TLogLevel::ltInfo, CCommandBrush, clBlack);
}

void TPlainTextLog::SilentError(const QString& AText)
{
    AddSilent(AText, CErrorBrush);
}

void TPlainTextLog::SilentErrorFmt(const QString& AFormat, const QVariantList& AArgs)
{
    SilentError(Format(AFormat, AArgs));
}

void TPlainTextLog::SilentWarning(const QString& AText)
{
    AddSilent(AText, CWarningBrush);
}

void TPlainTextLog::SilentWarningFmt(const QString& AFormat, const QVariantList& AArgs)
{
    SilentWarning(Format(AFormat, AArgs));
}

void TPlainTextLog::SilentSuccess(const QString& AText)
{
    AddSilent(AText, CSuccessBrush);
}

void TPlainTextLog::SilentSuccessFmt(const QString& AFormat, const QVariantList& AArgs)
{
    SilentSuccess(Format(AFormat, AArgs));
}

void TPlainTextLog::AddStrings(const QString& ATitle, const QStringList& AStrings)
{
    std::lock_guard lock(FCriticalSection);
    AddItem(0, ATitle, TLogLevel::ltInfo, clNone, clNone);
    for (const QString& line : AStrings)
        AddItem(0, line, TLogLevel::ltInfo, clNone, clNone);
}

void TPlainTextLog::EnterMethod(const QString& AClassName, const QString& AMethodName)
{
    if (!FLogCallStack || !IsMainThread())
        return;
    std::lock_guard lock(FCriticalSection);
    AddItem(FIndentLevel, Format(QStringLiteral("%s.%s: Enter"), {AClassName, AMethodName}),
            TLogLevel::ltInfo, CTraceBrush, CTraceFont);
    const int depth = ++FIndentLevel;
    if (depth >= 0 && depth < int(fStopWatch.size()))
        fStopWatch[size_t(depth)].start();
}

void TPlainTextLog::LeaveMethod(const QString& AClassName, const QString& AMethodName)
{
    if (!FLogCallStack || !IsMainThread())
        return;
    std::lock_guard lock(FCriticalSection);
    const int depth = FIndentLevel;
    qint64 elapsed = 0;
    if (depth >= 0 && depth < int(fStopWatch.size()) && fStopWatch[size_t(depth)].isValid())
        elapsed = fStopWatch[size_t(depth)].elapsed();
    const int newDepth = --FIndentLevel;
    AddItem(newDepth, Format(QStringLiteral("%s.%s: Leave ( %d ms )"), {AClassName, AMethodName, elapsed}),
            TLogLevel::ltInfo, CTraceBrush, CTraceFont);
}

int TPlainTextLog::GetCount() const
{
    return FItems.Count();
}

QString TPlainTextLog::GetText() const
{
    std::lock_guard lock(FCriticalSection);
    QString text;
    FItems.ForEach([&](const TLogItem& AItem) {
        if (AItem.GetIndent() > 0)
            text += QString(2 * AItem.GetIndent(), QLatin1Char(' '));
        text += AItem.GetText();
        text += CCrLf;
    });
    return text;
}

bool TPlainTextLog::TryGetItem(int AIndex, ILogItem*& AItem) const
{
    AItem = FItems.Item(AIndex);
    return AItem != nullptr;
}

void TPlainTextLog::SaveToFile(const QString& AFileName)
{
    std::lock_guard lock(FCriticalSection);
    QByteArray data;
    FItems.ForEach([&](const TLogItem& AItem) { data += (AItem.LogLine() + CCrLf).toUtf8(); });
    ReplaceFile(AFileName, data);
}

void TPlainTextLog::Clear()
{
    FItems.Clear();
}

void TPlainTextLog::SetUserFile(ILogUserFile* AIniFile)
{
    std::lock_guard lock(FCriticalSection);
    FUserIniFile = AIniFile;
}

void TPlainTextLog::SetOnDialog(TOnDialogFunction AOnDialog)
{
    std::lock_guard lock(FCriticalSection);
    FOnDialog = std::move(AOnDialog);
}

// ---------------------------------------------------------------------------
// The process-wide log

namespace {

QString RunningProgramFileName()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return exe.isEmpty() ? QStringLiteral("quenlar") : exe;
}

// Finalizes the global log when static objects are destroyed at exit. The
// object itself stays, so code that still logs during exit (other static
// destructors, threads not yet stopped) finds it working in memory.
struct TGlobalLogFinalizer
{
    TPlainTextLog* Log;
    ~TGlobalLogFinalizer() { Log->Finalize(); }
};

} // namespace

TPlainTextLog* GlobalPlainTextLog()
{
    static TPlainTextLog* const log = new TPlainTextLog(RunningProgramFileName(), GetWindowsUserName());
    static TGlobalLogFinalizer finalizer{log};
    return log;
}

ILog* GlobalLog()
{
    return GlobalPlainTextLog();
}
