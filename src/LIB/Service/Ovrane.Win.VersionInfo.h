#pragma once
// Version numbers of program files, cached per file name.
//
// The running program's version is the one compiled into it
// (QUENLAR_VERSION, "major.minor.release[.build]"); other files carry no
// version that can be read here and answer the empty text, as a file
// without version information does. A reader function can be given for
// other sources (tests).

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

struct TVerInfo
{
    int V1 = 0; // major
    int V2 = 0; // minor
    int V3 = 0; // release
    int V4 = 0; // build
    friend bool operator==(const TVerInfo&, const TVerInfo&) = default;
};

// The system components whose versions were read on the platform of old.
enum class TWinComp
{
    wcShDocVw,
    wcShell32,
    wcAgentSvr
};

class TFileVersionInfo
{
public:
    // Reads the version of an existing file; false when it has none.
    using TVersionReader = std::function<bool(const QString& AFileName, TVerInfo& AVerInfo)>;

    TFileVersionInfo();
    explicit TFileVersionInfo(TVersionReader AReader);

    // "%d.%d.%d.%d" of the file's version, cached; the empty text (and
    // VerInfo all zero) for a missing file or one without a version.
    QString FullInfo(const QString& AppName);
    // "2015.11c" or "6.3.4" or "6.3": a short version text, cached.
    QString VerAndRev(const QString& AppName);
    static QString FormatFull(const TVerInfo& AVerInfo);
    // The short text of a version: "%d.%d.%d" when V3 is above 31 or V1 below
    // 2000; else "%d.%d" and the V3-th letter of
    // "abcdefghijklmnopqrstuvwxyzæøå01" when V3 is not 0; else "%d.%d".
    static QString FormatVerAndRev(const TVerInfo& AVerInfo);
    // The version of a system component under the folder in $WINDIR, read
    // once.
    QString GetWinCompVer(TWinComp AWinComp);
    // "file=version" lines of every version read so far.
    QStringList VersionStrings() const { return FAppInfo; }
    // The version of the file read last.
    TVerInfo VerInfo() const { return FVerInfo; }

    // The version compiled into the program.
    static TVerInfo ProgramVersion();

private:
    bool ReadVersion(const QString& AFileName, TVerInfo& AVerInfo) const;

    TVersionReader FReader;
    TVerInfo FVerInfo;
    QHash<QString, QString> FAppFull;
    QHash<QString, TVerInfo> FAppFullInfo;
    QHash<QString, QString> FAppVerRev;
    QStringList FAppInfo;
    QHash<int, QString> FWinCompVer;
};

// The one reader of the process; never null.
TFileVersionInfo* GlobalFileVersionInfo();
