#include "MetaUpdate/MetaUpdate.Downloader.h"

#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Download.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Xml.Document.h"
#include "LIB/Service/Ovrane.Xml.Sax.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>

namespace {
// Removes a file when the scope ends.
class TRemoveOnExit
{
public:
    explicit TRemoveOnExit(const QString& AFileName) : FFileName(AFileName) {}
    ~TRemoveOnExit() { QFile::remove(FFileName); }
    TRemoveOnExit(const TRemoveOnExit&) = delete;
    TRemoveOnExit& operator=(const TRemoveOnExit&) = delete;

private:
    QString FFileName;
};

// An address as the log may show it: without a user name or password.
QString LoggedUrl(const QString& AUrl)
{
    return QUrl(AUrl).toString(QUrl::RemoveUserInfo);
}
} // namespace

TMetadataDownloader::TMetadataDownloader(IFileDownload* ADownloader, ISQL* ASQL, ILog* ALog)
    : TBusiness(ALog), fDownloader(ADownloader), FSQL(ASQL),
      FRowUpdater(std::make_unique<TTableUpdater>(&fAuditor, ASQL, ALog))
{
}

TMetadataDownloader::~TMetadataDownloader() = default;

void TMetadataDownloader::BeforeDestruction()
{
    FRetrieved.clear();
    FTempDir.reset();
    TBusiness::BeforeDestruction();
}

void TMetadataDownloader::Reset()
{
    FRowUpdater->Reset();
    FFailed = false;
}

QString TMetadataDownloader::MetadataUrl(const QString& AMetadataTemplate, const QString& ATableName)
{
    // The template is filled by replacing its "%s" only: it is no format,
    // so any other "%" in an address stays as it is.
    QString url = AMetadataTemplate;
    const int at = url.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        url.replace(at, 2, QString::fromLatin1(QUrl::toPercentEncoding(ATableName)));
    if (!url.contains(QLatin1Char('?')))
        url += QStringLiteral("?UserFullName=") + QString::fromLatin1(QUrl::toPercentEncoding(OsUserName())) +
               QStringLiteral("&HPR=0&DbVersion=0&DbName=") +
               QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("(unknown)")));
    return url;
}

bool TMetadataDownloader::TableExists(const QString& ATableName)
{
    TDataSet* data = FSQL->FastQuery(QStringLiteral("SELECT OBJECT_ID(:TableName)"), {ATableName});
    TCloseOnExit closer(data);
    return !data->Eof() && data->Fields(0).AsLargeInt() > 0;
}

void TMetadataDownloader::MarkStepAsFailed(const QString& AStep, const std::exception& E)
{
    const QString message = ExceptionMessage(E);
    Log()->SilentErrorFmt(
        QStringLiteral("%s.%s: Class=\"%s\", Message=\"%s\""),
        {ClassName(this), QStringLiteral("MarkStepAsFailed"), ExceptionClassName(E), message});
    Log()->AddFmt(QStringLiteral("%s.%s: %s failed"), {ClassName(this), AStep, fTableParams.TableName()},
                  TLogLevel::ltInfo);
    FFailed = true;
    FDownloading = false;
    throw EMetaUpdateFailed(message);
}

void TMetadataDownloader::RetrieveTable(const QString& AMetadataTemplate, const QString& ATableName)
{
    TMethodTrace trace(Log(), ClassName(this), QStringLiteral("RetrieveTable"));
    if (FFailed)
        throw EMetaUpdateFailed(Format(QStringLiteral("%s: An earlier table failed, %s is not retrieved"),
                                       {ClassName(this), ATableName}));
    const TMetadataTableKey* table = FindMetadataTable(ATableName);
    if (!table)
        throw EMetaUpdateFailed(Format(QStringLiteral("\"%s\" is no metadata table"), {ATableName}));
    if (!TableExists(QStringLiteral("dbo.") + table->TableName))
        return;
    FRetrieved.erase(table->TableName);
    std::shared_ptr<TXMLDocument> document = RetrieveXml(AMetadataTemplate, table->TableName);
    FRetrieved[table->TableName] = {MetadataUrl(AMetadataTemplate, table->TableName), document};
}

std::shared_ptr<TXMLDocument> TMetadataDownloader::RetrieveXml(const QString& AMetadataTemplate,
                                                               const QString& ATableName)
{
    const QString cls = ClassName(this);
    TMethodTrace trace(Log(), cls, QStringLiteral("RetrieveXml"));
    const QString url = MetadataUrl(AMetadataTemplate, ATableName);
    auto retrieved = FRetrieved.find(ATableName);
    if (retrieved != FRetrieved.end()) {
        std::shared_ptr<TXMLDocument> document = retrieved->second.Document;
        const bool sameUrl = retrieved->second.Url == url;
        FRetrieved.erase(retrieved);
        if (sameUrl)
            return document;
    }
    auto document = std::make_shared<TXMLDocument>();
    try {
        if (FUseInternet) {
            if (!FTempDir) {
                FTempDir = std::make_unique<QTemporaryDir>();
                if (!FTempDir->isValid())
                    throw EInOutError(
                        Format(QStringLiteral("No temporary folder: %s"), {FTempDir->errorString()}));
            }
            const QString tempFile = FTempDir->filePath(ATableName + QStringLiteral(".xml"));
            TRemoveOnExit remove(tempFile);
            Log()->AddFmt(QStringLiteral("%s.%s: %s = > %s"),
                          {cls, QStringLiteral("RetrieveXml"), LoggedUrl(url), tempFile}, TLogLevel::ltInfo);
            CheckAssigned(fDownloader, QStringLiteral("Downloader"));
            fDownloader->DownloadFile(url, tempFile);
            document->LoadFromFile(tempFile);
        } else {
            const QString cacheFile = ATableName + QStringLiteral(".xml");
            if (!QFile::exists(cacheFile)) {
                Log()->AddFmt(QStringLiteral("Finner ikke filen:\\n\"%s\"\\nOppdateringen må avbrytes."),
                              {cacheFile}, TLogLevel::ltWarning);
                throw EMetaUpdateFailed(Format(QStringLiteral("File not found: %s"), {cacheFile}));
            }
            document->LoadFromFile(cacheFile);
        }
    } catch (const EXMLDocError& E) {
        Log()->SilentErrorFmt(QStringLiteral("%s.%s: Class=\"%s\", Message=\"%s\""),
                              {cls, QStringLiteral("MarkStepAsFailed"), E.ClassName(), E.Message()});
        FFailed = true;
        FDownloading = false;
        throw EMetaXmlDownloadFailed(QStringLiteral("Klarte ikke å lese gyldige XML-data"));
    } catch (const std::exception& E) {
        MarkStepAsFailed(QStringLiteral("RetrieveXml"), E);
    }
    Log()->AddFmt(QStringLiteral("Lastet ned %d bytes"), {document->Xml().size()}, TLogLevel::ltInfo);
    return document;
}

void TMetadataDownloader::UpdateTable(const QString& AMetadataTemplate, const QString& ATableName,
                                      const QString& ARowTag, const QString& APriKey, bool ACanDelete,
                                      TExistingDataHandling ATruncate, bool AHasLastUpdateField)
{
    Q_UNUSED(AHasLastUpdateField)
    const QString cls = ClassName(this);
    TMethodTrace trace(Log(), cls, QStringLiteral("UpdateTable"));
    fCanDelete = ACanDelete;
    if (FFailed)
        throw EMetaUpdateFailed(
            Format(QStringLiteral("%s: An earlier table failed, %s is not updated"), {cls, ATableName}));
    if (ATruncate == TExistingDataHandling::xdhDeleteExistingRows)
        throw EMetaUpdateFailed(
            Format(QStringLiteral("%s.UpdateTable: Emptying table %s is not supported"), {cls, ATableName}));
    if (FDownloading)
        throw EMetaUpdateFailed(Format(QStringLiteral("%s.UpdateTable: An update is under way"), {cls}));

    // Prepare the table.
    TTableUpdateParameters params;
    params.Prepare(ATableName, APriKey);
    if (!TableExists(params.SqlTableName())) {
        Log()->SilentWarningFmt(QStringLiteral("%s.UpdateTable: Table \"%s\" does not exist, skipped."),
                                {cls, ATableName});
        return;
    }
    fTableParams = params;
    if (OnTable)
        OnTable(fTableParams.TableName());
    FTruncate = ATruncate;
    FRowTag = ARowTag;
    FPriKeyList.clear();
    fAuditor.Reset();
    try {
        TMethodTrace prepare(Log(), cls,
                             QStringLiteral("PrepareSingleTableForUpdate:") + fTableParams.TableName());
        FRowUpdater->SelectTable(&fTableParams);
    } catch (const std::exception& E) {
        Log()->AddFmt(QStringLiteral("Forberedelsene var mislykket. Feilmelding:\\n%s"),
                      {ExceptionMessage(E)}, TLogLevel::ltInfo);
        MarkStepAsFailed(QStringLiteral("SelectTable"), E);
    }

    // Apply the document.
    TMethodTrace update(Log(), cls, QStringLiteral("UpdatePreparedTable: ") + fTableParams.TableName());
    FDownloading = true;
    const std::shared_ptr<TXMLDocument> document = RetrieveXml(AMetadataTemplate, fTableParams.TableName());
    try {
        HandleExistingData();
    } catch (const std::exception& E) {
        MarkStepAsFailed(QStringLiteral("HandleExistingData"), E);
    }
    try {
        StepAddNewData(document);
    } catch (const std::exception& E) {
        MarkStepAsFailed(QStringLiteral("StepAddNewData"), E);
    }
    try {
        DeleteRows();
    } catch (const std::exception& E) {
        MarkStepAsFailed(QStringLiteral("DeleteRows"), E);
    }
    Log()->AddFmt(QStringLiteral("Oppdateringen var vellykket.\\nDet ble hentet %d rader til %s."),
                  {fAuditor.ProcessedTagCount(), fTableParams.TableName()}, TLogLevel::ltInfo);
    Log()->AddFmt(QStringLiteral("%s.%s: Updated: %d, Inserted: %d, Skipped: %d"),
                  {cls, QStringLiteral("UpdatePreparedTable"), fAuditor.RowsUpdated(),
                   fAuditor.RowsInserted(), fAuditor.RowsSkipped()},
                  TLogLevel::ltInfo);
    FDownloading = false;
}

void TMetadataDownloader::HandleExistingData()
{
    const QString table = fTableParams.SqlTableName();
    {
        TDataSet* data = FSQL->FastQuery(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        TCloseOnExit closer(data);
        fAuditor.Reset(data->Eof() ? 0 : data->Fields(0).AsInteger());
    }
    TDataSet* data = FSQL->FastQuery(FRowUpdater->SelectPrimaryKeys());
    TCloseOnExit closer(data);
    const bool hasLastUpdate = data->FieldCount() > 1;
    const TDateTime yesterday = Now() - 1.0;
    while (!data->Eof()) {
        FPriKeyList.insert(FRowUpdater->KeyText(data->Fields(0)),
                           hasLastUpdate ? data->Fields(1).AsDateTime() : yesterday);
        data->Next();
    }
}

void TMetadataDownloader::StepAddNewData(const std::shared_ptr<TXMLDocument>& ADocument)
{
    TMethodTrace trace(Log(), ClassName(this), QStringLiteral("StepAddNewData"));
    TOwned<TSaxParser> parser = MakeOwned<TSaxParser>(ADocument, Log());
    const TStartTagEvent onRow = [this](QObject*, const QString& ATagName, TAttrList* AAttributes) {
        HandleRowTag(ATagName, AAttributes);
    };
    parser->SetOnStartTag(onRow);
    parser->SetOnEmptyTag(onRow);
    if (!parser->Parse())
        throw EMetaAddDataFailed(QStringLiteral("FMetaData.Parse returned false, check log."));
}

void TMetadataDownloader::HandleRowTag(const QString& ATagName, TAttrList* AAttributes)
{
    if (ATagName != FRowTag || FRowUpdater->ErrorCount() > 0)
        return;
    fAuditor.AddTagCount();
    const int keyAt = AAttributes->IndexOfName(fTableParams.PriKey());
    if (keyAt < 0) {
        fAuditor.AddSingleError();
        throw EMetaInsertRowFailed(Format(QStringLiteral("A row of %s without %s"),
                                          {fTableParams.TableName(), fTableParams.PriKey()}));
    }
    QString key;
    try {
        key = FRowUpdater->KeyText(AAttributes->Value(keyAt));
    } catch (const std::exception&) {
        fAuditor.AddSingleError();
        throw;
    }
    FRowUpdater->SetPriKeyValue(key);
    const auto stored = FPriKeyList.constFind(key);
    if (stored == FPriKeyList.constEnd()) {
        FRowUpdater->InsertTableRow(*AAttributes);
    } else if (FTruncate == TExistingDataHandling::xdhSkipExistingRows) {
        fAuditor.AddSkippedRow();
    } else {
        const int lastUpdateAt = AAttributes->IndexOfName(QStringLiteral("LastUpdate"));
        TDateTime remote = Now();
        if (lastUpdateAt >= 0) {
            try {
                remote = TTableUpdater::XmlTimeToDateTime(AAttributes->Value(lastUpdateAt), true);
            } catch (const std::exception&) {
                fAuditor.AddSingleError();
                throw;
            }
        }
        const qint64 differenceMs = std::llround((remote - stored.value()) * MSecsPerDay);
        if (std::llabs(differenceMs) >= 1000)
            FRowUpdater->UpdateTableRow(*AAttributes);
        else
            fAuditor.AddSkippedRow();
    }
    FPriKeyList.remove(key);
}

void TMetadataDownloader::DeleteRows()
{
    if (FPriKeyList.isEmpty())
        return;
    const QString table = fTableParams.TableName();
    if (!fCanDelete) {
        Log()->AddFmt(QStringLiteral("Must keep %d untouched rows from %s"), {FPriKeyList.size(), table},
                      TLogLevel::ltInfo);
        return;
    }
    Log()->SilentWarningFmt(QStringLiteral("Need to delete %d rows from %s"), {FPriKeyList.size(), table});
    const QString sql = FRowUpdater->DeleteCommand();
    for (auto it = FPriKeyList.constBegin(); it != FPriKeyList.constEnd(); ++it) {
        try {
            FSQL->ExecuteCommand(sql, {it.key()});
        } catch (const std::exception& E) {
            // Inside the caller's transaction a failed statement aborts
            // everything after it, so the failure cannot be passed over.
            Log()->SilentErrorFmt(QStringLiteral("PriKey=%s: %s"), {it.key(), ExceptionMessage(E)});
            throw EMetaUpdateFailed(Format(QStringLiteral("Kunne ikke slette i tabell %s (%s): %s"),
                                           {table, it.key(), ExceptionMessage(E)}));
        }
    }
    FPriKeyList.clear();
}
