#pragma once
// TMetadataDownloader: applies one XML document of table rows from the
// metadata web server to one metadata table.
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
// hold stay unless deleting is allowed. The first row that fails stops the
// table with an exception; the updater then refuses every later table. The
// updater sends no GRANT or REVOKE: it works with the caller's rights, and
// the caller decides about the transaction.

#include "LIB/Service/Ovrane.Classes.Business.h"
#include "MetaUpdate/MetaUpdate.Counter.h"
#include "MetaUpdate/MetaUpdate.Interfaces.h"
#include "MetaUpdate/MetaUpdate.Table.h"

#include <QHash>
#include <map>
#include <memory>

class IFileDownload;
class ISQL;
class QTemporaryDir;
class TAttrList;
class TXMLDocument;

class TMetadataDownloader : public TBusiness
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "MetaUpdate.Downloader")
    Q_PROPERTY(bool UseInternet READ UseInternet WRITE SetUseInternet)
    Q_PROPERTY(int CachedFileCount READ CachedFileCount)

public:
    // No cache folder: documents are downloaded to a temporary folder and
    // never kept.
    TMetadataDownloader(IFileDownload* ADownloader, ISQL* ASQL, ILog* ALog);
    ~TMetadataDownloader() override;

    void BeforeDestruction() override;

    // Download the documents (true), or read "<table>.xml" of the current
    // folder (false, after construction).
    bool UseInternet() const { return FUseInternet; }
    void SetUseInternet(bool AValue) { FUseInternet = AValue; }
    // Files kept in the cache folder; always 0 without one.
    int CachedFileCount() const { return fCachedFileCount; }
    // Told the table name at the start of each table.
    std::function<void(const QString&)> OnTable;

    // Downloads and reads the table's document now, so that a later
    // UpdateTable of the table with the same template writes without
    // downloading. Nothing for a table the database does not have.
    void RetrieveTable(const QString& AMetadataTemplate, const QString& ATableName);
    // Updates one table from its document (see above); ARowTag names the
    // row elements, APriKey the key column. A table the database does not
    // have is skipped with a silent warning. AHasLastUpdateField is not
    // used: the table's columns decide. Only xdhUpdateExistingRows and
    // xdhSkipExistingRows are supported. Failures raise an
    // EMetaUpdateFailure.
    void UpdateTable(const QString& AMetadataTemplate, const QString& ATableName, const QString& ARowTag,
                     const QString& APriKey, bool ACanDelete, TExistingDataHandling ATruncate,
                     bool AHasLastUpdateField);

    // Makes the updater usable again after a failure.
    void Reset();
    bool Failed() const { return FFailed; }
    // What the last table update did.
    const TRowCounter& RowCounter() const { return fAuditor; }
    // The address of a table's document: the template with the table name
    // for its "%s". A template without "?" gets the query
    // "UserFullName=<user>&HPR=0&DbVersion=0&DbName=(unknown)", encoded.
    static QString MetadataUrl(const QString& AMetadataTemplate, const QString& ATableName);

private:
    bool TableExists(const QString& ATableName);
    // The document of the table: the one retrieved before, else downloaded
    // (or read from the cache file) now.
    std::shared_ptr<TXMLDocument> RetrieveXml(const QString& AMetadataTemplate, const QString& ATableName);
    void HandleExistingData();
    void StepAddNewData(const std::shared_ptr<TXMLDocument>& ADocument);
    void DeleteRows();
    void HandleRowTag(const QString& ATagName, TAttrList* AAttributes);
    // Logs the failed step, marks the updater failed and raises
    // EMetaUpdateFailed with the message (an EMetaUpdateFailure as it is).
    [[noreturn]] void MarkStepAsFailed(const QString& AStep, const std::exception& E);

    IFileDownload* fDownloader;
    ISQL* FSQL;
    TRowCounter fAuditor;
    TTableUpdateParameters fTableParams;
    std::unique_ptr<TTableUpdater> FRowUpdater;
    // Key -> LastUpdate of the rows in the table not yet seen in the document.
    QHash<QString, TDateTime> FPriKeyList;
    QString FRowTag;
    TExistingDataHandling FTruncate = TExistingDataHandling::xdhUpdateExistingRows;
    bool fCanDelete = false;
    bool FUseInternet = false;
    bool FFailed = false;
    bool FDownloading = false;
    int fCachedFileCount = 0;
    // Documents retrieved ahead, by table name (letter case ignored), with
    // the address each came from.
    struct TRetrieved
    {
        QString Url;
        std::shared_ptr<TXMLDocument> Document;
    };
    std::map<QString, TRetrieved> FRetrieved;
    std::unique_ptr<QTemporaryDir> FTempDir;
};
