// The metadata updater over a canned database and a fake download: which
// document rows are inserted, updated or skipped, how attributes become
// columns and typed parameters (hostile names match nothing), the tables
// and keys it accepts, the first failing row stopping the table, missing
// tables, refused documents, addresses, documents retrieved ahead, batches
// of inserts, content columns, the study map, the row counter, the status,
// the error report and the refusal of unregistered tables.

#include "MetaUpdate/MetaUpdate.Downloader.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Download.Interfaces.h"
#include "LIB/Service/Ovrane.Interfaces.SAX.h"
#include "common/CannedSql.h"
#include "common/RecordingLog.h"

#include <QFile>
#include <QTimeZone>
#include <QUrl>
#include <QtTest>

namespace {
const QString kTemplate = QStringLiteral("https://meta.example.org/crf/%s.asp?FormId=12");

// Serves documents by table name (the file name of the address before
// ".asp"); any other table answers 404.
class TFakeDownload : public IFileDownload
{
public:
    QMap<QString, QByteArray> Documents;
    QStringList Urls;

    QString GetLastError() const override { return QString(); }
    void DownloadFile(const QString& AURL, const QString& ADestFile) override
    {
        Urls << AURL;
        const QString table = QUrl(AURL).fileName().section(QLatin1Char('.'), 0, 0);
        if (!Documents.contains(table))
            throw EInetRequestFailed(QStringLiteral("404 Not Found"));
        QFile file(ADestFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(Documents[table]) != Documents[table].size())
            throw EInOutError(QStringLiteral("cannot write ") + ADestFile);
    }
    bool TryDownloadFile(const QString& AURL, const QString& ADestFile) override
    {
        DownloadFile(AURL, ADestFile);
        return true;
    }
};

// A UTC wall-clock time as the local time the program stores.
TDateTime Utc(int AHour, int AMinute, int ASecond, int AMSec = 0, int ADay = 1)
{
    return TDateTime::FromQDateTime(
        QDateTime(QDate(2026, 3, ADay), QTime(AHour, AMinute, ASecond, AMSec), QTimeZone::utc())
            .toLocalTime());
}

// A parameter as the canned connection records it.
QString Stamp(TDateTime AValue)
{
    return AValue.ToQDateTime().toString(Qt::ISODateWithMs);
}

const TColumns ItemColumns = {{"itemid", TFieldType::ftInteger},
                              {"varname", TFieldType::ftString},
                              {"minnormal", TFieldType::ftFloat},
                              {"maxnormal", TFieldType::ftBCD},
                              {"lastupdate", TFieldType::ftDateTime},
                              {"studyid", TFieldType::ftInteger}};

QString Raised(const std::function<void()>& ACall)
{
    try {
        ACall();
    } catch (const Exception& e) {
        return e.ClassName() + QStringLiteral(": ") + e.Message();
    }
    return QString();
}
} // namespace

class TestMetadataUpdater : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TCannedSql FSql;
    TFakeDownload FDownload;
    // The rows of dbo.MetaItem: key and LastUpdate.
    QList<QPair<int, TDateTime>> FStored;
    bool FTableExists = true;
    // Statements that fail as the server would.
    std::function<void(const QString&, const QVariantList&)> FFailing;

    TOwned<TMetadataDownloader> Updater()
    {
        auto updater = MakeOwned<TMetadataDownloader>(&FDownload, &FSql, &FLog);
        updater->SetUseInternet(true);
        return updater;
    }
    void UpdateItems(TMetadataDownloader* AUpdater)
    {
        AUpdater->UpdateTable(kTemplate, QStringLiteral("MetaItem"), QStringLiteral("Row"),
                              QStringLiteral("ItemId"), false, TExistingDataHandling::xdhUpdateExistingRows,
                              true);
    }
    // The statements that write rows, in order.
    QStringList Writes() const
    {
        QStringList result;
        for (const QString& s : FSql.Statements)
            if (s.startsWith(QLatin1String("INSERT")) || s.startsWith(QLatin1String("UPDATE")) ||
                s.startsWith(QLatin1String("DELETE")))
                result << s;
        return result;
    }

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        FSql.Statements.clear();
        FDownload.Documents.clear();
        FDownload.Urls.clear();
        FStored = {
            {1, Utc(10, 0, 0)}, {2, Utc(10, 0, 0)}, {3, Utc(10, 0, 0)}, {6, Utc(9, 0, 0)}, {7, Utc(9, 0, 0)}};
        FTableExists = true;
        FFailing = nullptr;
        FSql.OnQuery = [this](const QString& ASQL, const QVariantList&, TMemoryDataSet& AData) {
            if (ASQL.startsWith(QLatin1String("SELECT OBJECT_ID")))
                Rows(AData, {{"object_id", TFieldType::ftLargeint}},
                     {{FTableExists ? QVariant(16384) : QVariant()}});
            else if (ASQL == QLatin1String("SELECT * FROM dbo.MetaItem LIMIT 0"))
                Rows(AData, ItemColumns, {});
            else if (ASQL == QLatin1String("SELECT MAX(\"lastupdate\") FROM dbo.MetaItem"))
                Rows(AData, {{"max", TFieldType::ftDateTime}}, {{Utc(10, 0, 0).ToQDateTime()}});
            else if (ASQL == QLatin1String("SELECT StudyName,StudyId FROM dbo.Study"))
                Rows(AData, {{"studyname", TFieldType::ftString}, {"studyid", TFieldType::ftInteger}},
                     {{QStringLiteral("Skorm"), 3}, {QStringLiteral("Annen studie"), 4}});
            else if (ASQL == QLatin1String("SELECT COUNT(*) FROM dbo.MetaItem"))
                Rows(AData, {{"count", TFieldType::ftLargeint}}, {{FStored.size()}});
            else if (ASQL == QLatin1String("SELECT \"itemid\",\"lastupdate\" FROM dbo.MetaItem")) {
                QList<QVariantList> rows;
                for (const auto& row : std::as_const(FStored))
                    rows << QVariantList{row.first, row.second.ToQDateTime()};
                Rows(AData, {ItemColumns[0], ItemColumns[4]}, rows);
            } else
                QFAIL(qPrintable(QStringLiteral("unexpected query ") + ASQL));
        };
        FSql.OnCommand = [this](const QString& ASQL, const QVariantList& AParams) {
            if (FFailing)
                FFailing(ASQL, AParams);
        };
    }

    void xmlDateTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("utc");
        QTest::addColumn<QDateTime>("expected"); // invalid: refused
        const QDate day(2026, 3, 1);
        QTest::newRow("UTC") << "2026-03-01T10:15:00Z" << true
                             << QDateTime(day, QTime(10, 15), QTimeZone::utc());
        QTest::newRow("offset") << "2026-03-01T10:15:00+01:00" << true
                                << QDateTime(day, QTime(9, 15), QTimeZone::utc());
        QTest::newRow("no zone read as UTC")
            << "2026-03-01T10:15:00" << true << QDateTime(day, QTime(10, 15), QTimeZone::utc());
        QTest::newRow("no zone read as local")
            << "2026-03-01T10:15:00" << false << QDateTime(day, QTime(10, 15));
        QTest::newRow("blank for T, milliseconds")
            << "2026-03-01 10:15:00.250Z" << true << QDateTime(day, QTime(10, 15, 0, 250), QTimeZone::utc());
        QTest::newRow("minutes only")
            << "2026-03-01T10:15Z" << true << QDateTime(day, QTime(10, 15), QTimeZone::utc());
        QTest::newRow("a date stays that day") << "2026-03-01" << true << QDateTime(day, QTime(0, 0));
        QTest::newRow("no such day") << "2026-02-30T10:00:00Z" << true << QDateTime();
        QTest::newRow("Norwegian date") << "01.03.2026" << true << QDateTime();
        QTest::newRow("trailing text") << "2026-03-01T10:15:00Zx" << true << QDateTime();
        QTest::newRow("empty") << "" << true << QDateTime();
    }
    void xmlDateTimes()
    {
        QFETCH(QString, text);
        QFETCH(bool, utc);
        QFETCH(QDateTime, expected);
        if (!expected.isValid()) {
            QVERIFY_THROWS_EXCEPTION(EConvertError, TTableUpdater::XmlTimeToDateTime(text, utc));
            return;
        }
        const TDateTime value = TTableUpdater::XmlTimeToDateTime(text, utc);
        QCOMPARE(value.ToQDateTime(), expected.toLocalTime());
    }

    void tablesAndKeysComeFromTheList_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("accepted"); // "" when refused
        QTest::newRow("as spelled") << "MetaForm"
                                    << "FormId"
                                    << "dbo.MetaForm";
        QTest::newRow("any case") << "metaformaction"
                                  << "ORDERNUMBER"
                                  << "dbo.MetaFormAction";
        QTest::newRow("another column as key") << "MetaForm"
                                               << "FormName"
                                               << "";
        QTest::newRow("a table off the list") << "Person"
                                              << "PersonId"
                                              << "";
        QTest::newRow("SQL in the name") << "MetaForm; DROP TABLE dbo.Person"
                                         << "FormId"
                                         << "";
        QTest::newRow("schema in the name") << "crf.MetaForm"
                                            << "FormId"
                                            << "";
        QTest::newRow("own schema") << "dbo.metaitem"
                                    << "itemid"
                                    << "dbo.MetaItem";
        QTest::newRow("drug register table") << "FEST.Vilkar"
                                             << "Id"
                                             << "fest.Vilkar";
        QTest::newRow("drug register table without schema") << "refusjonskode"
                                                            << "ID"
                                                            << "fest.Refusjonskode";
        QTest::newRow("another register table") << "fest.Legemiddel"
                                                << "Id"
                                                << "";
    }
    void tablesAndKeysComeFromTheList()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, accepted);
        TTableUpdateParameters params;
        if (accepted.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(EMetaUpdateFailed, params.Prepare(table, key));
            QCOMPARE(params.TableName(), QString());
        } else {
            params.Prepare(table, key);
            QCOMPARE(params.SqlTableName(), accepted);
        }
        // The updater refuses such a table before it sends anything.
        if (accepted.isEmpty()) {
            auto updater = Updater();
            QVERIFY(Raised([&] {
                        updater->UpdateTable(kTemplate, table, "Row", key, false,
                                             TExistingDataHandling::xdhUpdateExistingRows, true);
                    }).startsWith(QStringLiteral("EMetaUpdateFailed")));
            QVERIFY(FSql.Statements.isEmpty());
            if (FindMetadataTable(table))
                return; // a registered table with another key
            QVERIFY_THROWS_EXCEPTION(EMetaUpdateFailed, updater->RepopulateTable(table));
            QVERIFY_THROWS_EXCEPTION(EMetaUpdateFailed, updater->ResetTable(table));
            QVERIFY_THROWS_EXCEPTION(EMetaUpdateFailed, updater->RetrieveTable(kTemplate, table));
            QVERIFY(FSql.Statements.isEmpty());
        }
    }

    void rowsAreInsertedUpdatedOrSkipped()
    {
        FDownload.Documents[QStringLiteral("MetaItem")] =
            "<?xml version=\"1.0\"?><Rows>"
            "<Row ItemId=\"1\" VarName=\"A\" LastUpdate=\"2026-03-01T10:00:00Z\"/>" // same time: skipped
            "<Group><Row ItemId=\"2\" VarName=\"B\" LastUpdate=\"2026-03-01T10:00:01Z\">" // a second newer,
                                                                                          // nested
            "</Row></Group>"
            "<Row ItemId=\"3\" VarName=\"C\" LastUpdate=\"2026-03-01T10:00:00.600Z\"/>" // under a second:
                                                                                        // skipped
            "<row ItemId=\"4\" VarName=\"D\"/>"                                         // another tag: no row
            "<Row ItemId=\" 05\" varname=\"E\" MinNormal=\"12,5\" MAXNORMAL=\"7.25\" Unknown=\"x\" "
            "LastUpdate=\"2026-03-02T08:00:00Z\"/>"                       // new: inserted
            "<Row ItemId=\"6\" VarName=\"F\"/>"                           // no time: updated
            "<Row ItemId=\"8\" VarName=\"G&apos;s\" MinNormal=\"-1e3\"/>" // new
            "</Rows>";
        auto updater = Updater();
        UpdateItems(updater.get());
        QCOMPARE(
            Writes(),
            QStringList({
                QStringLiteral(
                    "UPDATE dbo.MetaItem SET \"varname\"=:V1,\"lastupdate\"=:V2 WHERE \"itemid\"=:PriKey "
                    "[B|%1|2]")
                    .arg(Stamp(Utc(10, 0, 1))),
                QStringLiteral("UPDATE dbo.MetaItem SET \"varname\"=:V1 WHERE \"itemid\"=:PriKey [F|6]"),
                // The inserts wait for the batch, one statement per column list.
                QStringLiteral("INSERT INTO dbo.MetaItem (\"itemid\",\"varname\",\"minnormal\",\"maxnormal\","
                               "\"lastupdate\") VALUES (:V1,:V2,:V3,:V4,:V5) [5|E|12.5|7.25|%1]")
                    .arg(Stamp(Utc(8, 0, 0, 0, 2))),
                QStringLiteral("INSERT INTO dbo.MetaItem (\"itemid\",\"varname\",\"minnormal\") VALUES "
                               "(:V1,:V2,:V3) [8|G's|-1e3]"),
            }));
        const TRowCounter& counter = updater->RowCounter();
        QCOMPARE(counter.RowsUpdated(), 2);
        QCOMPARE(counter.RowsInserted(), 2);
        QCOMPARE(counter.RowsSkipped(), 2);
        QCOMPARE(counter.ProcessedTagCount(), 6);
        QCOMPARE(counter.OldRowCount(), 5);
        QCOMPARE(updater->CachedFileCount(), 0);
        // Row 7 is not in the document and stays.
        QVERIFY(FLog.Contains(QStringLiteral("Must keep 1 untouched rows from MetaItem")));
        QVERIFY(FLog.Contains(
            QStringLiteral("TMetadataDownloader.UpdatePreparedTable: Updated: 2, Inserted: 2, Skipped: 2")));
        QCOMPARE(FDownload.Urls,
                 QStringList{QStringLiteral("https://meta.example.org/crf/MetaItem.asp?FormId=12")});
    }

    void existingRowsCanBeLeftAlone()
    {
        FDownload.Documents[QStringLiteral("MetaItem")] =
            "<Rows><Row ItemId=\"2\" VarName=\"B\" LastUpdate=\"2027-01-01T00:00:00Z\"/>"
            "<Row ItemId=\"9\" VarName=\"N\"/></Rows>";
        auto updater = Updater();
        updater->UpdateTable(kTemplate, QStringLiteral("MetaItem"), QStringLiteral("Row"),
                             QStringLiteral("ItemId"), false, TExistingDataHandling::xdhSkipExistingRows,
                             true);
        QCOMPARE(Writes(), QStringList{QStringLiteral(
                               "INSERT INTO dbo.MetaItem (\"itemid\",\"varname\") VALUES (:V1,:V2) [9|N]")});
        QCOMPARE(updater->RowCounter().RowsSkipped(), 1);
    }

    void hostileAttributeNamesMatchNoColumn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("quote closing the identifier") << "varname\" = 'x'; --";
        QTest::newRow("statement after a column") << "VarName); DELETE FROM dbo.MetaItem; --";
        QTest::newRow("qualified column") << "dbo.MetaItem.VarName";
        QTest::newRow("blank around the name") << " VarName ";
        QTest::newRow("doubled quotes") << "\"\"varname\"\"";
    }
    void hostileAttributeNamesMatchNoColumn()
    {
        QFETCH(QString, name);
        TRowCounter counter;
        TTableUpdater writer(&counter, &FSql, &FLog);
        TTableUpdateParameters params;
        params.Prepare(QStringLiteral("MetaItem"), QStringLiteral("ItemId"));
        writer.SelectTable(&params);
        FSql.Statements.clear();
        TAttrList row;
        row.SetValue(QStringLiteral("ItemId"), QStringLiteral("11"));
        row.SetValue(name, QStringLiteral("x"));
        writer.InsertTableRow(row);
        writer.WriteBatch();
        writer.SetPriKeyValue(QStringLiteral("11"));
        row.SetValue(QStringLiteral("MinNormal"), QStringLiteral("1"));
        writer.UpdateTableRow(row);
        QCOMPARE(
            FSql.Statements,
            QStringList({QStringLiteral("INSERT INTO dbo.MetaItem (\"itemid\") VALUES (:V1) [11]"),
                         QStringLiteral(
                             "UPDATE dbo.MetaItem SET \"minnormal\"=:V1 WHERE \"itemid\"=:PriKey [1|11]")}));
    }

    void theFirstFailingRowStopsTheTable_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("failing"); // a statement prefix the server refuses; "" none
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("writes"); // statements sent
        QTest::newRow("refused insert")
            << QByteArray("<Row ItemId=\"20\" VarName=\"X\"/><Row ItemId=\"21\" VarName=\"Y\"/>") << "INSERT"
            << "TTableUpdater.WriteBatch: refused" << 1;
        QTest::newRow("refused update")
            << QByteArray("<Row ItemId=\"6\" VarName=\"X\"/><Row ItemId=\"21\" VarName=\"Y\"/>") << "UPDATE"
            << "TTableUpdater.UpdateTableRow(ItemId): refused" << 1;
        QTest::newRow("an update that sets nothing")
            << QByteArray("<Row ItemId=\"6\" Colour=\"red\"/><Row ItemId=\"21\" VarName=\"Y\"/>") << ""
            << "TTableUpdater.UpdateTableRow(ItemId): The row sets no column" << 0;
        QTest::newRow("a number that is none")
            << QByteArray("<Row ItemId=\"20\" MinNormal=\"12,5,1\"/><Row ItemId=\"21\" VarName=\"Y\"/>") << ""
            << "\"12,5,1\" is not a number" << 0;
        QTest::newRow("a time that is none")
            << QByteArray("<Row ItemId=\"20\" LastUpdate=\"i morgen\"/><Row ItemId=\"21\" VarName=\"Y\"/>")
            << ""
            << "\"i morgen\" is not a valid XML date and time" << 0;
        QTest::newRow("a key that is no integer")
            << QByteArray("<Row ItemId=\"2x\" VarName=\"X\"/><Row ItemId=\"21\" VarName=\"Y\"/>") << ""
            << "The key ItemId=\"2x\" is not an integer" << 0;
        QTest::newRow("a row without key")
            << QByteArray("<Row VarName=\"X\"/><Row ItemId=\"21\" VarName=\"Y\"/>") << ""
            << "A row of MetaItem without ItemId" << 0;
    }
    void theFirstFailingRowStopsTheTable()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, failing);
        QFETCH(QString, logged);
        QFETCH(int, writes);
        FDownload.Documents[QStringLiteral("MetaItem")] = "<Rows>" + rows + "</Rows>";
        if (!failing.isEmpty())
            FFailing = [failing](const QString& ASQL, const QVariantList&) {
                if (ASQL.startsWith(failing))
                    throw EDatabaseCommandFailed(QStringLiteral("refused"));
            };
        auto updater = Updater();
        QCOMPARE(Raised([&] { UpdateItems(updater.get()); }).section(QLatin1Char(':'), 0, 0),
                 QStringLiteral("EMetaUpdateFailed"));
        QVERIFY2(FLog.Contains(logged), qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(Writes().size(), writes); // nothing after the failing row or batch was sent
        QVERIFY(updater->Failed());
        // A failed updater writes no further table.
        FSql.Statements.clear();
        QVERIFY(
            Raised([&] { UpdateItems(updater.get()); }).contains(QStringLiteral("An earlier table failed")));
        QVERIFY(FSql.Statements.isEmpty());
    }

    void aMissingTableIsSkipped()
    {
        FTableExists = false;
        auto updater = Updater();
        UpdateItems(updater.get());
        updater->RetrieveTable(kTemplate, QStringLiteral("MetaItem"));
        QVERIFY(FLog.Contains(
            QStringLiteral("TMetadataDownloader.UpdateTable: Table \"MetaItem\" does not exist, skipped."),
            QStringLiteral("SilentWarning")));
        QVERIFY(FDownload.Urls.isEmpty());
        QCOMPARE(FSql.Statements,
                 QStringList({QStringLiteral("SELECT OBJECT_ID(:TableName) [dbo.MetaItem]"),
                              QStringLiteral("SELECT OBJECT_ID(:TableName) [dbo.MetaItem]")}));
        QVERIFY(!updater->Failed());
    }

    void refusedDocuments_data()
    {
        QTest::addColumn<QByteArray>("document"); // empty: not on the server
        QTest::addColumn<QString>("raised");
        QTest::newRow("not found") << QByteArray() << "EMetaUpdateFailed: 404 Not Found";
        QTest::newRow("not well-formed") << QByteArray("<Rows><Row ItemId=\"1\"></Rows>")
                                         << "EMetaXmlDownloadFailed: Klarte ikke å lese gyldige XML-data";
        QTest::newRow("entity declarations")
            << QByteArray(
                   "<!DOCTYPE Rows [<!ENTITY x \"y\">]><Rows><Row ItemId=\"1\" VarName=\"&x;\"/></Rows>")
            << "EMetaXmlDownloadFailed: Klarte ikke å lese gyldige XML-data";
        QTest::newRow("empty body") << QByteArray(" ")
                                    << "EMetaXmlDownloadFailed: Klarte ikke å lese gyldige XML-data";
    }
    void refusedDocuments()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, raised);
        if (!document.isEmpty())
            FDownload.Documents[QStringLiteral("MetaItem")] = document;
        auto updater = Updater();
        QCOMPARE(Raised([&] { UpdateItems(updater.get()); }), raised);
        QVERIFY(Writes().isEmpty());
        QVERIFY(updater->Failed());
    }

    void metadataUrls_data()
    {
        QTest::addColumn<QString>("urlTemplate");
        QTest::addColumn<QString>("url");
        QTest::newRow("form loader's template")
            << kTemplate << "https://meta.example.org/crf/MetaItem.asp?FormId=12";
        QTest::newRow("other percent signs stay")
            << "https://meta.example.org/a%20b/%s.asp?FormId=1&x=%d"
            << "https://meta.example.org/a%20b/MetaItem.asp?FormId=1&x=%d";
        QTest::newRow("without query") << "https://meta.example.org/%s.asp"
                                       << "https://meta.example.org/MetaItem.asp?UserFullName=" +
                                              QString::fromLatin1(QUrl::toPercentEncoding(OsUserName())) +
                                              "&HPR=0&DbVersion=0&DbName=%28unknown%29";
    }
    void metadataUrls()
    {
        QFETCH(QString, urlTemplate);
        QFETCH(QString, url);
        QCOMPARE(TMetadataDownloader::MetadataUrl(urlTemplate, QStringLiteral("MetaItem")), url);
    }

    void insertsGoInBatchesOfFifty()
    {
        // 120 new rows; existing rows 6 and 7 are updated between them.
        QByteArray rows;
        for (int id = 100; id < 220; ++id) {
            rows += "<Row ItemId=\"" + QByteArray::number(id) + "\" VarName=\"V" + QByteArray::number(id) + "\"/>";
            if (id == 159)
                rows += "<Row ItemId=\"6\" VarName=\"seks\"/>";
            if (id == 209)
                rows += "<Row ItemId=\"7\" VarName=\"sju\"/>";
        }
        FDownload.Documents[QStringLiteral("MetaItem")] = "<Rows>" + rows + "</Rows>";
        auto updater = Updater();
        UpdateItems(updater.get());
        QStringList written;
        for (const QString& statement : Writes())
            written << (statement.startsWith(QLatin1String("INSERT"))
                            ? QStringLiteral("INSERT %1").arg(statement.count(QStringLiteral("(:V")))
                            : statement.section(QLatin1Char('|'), -1).chopped(1).prepend(QStringLiteral("UPDATE ")));
        QCOMPARE(written, QStringList({"INSERT 50", "UPDATE 6", "INSERT 50", "UPDATE 7", "INSERT 20"}));
        QCOMPARE(updater->RowCounter().RowsInserted(), 120);
        QVERIFY(Writes().first().endsWith(QStringLiteral("[100|V100|101|V101|102|V102|103|V103|104|V104|105|V105|106|"
                                                         "V106|107|V107|108|V108|109|V109|110|V110|111|V111|112|V112|"
                                                         "113|V113|114|V114|115|V115|116|V116|117|V117|118|V118|119|"
                                                         "V119|120|V120|121|V121|122|V122|123|V123|124|V124|125|V125|"
                                                         "126|V126|127|V127|128|V128|129|V129|130|V130|131|V131|132|"
                                                         "V132|133|V133|134|V134|135|V135|136|V136|137|V137|138|V138|"
                                                         "139|V139|140|V140|141|V141|142|V142|143|V143|144|V144|145|"
                                                         "V145|146|V146|147|V147|148|V148|149|V149]")));
    }

    void aContentColumnWritesEachRowAtOnce()
    {
        FDownload.Documents[QStringLiteral("MetaItem")] =
            "<Rows><Row ItemId=\"40\" MinNormal=\"1\">Vekt</Row><Row ItemId=\"41\">Høyde</Row></Rows>";
        auto updater = Updater();
        updater->PrepareSingleTableForUpdate(kTemplate, QStringLiteral("MetaItem"), true,
                                             TExistingDataHandling::xdhUpdateExistingRows, QStringLiteral("ItemId"),
                                             QStringLiteral("Row"));
        updater->UpdatePreparedTable(QStringLiteral("VarName"));
        const QString content = QStringLiteral("UPDATE dbo.MetaItem SET \"varname\"=:Content WHERE \"itemid\"=:KeyValue ");
        QCOMPARE(Writes(),
                 QStringList({QStringLiteral("INSERT INTO dbo.MetaItem (\"itemid\",\"minnormal\") VALUES (:V1,:V2) [40|1]"),
                              content + QStringLiteral("[Vekt|40]"),
                              QStringLiteral("INSERT INTO dbo.MetaItem (\"itemid\") VALUES (:V1) [41]"),
                              content + QStringLiteral("[Høyde|41]")}));
        // The content column holds for that table only.
        QCOMPARE(updater->RowUpdater()->PendingRows(), 0);
    }

    void studyNamesBecomeStudyIds_data()
    {
        QTest::addColumn<bool>("mapLoaded");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("study");
        QTest::addColumn<QString>("written"); // "" when the row is ignored
        QTest::newRow("known study") << true << "StudyName"
                                     << "skorm"
                                     << "INSERT INTO dbo.MetaItem (\"itemid\",\"studyid\") VALUES (:V1,:V2) [50|3]";
        QTest::newRow("attribute in other case")
            << true << "STUDYNAME"
            << "Annen Studie"
            << "INSERT INTO dbo.MetaItem (\"itemid\",\"studyid\") VALUES (:V1,:V2) [50|4]";
        QTest::newRow("unknown study") << true << "StudyName"
                                       << "Ukjent" << "";
        QTest::newRow("map not loaded") << false << "StudyName"
                                        << "Skorm" << "";
    }
    void studyNamesBecomeStudyIds()
    {
        QFETCH(bool, mapLoaded);
        QFETCH(QString, attribute);
        QFETCH(QString, study);
        QFETCH(QString, written);
        TRowCounter counter;
        TTableUpdater writer(&counter, &FSql, &FLog);
        TTableUpdateParameters params;
        params.Prepare(QStringLiteral("MetaItem"), QStringLiteral("ItemId"));
        writer.SelectTable(&params);
        if (mapLoaded)
            writer.LoadStudyMap();
        FSql.Statements.clear();
        TAttrList row;
        row.SetValue(QStringLiteral("ItemId"), QStringLiteral("50"));
        row.SetValue(attribute, study);
        writer.InsertTableRow(row);
        writer.WriteBatch();
        QCOMPARE(FSql.Statements, written.isEmpty() ? QStringList() : QStringList{written});
        QCOMPARE(counter.RowsIgnored(), written.isEmpty() ? 1 : 0);
        QCOMPARE(counter.RowsInserted(), written.isEmpty() ? 0 : 1);
        if (written.isEmpty())
            QVERIFY(FLog.Contains(QStringLiteral("TTableUpdater.InsertTableRow: Skipping ItemId=50")));
    }

    void percentDone_data()
    {
        QTest::addColumn<int>("tags");
        QTest::addColumn<int>("processed");
        QTest::addColumn<double>("percent");
        QTest::newRow("no row elements") << 0 << 0 << 0.0;
        QTest::newRow("4 of 8") << 8 << 4 << 50.0;
        QTest::newRow("1 of 3") << 3 << 1 << 100.0 / 3;
        QTest::newRow("all") << 5 << 5 << 100.0;
    }
    void percentDone()
    {
        QFETCH(int, tags);
        QFETCH(int, processed);
        QFETCH(double, percent);
        TRowCounter counter;
        counter.SetTotalTags(tags);
        for (int i = 0; i < processed; ++i)
            counter.AddTagCount();
        QCOMPARE(counter.PercentDone(), percent);
        // Failed batches count their rows as errors.
        counter.AddBatchError(50);
        counter.AddSingleError();
        QCOMPARE(counter.BatchErrors(), 50);
    }

    void statusSlots_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("canCommit");
        QTest::addColumn<bool>("successful");
        QTest::addColumn<bool>("warnings");
        QTest::addColumn<bool>("compilerErrors");
        QTest::newRow("new") << QStringList() << true << false << false << false;
        QTest::newRow("committed") << QStringList{"commit"} << true << true << false << false;
        QTest::newRow("a warning") << QStringList{"warning", "commit"} << true << true << true << false;
        QTest::newRow("a compile error") << QStringList{"compile", "commit"} << true << true << false << true;
        QTest::newRow("an exception") << QStringList{"exception", "commit"} << false << false << false << false;
        QTest::newRow("a data error") << QStringList{"data", "commit"} << false << false << false << false;
        QTest::newRow("failed") << QStringList{"failed", "commit"} << false << false << false << false;
        QTest::newRow("reset after everything")
            << QStringList{"exception", "warning", "compile", "data", "commit", "reset"} << true << false << false
            << false;
    }
    void statusSlots()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, canCommit);
        QFETCH(bool, successful);
        QFETCH(bool, warnings);
        QFETCH(bool, compilerErrors);
        TMetaUpdateStatus status;
        for (const QString& step : steps) {
            if (step == "commit")
                status.MarkAsCommitted();
            else if (step == "warning")
                status.AddWarning(QStringLiteral("advarsel"));
            else if (step == "compile")
                status.AddCompilerError();
            else if (step == "exception")
                status.AddException(QStringLiteral("unntak"));
            else if (step == "data")
                status.AddDataError(QStringLiteral("MetaItem"));
            else if (step == "failed")
                status.MarkAsFailed();
            else if (step == "reset")
                status.ResetStatus();
        }
        QCOMPARE(status.CanCommit(), canCommit);
        QCOMPARE(status.Successful(), successful);
        QCOMPARE(status.HasWarnings(), warnings);
        QCOMPARE(status.HasCompilerErrors(), compilerErrors);
        QCOMPARE(status.GetWarningMessage(), warnings ? QStringLiteral("advarsel") : QString());
    }

    void logErrorsTellsTheWorstThing_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::newRow("an exception") << "exception"
                                      << "Add" << int(TLogLevel::ltError) << "Nedlasting feilet";
        QTest::newRow("warnings: the last") << "warnings"
                                            << "SilentWarning" << int(TLogLevel::ltWarning) << "andre advarsel";
        QTest::newRow("row errors")
            << "rows"
            << "Add" << int(TLogLevel::ltWarning)
            << "Det oppstod 1 eller flere feil under oppdateringen.  Den ble derfor avbrutt.  Prøv igjen senere!";
    }
    void logErrorsTellsTheWorstThing()
    {
        QFETCH(QString, state);
        QFETCH(QString, kind);
        QFETCH(int, level);
        QFETCH(QString, text);
        auto updater = Updater();
        if (state == "exception") {
            updater->MetaStatus().AddWarning(QStringLiteral("en advarsel"));
            updater->MetaStatus().AddException(QStringLiteral("Nedlasting feilet"));
        } else if (state == "warnings") {
            updater->MetaStatus().AddWarning(QStringLiteral("første advarsel"));
            updater->MetaStatus().AddWarning(QStringLiteral("andre advarsel"));
        } else {
            FDownload.Documents[QStringLiteral("MetaItem")] = "<Rows><Row ItemId=\"6\" Colour=\"red\"/></Rows>";
            QVERIFY_THROWS_EXCEPTION(EMetaUpdateFailed, UpdateItems(updater.get()));
            updater->MetaStatus().ResetStatus(); // the row error alone is left
        }
        FLog.Clear();
        updater->LogErrors();
        QCOMPARE(FLog.Entries.size(), 1);
        QCOMPARE(FLog.Entries[0].Kind, kind);
        QCOMPARE(int(FLog.Entries[0].Level), level);
        QCOMPARE(FLog.Entries[0].Text, text);
    }

    void handleExceptionAborts()
    {
        auto updater = Updater();
        QCOMPARE(Raised([&] { updater->HandleException(EDatabaseCommandFailed(QStringLiteral("borte"))); }),
                 QStringLiteral("EAbort: borte"));
        QVERIFY(updater->Failed());
        QVERIFY(FLog.Contains(QStringLiteral("TMetadataDownloader.HandleException: borte, aborting"),
                              QStringLiteral("SilentError")));
        // A whole-table rebuild that fails goes the same way.
        updater->Reset();
        updater->SetMetadataBaseUrl(QStringLiteral("https://meta.example.org/tabeller/"));
        QVERIFY(Raised([&] { updater->RepopulateTable(QStringLiteral("MetaItem")); })
                    .startsWith(QStringLiteral("EAbort: The key of table MetaItem is ItemId")));
        QVERIFY(FSql.Statements.isEmpty());
    }

    void recompilingNeedsDatabaseInformation()
    {
        auto updater = Updater();
        QVERIFY(Raised([&] { updater->StepRecompileProcedures(QStringLiteral("SELECT * FROM dbo.Procs")); })
                    .contains(QStringLiteral("DbInfo must be assigned to recompile procedures")));
        QVERIFY(FSql.Statements.isEmpty());
    }

    void aRetrievedDocumentServesOneUpdate()
    {
        FDownload.Documents[QStringLiteral("MetaItem")] = "<Rows><Row ItemId=\"30\" VarName=\"Z\"/></Rows>";
        auto updater = Updater();
        updater->RetrieveTable(kTemplate, QStringLiteral("metaitem"));
        QCOMPARE(FDownload.Urls.size(), 1);
        // The server changes its answer; the update uses what was retrieved.
        FDownload.Documents.clear();
        UpdateItems(updater.get());
        QCOMPARE(Writes(),
                 QStringList{QStringLiteral("INSERT INTO dbo.MetaItem (\"itemid\",\"varname\") VALUES "
                                            "(:V1,:V2) [30|Z]")});
        // The next update downloads again.
        QVERIFY(Raised([&] { UpdateItems(updater.get()); }).endsWith(QStringLiteral("404 Not Found")));
        QCOMPARE(FDownload.Urls.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestMetadataUpdater)
#include "tst_metadata_updater.moc"
