#pragma once
// TDrugAPI: the drug module's one gateway to the database for changes.
// Every change of a patient's treatments is one stored-procedure call here;
// the procedures hold the register's rules (access, the drug right, who did
// it). Other parts hold it only as IDrugModule.
//
// Queries run one at a time: OpenQuery opens, Successful or CloseError
// closes on every way out. Commands (delete, sign, stop, pause) let database
// errors pass to the caller. Nothing here begins or ends a transaction: a
// caller that saves several steps as one wraps them in one.

#include "EPR/Drug/EPR.Drug.Interfaces.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QObject>
#include <QVariantList>
#include <functional>

class ISQL;
class TDataSet;

class TDrugAPI : public QObject, public IDrugModule
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Drug.DataModule")

public:
    // The main window passes no owner and frees it itself.
    TDrugAPI(QObject* AOwner, ISQL* ADatabase, ILog* ALog);
    ~TDrugAPI() override;

    // False while a type list is read; true once one was read without error.
    bool Usable() const { return FUsable; }
    // The statement text of the last query opened.
    QString LastSqlQuery() const { return fLastSqlQuery; }

    // IDrugModule
    int AddDrug(int APersonId, const QString& AATC, const QString& ADrugName, const QString& ADrugForm,
                double AStrength, const QString& AStrengthUnit, double ADose24HCount, TDateTime AStartedAt,
                int AStartUncertainty, const QString& AStartReason, const QString& ADoseCode,
                const QString& ARxText, TTreatType ATreatType) override;
    int AddDrugByRestart(int ATreatId) override;
    int AddDrugFromTemplate(int APersonId, int ATemplateId) override;
    bool CheckDuplication(int APersonId, const QString& ANewDrugATC, const QString& ANewDrugName,
                          double AStrength, TTreatType& ATreatType, TPackType& APackType) override;
    bool GetDrugTreatPackType(const QString& AATC, const QString& ADoseCode, TTreatType& ATreatType,
                              TPackType& APackType) override;
    bool SuggestDrugDosing(const QString& AATC, const QString& ADoseCode, TTreatType ATreatType,
                           TPackType APackType, TSixDoses& ASixDoses) override;
    int UpdateDrugPackType(int ATreatId, QChar APackType) override;
    int UpdateDrugStrength(int ATreatId, double ANewStrength, const QString& ANewUnit,
                           const QString& AText) override;
    void DeleteDrug(int ATreatId) override;
    void DeleteDrugTemplate(const QString& AFriendlyName) override;
    void GetPackTypes(QStringList& AItems) override;
    void GetReasonList(const QString& AATC, TReasonType AReasonType, QStringList& AItems) override;
    void GetTreatTypes(QStringList& AItems) override;
    void SignTreatment(int ATreatId) override;
    void UpdateDrugDosette(int ATreatId, double ADose1, double ADose2, double ADose3, double ADose4) override;
    void UpdateDrugMultidose(int ATreatId, double ADose1, double ADose2, double ADose3, double ADose4,
                             double ADose5, double ADose6) override;
    void UpdateDrugStop(int ATreatId, TDateTime AStopAt, int AStopFuzzy, const QString& AStopReason,
                        int ASaveThisReason) override;
    void UpdateDrugWeek(int ATreatId, IWeeklyDosing* AWeek) override;
    void UpdateDrugPause(int ATreatId, int APauseStatus) override;
    bool GetDrugPermission(QString& AErrorMessage) override;

    // The first five characters (the fourth ATC level) equal without regard
    // to case; false when AATC1 is shorter than five.
    static bool SimilarDrug(const QString& AATC1, const QString& AATC2);
    // Now less one second for a value of today at exactly 00:00:00 (a whole
    // day); any other value unchanged.
    static TDateTime AdjustStartTime(TDateTime AValue);
    static TDateTime NowLessOneSecond();

private:
    // Remembers the text and opens the query; an open one is a broken
    // invariant ("Dataset not closed properly").
    TDataSet* OpenQuery(const QString& ASQL, const QVariantList& AParams);
    // Closes and forgets the query; logs "<class>.Successful(<procedure>)".
    void Successful();
    // Closes and forgets the query; logs a silent warning, and above info
    // also AMessage at ALevel (shown to the user).
    void CloseError(const QString& AMessage, TLogLevel ALevel);
    // Closes and forgets a query left open by a failure of another class.
    void CloseQuietly();
    // Opens the query and hands it to AReader, then Successful. A failure of
    // the ordinary exception class goes through CloseError at AErrorLevel
    // and answers false (or is raised again with AReraise); any other
    // failure closes the query and passes on.
    bool RunQuery(const QString& ASQL, const QVariantList& AParams, const std::function<void(TDataSet*)>& AReader,
                  TLogLevel AErrorLevel, bool AReraise);
    // The status of the four detail updates and the pack-type update: a
    // status below -1 shows the row's message. No row raises ANoRowMessage;
    // a failure is shown at error level and raised again.
    int ReadStatus(const QString& ASQL, const QVariantList& AParams, const QString& ANoRowMessage);
    // The TreatId of AColumn (first column when empty) of the first row; a
    // failure or no row shows ANoRowMessage's or the failure's text at
    // warning level and answers AFailed.
    int ReadTreatId(const QString& ASQL, const QVariantList& AParams, const QString& AColumn,
                    const QString& ANoRowMessage, int AFailed);
    // The first column of every row, or with ABothColumns "first - second",
    // into AItems; a failure leaves it empty (shown at info level only).
    bool ReadList(const QString& ASQL, const QVariantList& AParams, bool ABothColumns, QStringList& AItems);
    // ReadList of both columns; FUsable true once read without error.
    void ReadTypeList(const QString& ASQL, QStringList& AItems);
    QString ProcedureName() const;

    bool FUsable = false;
    QString fLastSqlQuery;
    ISQL* FDatabase;
    TDataSet* FDataset = nullptr;
    ILog* fLog;
};
