#include "CRF/CRF.ClinForm.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

#include <cmath>

namespace {
const QString kStampFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");

// Whole days between the time and now, as the truncated absolute difference.
double WholeDaysFromNow(TDateTime ATime)
{
    return std::trunc(std::fabs(Now().Value - ATime.Value));
}
} // namespace

QString ClinFormTimeStr(TDateTime ATime)
{
    return DateTimeToStr(ATime);
}

TClinForm::TClinForm(int AClinFormId, int AMetaFormId, ISQL* ADatabase, ILog* ALog)
    : TStoredListItem(ADatabase, ALog)
{
    FFormId = AMetaFormId;
    SetPrimaryKey(AClinFormId);
    FCreatedAt = Now();
}

void TClinForm::Clear()
{
    InUpdateBatch(this, [this] {
        TStoredListItem::Clear();
        FArchived = false;
        FComment.clear();
        FCreatedAt = TDateTime(0);
        FCreatedBy = 0;
        FCreatedBySign.clear();
        FEventId = 0;
        FEventNum = 0;
        FEventTime = TDateTime(0);
        FFormComplete = 0;
        FFormId = 0;
        FFormStatus = TCRFFormStatus::fsUndefined;
        FFormTitle.clear();
        FShowComment = false;
        FSignedAt = TDateTime(0);
        FSignedBy = 0;
        FSignedBySign.clear();
        FStatusText.clear();
        FModified = false;
    });
}

void TClinForm::Init(int AClinFormId, int AEventNo, int AFormId, int AEventId)
{
    InUpdateBatch(this, [&] {
        Clear();
        SetPrimaryKey(AClinFormId);
        FEventNum = AEventNo;
        FFormId = AFormId;
        FEventId = AEventId;
    });
}

void TClinForm::Fetch(int AClinFormId)
{
    InUpdateBatch(this, [&] {
        Clear();
        SetPrimaryKey(AClinFormId);
        TDataSet* ds = GetSQL()->FastQuery(QStringLiteral("EXEC CRF.GetClinForm :ClinFormId"), {AClinFormId});
        TCloseOnExit closer(ds);
        Load(ds);
    });
}

void TClinForm::Load(TDataSet* ADataSet)
{
    InUpdateBatch(this, [&] {
        TStoredListItem::Load(ADataSet);
        FCachedText = ReadString(ADataSet, QStringLiteral("CachedText"), QString());
        FComment = ReadString(ADataSet, QStringLiteral("Comment"), QString());
        FCreatedAt = ReadDateTime(ADataSet, QStringLiteral("CreatedAt"), TDateTime(0));
        FCreatedBy = ReadInteger(ADataSet, QStringLiteral("CreatedBy"), 0);
        FCreatedByProfId = ReadInteger(ADataSet, QStringLiteral("CreatedByProfId"), -1);
        FCreatedBySign = ReadString(ADataSet, QStringLiteral("CreatedBySign"), QString());
        FEventId = ReadInteger(ADataSet, QStringLiteral("EventId"), -1);
        FEventNum = ReadInteger(ADataSet, QStringLiteral("EventNum"), -1);
        FEventTime = ReadDateTime(ADataSet, QStringLiteral("EventTime"), TDateTime(0));
        FFormComplete = ReadInteger(ADataSet, QStringLiteral("FormComplete"), -1);
        FFormId = ReadInteger(ADataSet, QStringLiteral("FormId"), -1);
        FName = ReadString(ADataSet, QStringLiteral("FormName"), QString());
        FFormStatus = StrToFormStatus(ReadString(ADataSet, QStringLiteral("FormStatus"), QString()));
        FFormTitle = ReadString(ADataSet, QStringLiteral("FormTitle"), QString());
        SetPrimaryKey(ReadInteger(ADataSet, QStringLiteral("ClinFormId"), -1));
        FSignedAt = ReadDateTime(ADataSet, QStringLiteral("SignedAt"), TDateTime(0));
        FSignedBy = ReadInteger(ADataSet, QStringLiteral("SignedBy"), 0);
        FSignedByProfId = ReadInteger(ADataSet, QStringLiteral("SignedByProfId"), -1);
        FSignedBySign = ReadString(ADataSet, QStringLiteral("SignedBySign"), QString());
        FStatusText = ReadString(ADataSet, QStringLiteral("StatusDesc"), QString());
        FArchived = ReadBool(ADataSet, QStringLiteral("Archived"), false);
    });
    FModified = false;
}

void TClinForm::UpdateStatus(TCRFFormStatus AFormStatus, int ACompleteness, const QString& AStatusText)
{
    if (AFormStatus == FFormStatus && ACompleteness == FFormComplete)
        return;
    InUpdateBatch(this, [&] {
        FFormStatus = AFormStatus;
        FFormComplete = ACompleteness;
        FStatusText = AStatusText;
        FModified = true;
    });
}

void TClinForm::SetArchived(bool AValue)
{
    if (AValue == FArchived)
        return;
    InUpdateBatch(this, [&] { FArchived = AValue; });
}

bool TClinForm::HasComment() const
{
    return !FComment.trimmed().isEmpty();
}

bool TClinForm::IsSigned() const
{
    return FSignedAt.Value > 0;
}

bool TClinForm::IsRecent() const
{
    if (!IsSigned())
        return true;
    return !(WholeDaysFromNow(FEventTime) >= 2 && WholeDaysFromNow(FSignedAt) >= 2 &&
             WholeDaysFromNow(FCreatedAt) >= 2);
}

bool TClinForm::IsCurrent()
{
    return !FArchived;
}

bool TClinForm::Match(const QString& AFilterText)
{
    if (AFilterText.trimmed().isEmpty())
        return true;
    return AsListbox(false).toLower().contains(AFilterText.toLower());
}

QString TClinForm::GetCode()
{
    return FormatDateTime(QStringLiteral("dd.mm.yy"), FEventTime);
}

QString TClinForm::GetText()
{
    return FFormTitle;
}

QString TClinForm::GetValue()
{
    return FArchived ? QStringLiteral("*") + FStatusText : FStatusText;
}

QString TClinForm::GetDescription()
{
    return FShowComment ? FComment.left(80) : QString();
}

QString TClinForm::SignedLine() const
{
    if (!IsSigned())
        return QString();
    return Format(QStringLiteral("%s %s \u2714"), {FormatDateTime(kStampFormat, FSignedAt), FSignedBySign});
}

QString TClinForm::CreatedLine() const
{
    return Format(QStringLiteral("%s %s \u2730"), {FormatDateTime(kStampFormat, FCreatedAt), FCreatedBySign});
}

QString TClinForm::AsListbox(bool ASimple)
{
    QString result =
        Format(QStringLiteral("%s\t%s\t%s\t%s"), {GetCode(), GetText(), GetDescription(), GetValue()});
    if (!ASimple)
        result += QLatin1Char('\t') + SignedLine() + QLatin1Char('\t') + CreatedLine();
    return result;
}

TColor TClinForm::GetStatusColor()
{
    switch (FFormStatus) {
    case TCRFFormStatus::fsComplete:
        return RGB(0, 255, 0);
    case TCRFFormStatus::fsIncomplete:
        return RGB(255, 228, 225);
    case TCRFFormStatus::fsEmpty:
        return RGB(220, 220, 220);
    case TCRFFormStatus::fsLocked:
        return clNone;
    case TCRFFormStatus::fsUndefined:
        break;
    }
    return RGB(255, 255, 0);
}

TColor TClinForm::GetBackgroundColor()
{
    return FArchived ? RGB(245, 245, 245) : clNone;
}

double TClinForm::FormDate() const
{
    return std::trunc(FEventTime.Value);
}

QString TClinForm::CreatedAtStr() const
{
    return ClinFormTimeStr(FCreatedAt);
}

QString TClinForm::EventTimeStr() const
{
    return ClinFormTimeStr(FEventTime);
}

QString TClinForm::SignedAtStr() const
{
    return FSignedAt.Value > 0 ? ClinFormTimeStr(FSignedAt) : QStringLiteral("(usignert)");
}
