#include "CRF/CRF.Loader.Form.Web.h"

#include "CRF/CRF.Context.Session.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Transaction.h"
#include "LIB/Service/Ovrane.Download.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"
#include "MetaUpdate/MetaUpdate.Downloader.h"

namespace {
const QString kClassName = QStringLiteral("TFormLoaderWeb");

// The form's rows that the documents bring back, children before parents.
const QStringList kDeleteForm = {
    QStringLiteral("DELETE FROM dbo.MetaFormAction WHERE FormId=:FormId"),
    QStringLiteral(
        "DELETE FROM dbo.MetaItemAnswer WHERE ItemId IN (SELECT ItemId FROM dbo.MetaFormItem WHERE "
        "FormId=:FormId)"),
    QStringLiteral("DELETE FROM dbo.MetaFormItem WHERE FormId=:FormId"),
    QStringLiteral("DELETE FROM dbo.MetaFormPage WHERE FormId=:FormId"),
};

// Tells the progress window Done on every way out.
class TProgressDone
{
public:
    explicit TProgressDone(IProgress* AProgress) : FProgress(AProgress) {}
    ~TProgressDone()
    {
        if (FProgress)
            FProgress->Done();
    }
    TProgressDone(const TProgressDone&) = delete;
    TProgressDone& operator=(const TProgressDone&) = delete;

private:
    IProgress* FProgress;
};
} // namespace

TFormLoaderWeb::TFormLoaderWeb(std::shared_ptr<IFileDownload> ADownloader, ISQL* ASQL, ILog* ALog)
    : Downloader(std::move(ADownloader)), Log(ALog ? ALog : GlobalLog()), SQL(ASQL),
      FMetadataBaseUrl(TCRFStudyContextFileSystem::DefaultMetadataBaseUrl())
{
    for (const TMetadataTableKey& table : FormMetadataTables())
        FTables.push_back(std::make_unique<TMetaDataTable>(table.TableName, table.KeyName));
}

TFormLoaderWeb::~TFormLoaderWeb() = default;

void TFormLoaderWeb::SetMetadataBaseUrl(const QString& AValue)
{
    const QString url = AValue.trimmed();
    FMetadataBaseUrl = url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/');
}

QString TFormLoaderWeb::MetadataTemplate(int AFormId) const
{
    return FMetadataBaseUrl + QStringLiteral("%s.asp?FormId=") + QString::number(AFormId);
}

void TFormLoaderWeb::UpdateFormMetadata(int AFormId, IProgress* AProgress)
{
    TProgressDone done(AProgress);
    if (AProgress)
        AProgress->SetProgress(0);
    TOwned<TMetadataDownloader> updater = MakeOwned<TMetadataDownloader>(Downloader.get(), SQL, Log);
    updater->SetUseInternet(true);
    try {
        if (AProgress) {
            AProgress->SetProgress(0);
            AProgress->SetInfo(QStringLiteral("Nullstiller skjema..."));
        }
        const QString urlTemplate = MetadataTemplate(AFormId);
        // Everything is downloaded before anything is written, and written in
        // one transaction: a failure anywhere leaves the definition whole.
        for (const std::unique_ptr<TMetaDataTable>& table : FTables)
            updater->RetrieveTable(urlTemplate, table->TableName);
        TDatabaseTransaction transaction(SQL, Log, kClassName + QStringLiteral(".UpdateFormMetadata"));
        for (const QString& statement : kDeleteForm)
            SQL->ExecuteCommand(statement, {AFormId});
        for (int k = 1; k <= TableCount(); ++k) {
            const TMetaDataTable& table = Table(k - 1);
            if (AProgress) {
                AProgress->SetInfo(
                    Format(QStringLiteral("Oppdaterer tabellen \"%s\" ..."), {table.TableName}));
                AProgress->SetProgress(k * 100.0 / TableCount());
            }
            updater->UpdateTable(urlTemplate, table.TableName, QStringLiteral("Row"), table.KeyName, false,
                                 TExistingDataHandling::xdhUpdateExistingRows, true);
        }
        OVRANE_ASSERT(updater->CachedFileCount() == 0,
                      Format(QStringLiteral("%s should not cache files."), {ClassName(updater.get())}));
        transaction.Commit();
    } catch (const std::exception& E) {
        const QString message = ExceptionMessage(E);
        Log->SilentError(message);
        throw EMetaUpdateFailure(Format(QStringLiteral("%s: %s"), {kClassName, message}));
    }
}
