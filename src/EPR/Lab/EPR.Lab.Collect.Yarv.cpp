#include "EPR/Lab/EPR.Lab.Collect.Yarv.h"

#include "EPR/Lab/EPR.Lab.Collect.Account.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "VMR/VMR.Lab.ArithmeticCompConverter.h"
#include "VMR/VMR.Lab.Interfaces.h"

#include <QElapsedTimer>
#include <cmath>

namespace {
const QString kSection = QStringLiteral("Yarv");
const QString kPersonQuery = QStringLiteral("SELECT PersonId FROM DlPersonData WHERE FoedselsNr=:Fnr");
const QString kSelectPatient = QStringLiteral("SELECT cpdssession.SetActivePatient(:PersonId)");
const QString kLabQuery = QStringLiteral(
    "SELECT PersonId,TestTime AS LabDate,NumResult,ArithmeticComp,TextResult AS TxtResult,TestName AS LabName,"
    "AlertLevelId AS DevResult,ReferenceArea AS RefInterval FROM SlLabResult WHERE TestTime >= :StartAt");
// Reads closer together than five minutes are skipped.
constexpr double kMinInterval = 1.0 / 288;
// Results that arrive late at the hospital are still picked up.
constexpr double kLookBack = 14;

QString QuotedSqlText(const QString& AText)
{
    QString s = AText;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// "host:port:database" as the connection's server and database; false for
// another form.
bool ParseServer(const QString& AServer, TMSSQLConnString& AConnString)
{
    const QStringList parts = AServer.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts[0].trimmed().isEmpty() || parts[2].trimmed().isEmpty())
        return false;
    bool ok = false;
    const int port = parts[1].trimmed().toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        return false;
    AConnString.SetServer(QStringLiteral("%1,%2").arg(parts[0].trimmed()).arg(port));
    AConnString.SetDatabase(parts[2].trimmed());
    return true;
}
} // namespace

TYarvLabCollector::TYarvLabCollector(IStudyContext* AContext, IProgress* AProgress, ISQL* ASQL,
                                     IContextParameters* ASettings, ILog* ALog)
    : TCustomLabCollector(AContext, AProgress, ASQL, ALog), FYarvConn(std::make_unique<TSimpleDatabase>(FLog)),
      FSettings(ASettings)
{
    OVRANE_ASSERT(FSettings, QStringLiteral("Settings must be assigned"));
    FYarvConn->setObjectName(QStringLiteral("YarvDB"));
    const QString server = FSettings->ReadString(TSettingsScope::ssInstall, kSection, QStringLiteral("Server"),
                                                 QString()).trimmed();
    TMSSQLConnString connString;
    FUsable = !server.isEmpty();
    if (FUsable && !ParseServer(server, connString)) {
        FLog->SilentWarningFmt(QStringLiteral("%s: [Yarv] Server \"%s\" is not host:port:database"),
                               {ClassName(this), server});
        FUsable = false;
    }
    connString.SetLogin(GetUserId(), GetPassword());
    FYarvConn->SetConnectionString(connString.Value());
    OnRead = [this](const QString& ANationalId, TDateTime ALastUpdate) { return MoveLabs(ANationalId, ALastUpdate); };
}

TYarvLabCollector::~TYarvLabCollector() = default;

QString TYarvLabCollector::GetUserId()
{
    try {
        return ReadScrambledAccount(FSettings, kSection, QStringLiteral("tovrimsel.username"));
    } catch (const std::exception& e) {
        FLog->SilentErrorFmt(QStringLiteral("%s.GetUser/Password: %s"), {ClassName(this), ExceptionMessage(e)});
        return QString();
    }
}

QString TYarvLabCollector::GetPassword()
{
    try {
        return ReadScrambledAccount(FSettings, kSection, QStringLiteral("tovrimsel.password"));
    } catch (const std::exception& e) {
        FLog->SilentErrorFmt(QStringLiteral("%s.GetUser/Password: %s"), {ClassName(this), ExceptionMessage(e)});
        return QString();
    }
}

QString TYarvLabCollector::LabQuery() const
{
    const QString hospital =
        FSettings->ReadString(TSettingsScope::ssInstall, kSection, QStringLiteral("SykehusId"), QString());
    if (hospital.isEmpty())
        return kLabQuery;
    return kLabQuery + QStringLiteral(" AND sykehusid=") + QuotedSqlText(hospital);
}

QString TYarvLabCollector::ContextName() const
{
    return Format(QStringLiteral("Yarv.%d"), {FTargetPersonId});
}

bool TYarvLabCollector::ReadLabs(int APersonId, IEPRLabDestination* ADestination)
{
    FUsable = FUsable && FSettings->ReadBool(TSettingsScope::ssInstall, kSection, QStringLiteral("enabled"), true);
    if (!FUsable || APersonId <= 0)
        return false;
    FTargetPersonId = APersonId;
    struct TDoneOnExit
    {
        TYarvLabCollector* Self;
        ~TDoneOnExit() { Self->ProgressDone(); }
    } done{this};
    ShowInfo(Format(QStringLiteral("Sjekker siste import [%d] ..."), {APersonId}));
    TDateTime lastUpdate;
    if (OpenImportContext(ContextName(), lastUpdate) && !FLastUpdateIsNull && Now() - kMinInterval < lastUpdate) {
        FLog->SilentWarningFmt(QStringLiteral("%s.%s(%d): Recently updated, skipped."),
                               {ClassName(this), QStringLiteral("ReadLabs"), APersonId});
        return false;
    }
    return ReadBaseLabs(APersonId, ContextName(), ADestination);
}

QString TYarvLabCollector::ShiftDigit(const QString& ANationalId, int AIndex)
{
    QString s = ANationalId;
    if (AIndex < 0 || AIndex >= s.size() || !s[AIndex].isDigit())
        return s;
    s[AIndex] = QString::number(s[AIndex].digitValue() + 4).at(0);
    return s;
}

void TYarvLabCollector::EnsureConnected()
{
    if (!FYarvConn->GetConnected())
        FYarvConn->Connect();
}

int TYarvLabCollector::FindYarvPersonId(const QString& ANationalId)
{
    ShowHeader(QStringLiteral("Personalia fra Yarv"));
    ShowInfo(QStringLiteral("Søker etter pasient i Yarv..."));
    if (ANationalId.size() != 11)
        throw Exception(QStringLiteral("NationalId must have exactly 11 characters!"));
    EnsureConnected();
    const QString candidates[] = {ANationalId, ShiftDigit(ANationalId, 2), ShiftDigit(ANationalId, 0)};
    int personId = 0;
    for (const QString& candidate : candidates) {
        TDataSet* ds = FYarvConn->FastQuery(kPersonQuery, {candidate});
        TCloseOnExit closer(ds);
        if (!ds->Eof())
            personId = ds->Fields(0).AsInteger();
        if (personId >= 1)
            break;
    }
    if (personId < 1) {
        FLog->SilentErrorFmt(QStringLiteral("%s.FindYarvPersonId(%s): Query successful, but no matches."),
                             {ClassName(this), ANationalId});
        throw EAbort(Format(QStringLiteral("FindYarvPersonId(%s): No match found"), {ANationalId}));
    }
    FLog->AddFmt(QStringLiteral("%s.FindYarvPersonId(%s): Yarv PersonId=%d"), {ClassName(this), ANationalId, personId},
                 TLogLevel::ltInfo);
    return personId;
}

void TYarvLabCollector::SelectYarvPatient(int AYarvPersonId)
{
    OVRANE_ASSERT(FUsable, Format(QStringLiteral("%s.SelectYarvPatient: not usable"), {ClassName(this)}));
    ShowInfo(QStringLiteral("Velger pasient i Yarv..."));
    EnsureConnected();
    TDataSet* ds = FYarvConn->FastQuery(kSelectPatient, {AYarvPersonId});
    ds->Close();
}

double TYarvLabCollector::TextToNumber(QString& AText)
{
    AText = AText.trimmed();
    if (AText.endsWith(QLatin1Char('*'))) {
        AText.chop(1);
        AText = AText.trimmed();
    }
    QString number = AText;
    const QChar separator = FormatSettings().DecimalSeparator;
    number.replace(QLatin1Char(','), separator).replace(QLatin1Char('.'), separator);
    double value = 0;
    return TryStrToFloat(number, value) ? value : -1;
}

bool TYarvLabCollector::MoveLabs(const QString& ANationalId, TDateTime ALastUpdate)
{
    try {
        const int yarvPersonId = FindYarvPersonId(ANationalId);
        SelectYarvPatient(yarvPersonId);
        ShowInfo(QStringLiteral("Søker etter labdata..."));
        ShowHeader(QStringLiteral("Overfører labdata..."));
        QElapsedTimer stopwatch;
        stopwatch.start();
        TDataSet* ds = FYarvConn->FastQuery(LabQuery(), {QVariant::fromValue(ALastUpdate - kLookBack)});
        TCloseOnExit closeRows(ds);
        const TField& labDate = ds->FieldByName(QStringLiteral("LabDate"));
        const TField& labName = ds->FieldByName(QStringLiteral("LabName"));
        const TField& numResult = ds->FieldByName(QStringLiteral("NumResult"));
        const TField& devResult = ds->FieldByName(QStringLiteral("DevResult"));
        const TField* txtResult = ds->FindField(QStringLiteral("TxtResult"));
        const TField* comp = ds->FindField(QStringLiteral("ArithmeticComp"));
        const TField* refInterval = ds->FindField(QStringLiteral("RefInterval"));
        const TField* personId = ds->FindField(QStringLiteral("PersonId"));
        const int rowCount = ds->RecordCount();
        int c = 0;
        int skipped = 0;
        for (; !ds->Eof(); ds->Next(), ++c) {
            ShowProgress(rowCount > 0 ? c * 100.0 / rowCount : 0);
            ShowInfo(Format(QStringLiteral("Overført %d av totalt %d prøver"), {c, rowCount}));
            if (!personId || personId->IsNull() || personId->AsInteger() != yarvPersonId) {
                ++skipped;
                AddError(Format(QStringLiteral("%s.MoveLabs(%s): Skipped a row of Yarv PersonId=%s"),
                                {ClassName(this), ANationalId, personId ? personId->AsString() : QString()}),
                         true);
                continue;
            }
            double value = 0;
            QString text;
            const int whole = numResult.IsNull() ? 0 : int(numResult.AsFloat());
            if (numResult.IsNull() || whole == -1 || whole == -999 || whole == 999) {
                text = txtResult ? txtResult->AsString() : QString();
                value = TextToNumber(text);
            } else {
                text = numResult.AsString();
                value = numResult.AsFloat();
            }
            TDevIndicator dev = TDevIndicator::diNone;
            if (!devResult.IsNull() && devResult.AsInteger() != 0) {
                dev = TDevIndicator::diGeneral;
                text += QLatin1Char('*');
            }
            QString name = labName.AsString().trimmed();
            if (name.isEmpty())
                name = QStringLiteral("(uten navn)");
            AddLabData(FTargetPersonId, labDate.AsDateTime(), name, value, dev, text,
                       GlobalArithmeticCompConverter()->Standardize(comp ? comp->AsString() : QString()), QString(),
                       refInterval ? refInterval->AsString() : QString());
        }
        FLog->AddFmt(QStringLiteral("%s.MoveLabs(%s): n=%d Time: %d ms."),
                     {ClassName(this), ANationalId, c, int(stopwatch.elapsed())}, TLogLevel::ltInfo);
        return skipped == 0;
    } catch (const std::exception& e) {
        AddError(ExceptionMessage(e), true);
        return false;
    }
}
