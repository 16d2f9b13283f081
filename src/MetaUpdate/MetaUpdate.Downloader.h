#pragma once
// TMetadataDownloader: applies one XML document of table rows from the
// metadata web server to one registered table, step by step.
//
//   auto updater = MakeOwned<TMetadataDownloader>(downloader, sql, log);
//   updater->SetUseInternet(true);
//   updater->RetrieveTable(url, "MetaForm");   // optional: download before writing anything
//   updater->UpdateTable(url, "MetaForm", "Row", "FormId", false,
//                        TExistingDataHandling::xdhUpdateExistingRows, true);
//
// The address template holds "%s" where the table name goes. Every element
// named exactly like the row tag, at any depth, is one row; its attributes
// are the columns (see TTableUpdater). A key not yet in the table is
// inserted; an existing row is updated when its LastUpdate differs from the
// document's by a second or more, else skipped. Rows the document does not
// hold stay unless deleting is allowed; each delete runs under its own
// savepoint inside the caller's transaction, so a refused delete is only a
// warning. The first failing step stops the table with an exception and
// marks the status failed; later tables then do nothing. The read and write
// rights are checked, never given: the connection turns the GRANT and
// REVOKE texts into a check of the caller's rights. The caller decides
// about the transaction.

#include "LIB/Service/Ovrane.Classes.Business.h"
#include "MetaUpdate/MetaUpdate.Counter.h"
#include "MetaUpdate/MetaUpdate.Interfaces.h"
#include "MetaUpdate/MetaUpdate.Status.h"
#include "MetaUpdate/MetaUpdate.Table.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

class IDatabaseInfo;
class IFileDownload;
class ISQL;
class QTemporaryDir;
class TAttrList;
class TXMLDocument;

class TMetadataDownloader : public TBusiness, public IMetadataDownloader
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "MetaUpdate.Downloader")
    Q_PROPERTY(bool UseInternet READ UseInternet WRITE SetUseInternet)
    Q_PROPERTY(int CachedFileCount READ CachedFileCount)

public:
    // ACacheFolder keeps each table's document as "<table>.xml"; empty: the
    // documents are downloaded to a temporary folder and never kept, and
    // without the internet "<table>.xml" of the current folder is read.
    // ADatabaseInfo fills the address query and is needed to recompile
    // procedures; AProgressGrid shows the steps. Both may be nullptr.
    TMetadataDownloader(const QString& ACacheFolder, IFileDownload* ADownloader, IDatabaseInfo* ADatabaseInfo,
                        ISQL* ASQL, IProgressGrid* AProgressGrid, ILog* ALog);
    // No cache folder, no database information, no progress grid.
    TMetadataDownloader(IFileDownload* ADownloader, ISQL* ASQL, ILog* ALog);
    ~TMetadataDownloader() override;

    void BeforeDestruction() override;

    bool UseInternet() const { return FUseInternet; }
    void SetUseInternet(bool AValue) { FUseInternet = AValue; }
    // Files kept in the cache folder; never counted, so always 0.
    int CachedFileCount() const { return fCachedFileCount; }
    // Told the table name at the start of each table.
    std::function<void(const QString&)> OnTable;
    // The metadata server's address, which RepopulateTable uses.
    QString MetadataBaseUrl() const { return FMetadataBaseUrl; }
    void SetMetadataBaseUrl(const QString& AValue);
    // The publisher's public key (PEM) that procedure sources must be
    // signed with; a relative name is read beside the program.
    QString PublicKeyFile() const { return FPublicKeyFile; }
    void SetPublicKeyFile(const QString& AValue) { FPublicKeyFile = AValue; }

    // IMetadataDownloader
    IMetadataUpdateStatus* Status() override { return &FStatus; }
    // Applies the prepared table's document: retrieve, check the write
    // right, handle existing rows, add the rows, delete the rows the
    // document no longer holds, end the write right. AContentField names
    // the column that takes each row element's text (empty: none). Nothing
    // when the status may not commit.
    void UpdatePreparedTable(const QString& AContentField) override;
    // Rebuilds a whole registered table from the server's document
    // "<MetadataBaseUrl>/<table>.asp": emptied first, key "Id", row tag
    // "row". A table not registered raises EMetaUpdateFailed before any
    // statement; any other failure goes to HandleException.
    void RepopulateTable(const QString& ATableName) override;
    // Checks the read right, reads the columns and counts the rows.
    // Nothing when the status may not commit.
    void PrepareSingleTableForUpdate(const QString& ATemplate, const QString& ATableName,
                                     bool AHasLastUpdateField, TExistingDataHandling ATruncate,
                                     const QString& APriKey, const QString& ARowTag) override;
    // Updates one registered table from its document (see above); ARowTag
    // names the row elements, APriKey the key column. A table the database
    // does not have is skipped with a silent warning. AHasLastUpdateField
    // is not used: the table's columns decide. A table not registered, or
    // an update after a failure, raises EMetaUpdateFailed before any
    // statement; failures of the steps raise an EMetaUpdateFailure.
    void UpdateTable(const QString& AMetadataTemplate, const QString& ATableName, const QString& ARowTag,
                     const QString& APriKey, bool ACanDelete, TExistingDataHandling ATruncate,
                     bool AHasLastUpdateField) override;
    // Runs ASearch and applies each procedure source it answers whose
    // version limits admit the database's version and whose Signature
    // (base64) is the publisher's signature of the trimmed source; then
    // grants execute as GrantTo says. A failed row is a compile error.
    void StepRecompileProcedures(const QString& ASearch) override;
    // Marks the status failed, logs and raises EAbort with E's message.
    [[noreturn]] void HandleException(const std::exception& E) override;
    void LoadStudyMap() override;
    // The exception, else the last warning, else the count of row errors.
    void LogErrors() override;

    // Empties a registered table after checking the delete right.
    void ResetTable(const QString& ATableName);
    QString CurrentTable() const { return fTableParams.TableName(); }

    // Downloads and reads the table's document now, so that a later
    // UpdateTable of the table with the same template writes without
    // downloading. Nothing for a table the database does not have.
    void RetrieveTable(const QString& AMetadataTemplate, const QString& ATableName);

    // Makes the downloader usable again after a failure.
    void Reset();
    bool Failed() const { return !FStatus.CanCommit(); }
    TMetaUpdateStatus& MetaStatus() { return FStatus; }
    // What the last table update did.
    const TRowCounter& RowCounter() const { return fAuditor; }
    TTableUpdater* RowUpdater() const { return FRowUpdater.get(); }
    // The cache file of a table: cache folder + table + ".xml".
    QString CacheFile(const QString& ATableName) const;
    // The address of a table's document: the template with the table name
    // for its "%s". A template without "?" gets the query
    // "UserFullName=<user>&HPR=0&DbVersion=<version>&DbName=<name>", encoded
    // (0 and "(unknown)" without database information).
    static QString MetadataUrl(const QString& AMetadataTemplate, const QString& ATableName,
                               const IDatabaseInfo* ADatabaseInfo = nullptr);

private:
    enum TStep
    {
        stGrantSelect,
        stCheckRowCount,
        stRetrieveXml,
        stHandleExistingData,
        stGrantUpdateInsert,
        stDeleteRows,
        stAddNewData,
        stRevokeUpdateInsert,
        stRecompile,
        stCount
    };

    bool TableExists(const QString& ASqlTableName);
    void SetupGrid();
    // Runs one step with its grid row; a failure goes to MarkStepAsFailed.
    void RunStep(TStep AStep, const QString& AName, const std::function<void()>& AWork);
    // Logs the failed step, marks the status (unless AKeepStatus) and the
    // grid row failed and, unless AGoOn, raises EMetaUpdateFailed with the
    // message.
    void MarkStepAsFailed(TStep AStep, const std::exception& E, bool AGoOn, bool AKeepStatus = false);
    std::shared_ptr<TXMLDocument> RetrieveXml();
    void HandleExistingData();
    void StepAddNewData(const std::shared_ptr<TXMLDocument>& ADocument);
    void DeleteRows();
    void HandleRowTag(const QString& ATagName, TAttrList* AAttributes);
    void HandleContent(const QString& AContent);
    // Runs AWork under a savepoint when a transaction is open, so that a
    // failure leaves the transaction usable; raises the failure.
    void UnderSavepoint(const std::function<void()>& AWork);
    void RecompileRow(const QVariantList& ARow, const QHash<QString, int>& AColumns);
    QString TemporaryFile(const QString& ATableName);

    IFileDownload* fDownloader;
    IDatabaseInfo* FDbInfo;
    ISQL* FSQL;
    IProgressGrid* fProgressGrid;
    QString FCacheFolder;
    QString FMetadataBaseUrl;
    QString FPublicKeyFile;
    QString FMetaURLTemplate;
    TRowCounter fAuditor;
    TMetaUpdateStatus FStatus;
    TTableUpdateParameters fTableParams;
    std::unique_ptr<TTableUpdater> FRowUpdater;
    QStringList fDontTruncate;
    // Key -> LastUpdate of the rows in the table not yet seen in the document.
    QHash<QString, TDateTime> FPriKeyList;
    QString FRowTag;
    TExistingDataHandling FTruncate = TExistingDataHandling::xdhUpdateExistingRows;
    int fSteps[stCount];
    bool fCanDelete = false;
    bool FUseInternet = false;
    bool FDownloading = false;
    int fCachedFileCount = 0;
    // Documents retrieved ahead, by table name, with the address each came
    // from.
    struct TRetrieved
    {
        QString Url;
        std::shared_ptr<TXMLDocument> Document;
        // Its text, in which the row elements are counted.
        QByteArray Bytes;
    };
    QByteArray FLastBytes;
    std::map<QString, TRetrieved> FRetrieved;
    std::unique_ptr<QTemporaryDir> FTempDir;
};
