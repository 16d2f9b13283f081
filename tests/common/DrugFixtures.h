#pragma once
// Rows of the drug module's queries as the server answers them, and a log
// whose questions answer from a script, for the drug tests without a server.

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"
#include "VMR/VMR.Drug.Interfaces.h"
#include "common/CannedSql.h"
#include "common/RecordingLog.h"

#include <QList>
#include <QString>
#include <QVariant>

// One row of "EXEC dbo.GetDrugs": every column the client reads.
struct TDrugRow
{
    int TreatId = 1;
    QString ATC = QStringLiteral("N02BE01");
    QString DrugName = QStringLiteral("Paracet");
    QString DrugForm = QStringLiteral("tablett");
    double Strength = 500;
    QString StrengthUnit = QStringLiteral("mg");
    TDateTime StartAt;
    TDateTime StopAt; // 0: not stopped
    QString TreatType = QStringLiteral("F");
    QString PackType = QStringLiteral("O");
    int PauseStatus = 0;
    QString DoseCode = QStringLiteral("1+0+1+0");
    QString RxText;
    QString StartReason = QStringLiteral("Smerter");
    QString StopReason;
    int StopBy = 0;
    int SignedBy = 3;
    int CreatedBy = 3;
};

const TColumns& DrugColumns();
QVariantList DrugValues(const TDrugRow& ARow);
// A data set of these rows, positioned on the first.
void DrugRows(TMemoryDataSet& AData, const QList<TDrugRow>& ARows);

// One row of "EXEC dbo.GetDrugPauses".
struct TPauseRow
{
    int PauseId = 1;
    QString ATC = QStringLiteral("N02BE01");
    QString DrugName = QStringLiteral("Paracet");
    QString DrugForm = QStringLiteral("tablett");
    double Strength = 500;
    QString StrengthUnit = QStringLiteral("mg");
    TDateTime PausedAt;
    int PausedBy = 3;
    QString PauseReason;
    TDateTime RestartAt; // not after PausedAt: not restarted
    int RestartBy = 0;
    TDateTime StopAt; // not after PausedAt: not stopped after the pause
    int StopBy = 0;
};

void PauseRows(TMemoryDataSet& AData, const QList<TPauseRow>& ARows);

// One row of "EXEC dbo.GetDrugReactions": every column the client reads;
// the scale names are those of the lookup tables (ids 1-5, else empty).
struct TReactionRow
{
    int DRId = 1;
    QString DrugName = QStringLiteral("Penivar");
    int SevId = 2;
    int RelId = 3;
    int Resolved = 1;
    QString Text = QStringLiteral("Utslett");
    TDateTime DrDate = EncodeDateTime(2024, 5, 2, 11, 0, 0);
    int DRFuzzy = 0;
};

void ReactionRows(TMemoryDataSet& AData, const QList<TReactionRow>& ARows);

// One treatment of the drug list as the drug frames hand it on.
class TStubDrugTreatment : public IDrugTreatment
{
public:
    int Id = 77;
    QString Atc = QStringLiteral("J01CE02");
    QString Name = QStringLiteral("Penivar");
    QString GetATC() const override { return Atc; }
    QString GetDoseCode() const override { return QString(); }
    QString GetDrugForm() const override { return QStringLiteral("tablett"); }
    QString GetDrugName() const override { return Name; }
    double GetStrength() const override { return 660; }
    int GetTreatId() const override { return Id; }
    QString GetRxText() const override { return QString(); }
    QString AsListbox(bool) override { return QString(); }
    QString DrugEntity() const override { return Name; }
    bool IsSigned() const override { return true; }
};

// The open patient as the lists see it.
class TDrugPatient : public IPersonId
{
public:
    explicit TDrugPatient(int AId) : Id(AId) {}
    int PersonId() const override { return Id; }
    int Id;
};

// A recording log whose AskYesNo answers from Answers in turn: mrYes,
// mrNo, or mrCancel (raises EAbort as the real log does); yes when empty.
class TScriptedLog : public TRecordingLog
{
public:
    QList<int> Answers;
    QStringList Questions;
    bool AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed = false) override;
};
