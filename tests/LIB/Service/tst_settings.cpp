// The settings files: TIniFile (profile-file behaviour, atomic writes,
// unreadable files) and TIniSettings (the three files, scopes, write probe,
// user selection, refused names).

#include "LIB/Service/Ovrane.Classes.IniFile.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"
#include "LIB/Service/Ovrane.Settings.IniFile.h"
#include "common/MacrosTestLog.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& AFileName)
{
    QFile f(AFileName);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void WriteAll(const QString& AFileName, const QByteArray& AData)
{
    QDir().mkpath(QFileInfo(AFileName).absolutePath());
    QFile f(AFileName);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(AData), AData.size());
}

ino_t InodeOf(const QString& AFileName)
{
    struct stat st;
    return ::stat(QFile::encodeName(AFileName).constData(), &st) == 0 ? st.st_ino : 0;
}

// A temporary root and application data folder for one TIniSettings, with a
// log that records every entry.
struct TSettingsFixture
{
    QTemporaryDir Dir;
    TMacrosTestLog Log;

    QString Root() const { return Dir.path() + QStringLiteral("/root"); }
    QString AppData() const { return Dir.path() + QStringLiteral("/appdata"); }
    QString InstallFile() const { return Root() + QStringLiteral("/Settings/ovrane.ini"); }
    QString UserFile(const QString& AUser) const
    {
        return Root() + QStringLiteral("/Settings/") + AUser + ".ini";
    }
    QString PrivateFile() const { return AppData() + QStringLiteral("/Ovrane/Shared/ovrane.ini"); }

    TSettingsEnvironment Environment(const QString& AUser = QStringLiteral("kari"))
    {
        TSettingsEnvironment env;
        env.RootFolder = Root();
        env.UserName = AUser;
        env.ComputerName = QStringLiteral("pc1");
        env.AppDataFolder = AppData();
        env.Log = &Log;
        return env;
    }
    std::shared_ptr<TIniSettings> Create(const QString& AUser = QStringLiteral("kari"))
    {
        return TIniSettings::Create(Environment(AUser));
    }
};

const QString S = QStringLiteral("S");

} // namespace

Q_DECLARE_METATYPE(TSettingsScope)

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Never touch the real configuration folder of the user running the tests.
        QStandardPaths::setTestModeEnabled(true);
    }

    // ---- TIniFile ---------------------------------------------------------

    void profileFileLookups()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("a.ini");
        WriteAll(name, "top=before any section\n"
                       "[Main]\n"
                       "; comment=not a key\n"
                       "  Key = some value  \n"
                       "Empty=\n"
                       "Dup=first\n"
                       "Dup=second\n"
                       "no equals sign\n"
                       "[ Other ]\n"
                       "Key=other\n"
                       "[main]\n"
                       "Late=in the second [main]\n");
        TMacrosTestLog log;
        TIniFile ini(name, &log);
        QCOMPARE(ini.ReadString("MAIN", "key", "def"), QStringLiteral("some value"));
        QCOMPARE(ini.ReadString("other", "KEY", "def"), QStringLiteral("other"));
        QCOMPARE(ini.ReadString("Main", "Dup", "def"), QStringLiteral("first"));
        QCOMPARE(ini.ReadString("Main", "Empty", "def"), QString());
        QVERIFY(ini.ValueExists("Main", "Empty"));
        QVERIFY(!ini.ValueExists("Main", "; comment"));
        QVERIFY(!ini.ValueExists("Main", "no equals sign"));
        QVERIFY(!ini.ValueExists("Main", "top"));
        QVERIFY(!ini.ValueExists("Main", "Late")); // only the first of duplicate sections counts
        QCOMPARE(ini.ReadString("Missing", "Key", "def"), QStringLiteral("def"));
        QCOMPARE(ini.ReadString("Main", "Missing", "def"), QStringLiteral("def"));
        QVERIFY(ini.SectionExists("OTHER"));
        QVERIFY(!ini.SectionExists("Nothing"));
        QVERIFY(log.Entries.isEmpty());
    }

    void writesKeepEverythingElse_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("replace keeps the key's spelling and other lines")
            << QByteArray("; head\n[Main]\n  MyKey = old\n#note\nOther=1\n") << "main"
            << "MYKEY"
            << "new" << QByteArray("; head\n[Main]\nMyKey=new\n#note\nOther=1\n");
        QTest::newRow("new key after the last non-blank line of its section")
            << QByteArray("[A]\nx=1\n; c\n\n[B]\ny=2\n") << "a"
            << "z"
            << "3" << QByteArray("[A]\nx=1\n; c\nz=3\n\n[B]\ny=2\n");
        QTest::newRow("new section at the end") << QByteArray("[A]\nx=1\n") << "New"
                                                << "k"
                                                << "v" << QByteArray("[A]\nx=1\n[New]\nk=v\n");
        QTest::newRow("new file") << QByteArray() << "A"
                                  << "k"
                                  << "v" << QByteArray("[A]\nk=v\n");
        QTest::newRow("CR LF kept") << QByteArray("[A]\r\nx=1\r\n") << "A"
                                    << "y"
                                    << "2" << QByteArray("[A]\r\nx=1\r\ny=2\r\n");
        QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBF[A]\nx=1\n") << "A"
                                              << "x"
                                              << "\u00e6" << QByteArray("\xEF\xBB\xBF[A]\nx=\xC3\xA6\n");
        QTest::newRow("no final line end stays so") << QByteArray("[A]\nx=1") << "A"
                                                    << "y"
                                                    << "2" << QByteArray("[A]\nx=1\ny=2");
        QTest::newRow("Windows-1252 file stays Windows-1252")
            << QByteArray("[A]\nn=Bj\xF8rn\n") << "A"
            << "m"
            << "\u00e5\u20ac\u2013" << QByteArray("[A]\nn=Bj\xF8rn\nm=\xE5\x80\x96\n");
        QTest::newRow("Windows-1252 file takes a character beyond Windows-1252 as UTF-8")
            << QByteArray("[A]\nn=Bj\xF8rn\n") << "A"
            << "m"
            << "\u014b" << QByteArray("[A]\nn=Bj\xC3\xB8rn\nm=\xC5\x8B\n");
        QTest::newRow("values as written") << QByteArray("[A]\n") << "A"
                                           << "q"
                                           << "\"quoted\" ;x %s" << QByteArray("[A]\nq=\"quoted\" ;x %s\n");
    }
    void writesKeepEverythingElse()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString name = dir.filePath("a.ini");
        if (!before.isEmpty())
            WriteAll(name, before);
        TMacrosTestLog log;
        TIniFile ini(name, &log);
        QVERIFY(ini.WriteString(section, key, value));
        QCOMPARE(ReadAll(name), after);
        QCOMPARE(ini.ReadString(section, key, "def"), value);
        // A second object reads what the first wrote.
        TIniFile other(name, &log);
        QCOMPARE(other.ReadString(section, key, "def"), value);
        QVERIFY(log.Entries.isEmpty());
    }

    void windows1252ValuesAreRead()
    {
        QTemporaryDir dir;
        WriteAll(dir.filePath("a.ini"), "[A]\nn=Bj\xF8rn\ndash=a\x96"
                                        "b\neuro=\x80\n");
        TIniFile ini(dir.filePath("a.ini"));
        QCOMPARE(ini.ReadString("A", "n", QString()), QString::fromUtf8("Bj\u00f8rn"));
        QCOMPARE(ini.ReadString("A", "dash", QString()), QString::fromUtf8("a\u2013b"));
        QCOMPARE(ini.ReadString("A", "euro", QString()), QString::fromUtf8("\u20ac"));
    }

    // A file that is not valid UTF-8 (UTF-8 text beside a Windows-1252
    // byte): whatever one key is given, every other key reads as before,
    // also for the next program that opens the file.
    void writingOneKeyKeepsTheOthers_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("others"); // key=value, before and after
        const QByteArray mixed("[A]\nae=\xC3\xA6\ndash=a\x96"
                               "b\n");
        QTest::newRow("the key of the Windows-1252 byte made plain")
            << mixed << "dash"
            << "ab" << QStringList{QString::fromUtf8("ae=\u00c3\u00a6")};
        QTest::newRow("another key, a Windows-1252 character")
            << mixed << "k"
            << "\u20ac"
            << QStringList{QString::fromUtf8("ae=\u00c3\u00a6"), QString::fromUtf8("dash=a\u2013b")};
        QTest::newRow("another key, a character beyond Windows-1252")
            << mixed << "k"
            << "\u014b"
            << QStringList{QString::fromUtf8("ae=\u00c3\u00a6"), QString::fromUtf8("dash=a\u2013b")};
    }
    void writingOneKeyKeepsTheOthers()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QStringList, others);
        QTemporaryDir dir;
        const QString name = dir.filePath("a.ini");
        WriteAll(name, before);
        const auto check = [&](TIniFile& AIni) {
            for (const QString& other : others) {
                const qsizetype eq = other.indexOf(QLatin1Char('='));
                QCOMPARE(AIni.ReadString("A", other.left(eq), "def"), other.mid(eq + 1));
            }
        };
        TIniFile ini(name);
        check(ini);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ini.WriteString("A", key, value));
        check(ini);
        if (QTest::currentTestFailed())
            return;
        TIniFile next(name);
        check(next);
        QCOMPARE(next.ReadString("A", key, "def"), value);
    }

    void entriesThatCannotBeStoredAreRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("line break in the value would add a section") << "A"
                                                                     << "k"
                                                                     << "x\n[Evil]\nk=v";
        QTest::newRow("CR in the value") << "A"
                                         << "k"
                                         << "x\ry";
        QTest::newRow("NUL in the value") << "A"
                                          << "k" << QString("x") + QChar(0);
        QTest::newRow("= in the key") << "A"
                                      << "k=v"
                                      << "1";
        QTest::newRow("empty key") << "A"
                                   << " "
                                   << "1";
        QTest::newRow("comment key") << "A"
                                     << ";k"
                                     << "1";
        QTest::newRow("] in the section") << "A]x"
                                          << "k"
                                          << "1";
        QTest::newRow("empty section") << ""
                                       << "k"
                                       << "1";
        QTest::newRow("line break in the section") << "A\nB"
                                                   << "k"
                                                   << "1";
    }
    void entriesThatCannotBeStoredAreRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString name = dir.filePath("a.ini");
        const QByteArray before("[A]\nk=old\n");
        WriteAll(name, before);
        TIniFile ini(name);
        QVERIFY(!ini.WriteString(section, key, value));
        QVERIFY(!ini.LastError().isEmpty());
        QCOMPARE(ReadAll(name), before);
    }

    void readsFollowChangesOnDisk()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("a.ini");
        TIniFile first(name);
        TIniFile second(name);
        QVERIFY(!second.ValueExists("A", "k"));
        QVERIFY(first.WriteString("A", "k", "1"));
        QCOMPARE(second.ReadString("A", "k", QString()), QStringLiteral("1"));
        // The second object's write keeps the first object's key.
        QVERIFY(second.WriteString("A", "j", "2"));
        QVERIFY(first.WriteString("A", "k", "3"));
        QCOMPARE(ReadAll(name), QByteArray("[A]\nk=3\nj=2\n"));
        // Changed by another program, same size and same second.
        WriteAll(name, "[A]\nk=4\nj=2\n");
        QCOMPARE(first.ReadInteger("A", "k", 0), 4);
        QFile::remove(name);
        QCOMPARE(first.ReadInteger("A", "k", 0), 0);
    }

    void writeReplacesTheFileWhole()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("a.ini");
        const QByteArray before("[A]\nk=old\nother=kept\n");
        WriteAll(name, before);
        // A second name of the old file shows that it was never written in
        // place: the new content went to a new file that was renamed over it.
        QCOMPARE(::link(QFile::encodeName(name).constData(),
                        QFile::encodeName(dir.filePath("old.ini")).constData()),
                 0);
        const ino_t inodeBefore = InodeOf(name);
        TIniFile ini(name);
        QVERIFY(ini.WriteString("A", "k", "new"));
        QCOMPARE(ReadAll(dir.filePath("old.ini")), before);
        QCOMPARE(ReadAll(name), QByteArray("[A]\nk=new\nother=kept\n"));
        QVERIFY(InodeOf(name) != inodeBefore);
        // No temporary file is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.ini", "old.ini"}));
    }

    void writeKeepsThePermissions()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("a.ini");
        WriteAll(name, "[A]\n");
        QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner));
        TIniFile ini(name);
        QVERIFY(ini.WriteString("A", "k", "v"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(name).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }

    void unreadableFilesAreNeverOverwritten_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("NUL characters") << false << QByteArrayLiteral("[A]\nk=1\n\0\0\0garbage");
        QTest::newRow("a folder at the file's place") << true << QByteArray();
    }
    void unreadableFilesAreNeverOverwritten()
    {
        QFETCH(bool, folder);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString name = dir.filePath("a.ini");
        if (folder)
            QVERIFY(QDir().mkpath(name));
        else
            WriteAll(name, content);
        TMacrosTestLog log;
        TIniFile ini(name, &log);
        QVERIFY(!ini.Readable());
        QCOMPARE(log.Texts("silent-error").size(), 1);
        QVERIFY2(log.Texts("silent-error").first().contains(name), qPrintable(log.Dump()));
        QCOMPARE(ini.ReadInteger("A", "k", 7), 7);
        QVERIFY(!ini.ValueExists("A", "k"));
        QVERIFY(!ini.WriteString("A", "k", "2"));
        QVERIFY(ini.LastError().contains(QStringLiteral("cannot be read")));
        QCOMPARE(QFileInfo(name).isDir(), folder);
        if (!folder)
            QCOMPARE(ReadAll(name), content);
        QCOMPARE(log.Texts("silent-error").size(), 1); // logged once, not per call

        // Mended on disk: read again.
        if (folder)
            QVERIFY(QDir(name).removeRecursively());
        WriteAll(name, "[A]\nk=3\n");
        QVERIFY(ini.Readable());
        QCOMPARE(ini.ReadInteger("A", "k", 7), 3);
        QVERIFY(ini.WriteString("A", "k", "4"));
    }

    void missingFolderIsNotAnError()
    {
        QTemporaryDir dir;
        TMacrosTestLog log;
        TIniFile ini(dir.filePath("no/such/folder/a.ini"), &log);
        QVERIFY(ini.Readable());
        QCOMPARE(ini.ReadString("A", "k", "def"), QStringLiteral("def"));
        QVERIFY(!ini.WriteString("A", "k", "v"));
        QVERIFY(!ini.LastError().isEmpty());
        QVERIFY(log.Entries.isEmpty());
    }

    // ---- value forms ------------------------------------------------------

    void readValueForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("boolean");
        QTest::addColumn<int>("integer");
        QTest::addColumn<double>("real");
        QTest::addColumn<double>("date");
        // Defaults: true, -1, -1.0, -1.0.
        const double d = EncodeDate(2026, 12, 16).Value;
        const double dt = EncodeDateTime(2026, 12, 16, 10, 30, 0).Value;
        QTest::newRow("1") << "1" << true << 1 << 1.0 << -1.0;
        QTest::newRow("0") << "0" << false << 0 << 0.0 << -1.0;
        QTest::newRow("any other integer is true") << "-3" << true << -3 << -3.0 << -1.0;
        QTest::newRow("true is no integer") << "true" << true << -1 << -1.0 << -1.0;
        QTest::newRow("false is no integer either") << "False" << true << -1 << -1.0 << -1.0;
        QTest::newRow("0x hexadecimal") << "0x1F" << true << 31 << -1.0 << -1.0;
        QTest::newRow("0X hexadecimal") << "0X0" << false << 0 << -1.0 << -1.0;
        QTest::newRow("$ hexadecimal") << "$10" << true << 16 << -1.0 << -1.0;
        QTest::newRow("eight hex digits wrap") << "0xFFFFFFFF" << true << -1 << -1.0 << -1.0;
        QTest::newRow("colour") << "0x1FFFFFFF" << true << 0x1FFFFFFF << -1.0 << -1.0;
        QTest::newRow("too large") << "4294967296" << true << -1 << 4294967296.0 << -1.0;
        QTest::newRow("blanks around") << "  42  " << true << 42 << 42.0 << -1.0;
        QTest::newRow("decimal comma") << "2,5" << true << -1 << 2.5 << -1.0;
        QTest::newRow("decimal point is unreadable") << "2.55" << true << -1 << -1.0 << -1.0;
        QTest::newRow("exponent") << "1,5E-7" << true << -1 << 1.5e-7 << -1.0;
        QTest::newRow("date") << "16.12.2026" << true << -1 << -1.0 << d;
        QTest::newRow("date and time") << "16.12.2026 10:30:00" << true << -1 << -1.0 << dt;
        QTest::newRow("impossible date") << "31.02.2026" << true << -1 << -1.0 << -1.0;
        QTest::newRow("ISO date is not the user's format") << "2026-12-16" << true << -1 << -1.0 << -1.0;
        QTest::newRow("empty") << "" << true << -1 << -1.0 << -1.0;
    }
    void readValueForms()
    {
        QFETCH(QString, text);
        QFETCH(bool, boolean);
        QFETCH(int, integer);
        QFETCH(double, real);
        QFETCH(double, date);
        TSettingsFixture f;
        WriteAll(f.InstallFile(), "[S]\nV=" + text.toUtf8() + "\n");
        auto settings = f.Create();
        const auto scope = TSettingsScope::ssInstall;
        QCOMPARE(settings->ReadBool(scope, S, "v", true), boolean);
        QCOMPARE(settings->ReadInteger(scope, S, "v", -1), integer);
        QCOMPARE(settings->ReadFloat(scope, S, "v", -1.0), real);
        QCOMPARE(settings->ReadDate(scope, S, "v", TDateTime(-1.0)).Value, date);
        QCOMPARE(settings->ReadString(scope, S, "v", "def"), text.trimmed()); // blanks around do not count
        // A missing key gives every default.
        QCOMPARE(settings->ReadBool(scope, S, "none", true), true);
        QCOMPARE(settings->ReadBool(scope, S, "none", false), false);
        QCOMPARE(settings->ReadInteger(scope, S, "none", -1), -1);
        QCOMPARE(settings->ReadFloat(scope, S, "none", -1.0), -1.0);
        QCOMPARE(settings->ReadDate(scope, S, "none", TDateTime(-1.0)).Value, -1.0);
        QCOMPARE(settings->ReadString(scope, S, "none", "def"), QStringLiteral("def"));
    }

    void writeValueForms()
    {
        TSettingsFixture f;
        auto settings = f.Create();
        const auto scope = TSettingsScope::ssUser;
        settings->WriteBool(scope, S, "True", true);
        settings->WriteBool(scope, S, "False", false);
        settings->WriteInteger(scope, S, "Int", -5);
        settings->WriteFloat(scope, S, "Float", 2.5);
        settings->WriteDateTime(scope, S, "Date", EncodeDate(2026, 12, 16));
        settings->WriteDateTime(scope, S, "DateTime", EncodeDateTime(2026, 12, 16, 10, 30, 15));
        settings->WriteString(scope, S, "Text", QString::fromUtf8("bl\u00e5 ; b\u00e6r"));
        const QByteArray file = ReadAll(f.UserFile("kari"));
        QVERIFY2(file.contains("[S]\nTrue=1\nFalse=0\nInt=-5\nFloat=2,5\nDate=16.12.2026\n"
                               "DateTime=16.12.2026 10:30:15\nText=bl\xC3\xA5 ; b\xC3\xA6r\n"),
                 file.constData());
        QVERIFY(settings->ReadBool(scope, S, "true", false));
        QVERIFY(!settings->ReadBool(scope, S, "false", true));
        QCOMPARE(settings->ReadFloat(scope, S, "float", 0), 2.5);
        QCOMPARE(settings->ReadDate(scope, S, "datetime", TDateTime()),
                 EncodeDateTime(2026, 12, 16, 10, 30, 15));
        QVERIFY(f.Log.Entries.isEmpty());
    }

    // ---- TIniSettings -----------------------------------------------------

    void threeFilesWithTheWriteProbe()
    {
        TSettingsFixture f;
        const TDateTime now = EncodeDateTime(2026, 12, 16, 21, 5, 0);
        TFixedClock clock(now);
        auto settings = f.Create();
        QCOMPARE(settings->RootFolder(), f.Root() + "/");
        QCOMPARE(settings->SettingsFolder(), f.Root() + "/Settings/");
        QCOMPARE(settings->SettingsFile(), f.InstallFile());
        QCOMPARE(settings->FileName(TSettingsScope::ssInstall), f.InstallFile());
        QCOMPARE(settings->FileName(TSettingsScope::ssUser), f.UserFile("kari"));
        QCOMPARE(settings->FileName(TSettingsScope::ssLocalPrivate), f.PrivateFile());
        QCOMPARE(settings->FileName(TSettingsScope::ssNone), QString());
        QCOMPARE(settings->Username(), QStringLiteral("kari"));
        QVERIFY(settings->FullAccess());
        QVERIFY2(f.Log.Entries.isEmpty(), qPrintable(f.Log.Dump()));

        for (const QString& file : {f.InstallFile(), f.UserFile("kari"), f.PrivateFile()}) {
            TIniFile ini(file);
            bool ok = false;
            const qint64 random = ini.ReadString("test", "random", QString()).toLongLong(&ok);
            QVERIFY2(ok && random >= 0 && random <= 2147483646, qPrintable(file));
            QCOMPARE(ini.ReadDateTime("Test", "LastOpened", TDateTime()), now);
            QCOMPARE(ini.ReadString("Test", "WindowsUserName", QString()), QStringLiteral("kari"));
        }
        // The probe of the next start rewrites the section, and only it.
        TIniFile(f.InstallFile()).WriteString("Other", "Key", "kept");
        clock.Advance(1.0);
        auto again = f.Create();
        TIniFile install(f.InstallFile());
        QCOMPARE(install.ReadDateTime("Test", "LastOpened", TDateTime()), now + 1.0);
        QCOMPARE(install.ReadString("Other", "Key", QString()), QStringLiteral("kept"));
        QCOMPARE(ReadAll(f.InstallFile()).count("[Test]"), 1);
    }

    void scopesAddressTheirOwnFile_data()
    {
        QTest::addColumn<TSettingsScope>("scope");
        QTest::newRow("install") << TSettingsScope::ssInstall;
        QTest::newRow("user") << TSettingsScope::ssUser;
        QTest::newRow("local private") << TSettingsScope::ssLocalPrivate;
    }
    void scopesAddressTheirOwnFile()
    {
        QFETCH(TSettingsScope, scope);
        TSettingsFixture f;
        auto settings = f.Create();
        settings->WriteString(scope, "Section", "Key", "value");
        QCOMPARE(settings->GetScope(), scope);
        const QList<TSettingsScope> all{TSettingsScope::ssInstall, TSettingsScope::ssUser,
                                        TSettingsScope::ssLocalPrivate};
        for (TSettingsScope other : all) {
            const bool same = other == scope;
            QCOMPARE(settings->ValueExists(other, "SECTION", "key"), same);
            QCOMPARE(settings->ReadString(other, "section", "KEY", "def"),
                     same ? QStringLiteral("value") : QStringLiteral("def"));
            QCOMPARE(settings->GetScope(), other);
            QCOMPARE(ReadAll(settings->FileName(other)).contains("Key=value"), same);
        }
        settings->SetScope(scope);
        QCOMPARE(settings->GetScope(), scope);
    }

    void scopeNoneAndUnknownScopes_data()
    {
        QTest::addColumn<int>("scope");
        QTest::newRow("ssNone") << 0;
        QTest::newRow("4") << 4;
        QTest::newRow("255") << 255;
    }
    void scopeNoneAndUnknownScopes()
    {
        QFETCH(int, scope);
        const auto none = static_cast<TSettingsScope>(scope);
        TSettingsFixture f;
        auto settings = f.Create();
        const QStringList files{f.InstallFile(), f.UserFile("kari"), f.PrivateFile()};
        QList<QByteArray> before;
        for (const QString& file : files)
            before << ReadAll(file);

        settings->ReadString(TSettingsScope::ssUser, "Test", "Random", QString());
        QCOMPARE(settings->GetScope(), TSettingsScope::ssUser);
        QCOMPARE(settings->ReadString(none, "Test", "WindowsUserName", "def"), QStringLiteral("def"));
        QCOMPARE(settings->GetScope(), TSettingsScope::ssNone);
        QVERIFY(!settings->ValueExists(none, "Test", "Random"));
        QCOMPARE(settings->ReadInteger(none, "Test", "Random", -9), -9);
        QCOMPARE(settings->ReadBool(none, "Test", "Random", false), false);
        QCOMPARE(settings->ReadFloat(none, "Test", "Random", 1.5), 1.5);
        QCOMPARE(settings->ReadDate(none, "Test", "LastOpened", TDateTime(3.0)), TDateTime(3.0));
        settings->WriteInteger(none, "Test", "Random", 1);
        settings->WriteString(none, "New", "Key", "x");
        settings->WriteBool(none, "New", "B", true);
        settings->WriteFloat(none, "New", "F", 1.0);
        settings->WriteDateTime(none, "New", "D", TDateTime(1.0));
        settings->SetScope(TSettingsScope::ssInstall);
        settings->SetScope(none);
        QCOMPARE(settings->GetScope(), TSettingsScope::ssNone);
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(ReadAll(files[i]), before[i]);
        QVERIFY(f.Log.Entries.isEmpty());
    }

    void selectUser()
    {
        TSettingsFixture f;
        auto settings = f.Create();
        QStringList told;
        settings->SetOnUserChange([&](const QString& AName) { told << AName; });
        settings->WriteString(TSettingsScope::ssUser, "U", "Key", "kari's");

        // Same user in other letters: the open file stays, nobody is told.
        settings->SelectUser("KARI");
        QCOMPARE(settings->Username(), QStringLiteral("kari"));
        QCOMPARE(settings->FileName(TSettingsScope::ssUser), f.UserFile("kari"));
        QVERIFY(told.isEmpty());
        QVERIFY(!QFile::exists(f.UserFile("KARI")));

        settings->SelectUser("Ola");
        QCOMPARE(told, QStringList{"Ola"});
        QCOMPARE(settings->Username(), QStringLiteral("Ola"));
        QCOMPARE(settings->FileName(TSettingsScope::ssUser), f.UserFile("Ola"));
        QCOMPARE(settings->ReadString(TSettingsScope::ssUser, "U", "Key", "def"), QStringLiteral("def"));
        // The probe names the user of the process, not the selected one.
        QCOMPARE(settings->ReadString(TSettingsScope::ssUser, "Test", "WindowsUserName", QString()),
                 QStringLiteral("kari"));
        QVERIFY(settings->FullAccess());

        // No user: no user file, reads give defaults, writes are dropped.
        settings->SelectUser(QString());
        QCOMPARE(told, (QStringList{"Ola", QString()}));
        QCOMPARE(settings->FileName(TSettingsScope::ssUser), QString());
        QCOMPARE(settings->ReadString(TSettingsScope::ssUser, "Test", "WindowsUserName", "def"),
                 QStringLiteral("def"));
        QCOMPARE(settings->GetScope(), TSettingsScope::ssNone);
        settings->WriteString(TSettingsScope::ssUser, "U", "Key", "nobody's");
        QVERIFY(!settings->FullAccess());

        settings->SelectUser("kari");
        QCOMPARE(settings->ReadString(TSettingsScope::ssUser, "U", "Key", "def"), QStringLiteral("kari's"));
        QVERIFY(f.Log.Entries.isEmpty());
    }

    void refusedUserNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << "../evil";
        QTest::newRow("two dots alone") << "..";
        QTest::newRow("dots inside") << "a..b";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("absolute") << "/etc/passwd";
        QTest::newRow("backslash") << "dom\\user";
        QTest::newRow("NUL") << QString("kari") + QChar(0) + "x";
    }
    void refusedUserNames()
    {
        QFETCH(QString, name);
        TSettingsFixture f;
        auto settings = f.Create();
        bool told = false;
        settings->SetOnUserChange([&](const QString&) { told = true; });
        const QStringList before = QDir(f.Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        try {
            settings->SelectUser(name);
            QFAIL("no exception");
        } catch (const EArgumentException& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("user name")), qPrintable(e.Message()));
        }
        QVERIFY(!told);
        QCOMPARE(settings->Username(), QStringLiteral("kari"));
        QCOMPARE(settings->FileName(TSettingsScope::ssUser), f.UserFile("kari"));
        QCOMPARE(QDir(f.Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY(!QFile::exists(f.Root() + "/evil.ini"));

        // The same name as the user of the process: no user file, a clear
        // entry in the log, the other files work.
        TSettingsFixture g;
        auto refused = g.Create(name);
        QCOMPARE(refused->FileName(TSettingsScope::ssUser), QString());
        QCOMPARE(refused->Username(), QString());
        QVERIFY(!refused->FullAccess());
        QCOMPARE(g.Log.Texts("silent-error").size(), 1);
        QVERIFY2(g.Log.Texts("silent-error").first().contains("user name"), qPrintable(g.Log.Dump()));
        refused->WriteString(TSettingsScope::ssInstall, "A", "k", "v");
        QCOMPARE(refused->ReadString(TSettingsScope::ssInstall, "A", "k", QString()), QStringLiteral("v"));
        QCOMPARE(QDir(g.Root() + "/Settings").entryList(QDir::Files), QStringList{"ovrane.ini"});
    }

    void privateFileWithoutApplicationDataFolder()
    {
        TSettingsFixture f;
        auto env = f.Environment();
        env.AppDataFolder = QString();
        auto settings = TIniSettings::Create(env);
        const QString expected = f.Root() + "/Settings/pc1-kari.ini";
        QCOMPARE(settings->FileName(TSettingsScope::ssLocalPrivate), expected);
        QCOMPARE(TIniFile(expected).ReadString("Test", "WindowsUserName", QString()), QStringLiteral("kari"));
        settings->WriteInteger(TSettingsScope::ssLocalPrivate, "Login", "N", 3);
        QCOMPARE(TIniFile(expected).ReadInteger("Login", "N", 0), 3);

        // A computer name that cannot be part of a file name: no private file.
        env.ComputerName = QStringLiteral("../pc");
        auto refused = TIniSettings::Create(env);
        QCOMPARE(refused->FileName(TSettingsScope::ssLocalPrivate), QString());
        QCOMPARE(refused->ReadInteger(TSettingsScope::ssLocalPrivate, "Login", "N", -1), -1);
        QVERIFY(f.Log.CountContaining("computer name") == 1);
        QVERIFY(!QFile::exists(f.Root() + "/pc-kari.ini"));
    }

    void unwritableFolder()
    {
        // Tests may run as root, which ignores permission bits: a folder
        // below a regular file can be neither created nor written by anyone.
        TSettingsFixture f;
        WriteAll(f.Dir.filePath("blocker"), "a file, not a folder\n");
        auto env = f.Environment();
        env.RootFolder = f.Dir.filePath("blocker/root");
        env.AppDataFolder = f.Dir.filePath("blocker/appdata");
        auto settings = TIniSettings::Create(env);
        QVERIFY(!settings->FullAccess());
        QCOMPARE(settings->ReadString(TSettingsScope::ssInstall, "A", "k", "def"), QStringLiteral("def"));
        QVERIFY(!settings->ValueExists(TSettingsScope::ssUser, "Test", "Random"));
        f.Log.Entries.clear();
        settings->WriteString(TSettingsScope::ssInstall, "A", "k", "v");
        settings->WriteBool(TSettingsScope::ssUser, "A", "b", true);
        QCOMPARE(settings->ReadString(TSettingsScope::ssInstall, "A", "k", "def"), QStringLiteral("def"));
        // Dropped writes leave a silent warning, no dialog.
        QCOMPARE(f.Log.Texts("silent-warning").size(), 2);
        QCOMPARE(f.Log.Texts("add").size(), 0);
        QCOMPARE(ReadAll(f.Dir.filePath("blocker")), QByteArray("a file, not a folder\n"));
    }

    void unwritableFolderWithFiles()
    {
        if (::geteuid() == 0)
            QSKIP("Running as root, which writes into read-only folders; unwritableFolder covers the "
                  "write side without permission bits");
        TSettingsFixture f;
        WriteAll(f.InstallFile(), "[A]\nk=install\n");
        WriteAll(f.UserFile("kari"), "[A]\nk=user\n");
        QVERIFY(QFile::setPermissions(f.InstallFile(), QFile::ReadOwner | QFile::ReadUser));
        QVERIFY(QFile::setPermissions(f.Root() + "/Settings",
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser));
        auto settings = f.Create();
        QVERIFY(!settings->FullAccess());
        QCOMPARE(settings->ReadString(TSettingsScope::ssInstall, "A", "k", "def"), QStringLiteral("install"));
        QCOMPARE(settings->ReadString(TSettingsScope::ssUser, "A", "k", "def"), QStringLiteral("user"));
        settings->WriteString(TSettingsScope::ssInstall, "A", "k", "changed");
        QCOMPARE(settings->ReadString(TSettingsScope::ssInstall, "A", "k", "def"), QStringLiteral("install"));
        QFile::setPermissions(f.Root() + "/Settings", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void damagedSettingsFileIsKept()
    {
        TSettingsFixture f;
        const QByteArray damaged = QByteArrayLiteral("[Application]\nProfile=Demo\n\0\0binary");
        WriteAll(f.InstallFile(), damaged);
        auto settings = f.Create();
        QVERIFY(!settings->FullAccess());
        QCOMPARE(settings->ReadString(TSettingsScope::ssInstall, "Application", "Profile", "def"),
                 QStringLiteral("def"));
        settings->WriteString(TSettingsScope::ssInstall, "Application", "Profile", "Other");
        QCOMPARE(ReadAll(f.InstallFile()), damaged);
        QCOMPARE(f.Log.Texts("silent-error").size(), 1);
        QVERIFY(f.Log.Texts("silent-error").first().contains(f.InstallFile()));
        // The other files are not affected.
        QVERIFY(settings->ValueExists(TSettingsScope::ssUser, "Test", "Random"));
    }

    void defaultsFromTheSystem()
    {
        QTemporaryDir dir;
        TMacrosTestLog log;
        TSettingsEnvironment env;
        env.RootFolder = dir.path();
        env.Log = &log;
        auto settings = TIniSettings::Create(env);
        const QString user = GetWindowsUserName();
        QCOMPARE(settings->Username(), user);
        QCOMPARE(settings->FileName(TSettingsScope::ssUser), dir.path() + "/Settings/" + user + ".ini");
        QCOMPARE(settings->FileName(TSettingsScope::ssLocalPrivate),
                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     "/Ovrane/Shared/ovrane.ini");
        QCOMPARE(settings->ReadString(TSettingsScope::ssInstall, "Test", "WindowsUserName", QString()), user);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
