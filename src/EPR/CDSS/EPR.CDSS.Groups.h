#pragma once
// The reminder rule groups of the study: each group has an id (the rule
// id), a title and a regular expression over reminder class texts; a loaded
// reminder belongs to the group whose expression its class matches. The
// fixed group 100 "Manuell" takes the manual reminders ("MAN#" and eight
// digits). The groups are read again at every study change.
//
// A group whose expression does not compile is logged as a silent warning
// naming the rule and left out; the other groups and "Manuell" still load.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QRegularExpression>
#include <memory>

class ILog;
class ISQL;

class TAlertClass : public QObject, public IListBoxItem, public ICodedValue
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.CDSS.Groups")
    Q_PROPERTY(int Id READ Id)
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QString RegEx READ RegEx)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)

public:
    TAlertClass(int ARuleId, const QString& ARuleName, const QString& ARuleDescription,
                const QString& ARuleClassRegEx);

    int Id() const { return FId; }
    QString Name() const { return FName; }
    QString RegEx() const { return FRegEx; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool AValue) { FChecked = AValue; }

    // "%.4d" id, TAB, name, TAB, description.
    QString AsListbox(bool ASimple) override;
    bool IsCurrent() override { return true; }
    // V = "%.4d" id, DN = name, OT = the expression.
    QString GetCode() override;
    QString GetHeader() override { return FName; }
    QString GetText() override { return FName; }
    QString GetValue() override { return FRegEx; }
    QString GetStatus() override { return FRegEx; }
    QString GetDescription() override { return FDescription; }
    bool Match(const QString&) override { return true; }

private:
    int FId;
    QString FName;
    QString FDescription;
    QString FRegEx;
    bool FChecked = true;
};

class TAlertClasses : public QObject, public ILoginObserver, public IStudyObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.CDSS.Groups")

public:
    static constexpr int ManualGroupId = 100;

    explicit TAlertClasses(ILog* ALog);
    ~TAlertClasses() override;

    // The groups by id, owned.
    const QMap<int, TAlertClass*>& Classes() const { return FClasses; }
    ISQL* SQL() const { return FSQL; }
    void SetSQL(ISQL* ASQL) { FSQL = ASQL; }

    // ILoginObserver: takes the connection's ISQL (assertion without one).
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override { return QStringLiteral("TAlertClasses"); }
    QString GetDisplayName() const override { return QStringLiteral("Varslingsklasser"); }
    // IStudyObserver: the study's groups, then "Manuell".
    void AfterStudyChange(IStudyId* Sender) override;

    // Compiles the expression (ERegExError when it does not compile), then
    // stores the group; a second group of an id raises EListError.
    TAlertClass* AddGroup(int AGroupId, const QString& AGroupName, const QString& AClassRegEx);
    void Clear();
    // The id of a group whose expression is found in the class text (case
    // sensitive); 0 with the silent warning "<class>.Classify("<text>"):
    // Not classified" when none is. Answers are kept per class text until
    // the groups change: a patient's reminders repeat few class texts.
    int Classify(const QString& AClass);

private:
    ILog* FLog;
    ISQL* FSQL = nullptr;
    QMap<int, TAlertClass*> FClasses;
    QMap<int, QRegularExpression> FClassifiers;
    QHash<QString, int> FClassified;
};
