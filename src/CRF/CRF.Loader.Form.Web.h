#pragma once
// TFormLoaderWeb: replaces the stored definition of one form with the
// current one from the metadata web server.
//
//   auto refresher = std::make_shared<TFormLoaderWeb>(downloader, sql, log);
//   refresher->SetMetadataBaseUrl(study->MetadataBaseUrl());   // [Study] MetadataBaseUrl
//   refresher->UpdateFormMetadata(formId, progress);           // EMetaUpdateFailure on failure
//
// The six documents of the form (MetaForm, MetaItem, MetaItemAnswer,
// MetaFormPage, MetaFormItem, MetaFormAction) are downloaded first. Then, in
// one transaction, the form's actions, answers, items and pages are deleted
// and the six tables updated; the transaction is committed only when all of
// it went well, so any failure (a download, a document, a row, a missing
// right) leaves the stored definition as it was. The refresh reloads no
// form object: a form shows the new definition when it is next loaded.

#include "MetaUpdate/MetaUpdate.Interfaces.h"

#include <QString>
#include <memory>
#include <vector>

class IFileDownload;
class ILog;
class IProgress;
class ISQL;

class ICRFMetaFormUpdate
{
public:
    virtual ~ICRFMetaFormUpdate() = default;
    // AProgress may be null.
    virtual void UpdateFormMetadata(int AFormId, IProgress* AProgress) = 0;
};

// One metadata table and its key column.
class TMetaDataTable
{
public:
    TMetaDataTable(const QString& ATableName, const QString& AKeyName)
        : TableName(ATableName), KeyName(AKeyName)
    {
    }

    QString TableName;
    QString KeyName;
};

class TFormLoaderWeb : public ICRFMetaFormUpdate
{
public:
    // The downloader is shared with the creator; ASQL and ALog are not
    // owned. The base address starts as the study's default.
    TFormLoaderWeb(std::shared_ptr<IFileDownload> ADownloader, ISQL* ASQL, ILog* ALog);
    ~TFormLoaderWeb() override;

    // The metadata web server's base address; a "/" is added when it has
    // none at its end.
    QString MetadataBaseUrl() const { return FMetadataBaseUrl; }
    void SetMetadataBaseUrl(const QString& AValue);
    // The address of a table's document for the form, "%s" standing for
    // the table name: <base>%s.asp?FormId=<id>.
    QString MetadataTemplate(int AFormId) const;

    // The tables in the order they are updated.
    int TableCount() const { return int(FTables.size()); }
    const TMetaDataTable& Table(int AIndex) const { return *FTables.at(size_t(AIndex)); }

    // ICRFMetaFormUpdate: progress 0, "Nullstiller skjema...", then per
    // table "Oppdaterer tabellen "<table>" ..." at k x 100 / 6 percent
    // before the table is written, Done at the end. Failures are logged and
    // raised as EMetaUpdateFailure "TFormLoaderWeb: <message>".
    void UpdateFormMetadata(int AFormId, IProgress* AProgress) override;

private:
    std::shared_ptr<IFileDownload> Downloader;
    ILog* Log;
    ISQL* SQL;
    std::vector<std::unique_ptr<TMetaDataTable>> FTables;
    QString FMetadataBaseUrl;
};
