#include "MetaUpdate/MetaUpdate.Downloader.h"

#include "LIB/Service/Ovrane.Database.Info.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Download.Interfaces.h"
#include "LIB/Service/Ovrane.Download.VersionedFile.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Utils.SaveFile.h"
#include "LIB/Service/Ovrane.Xml.Document.h"
#include "LIB/Service/Ovrane.Xml.Sax.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

QString Encoded(const QString& AValue)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(AValue));
}

// A procedure name ("dbo.GetThing") as PostgreSQL stores an unquoted name,
// each part quoted; empty for a name that is no plain (schema.)name.
QString QuotedProcedureName(const QString& AName)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    const QString name = AName.trimmed();
    if (!plain.match(name).hasMatch())
        return QString();
    QStringList parts;
    for (const QString& part : name.split(QLatin1Char('.')))
        parts << TTableUpdater::QuotedIdentifier(part.toLower());
    return parts.join(QLatin1Char('.'));
}

QByteArray ReadWhole(const QString& AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kSavepoint = QStringLiteral("metadata_row");
} // namespace

TMetadataDownloader::TMetadataDownloader(const QString& ACacheFolder, IFileDownload* ADownloader,
                                         IDatabaseInfo* ADatabaseInfo, ISQL* ASQL, IProgressGrid* AProgressGrid,
                                         ILog* ALog)
    : TBusiness(ALog), fDownloader(ADownloader), FDbInfo(ADatabaseInfo), FSQL(ASQL),
      fProgressGrid(AProgressGrid),
      FPublicKeyFile(TVersionedFileUpdater::DefaultPublicKey),
      FRowUpdater(std::make_unique<TTableUpdater>(&fAuditor, ASQL, ALog)),
      fDontTruncate({QStringLiteral("FEST.Vilkar"), QStringLiteral("FEST.Refusjonsgruppe"),
                     QStringLiteral("FEST.Refusjonskode")})
{
    if (!ACacheFolder.isEmpty())
        FCacheFolder = ACacheFolder.endsWith(QLatin1Char('/')) ? ACacheFolder : ACacheFolder + QLatin1Char('/');
    for (int& step : fSteps)
        step = -1;
    Reset();
}

TMetadataDownloader::TMetadataDownloader(IFileDownload* ADownloader, ISQL* ASQL, ILog* ALog)
    : TMetadataDownloader(QString(), ADownloader, nullptr, ASQL, nullptr, ALog)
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
    FStatus.ResetStatus();
    FDownloading = false;
}

void TMetadataDownloader::SetMetadataBaseUrl(const QString& AValue)
{
    QString url = AValue.trimmed();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    FMetadataBaseUrl = url;
}

QString TMetadataDownloader::MetadataUrl(const QString& AMetadataTemplate, const QString& ATableName,
                                         const IDatabaseInfo* ADatabaseInfo)
{
    // The template is filled by replacing its "%s" only: it is no format,
    // so any other "%" in an address stays as it is.
    QString url = AMetadataTemplate;
    const int at = url.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        url.replace(at, 2, Encoded(ATableName));
    if (!url.contains(QLatin1Char('?')))
        url += QStringLiteral("?UserFullName=") + Encoded(OsUserName()) + QStringLiteral("&HPR=0&DbVersion=") +
               QString::number(ADatabaseInfo ? ADatabaseInfo->DbVersion() : 0) + QStringLiteral("&DbName=") +
               Encoded(ADatabaseInfo ? ADatabaseInfo->DbName() : QStringLiteral("(unknown)"));
    return url;
}

QString TMetadataDownloader::CacheFile(const QString& ATableName) const
{
    return FCacheFolder + ATableName + QStringLiteral(".xml");
}

bool TMetadataDownloader::TableExists(const QString& ASqlTableName)
{
    TDataSet* data = FSQL->FastQuery(QStringLiteral("SELECT OBJECT_ID(:TableName)"), {ASqlTableName});
    TCloseOnExit closer(data);
    return !data->Eof() && data->Fields(0).AsLargeInt() > 0;
}

void TMetadataDownloader::SetupGrid()
{
    if (!fProgressGrid)
        return;
    static const char* const captions[stCount] = {
        "Sjekker lesetilgang",  "Teller rader",        "Henter XML-data",      "Behandler eksisterende data",
        "Sjekker skrivetilgang", "Sletter gamle rader", "Legger inn nye data", "Avslutter skrivetilgang",
        "Kompilerer prosedyrer"};
    fProgressGrid->Clear();
    for (int i = 0; i < stCount; ++i)
        fSteps[i] = fProgressGrid->AddStep(QString::fromUtf8(captions[i]));
}

void TMetadataDownloader::RunStep(TStep AStep, const QString& AName, const std::function<void()>& AWork)
{
    TMethodTrace trace(Log(), ClassName(this), AName);
    if (fProgressGrid && fSteps[AStep] >= 0)
        fProgressGrid->MarkStarted(fSteps[AStep]);
    try {
        AWork();
    } catch (const std::exception& E) {
        MarkStepAsFailed(AStep, E, false);
    }
    if (fProgressGrid && fSteps[AStep] >= 0)
        fProgressGrid->MarkDone(fSteps[AStep]);
}

void TMetadataDownloader::MarkStepAsFailed(TStep AStep, const std::exception& E, bool AGoOn, bool AKeepStatus)
{
    const QString message = ExceptionMessage(E);
    const QString text = Format(QStringLiteral("%s.%s: Class=\"%s\", Message=\"%s\""),
                                {ClassName(this), QStringLiteral("MarkStepAsFailed"), ExceptionClassName(E), message});
    if (AGoOn)
        Log()->SilentWarning(text);
    else
        Log()->SilentError(text);
    if (!AKeepStatus) {
        if (AGoOn)
            FStatus.MarkAsFailed();
        else
            FStatus.AddException(message);
    }
    if (fProgressGrid && fSteps[AStep] >= 0)
        fProgressGrid->MarkFailed(fSteps[AStep]);
    if (AGoOn)
        return;
    FDownloading = false;
    // Called while E is being handled: a failure of our own keeps its class.
    if (dynamic_cast<const EMetaUpdateFailed*>(&E))
        throw;
    throw EMetaUpdateFailed(message);
}

void TMetadataDownloader::UnderSavepoint(const std::function<void()>& AWork)
{
    // Outside a transaction SAVEPOINT is refused, and every statement is a
    // transaction of its own: nothing to protect.
    bool savepoint = true;
    try {
        FSQL->ExecuteCommand(QStringLiteral("SAVEPOINT ") + kSavepoint);
    } catch (const std::exception&) {
        savepoint = false;
    }
    try {
        AWork();
    } catch (const std::exception&) {
        if (savepoint)
            FSQL->ExecuteCommand(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint);
        throw;
    }
    if (savepoint)
        FSQL->ExecuteCommand(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
}

QString TMetadataDownloader::TemporaryFile(const QString& ATableName)
{
    if (!FTempDir) {
        FTempDir = std::make_unique<QTemporaryDir>();
        if (!FTempDir->isValid())
            throw EInOutError(Format(QStringLiteral("No temporary folder: %s"), {FTempDir->errorString()}));
    }
    return FTempDir->filePath(ATableName + QStringLiteral(".download"));
}

void TMetadataDownloader::RetrieveTable(const QString& AMetadataTemplate, const QString& ATableName)
{
    TMethodTrace trace(Log(), ClassName(this), QStringLiteral("RetrieveTable"));
    const TMetadataTableKey* table = FindMetadataTable(ATableName);
    if (!table)
        throw EMetaUpdateFailed(Format(QStringLiteral("\"%s\" is no metadata table"), {ATableName}));
    if (!FStatus.CanCommit())
        throw EMetaUpdateFailed(Format(QStringLiteral("%s: An earlier table failed, %s is not retrieved"),
                                       {ClassName(this), ATableName}));
    if (!TableExists(table->SqlName))
        return;
    FRetrieved.erase(table->TableName);
    FMetaURLTemplate = AMetadataTemplate;
    const TTableUpdateParameters previous = fTableParams;
    fTableParams.Prepare(table->TableName, table->KeyName);
    std::shared_ptr<TXMLDocument> document;
    try {
        document = RetrieveXml();
    } catch (const std::exception& E) {
        fTableParams = previous;
        MarkStepAsFailed(stRetrieveXml, E, false);
    }
    fTableParams = previous;
    FRetrieved[table->TableName] = {MetadataUrl(AMetadataTemplate, table->TableName, FDbInfo), document, FLastBytes};
    FLastBytes.clear();
}

std::shared_ptr<TXMLDocument> TMetadataDownloader::RetrieveXml()
{
    const QString cls = ClassName(this);
    const QString table = fTableParams.TableName();
    const QString url = MetadataUrl(FMetaURLTemplate, table, FDbInfo);
    auto retrieved = FRetrieved.find(table);
    if (retrieved != FRetrieved.end()) {
        std::shared_ptr<TXMLDocument> document = retrieved->second.Document;
        const bool sameUrl = retrieved->second.Url == url;
        const QByteArray bytes = retrieved->second.Bytes;
        FRetrieved.erase(retrieved);
        if (sameUrl) {
            fAuditor.SetTotalTags(int(bytes.count("<" + FRowTag.toUtf8())));
            return document;
        }
    }
    auto document = std::make_shared<TXMLDocument>();
    QByteArray bytes;
    try {
        if (FUseInternet) {
            const QString tempFile = TemporaryFile(table);
            TRemoveOnExit remove(tempFile);
            Log()->AddFmt(QStringLiteral("%s.%s: %s = > %s"),
                          {cls, QStringLiteral("RetrieveXml"), LoggedUrl(url), tempFile}, TLogLevel::ltInfo);
            CheckAssigned(fDownloader, QStringLiteral("Downloader"));
            fDownloader->DownloadFile(url, tempFile);
            document->LoadFromFile(tempFile);
            bytes = ReadWhole(tempFile);
            // Only a document that reads is kept, and the cache file is
            // replaced whole.
            if (!FCacheFolder.isEmpty()) {
                QString error;
                if (!SaveFileWhole(CacheFile(table), bytes, error))
                    throw EInOutError(Format(QStringLiteral("Cannot write %s: %s"), {CacheFile(table), error}));
            }
        } else {
            document->LoadFromFile(CacheFile(table));
            bytes = ReadWhole(CacheFile(table));
        }
    } catch (const EXMLDocError& E) {
        Log()->SilentErrorFmt(QStringLiteral("%s.%s: %s"), {cls, QStringLiteral("RetrieveXml"), E.Message()});
        throw EMetaXmlDownloadFailed(QStringLiteral("Klarte ikke å lese gyldige XML-data"));
    }
    // The document's bytes, and its row elements counted in its text (for
    // the progress only).
    Log()->AddFmt(QStringLiteral("Lastet ned %d bytes"), {bytes.size()}, TLogLevel::ltInfo);
    fAuditor.SetTotalTags(int(bytes.count("<" + FRowTag.toUtf8())));
    FLastBytes = bytes;
    return document;
}

void TMetadataDownloader::UpdateTable(const QString& AMetadataTemplate, const QString& ATableName,
                                      const QString& ARowTag, const QString& APriKey, bool ACanDelete,
                                      TExistingDataHandling ATruncate, bool AHasLastUpdateField)
{
    const QString cls = ClassName(this);
    TMethodTrace trace(Log(), cls, QStringLiteral("UpdateTable"));
    fCanDelete = ACanDelete;
    // The table and its key are checked before any statement.
    TTableUpdateParameters().Prepare(ATableName, APriKey);
    const TMetadataTableKey* table = FindMetadataTable(ATableName);
    if (!FStatus.CanCommit())
        throw EMetaUpdateFailed(
            Format(QStringLiteral("%s: An earlier table failed, %s is not updated"), {cls, ATableName}));
    if (FDownloading)
        throw EMetaUpdateFailed(Format(QStringLiteral("%s.UpdateTable: An update is under way"), {cls}));
    if (!TableExists(table->SqlName)) {
        Log()->SilentWarningFmt(QStringLiteral("%s.UpdateTable: Table \"%s\" does not exist, skipped."),
                                {cls, ATableName});
        return;
    }
    PrepareSingleTableForUpdate(AMetadataTemplate, ATableName, AHasLastUpdateField, ATruncate, APriKey, ARowTag);
    UpdatePreparedTable(QString());
}

void TMetadataDownloader::PrepareSingleTableForUpdate(const QString& ATemplate, const QString& ATableName,
                                                      bool AHasLastUpdateField, TExistingDataHandling ATruncate,
                                                      const QString& APriKey, const QString& ARowTag)
{
    Q_UNUSED(AHasLastUpdateField)
    const QString cls = ClassName(this);
    TMethodTrace trace(Log(), cls, QStringLiteral("PrepareSingleTableForUpdate:") + ATableName);
    FMetaURLTemplate = ATemplate;
    SetupGrid();
    if (fAuditor.SingleErrors() > 0)
        FStatus.AddDataError(ATableName);
    FRowUpdater->Reset();
    if (OnTable)
        OnTable(ATableName);
    if (!FStatus.CanCommit())
        return;
    try {
        FTruncate = ATruncate;
        FPriKeyList.clear();
        fTableParams.Prepare(ATableName, APriKey);
        RunStep(stGrantSelect, QStringLiteral("SelectTable"), [this] { FRowUpdater->SelectTable(&fTableParams); });
        RunStep(stCheckRowCount, QStringLiteral("CheckRowCount"), [this] {
            TDataSet* data = FSQL->FastQuery(QStringLiteral("SELECT COUNT(*) FROM ") + fTableParams.SqlTableName());
            TCloseOnExit closer(data);
            fAuditor.Reset(data->Eof() ? 0 : data->Fields(0).AsInteger());
        });
        FRowTag = ARowTag;
    } catch (const std::exception& E) {
        const QString message = ExceptionMessage(E);
        if (FStatus.ExceptionMessage() != message)
            FStatus.AddException(message);
        Log()->AddFmt(QStringLiteral("Forberedelsene var mislykket. Feilmelding:\\n%s"), {message},
                      TLogLevel::ltInfo);
        throw;
    }
}

void TMetadataDownloader::UpdatePreparedTable(const QString& AContentField)
{
    const QString cls = ClassName(this);
    const QString table = fTableParams.TableName();
    TMethodTrace trace(Log(), cls, QStringLiteral("UpdatePreparedTable: ") + table);
    fTableParams.SetContentField(AContentField);
    if (!FStatus.CanCommit()) {
        fTableParams.SetContentField(QString());
        return;
    }
    if (FDownloading)
        throw EMetaUpdateFailed(Format(QStringLiteral("%s.UpdatePreparedTable: An update is under way"), {cls}));
    const QString cacheFile = CacheFile(table);
    if (!FUseInternet && FRetrieved.find(table) == FRetrieved.end() && !QFile::exists(cacheFile)) {
        Log()->AddFmt(QStringLiteral("Finner ikke filen:\\n\"%s\"\\nOppdateringen må avbrytes."), {cacheFile},
                      TLogLevel::ltWarning);
        FStatus.MarkAsFailed();
        throw Exception(Format(QStringLiteral("File not found: %s"), {cacheFile}));
    }
    FDownloading = true;
    std::shared_ptr<TXMLDocument> document;
    RunStep(stRetrieveXml, QStringLiteral("RetrieveXml"), [this, &document] { document = RetrieveXml(); });
    RunStep(stGrantUpdateInsert, QStringLiteral("GrantUpdateInsert"),
            [this] { FSQL->ExecuteCommand(fTableParams.GrantCommand()); });
    RunStep(stHandleExistingData, QStringLiteral("HandleExistingData"), [this] { HandleExistingData(); });
    RunStep(stAddNewData, QStringLiteral("StepAddNewData"), [this, &document] { StepAddNewData(document); });
    DeleteRows();
    RunStep(stRevokeUpdateInsert, QStringLiteral("RevokeUpdateInsert"),
            [this] { FSQL->ExecuteCommand(fTableParams.RevokeCommand()); });
    Log()->AddFmt(QStringLiteral("Oppdateringen var vellykket.\\nDet ble hentet %d rader til %s."),
                  {fAuditor.ProcessedTagCount(), table}, TLogLevel::ltInfo);
    Log()->AddFmt(QStringLiteral("%s.%s: Updated: %d, Inserted: %d, Skipped: %d"),
                  {cls, QStringLiteral("UpdatePreparedTable"), fAuditor.RowsUpdated(), fAuditor.RowsInserted(),
                   fAuditor.RowsSkipped()},
                  TLogLevel::ltInfo);
    if (fProgressGrid)
        fProgressGrid->FinishAll();
    FDownloading = false;
    fTableParams.SetContentField(QString());
}

void TMetadataDownloader::HandleExistingData()
{
    const QString table = fTableParams.SqlTableName();
    const int step = fSteps[stHandleExistingData];
    if (FTruncate == TExistingDataHandling::xdhDeleteExistingRows) {
        if (fProgressGrid && step >= 0)
            fProgressGrid->SetDetail(step, QStringLiteral("Sletter eksisterende data"));
        const bool noTruncate = fDontTruncate.contains(fTableParams.TableName(), Qt::CaseInsensitive);
        try {
            FSQL->ExecuteCommand(noTruncate ? QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE 1=1")
                                            : QStringLiteral("TRUNCATE TABLE ") + table);
        } catch (const std::exception& E) {
            Log()->Add(ExceptionMessage(E), TLogLevel::ltWarning);
            throw;
        }
        return;
    }
    if (fProgressGrid && step >= 0)
        fProgressGrid->SetDetail(step, QStringLiteral("Leser nøkler på gamle data"));
    {
        TDataSet* data = FSQL->FastQuery(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        TCloseOnExit closer(data);
        if (fProgressGrid && step >= 0)
            fProgressGrid->SetMaximum(step, data->Eof() ? 0 : data->Fields(0).AsInteger());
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
    TOwned<TSaxParser> parser = MakeOwned<TSaxParser>(ADocument, Log());
    const TStartTagEvent onRow = [this](QObject*, const QString& ATagName, TAttrList* AAttributes) {
        HandleRowTag(ATagName, AAttributes);
    };
    // The last partial batch is written when the root element ends, still
    // inside the pass, so that a refused batch fails the pass wherever the
    // batch boundary falls.
    int depth = 0;
    parser->SetOnStartTag([this, &depth](QObject*, const QString& ATagName, TAttrList* AAttributes) {
        ++depth;
        HandleRowTag(ATagName, AAttributes);
    });
    parser->SetOnEmptyTag(onRow);
    parser->SetOnEndTag([this, &depth](QObject*, const QString&) {
        if (--depth == 0 && FRowUpdater->ErrorCount() == 0)
            FRowUpdater->WriteBatch();
    });
    parser->SetOnContent([this](QObject*, const QString& AContent) { HandleContent(AContent); });
    if (!parser->Parse())
        throw EMetaAddDataFailed(QStringLiteral("FMetaData.Parse returned false, check log."));
    FRowUpdater->WriteBatch();
}

void TMetadataDownloader::HandleRowTag(const QString& ATagName, TAttrList* AAttributes)
{
    if (ATagName != FRowTag || FRowUpdater->ErrorCount() > 0)
        return;
    fAuditor.AddTagCount();
    if (fProgressGrid && fSteps[stAddNewData] >= 0)
        fProgressGrid->SetPosition(fSteps[stAddNewData], int(std::lround(fAuditor.PercentDone())));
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

void TMetadataDownloader::HandleContent(const QString& AContent)
{
    if (FRowUpdater->ErrorCount() == 0)
        FRowUpdater->UpdateContentField(AContent);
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
    TMethodTrace trace(Log(), ClassName(this), QStringLiteral("DeleteRows"));
    const int step = fSteps[stDeleteRows];
    if (fProgressGrid && step >= 0)
        fProgressGrid->MarkStarted(step);
    Log()->SilentWarningFmt(QStringLiteral("Need to delete %d rows from %s"), {FPriKeyList.size(), table});
    const QString sql = FRowUpdater->DeleteCommand();
    QStringList keys = FPriKeyList.keys();
    std::sort(keys.begin(), keys.end());
    bool failed = false;
    for (const QString& key : std::as_const(keys)) {
        try {
            UnderSavepoint([&] { FSQL->ExecuteCommand(sql, {key}); });
        } catch (const std::exception& E) {
            failed = true;
            const QString message = ExceptionMessage(E);
            FStatus.AddWarning(Format(QStringLiteral("Kunne ikke slette i tabell %s (%s): %s"), {table, key, message}));
            Log()->SilentErrorFmt(QStringLiteral("PriKey=%s: %s"), {key, message});
            MarkStepAsFailed(stDeleteRows, E, true, true);
        }
    }
    FPriKeyList.clear();
    if (!failed && fProgressGrid && step >= 0)
        fProgressGrid->MarkDone(step);
}

void TMetadataDownloader::RepopulateTable(const QString& ATableName)
{
    const TMetadataTableKey* table = FindMetadataTable(ATableName);
    if (!table)
        throw EMetaUpdateFailed(Format(QStringLiteral("\"%s\" is no metadata table"), {ATableName}));
    try {
        PrepareSingleTableForUpdate(FMetadataBaseUrl + QStringLiteral("/%s.asp"), table->TableName, true,
                                    TExistingDataHandling::xdhDeleteExistingRows, QStringLiteral("Id"),
                                    QStringLiteral("row"));
        UpdatePreparedTable(QString());
    } catch (const std::exception& E) {
        HandleException(E);
    }
}

void TMetadataDownloader::ResetTable(const QString& ATableName)
{
    const TMetadataTableKey* table = FindMetadataTable(ATableName);
    if (!table)
        throw EMetaUpdateFailed(Format(QStringLiteral("\"%s\" is no metadata table"), {ATableName}));
    FSQL->ExecuteCommand(QStringLiteral("GRANT DELETE ON %1 TO [public] AS [dbo]").arg(table->SqlName));
    FSQL->ExecuteCommand(QStringLiteral("DELETE FROM %1 WHERE 1=1").arg(table->SqlName));
    FSQL->ExecuteCommand(QStringLiteral("REVOKE DELETE ON %1 TO [public]").arg(table->SqlName));
}

void TMetadataDownloader::HandleException(const std::exception& E)
{
    const QString message = ExceptionMessage(E);
    FStatus.MarkAsFailed();
    Log()->SilentErrorFmt(QStringLiteral("%s.HandleException: %s, aborting"), {ClassName(this), message});
    throw EAbort(message);
}

void TMetadataDownloader::LoadStudyMap()
{
    FRowUpdater->LoadStudyMap();
}

void TMetadataDownloader::LogErrors()
{
    if (FStatus.ExceptionCount() > 0)
        Log()->Add(FStatus.ExceptionMessage(), TLogLevel::ltError);
    else if (FStatus.HasWarnings())
        Log()->SilentWarning(FStatus.GetWarningMessage());
    else if (FRowUpdater->ErrorCount() > 0)
        Log()->AddFmt(QStringLiteral("Det oppstod %d eller flere feil under oppdateringen.  Den ble derfor "
                                     "avbrutt.  Prøv igjen senere!"),
                      {FRowUpdater->ErrorCount()}, TLogLevel::ltWarning);
}

void TMetadataDownloader::StepRecompileProcedures(const QString& ASearch)
{
    TMethodTrace trace(Log(), ClassName(this), QStringLiteral("StepRecompileProcedures"));
    OVRANE_ASSERT(FDbInfo != nullptr, QStringLiteral("DbInfo must be assigned to recompile procedures"));
    const int step = fSteps[stRecompile];
    if (fProgressGrid && step >= 0)
        fProgressGrid->MarkStarted(step);
    QHash<QString, int> columns;
    QList<QVariantList> rows;
    {
        TDataSet* data = FSQL->FastQuery(ASearch);
        TCloseOnExit closer(data);
        for (int i = 0; i < data->FieldCount(); ++i)
            columns.insert(data->Fields(i).FieldName().toCaseFolded(), i);
        while (!data->Eof()) {
            QVariantList row;
            for (int i = 0; i < data->FieldCount(); ++i)
                row << (data->Fields(i).IsNull() ? QVariant() : data->Fields(i).AsVariant());
            rows << row;
            data->Next();
        }
    }
    const int errorsBefore = FStatus.CompilerErrorCount();
    for (const QVariantList& row : std::as_const(rows))
        RecompileRow(row, columns);
    if (FStatus.CompilerErrorCount() == errorsBefore && fProgressGrid && step >= 0)
        fProgressGrid->MarkDone(step);
}

void TMetadataDownloader::RecompileRow(const QVariantList& ARow, const QHash<QString, int>& AColumns)
{
    auto column = [&](const char* AName) { return AColumns.value(QString::fromLatin1(AName).toCaseFolded(), -1); };
    auto value = [&](int AColumn) { return AColumn >= 0 ? ARow.value(AColumn) : QVariant(); };
    const int procName = column("ProcName");
    const QString name = value(procName).toString();
    const int id = value(column("ProcId")).toInt();
    const int minVersion = column("MinVersion");
    const int maxVersion = column("MaxVersion");
    if (minVersion >= 0 && maxVersion >= 0) {
        const int version = FDbInfo->DbVersion();
        const QVariant low = value(minVersion), high = value(maxVersion);
        if ((!low.isNull() && version < low.toInt()) || (!high.isNull() && version > high.toInt())) {
            Log()->AddFmt(QStringLiteral("%s: version %d is outside %s..%s [ProcId=%d]"),
                          {name, version, low.toString(), high.toString(), id}, TLogLevel::ltInfo);
            return;
        }
    }
    const QString source = value(column("SourceCode")).toString().trimmed();
    if (source.isEmpty())
        return;
    try {
        // Only what the publisher signed is run.
        QString error;
        QString keyFile = FPublicKeyFile;
        if (QFileInfo(keyFile).isRelative())
            keyFile = QDir(QCoreApplication::applicationDirPath()).filePath(keyFile);
        const QByteArray signature = QByteArray::fromBase64(value(column("Signature")).toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (signature.isEmpty() ||
            !TVersionedFileUpdater::VerifySignature(source.toUtf8(), signature, ReadWhole(keyFile), error))
            throw EMetaUpdateFailed(Format(QStringLiteral("The source is not signed by the publisher (%s)"),
                                           {error.isEmpty() ? QStringLiteral("no signature") : error}));
        QString statement = source;
        if (!ARow.value(0).isNull()) {
            static const QRegularExpression create(QStringLiteral("\\bCREATE\\s+(?!OR\\s+REPLACE\\b)"),
                                                   QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = create.match(statement);
            if (m.hasMatch())
                statement.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("CREATE OR REPLACE "));
        }
        UnderSavepoint([&] {
            FSQL->ExecuteCommand(statement);
            if (procName < 0)
                return;
            const QString proc = QuotedProcedureName(name);
            if (proc.isEmpty())
                throw EMetaUpdateFailed(Format(QStringLiteral("\"%s\" is no procedure name"), {name}));
            auto mapped = [&](const QString& ARole) {
                TDataSet* data = FSQL->FastQuery(QStringLiteral("SELECT dbo.MappedRole(:Role)"), {ARole});
                TCloseOnExit closer(data);
                if (data->Eof() || data->Fields(0).IsNull())
                    throw EMetaUpdateFailed(Format(QStringLiteral("Unknown role \"%s\""), {ARole}));
                return TTableUpdater::QuotedIdentifier(data->Fields(0).AsString());
            };
            const QVariant grantTo = value(column("GrantTo"));
            QStringList roles;
            for (const QString& role : grantTo.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!role.trimmed().isEmpty())
                    roles << role.trimmed();
            if (grantTo.isNull() || roles.isEmpty()) {
                FSQL->ExecuteCommand(QStringLiteral("GRANT EXECUTE ON FUNCTION ") + proc + QStringLiteral(" TO ") +
                                     mapped(QStringLiteral("public")));
                return;
            }
            if (!(roles.size() == 1 && roles[0].compare(QLatin1String("public"), Qt::CaseInsensitive) == 0)) {
                FSQL->ExecuteCommand(QStringLiteral("REVOKE EXECUTE ON FUNCTION ") + proc +
                                     QStringLiteral(" FROM PUBLIC, ") + mapped(QStringLiteral("public")));
            }
            for (const QString& role : std::as_const(roles))
                FSQL->ExecuteCommand(QStringLiteral("GRANT EXECUTE ON FUNCTION ") + proc + QStringLiteral(" TO ") +
                                     mapped(role));
        });
    } catch (const std::exception& E) {
        const QString message = ExceptionMessage(E);
        FStatus.AddCompilerError();
        FStatus.AddWarning(message);
        Log()->SilentWarningFmt(QStringLiteral("Kompileringsfeil(%s): %s [ProcId=%d]"), {name, message, id});
        MarkStepAsFailed(stRecompile, E, true);
    }
}
