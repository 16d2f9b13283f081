#pragma once
// TAlertList ("Alerts"): the open patient's reminders in the current study.
// It loads them after a patient is opened (the server runs the rules first
// when their results are stale), re-runs the rules on request
// (ForceReload), stores manual reminders (AddAlert), snoozes reminders for
// every user through the command "AlertSnooze" (a link of the reminder
// page), keeps the user's level cut-off, show-all switch and rule filter in
// the user settings, and renders the list as an HTML table (AsHtml).
//
// Made with MakeOwned<TAlertList>(settings, text processor, sql, log): the
// settings are read after construction and written back before destruction
// (and Cutoff and ShowAll whenever they change). Every change runs in one
// update batch, so that the reminder panel repaints once.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "EPR/CDSS/EPR.CDSS.Alert.h"
#include "EPR/CDSS/EPR.CDSS.Filter.h"
#include "EPR/CDSS/EPR.CDSS.Groups.h"
#include "EPR/CDSS/EPR.CDSS.Html.h"
#include "EPR/EPR.List.Base.h"
#include "LIB/Service/Ovrane.Classes.Command.h"

#include <QStringList>
#include <memory>

class IDateSelector;
class ISettings;
class ITextProcessor;

class TAlertList : public TEPRObjectList, public IStudyObserver, public ICommandHandler, public ICommandTarget
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.CDSS.List")
    Q_PROPERTY(QString AsHtml READ AsHtml)
    Q_PROPERTY(int Cutoff READ Cutoff WRITE SetCutoff)
    Q_PROPERTY(bool ShowAll READ ShowAll WRITE SetShowAll)
    Q_PROPERTY(QString StaticFolder READ StaticFolder WRITE SetStaticFolder)

public:
    static inline const QString ListName = QStringLiteral("Alerts");
    static inline const QString SnoozeCommand = QStringLiteral("AlertSnooze");

    // Settings and text processor may be null.
    TAlertList(ISettings* ASettings, ITextProcessor* AProcessor, ISQL* ASQL, ILog* ALog);
    TAlertList(ISQL* ASQL, ILog* ALog);
    ~TAlertList() override;

    // Reads the settings and parses the rule filter.
    void AfterConstruction() override;
    // Writes the settings back and drops the date selector.
    void BeforeDestruction() override;

    IDateSelector* DateSelector() const { return FDateSelector; }
    void SetDateSelector(IDateSelector* AValue) { FDateSelector = AValue; }
    IStudyId* StudyContext() const { return FStudyContext; }
    void SetStudyContext(IStudyId* AValue) { FStudyContext = AValue; }
    int Cutoff() const { return FCutoff; }
    void SetCutoff(int AValue);
    bool ShowAll() const { return FShowAll; }
    void SetShowAll(bool AValue);
    QString StaticFolder() const { return FHtmlRenderer->StaticFolder(); }
    void SetStaticFolder(const QString& AValue) { FHtmlRenderer->SetStaticFolder(AValue); }
    TAlertClasses* Groups() const { return FGroups.get(); }
    const TRuleFilter& RuleFilter() const { return FRuleFilter; }
    TAlert* Alert(int AIndex) const { return qobject_cast<TAlert*>(Get_Item(AIndex)); }

    // IStudyObserver: the study's rule groups, checked as the filter says.
    QString GetNamePath() const override { return ListName; }
    void AfterStudyChange(IStudyId* Sender) override;
    // The reminders of the person in the current study (none without a
    // study context or a person).
    void AfterPersonOpen(IPersonId* APatient) override;
    // Re-runs the server's rules for the open patient, then loads again.
    void ForceReload(QObject* Sender) override;
    // Stores a manual reminder of the open patient ("MAN#" and eight random
    // digits, facet "Undefined") and lists it. Needs a study context and an
    // open patient (EInvalidOperation otherwise).
    void AddAlert(IAlert* ANewAlert);
    // Shows or hides a rule group.
    void SetFilter(int ARuleId, bool AShowRule);

    // ICommandTarget: "AlertSnooze".
    void RegisterCommands(ICommandMediator* ACommandMediator) override;
    // ICommandHandler: "AlertSnooze" with "AlertId" and "Delay" (days; -1
    // asks the date selector). True when handled, also when the user
    // cancelled the date; false for other commands and on failure (logged
    // silently, the list unchanged).
    bool ExecuteCmd(const QString& ACommandText, const QStringList& AParams) override;

    // The table of the listed reminders, one line per row.
    QStringList Html();
    QString AsHtml() { return Html().join(QLatin1Char('\n')); }

private:
    void Load();
    void SortByLevel();
    void WriteSetting(const QString& AKey, const QVariant& AValue);

    ISettings* FSettings = nullptr;
    IDateSelector* FDateSelector = nullptr;
    IStudyId* FStudyContext = nullptr;
    int FCutoff = 2;
    bool FShowAll = false;
    TRuleFilter FRuleFilter;
    TAlertLevelComparer FComparer;
    std::unique_ptr<TAlertHtml> FHtmlRenderer;
    std::unique_ptr<TAlertClasses> FGroups;
};
