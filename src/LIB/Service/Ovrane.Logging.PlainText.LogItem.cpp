#include "LIB/Service/Ovrane.Logging.PlainText.LogItem.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int AFile, const QByteArray& AData)
{
    const char* p = AData.constData();
    qsizetype left = AData.size();
    while (left > 0) {
        const ssize_t n = ::write(AFile, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool IsLineBreak(QChar AChar)
{
    switch (AChar.unicode()) {
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// Appends AText to ALine with a TAB after each of its line breaks (CR LF
// counts as one): an entry's text may span lines, but only the first line
// of an entry starts with its time, so no text can pass for an entry of its
// own.
void AppendContinued(QString& ALine, const QString& AText)
{
    ALine.reserve(ALine.size() + AText.size());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        ALine += c;
        if (!IsLineBreak(c))
            continue;
        if (c == QLatin1Char('\r') && i + 1 < AText.size() && AText.at(i + 1) == QLatin1Char('\n'))
            ALine += AText.at(++i);
        ALine += QLatin1Char('\t');
    }
}

} // namespace

// ---------------------------------------------------------------------------
// TLogItem

TLogItem::TLogItem(int AIndent, const QString& AText, TLogLevel ALevel, TColor ABrushColor, TColor AFontColor)
    : fBrushColor(ABrushColor == clNone ? LevelBrushColor(ALevel) : ABrushColor),
      fFontColor(AFontColor == clNone ? LevelFontColor(ALevel) : AFontColor), fTimestamp(Now()),
      fLevel(ALevel), fText(AText), fIndent(AIndent)
{
}

QString TLogItem::GetLevelText() const
{
    return LogLevelName(fLevel);
}

QString TLogItem::LogLine() const
{
    QString line = FormatDateTime(QStringLiteral("hh:mm:ss.zzz"), fTimestamp);
    line += QLatin1Char('\t');
    line += LogLevelName(fLevel);
    line += QLatin1Char('\t');
    if (fIndent > 0)
        line += QString(fIndent, QLatin1Char('\t'));
    AppendContinued(line, fText);
    return line;
}

TColor TLogItem::LevelBrushColor(TLogLevel ALevel)
{
    switch (ALevel) {
    case TLogLevel::ltMessage:
        return 0x0029F667;
    case TLogLevel::ltWarning:
        return 0x002BF0FF;
    case TLogLevel::ltError:
        return 0x005D2BFF;
    case TLogLevel::ltCritical:
        return 0x003C14DC;
    case TLogLevel::ltDebug:
    case TLogLevel::ltInfo:
        break;
    }
    return clWhite;
}

TColor TLogItem::LevelFontColor(TLogLevel ALevel)
{
    return ALevel == TLogLevel::ltError || ALevel == TLogLevel::ltCritical ? clWhite : clBlack;
}

// ---------------------------------------------------------------------------
// TLogItemList

TLogItemList::TLogItemList() = default;

TLogItemList::~TLogItemList()
{
    std::lock_guard lock(fCriticalSection);
    CloseFile();
}

void TLogItemList::Add(std::unique_ptr<TLogItem> AItem)
{
    std::lock_guard lock(fCriticalSection);
    fItems.push_back(std::move(AItem));
    if (fFile >= 0)
        WriteLine(*fItems.back());
}

void TLogItemList::Clear()
{
    std::lock_guard lock(fCriticalSection);
    fItems.clear();
}

int TLogItemList::Count() const
{
    std::lock_guard lock(fCriticalSection);
    return int(fItems.size());
}

TLogItem* TLogItemList::Item(int AIndex) const
{
    std::lock_guard lock(fCriticalSection);
    if (AIndex < 0 || size_t(AIndex) >= fItems.size())
        return nullptr;
    return fItems[size_t(AIndex)].get();
}

void TLogItemList::ForEach(const std::function<void(const TLogItem&)>& AVisit) const
{
    std::lock_guard lock(fCriticalSection);
    for (const auto& item : fItems)
        AVisit(*item);
}

QString TLogItemList::FileName() const
{
    std::lock_guard lock(fCriticalSection);
    return fFileName;
}

// Opening a name never truncates a file that another running instance still
// writes: the file is opened without truncation, locked exclusively (the
// lock is released only when the file is closed, also when the process
// dies), and only then emptied. Readers are not hindered. The file is
// readable by its owner only.
//
// The LOGS folder is shared by the users of an installation, so a file of
// this name may have been put there by someone else to read what this run
// logs: a file that is not a regular file with one name, owned by the
// effective user and set to mode 0600, is not used (the caller then tries
// the next name). A link is never followed, and a named pipe does not make
// the open wait.
int TLogItemList::TryOpenLocked(const QString& AFileName)
{
    const QByteArray path = QFile::encodeName(AFileName);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat st;
    const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                      st.st_uid == ::geteuid() && ::fchmod(fd, 0600) == 0;
    if (!ours || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// When the name's folder is missing nothing is opened. A name that cannot be
// opened (mostly: locked by another instance) gives way to the same name
// with the extension ".01.LOG", ".02.LOG" ... ".63.LOG"; when all fail the
// entries stay in memory only. A new file starts with the UTF-8 byte-order
// mark and every entry already in memory.
void TLogItemList::SetFileName(const QString& AFileName)
{
    std::lock_guard lock(fCriticalSection);
    if (AFileName.isEmpty()) {
        CloseFile();
        return;
    }
    OVRANE_ASSERT(fFile < 0, QStringLiteral("You can not change the name of an open logfile."));
    if (!QFileInfo(AFileName).absoluteDir().exists())
        return;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString name = attempt == 0
                                 ? AFileName
                                 : ChangeFileExt(AFileName, Format(QStringLiteral(".%.2d.LOG"), {attempt}));
        const int fd = TryOpenLocked(name);
        if (fd < 0)
            continue;
        fFile = fd;
        fFileName = name;
        WriteAll(fFile, QByteArray("\xEF\xBB\xBF", 3));
        for (const auto& item : fItems)
            WriteLine(*item);
        return;
    }
}

// The line is handed to the system at once and forced to disk, so the file
// is complete up to the last entry after a crash of the program or of the
// machine.
void TLogItemList::WriteLine(const TLogItem& AItem)
{
    const QByteArray data = (AItem.LogLine() + QStringLiteral("\r\n")).toUtf8();
    if (WriteAll(fFile, data))
        ::fdatasync(fFile);
}

void TLogItemList::CloseFile()
{
    if (fFile >= 0)
        ::close(fFile);
    fFile = -1;
    fFileName.clear();
}
