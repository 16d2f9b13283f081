#include "EPR/CDSS/EPR.CDSS.List.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Dates.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QRandomGenerator>

namespace {
const QString SectionList = QStringLiteral("TAlertList");
const QString SectionFilter = QStringLiteral("TRuleFilter");
const QString KeyCutoff = QStringLiteral("Cutoff");
const QString KeyShowAll = QStringLiteral("ShowAll");
const QString KeyRuleFilter = QStringLiteral("RuleFilter");

// A whole number parameter: EConvertError for anything else.
int IntegerParam(const QStringList& AParams, const QString& AName)
{
    const QString text = CommandParamValue(AParams, AName).trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw EConvertError(Format(QStringLiteral("'%s' is not a valid integer value (%s)"), {text, AName}));
    return value;
}
} // namespace

TAlertList::TAlertList(ISettings* ASettings, ITextProcessor* AProcessor, ISQL* ASQL, ILog* ALog)
    : TEPRObjectList(ListName, ASQL, ALog), FSettings(ASettings),
      FHtmlRenderer(std::make_unique<TAlertHtml>(AProcessor)), FGroups(std::make_unique<TAlertClasses>(ALog))
{
}

TAlertList::TAlertList(ISQL* ASQL, ILog* ALog) : TAlertList(nullptr, nullptr, ASQL, ALog) {}

TAlertList::~TAlertList() = default;

void TAlertList::AfterConstruction()
{
    TEPRObjectList::AfterConstruction();
    if (FSettings) {
        FCutoff = FSettings->ReadInteger(TSettingsScope::ssUser, SectionList, KeyCutoff, 2);
        FShowAll = FSettings->ReadBool(TSettingsScope::ssUser, SectionList, KeyShowAll, false);
        FRuleFilter.Parse(FSettings->ReadString(TSettingsScope::ssUser, SectionFilter, KeyRuleFilter, QString()));
    }
    FHtmlRenderer->SetCutoff(FCutoff);
}

void TAlertList::BeforeDestruction()
{
    if (FSettings) {
        FSettings->WriteInteger(TSettingsScope::ssUser, SectionList, KeyCutoff, FCutoff);
        FSettings->WriteBool(TSettingsScope::ssUser, SectionList, KeyShowAll, FShowAll);
        FSettings->WriteString(TSettingsScope::ssUser, SectionFilter, KeyRuleFilter, FRuleFilter.ExcludeList());
    }
    FDateSelector = nullptr;
    TEPRObjectList::BeforeDestruction();
}

void TAlertList::WriteSetting(const QString& AKey, const QVariant& AValue)
{
    if (!FSettings)
        return;
    if (AValue.typeId() == QMetaType::Bool)
        FSettings->WriteBool(TSettingsScope::ssUser, SectionList, AKey, AValue.toBool());
    else
        FSettings->WriteInteger(TSettingsScope::ssUser, SectionList, AKey, AValue.toInt());
}

void TAlertList::SetCutoff(int AValue)
{
    if (AValue == FCutoff)
        return;
    TUpdateBatch batch(this);
    FCutoff = AValue;
    FHtmlRenderer->SetCutoff(AValue);
    WriteSetting(KeyCutoff, AValue);
}

void TAlertList::SetShowAll(bool AValue)
{
    if (AValue == FShowAll)
        return;
    TUpdateBatch batch(this);
    FShowAll = AValue;
    WriteSetting(KeyShowAll, AValue);
}

void TAlertList::AfterStudyChange(IStudyId* Sender)
{
    if (SQL()->GetConnected()) {
        FGroups->SetSQL(SQL());
        FGroups->AfterStudyChange(Sender);
    }
    for (TAlertClass* group : FGroups->Classes())
        group->SetChecked(FRuleFilter.ShowRule(group->Id()));
}

void TAlertList::AfterPersonOpen(IPersonId* APatient)
{
    TUpdateBatch batch(this);
    TEPRObjectList::AfterPersonOpen(APatient);
    // Reminders that cannot be read leave the list empty and say why; the
    // other modules still show the patient.
    try {
        Load();
    } catch (const std::exception& E) {
        Clear();
        SetReadFailure(ExceptionMessage(E));
        Log()->SilentErrorFmt(QStringLiteral("%s.%s(%d): %s"),
                              {ClassName(this), QStringLiteral("AfterOpen"), PersonId(), ExceptionMessage(E)});
    }
}

void TAlertList::Load()
{
    TMethodTrace trace(Log(), ClassName(this), QStringLiteral("AfterOpen"));
    const int personId = PersonId();
    if (personId > 0 && FStudyContext) {
        TDataSet* ds = SQL()->FastQuery(QStringLiteral("EXEC dbo.GetAlertsByPerson :StudyId,:PersonId"),
                                        {FStudyContext->StudyId(), personId});
        TCloseOnExit closer(ds);
        int added = 0;
        const TDateTime now = Now();
        for (; !ds->Eof(); ds->Next()) {
            auto alert = std::make_unique<TAlert>(now);
            alert->Load(ds);
            alert->SetRuleId(FGroups->Classify(alert->AlertClass()));
            AddEntry(alert.release());
            ++added;
        }
        Log()->SilentSuccessFmt(QStringLiteral("%s.%s(%d): Added %d alerts, %d on list"),
                                {ClassName(this), QStringLiteral("AfterOpen"), personId, added, Count()});
    }
    SortByLevel();
}

void TAlertList::ForceReload(QObject*)
{
    TUpdateBatch batch(this);
    // A refused re-run leaves the reminders listed as they were.
    if (FStudyContext && PersonId() > 0)
        SQL()->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateDSSAlerts :StudyId,:PersonId"),
                              {FStudyContext->StudyId(), PersonId()});
    Clear();
    Load();
}

void TAlertList::AddAlert(IAlert* ANewAlert)
{
    if (!ANewAlert)
        throw EArgumentNilException(QStringLiteral("TAlertList.AddAlert: no reminder given"));
    if (!FStudyContext || PersonId() <= 0)
        throw EInvalidOperation(QStringLiteral("TAlertList.AddAlert: no patient is open"));
    TUpdateBatch batch(this);
    const QString alertClass =
        Format(QStringLiteral("MAN#%.8d"), {int(QRandomGenerator::global()->bounded(100000000))});
    const QString facet = QStringLiteral("Undefined");
    TDataSet* ds = SQL()->FastQuery(
        QStringLiteral("EXEC dbo.AddAlert :StudyId,:PersonId,:Level,:Class,:Facet,:Header,:Message,:HideUntil"),
        {FStudyContext->StudyId(), PersonId(), ANewAlert->GetLevel(), alertClass, facet, ANewAlert->GetHeader(),
         ANewAlert->GetMessage(), QVariant::fromValue(ANewAlert->GetHideUntil())});
    TCloseOnExit closer(ds);
    if (ds->Eof())
        throw EInvalidOperation(QStringLiteral("TAlertList.AddAlert: the server stored no reminder"));
    auto alert = std::make_unique<TAlert>(Now());
    alert->SetAlertId(ds->FieldByName(QStringLiteral("AlertId")).AsInteger());
    alert->SetHeader(ANewAlert->GetHeader());
    alert->SetContent(ANewAlert->GetMessage());
    alert->SetLevel(ANewAlert->GetLevel());
    alert->SetHideUntil(ANewAlert->GetHideUntil());
    alert->SetAlertFacet(facet);
    alert->SetAlertClass(alertClass);
    AddEntry(alert.release());
    SortByLevel();
}

void TAlertList::SetFilter(int ARuleId, bool AShowRule)
{
    TUpdateBatch batch(this);
    FRuleFilter.SetRule(ARuleId, AShowRule);
}

void TAlertList::SortByLevel()
{
    EntryList()->Sort([this](const TVmrCustomFragment* Left, const TVmrCustomFragment* Right) {
        return FComparer.Compare(Left, Right);
    });
}

void TAlertList::RegisterCommands(ICommandMediator* ACommandMediator)
{
    ACommandMediator->RegisterHandler(SnoozeCommand, this);
}

bool TAlertList::ExecuteCmd(const QString& ACommandText, const QStringList& AParams)
{
    if (ACommandText.compare(SnoozeCommand, Qt::CaseInsensitive) != 0)
        return false;
    try {
        const int alertId = IntegerParam(AParams, QStringLiteral("AlertId"));
        const int delay = IntegerParam(AParams, QStringLiteral("Delay"));
        TAlert* target = nullptr;
        for (int i = 0; i < Count() && !target; ++i)
            if (Alert(i) && Alert(i)->AlertId() == alertId)
                target = Alert(i);
        // Only reminders of this list: a link of its page names no other.
        if (!target)
            throw EListError(Format(QStringLiteral("Unknown reminder %d"), {alertId}));
        TDateTime hideUntil;
        if (delay < 0) {
            TDateTime chosen = Now();
            if (!FDateSelector ||
                !FDateSelector->TrySelectDate(QStringLiteral("Vis igjen"),
                                              QStringLiteral("Når skal denne påminnelsen vises på nytt?"), chosen))
                return true;
            hideUntil = chosen;
        } else {
            hideUntil = TDateTime(Now().DatePart() + delay);
        }
        SQL()->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateAlertResponse :AlertId,:HideUntil"),
                              {alertId, QVariant::fromValue(hideUntil)});
        TUpdateBatch batch(this);
        target->SetHideUntil(hideUntil);
        return true;
    } catch (const std::exception& e) {
        Log()->SilentError(Format(QStringLiteral("%s.ExecuteCmd(%s): %s"),
                                  {ClassName(this), ACommandText, ExceptionMessage(e)}));
        return false;
    }
}

QStringList TAlertList::Html()
{
    TMethodTrace trace(Log(), ClassName(this), QStringLiteral("Get_Html"));
    FHtmlRenderer->SetCutoff(FCutoff);
    FHtmlRenderer->SetShowDetails(FShowAll);
    QStringList html;
    html << Format(QStringLiteral("<table cellspacing=\"0\" class=\"%s\">"), {ClassName(this)});
    SortByLevel();
    for (int i = 0; i < Count(); ++i) {
        TAlert* alert = Alert(i);
        if (!alert)
            continue;
        alert->SetFiltered(!FRuleFilter.ShowRule(alert->RuleId()));
        if (!FShowAll && (alert->Level() < FCutoff || !alert->Visible()))
            continue;
        QString row;
        FHtmlRenderer->Prepare(alert, row);
        html << row;
    }
    html << QStringLiteral("</table>");
    return html;
}
