#include "EPR/Drug/EPR.Drug.Pause.h"

#include "EPR/Drug/EPR.Drug.Treatment.List.h"
#include "EPR/Drug/EPR.Drug.Treatment.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <memory>

namespace {

// "05.03 kl 08:00".
QString PauseTimeText(TDateTime AValue)
{
    return FormatDateTime(QStringLiteral("dd/mm\" kl \"hh:nn"), AValue);
}

// "<b>time</b> av <b>user</b>" after the sentence's opening words.
QString WhenAndWho(const QString& AFormat, TDateTime AWhen, int AWho)
{
    return Format(AFormat, {PauseTimeText(AWhen), HtmlEscape(TVmrStoredFragment::UserSignature(AWho))});
}

const QString RestartedFormat = QStringLiteral("Startet på nytt <b>%s</b> av <b>%s</b>.");

} // namespace

// TDrugPause

TDrugPause::TDrugPause(TDateTime ATimestamp)
    : TDrugBaseStrength(TEpjFragmentType::epjFragmentMedication, ATimestamp, TVmrDataSource::vmrMedication)
{
}

void TDrugPause::Load(TDataSet* ADataset)
{
    TDrugBaseStrength::Load(ADataset);
    fPauseId = ADataset->FieldByName(QStringLiteral("PauseId")).AsInteger();
    fPausedBy = ADataset->FieldByName(QStringLiteral("PausedBy")).AsInteger();
    fPausedAt = ADataset->FieldByName(QStringLiteral("PausedAt")).AsDateTime();
    fPauseReason = ADataset->FieldByName(QStringLiteral("PauseReason")).AsString();
    fRestartAt = ADataset->FieldByName(QStringLiteral("RestartAt")).AsDateTime();
    fRestartBy = ADataset->FieldByName(QStringLiteral("RestartBy")).AsInteger();
    fStopAt = ADataset->FieldByName(QStringLiteral("StopAt")).AsDateTime();
    fStopBy = ADataset->FieldByName(QStringLiteral("StopBy")).AsInteger();
    SetCreatedBy(fPausedBy);
}

bool TDrugPause::Restarted() const
{
    return fRestartAt > fPausedAt;
}

bool TDrugPause::StoppedAfterPause() const
{
    return fStopAt > fPausedAt;
}

QString TDrugPause::AsHtml()
{
    QString result = DateCellsHtml() + Format(QStringLiteral("<td class=\"%s\">"), {ClassName(this)});
    result += Format(QStringLiteral("%s midlertidig stoppet <b>%s</b> av <b>%s</b>."),
                     {DrugHtml(StoppedAfterPause()), PauseTimeText(fPausedAt),
                      HtmlEscape(UserSignature(fPausedBy))});
    if (Restarted())
        result += QLatin1Char(' ') + WhenAndWho(RestartedFormat, fRestartAt, fRestartBy);
    if (StoppedAfterPause())
        result += QLatin1Char(' ') + WhenAndWho(QStringLiteral("Seponert <b>%s</b> av <b>%s</b>."), fStopAt, fStopBy);
    return result + GetAtcHtml() + CreatedByHtml() + QStringLiteral("</td>");
}

// TDrugPauseRestart

TDrugPauseRestart::TDrugPauseRestart(TDrugPause* APause)
    : TDrugBaseStrength(APause->FragmentType(), APause->RestartAt(), APause->Source()), fPause(APause)
{
    SetCreatedBy(APause->RestartBy());
    SetATC(APause->ATC());
    SetDrugName(APause->DrugName());
    SetStrength(APause->Strength());
    SetStrengthUnit(APause->StrengthUnit());
}

QString TDrugPauseRestart::AsHtml()
{
    return DateCellsHtml() + Format(QStringLiteral("<td class=\"%s\">"), {ClassName(this)}) + DrugHtml(false) +
           QLatin1Char(' ') + WhenAndWho(RestartedFormat, fPause->RestartAt(), fPause->RestartBy()) +
           QLatin1Char(' ') +
           WhenAndWho(QStringLiteral("Ble midlertidig stoppet <b>%s</b> av <b>%s</b>."), fPause->PausedAt(),
                      fPause->PausedBy()) +
           GetAtcHtml() + CreatedByHtml() + QStringLiteral("</td>");
}

// TDrugStopEntry

TDrugStopEntry::TDrugStopEntry(TDrugTreatment* ATreatment)
    : TDrugBaseStrength(TEpjFragmentType::epjFragmentNote, ATreatment->DateStopped(),
                        TVmrDataSource::vmrMedication),
      fStopReason(ATreatment->StopReason())
{
    SetATC(ATreatment->ATC());
    SetStrength(ATreatment->Strength());
    SetStrengthUnit(ATreatment->StrengthUnit());
    SetDrugName(ATreatment->DrugName());
    SetDrugForm(ATreatment->DrugForm());
    // A row without the stopping user (-1) names nobody.
    SetCreatedBy(qMax(ATreatment->StopBy(), 0));
}

QString TDrugStopEntry::AsHtml()
{
    const QString reason = fStopReason.trimmed();
    return DateCellsHtml() + Format(QStringLiteral("<td class=\"%s\">"), {ClassName(this)}) + DrugHtml(true) +
           QStringLiteral(" seponert.  <b>Begrunnelse:</b> ") +
           (reason.isEmpty() ? QStringLiteral("(ikke oppgitt)") : HtmlEscape(reason)) + CreatedByHtml() +
           QStringLiteral("</td>");
}

// TDrugPauseList

void TDrugPauseList::ForceReload(QObject* Sender)
{
    ReloadObjectList(this, [this] {
        if (PersonId() <= 0)
            return;
        TDataSet* data = SQL()->FastQuery(QStringLiteral("EXEC dbo.GetDrugPauses :PersonId"), {PersonId()});
        TCloseOnExit closer(data);
        if (data->Eof())
            return;
        TField& pausedAt = data->FieldByName(QStringLiteral("PausedAt"));
        while (!data->Eof()) {
            auto pause = std::make_unique<TDrugPause>(pausedAt.AsDateTime());
            pause->Load(data);
            TDrugPause* added = pause.get();
            AddEntry(pause.release());
            if (added->Restarted())
                AddEntry(new TDrugPauseRestart(added));
            data->Next();
        }
    });
}
