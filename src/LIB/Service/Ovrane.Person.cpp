#include "LIB/Service/Ovrane.Person.h"
#include "LIB/Service/Ovrane.Person.Display.h"

#include "LIB/Service/Ovrane.FormatSettings.h"

#include <QStringList>

namespace {
QString SexTableText(TSex ASex)
{
    switch (ASex) {
    case TSex::sexMale:
        return QStringLiteral("Mann");
    case TSex::sexFemale:
        return QStringLiteral("Kvinne");
    default:
        return QStringLiteral("Person");
    }
}
} // namespace

TPerson::TPerson(ILog* ALog) : TObservable(ALog) {}

template <typename F> void TPerson::Batch(F AChange)
{
    BeginUpdate();
    try {
        AChange();
    } catch (...) {
        CancelUpdate();
        throw;
    }
    EndUpdate();
}

QString TPerson::FullName() const
{
    return (FFirstName + QLatin1Char(' ') + FLastName).trimmed();
}

QString PersonVisualId(bool AValid, const QString& ANationalId, TDateTime ADOB, const QString& AFullName)
{
    if (!AValid)
        return QStringLiteral("(uidentifisert)");
    const QString id =
        ANationalId.isEmpty() ? DateToStr(ADOB) : ANationalId.left(6) + QLatin1Char(' ') + ANationalId.mid(6);
    return (id + QStringLiteral(" - ") + AFullName).trimmed();
}

QString PersonShortId(TDateTime ADOB, const QString& AFirstName, const QString& ALastName)
{
    QString result = FormatDateTime(QStringLiteral("ddmmyy"), ADOB);
    if (!AFirstName.isEmpty() && ALastName.length() >= 2)
        result += AFirstName.at(0) + QString(ALastName.at(0));
    return result;
}

QString TPerson::VisualId() const
{
    return PersonVisualId(Valid(), FNationalId, FDOB, FullName());
}

QString TPerson::ShortId() const
{
    return PersonShortId(FDOB, FFirstName, FLastName);
}

double TPerson::Age() const
{
    return (Now() - FDOB) / 365.25;
}

QString TPerson::SexStr() const
{
    return SexTableText(FSex);
}

void TPerson::SetAddress(const QString& AStreetAddress, const QString& APostalCode, const QString& ACity)
{
    Batch([&] {
        FStreetAddress = AStreetAddress;
        FPostalCode = APostalCode;
        FCity = ACity;
    });
}

void TPerson::SetDOB(TDateTime AValue)
{
    if (AValue != FDOB)
        Batch([&] { FDOB = AValue; });
}

void TPerson::SetFirstName(const QString& AValue)
{
    if (AValue != FFirstName)
        Batch([&] { FFirstName = AValue; });
}

void TPerson::SetFullName(const QString& AValue)
{
    Batch([&] {
        const QString text = AValue.trimmed();
        if (text.isEmpty()) {
            FFirstName.clear();
            FLastName.clear();
            return;
        }
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        if (comma >= 0 && text.indexOf(QLatin1Char(','), comma + 1) < 0) {
            // "Last, First". Lists load the names before the full name: a
            // name that is the same keeps its string.
            const QStringView last = QStringView(text).left(comma).trimmed();
            const QStringView first = QStringView(text).mid(comma + 1).trimmed();
            if (FLastName != last)
                FLastName = last.toString();
            if (FFirstName != first)
                FFirstName = first.toString();
            return;
        }
        QStringList parts = text.split(QLatin1Char(','));
        FLastName = parts.takeLast().trimmed();
        FFirstName = parts.join(QLatin1Char(',')).trimmed();
    });
}

void TPerson::SetGenderId(int AValue)
{
    SetSex(GenderIdToSex(AValue));
}

void TPerson::SetSex(TSex AValue)
{
    if (AValue != FSex)
        Batch([&] { FSex = AValue; });
}

void TPerson::SetLastName(const QString& AValue)
{
    Batch([&] { FLastName = AValue; });
}

void TPerson::SetNationalId(const QString& AValue)
{
    if (AValue != FNationalId)
        Batch([&] { FNationalId = AValue; });
}

void TPerson::SetPersonId(int AValue)
{
    if (AValue == FPersonId)
        return;
    Batch([&] {
        Clear();
        FPersonId = AValue;
    });
}

void TPerson::SetEmail(const QString& AValue)
{
    if (AValue != FEmail)
        Batch([&] { FEmail = AValue; });
}

void TPerson::SetPhone(const QString& AValue)
{
    if (AValue != FPhone)
        Batch([&] { FPhone = AValue; });
}

bool TPerson::TryGetValue(const QString& AName, QVariant& AValue)
{
    return TObservable::TryGetValue(AName, AValue);
}

void TPerson::Clear()
{
    Batch([&] {
        TObservable::Clear();
        FPersonId = 0;
        FSex = TSex::sexUnknown;
        FDOB = TDateTime();
        FNationalId.clear();
        FFirstName.clear();
        FLastName.clear();
        FStreetAddress.clear();
        FPostalCode.clear();
        FCity.clear();
        FEmail.clear();
        FPhone.clear();
    });
}

QDateTime TPerson::DOBAsDateTime() const
{
    return FDOB.IsZero() ? QDateTime() : FDOB.ToQDateTime();
}

void TPerson::SetDOBAsDateTime(const QDateTime& AValue)
{
    SetDOB(AValue.isValid() ? TDateTime::FromQDateTime(AValue) : TDateTime());
}

void TPerson::Assign(const TPerson& ASource)
{
    if (&ASource == this)
        return;
    Batch([&] {
        FPersonId = ASource.FPersonId;
        FDOB = ASource.FDOB;
        FFirstName = ASource.FFirstName;
        FLastName = ASource.FLastName;
        FSex = ASource.FSex;
        FNationalId = ASource.FNationalId;
        FEventsEnabled = ASource.FEventsEnabled;
        Tag = ASource.Tag;
        FStreetAddress = ASource.FStreetAddress;
        FCity = ASource.FCity;
        FEmail = ASource.FEmail;
        FPhone = ASource.FPhone;
        FPostalCode = ASource.FPostalCode;
    });
}

QString TPerson::DOBName(bool AISODate, const QString& ASpacer) const
{
    const QString date = AISODate ? FormatDateTime(QStringLiteral("yyyy-mm-dd"), FDOB) : DateToStr(FDOB);
    return date + ASpacer + FullName();
}
