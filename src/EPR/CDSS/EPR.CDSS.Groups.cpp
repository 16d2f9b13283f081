#include "EPR/CDSS/EPR.CDSS.Groups.h"

#include "LIB/Service/Ovrane.Classes.RegEx.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

TAlertClass::TAlertClass(int ARuleId, const QString& ARuleName, const QString& ARuleDescription,
                         const QString& ARuleClassRegEx)
    : FId(ARuleId), FName(ARuleName), FDescription(ARuleDescription), FRegEx(ARuleClassRegEx)
{
}

QString TAlertClass::GetCode()
{
    return Format(QStringLiteral("%.4d"), {FId});
}

QString TAlertClass::AsListbox(bool)
{
    return GetCode() + QLatin1Char('\t') + FName + QLatin1Char('\t') + FDescription;
}

TAlertClasses::TAlertClasses(ILog* ALog) : FLog(ALog) {}

TAlertClasses::~TAlertClasses()
{
    Clear();
}

void TAlertClasses::AfterLogin(IDatabaseConnection* Sender)
{
    auto* sql = dynamic_cast<ISQL*>(Sender);
    OVRANE_ASSERT(sql, QStringLiteral("The connection must offer ISQL"));
    FSQL = sql;
}

void TAlertClasses::Clear()
{
    FClassified.clear();
    FClassifiers.clear();
    qDeleteAll(FClasses);
    FClasses.clear();
}

void TAlertClasses::AfterStudyChange(IStudyId* Sender)
{
    Clear();
    if (FSQL && Sender) {
        TDataSet* ds =
            FSQL->FastQuery(QStringLiteral("EXEC dbo.GetStudyRules :StudyId"), {Sender->StudyId()});
        TCloseOnExit closer(ds);
        for (; !ds->Eof(); ds->Next()) {
            const int ruleId = ds->FieldByName(QStringLiteral("RuleId")).AsInteger();
            const QString title = ds->FieldByName(QStringLiteral("Title")).AsString();
            try {
                AddGroup(ruleId, title, ds->FieldByName(QStringLiteral("RuleClass")).AsString());
            } catch (const std::exception& e) {
                // One bad group does not cost the others.
                FLog->SilentWarningFmt(QStringLiteral("%s.AfterStudyChange: rule %d (%s) skipped: %s"),
                                       {ClassName(this), ruleId, title, ExceptionMessage(e)});
            }
        }
    }
    if (!FClasses.contains(ManualGroupId))
        AddGroup(ManualGroupId, QStringLiteral("Manuell"), QStringLiteral("MAN#\\d"));
}

TAlertClass* TAlertClasses::AddGroup(int AGroupId, const QString& AGroupName, const QString& AClassRegEx)
{
    if (FClasses.contains(AGroupId))
        throw EListError(Format(QStringLiteral("Duplicates not allowed: group %d"), {AGroupId}));
    QRegularExpression expression(AClassRegEx);
    if (!expression.isValid())
        throw ERegExError(Format(QStringLiteral("Error in regular expression at offset %d: %s"),
                                 {int(expression.patternErrorOffset()), expression.errorString()}));
    expression.optimize();
    FClassified.clear();
    FClassifiers.insert(AGroupId, expression);
    auto* group = new TAlertClass(AGroupId, AGroupName, QString(), AClassRegEx);
    FClasses.insert(AGroupId, group);
    return group;
}

int TAlertClasses::Classify(const QString& AClass)
{
    int group = FClassified.value(AClass, -1);
    if (group < 0) {
        group = 0;
        for (auto it = FClassifiers.cbegin(); it != FClassifiers.cend() && group == 0; ++it)
            if (it.value().match(AClass).hasMatch())
                group = it.key();
        FClassified.insert(AClass, group);
    }
    if (group != 0)
        return group;
    FLog->SilentWarningFmt(QStringLiteral("%s.Classify(\"%s\"): Not classified"), {ClassName(this), AClass});
    return 0;
}
