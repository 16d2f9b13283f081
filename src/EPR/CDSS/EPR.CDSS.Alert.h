#pragma once
// TAlert: one reminder of the open patient, rule-made or manual, with its
// level (0 debug, 1 information, 2 warning, 3 stop, 4 bomb), class text,
// snooze time and HTML message. TAlertLevelComparer orders reminders by
// level, highest first, then by id.
//
// The message is written through the content rule: a link target written
// "AddForm=<form>" right after a double quote becomes the command link
// "about://AddForm?FormName=<form>", which the reminder panel hands to the
// command handler.

#include "EPR/CDSS/EPR.CDSS.Interfaces.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "VMR/VMR.Common.Entries.h"

class TDataSet;

// The icon file of a level ("debug.png" ... "bomb.png"); "" for another.
QString AlertLevelBitmapName(int ALevel);
// The list status colour of a level; clWhite for another.
TColor AlertLevelColor(int ALevel);

class TAlert : public TVmrCustomFragment,
               public IListBoxItem,
               public IListBoxStatusColor,
               public ICodedValue,
               public IAlert
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.CDSS.Alert")
    Q_PROPERTY(int AlertId READ AlertId WRITE SetAlertId)
    Q_PROPERTY(int Level READ Level WRITE SetLevel)
    Q_PROPERTY(QString Header READ Header WRITE SetHeader)
    Q_PROPERTY(QString Content READ Content WRITE SetContent)
    Q_PROPERTY(QString AlertClass READ AlertClass WRITE SetAlertClass)
    Q_PROPERTY(QString AlertFacet READ AlertFacet WRITE SetAlertFacet)
    Q_PROPERTY(QString AlertButtons READ AlertButtons WRITE SetAlertButtons)
    Q_PROPERTY(int RuleId READ RuleId WRITE SetRuleId)
    Q_PROPERTY(double HideUntil READ HideUntilValue)
    Q_PROPERTY(bool Filtered READ Filtered WRITE SetFiltered)
    Q_PROPERTY(bool Hidden READ Hidden)
    Q_PROPERTY(bool Visible READ Visible)

public:
    TAlert(TDateTime ATimeStamp);

    // The current row's "AlertId", "AlertHeader", "AlertMessage" (through
    // the content rule), "AlertLevel", "AlertClass", "AlertFacet",
    // "HideUntil" and "AlertButtons".
    void Load(TDataSet* ADataset);

    int AlertId() const { return FAlertId; }
    void SetAlertId(int AValue) { FAlertId = AValue; }
    int Level() const { return FLevel; }
    void SetLevel(int AValue) { FLevel = AValue; }
    QString Header() const { return FHeader; }
    void SetHeader(const QString& AValue) { FHeader = AValue; }
    QString Content() const { return FContent; }
    // Stores the text through the content rule.
    void SetContent(const QString& AValue);
    QString AlertClass() const { return FAlertClass; }
    void SetAlertClass(const QString& AValue) { FAlertClass = AValue; }
    QString AlertFacet() const { return FAlertFacet; }
    void SetAlertFacet(const QString& AValue) { FAlertFacet = AValue; }
    QString AlertButtons() const { return FAlertButtons; }
    void SetAlertButtons(const QString& AValue) { FAlertButtons = AValue; }
    int RuleId() const { return FRuleId; }
    void SetRuleId(int AValue) { FRuleId = AValue; }
    TDateTime HideUntil() const { return FHideUntil; }
    double HideUntilValue() const { return FHideUntil.Value; }
    void SetHideUntil(TDateTime AValue) { FHideUntil = AValue; }
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool AValue) { FFiltered = AValue; }

    // Level 4 and above always; otherwise from HideUntil on and while the
    // rule filter does not hide the reminder's group.
    bool Visible() const;
    bool Hidden() const { return !Visible(); }
    QString BitmapName() const { return AlertLevelBitmapName(FLevel); }
    // "<class> (<facet>)".
    QString ClassAndFacet() const;

    // The content rule: "\"AddForm=" becomes "\"about://AddForm?FormName=".
    static QString ApplyContentRule(const QString& AText);

    // IListBoxItem
    QString AsListbox(bool ASimple) override;
    bool IsCurrent() override { return FLevel > 0; }
    QString GetCode() override { return QString::number(FAlertId); }
    QString GetHeader() override { return FHeader; }
    QString GetStatus() override { return QString::number(FLevel); }
    QString GetDescription() override { return FContent; }
    bool Match(const QString& AFilter) override;
    // ICodedValue: V = id, DN = header, OT = level.
    QString GetText() override { return FHeader; }
    QString GetValue() override { return QString::number(FLevel); }
    // IListBoxStatusColor
    TColor GetStatusColor() override { return AlertLevelColor(FLevel); }
    // IAlert
    TDateTime GetHideUntil() override { return FHideUntil; }
    QString GetMessage() override { return FContent; }
    int GetLevel() override { return FLevel; }

private:
    int FAlertId = 0;
    int FLevel = 0;
    QString FHeader;
    QString FContent;
    QString FAlertClass;
    QString FAlertFacet;
    QString FAlertButtons;
    int FRuleId = 0;
    TDateTime FHideUntil;
    bool FFiltered = false;
};

class TAlertLevelComparer
{
public:
    // < 0 when Left goes first: the higher level, then the lower id.
    int Compare(const TVmrCustomFragment* Left, const TVmrCustomFragment* Right) const;
};
