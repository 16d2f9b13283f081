#include "EPR/CDSS/EPR.CDSS.Alert.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Format.h"

namespace {
struct TLevelInfo
{
    const char* Bitmap;
    TColor Color;
};

const TLevelInfo LevelInfo[] = {
    {"debug.png", clInfoBk}, {"information.png", clBlue}, {"warning.png", clYellow},
    {"stop.png", clRed},     {"bomb.png", clMaroon},
};

const QString AddFormTarget = QStringLiteral("\"AddForm=");
const QString AddFormCommand = QStringLiteral("\"about://AddForm?FormName=");
} // namespace

QString AlertLevelBitmapName(int ALevel)
{
    if (ALevel < 0 || ALevel > 4)
        return QString();
    return QString::fromLatin1(LevelInfo[ALevel].Bitmap);
}

TColor AlertLevelColor(int ALevel)
{
    if (ALevel < 0 || ALevel > 4)
        return clWhite;
    return LevelInfo[ALevel].Color;
}

TAlert::TAlert(TDateTime ATimeStamp) : TVmrCustomFragment(ATimeStamp, TVmrDataSource::vmrReminders) {}

void TAlert::Load(TDataSet* ADataset)
{
    FAlertId = ADataset->FieldByName(QStringLiteral("AlertId")).AsInteger();
    FHeader = ADataset->FieldByName(QStringLiteral("AlertHeader")).AsString();
    SetContent(ADataset->FieldByName(QStringLiteral("AlertMessage")).AsString());
    FLevel = ADataset->FieldByName(QStringLiteral("AlertLevel")).AsInteger();
    FAlertClass = ADataset->FieldByName(QStringLiteral("AlertClass")).AsString();
    FAlertFacet = ADataset->FieldByName(QStringLiteral("AlertFacet")).AsString();
    FHideUntil = ADataset->FieldByName(QStringLiteral("HideUntil")).AsDateTime();
    FAlertButtons = ADataset->FieldByName(QStringLiteral("AlertButtons")).AsString();
}

QString TAlert::ApplyContentRule(const QString& AText)
{
    QString result = AText;
    return result.replace(AddFormTarget, AddFormCommand, Qt::CaseSensitive);
}

void TAlert::SetContent(const QString& AValue)
{
    FContent = ApplyContentRule(AValue);
}

bool TAlert::Visible() const
{
    if (FLevel >= 4)
        return true;
    return Now() >= FHideUntil && !FFiltered;
}

QString TAlert::ClassAndFacet() const
{
    return Format(QStringLiteral("%s (%s)"), {FAlertClass, FAlertFacet});
}

QString TAlert::AsListbox(bool ASimple)
{
    const QString tab = QStringLiteral("\t");
    return QString::number(FAlertId) + tab + FHeader + tab + (ASimple ? QString() : FContent) + tab +
           QString::number(FLevel);
}

bool TAlert::Match(const QString& AFilter)
{
    return (FHeader.toLower() + QLatin1Char(' ') + FContent).contains(AFilter.toLower());
}

int TAlertLevelComparer::Compare(const TVmrCustomFragment* Left, const TVmrCustomFragment* Right) const
{
    const auto* left = qobject_cast<const TAlert*>(Left);
    const auto* right = qobject_cast<const TAlert*>(Right);
    if (!left || !right)
        return 0;
    if (left->Level() != right->Level())
        return left->Level() > right->Level() ? -1 : 1;
    if (left->AlertId() != right->AlertId())
        return left->AlertId() < right->AlertId() ? -1 : 1;
    return 0;
}
