#include "VMR/VMR.Common.Entries.h"

#include "LIB/Service/Ovrane.Classes.RegEx.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "VMR/VMR.User.Signatures.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The one matcher of every fragment's Match and MatchAgain, so that
// MatchAgain continues the most recent Match. Main thread only.
TVyrRegEx& FragmentMatcher()
{
    static TVyrRegEx matcher;
    return matcher;
}

TSignatureList* GSignatures = nullptr;

// 999999 stands for "no date" in TimeAgo.
constexpr double NoDate = 999999.0;

} // namespace

QString VmrDataSourceCaption(TVmrDataSource ASource)
{
    switch (ASource) {
    case TVmrDataSource::vmrNone:
        return QStringLiteral("-");
    case TVmrDataSource::vmrExternalLab:
        return QStringLiteral("ELab");
    case TVmrDataSource::vmrExternalProblem:
        return QStringLiteral("EDx");
    case TVmrDataSource::vmrExternalMedication:
        return QStringLiteral("ERx");
    case TVmrDataSource::vmrExternalNotes:
        return QStringLiteral("ENote");
    case TVmrDataSource::vmrExternalHistory:
        return QStringLiteral("EHist");
    case TVmrDataSource::vmrExternalProcedures:
        return QStringLiteral("EProc");
    case TVmrDataSource::vmrExternalVitals:
        return QStringLiteral("EVit");
    case TVmrDataSource::vmrCrfItem:
        return QStringLiteral("Item");
    case TVmrDataSource::vmrCrfForm:
        return QStringLiteral("Form");
    case TVmrDataSource::vmrMedication:
        return QStringLiteral("CRx");
    case TVmrDataSource::vmrProblem:
        return QStringLiteral("CDx");
    case TVmrDataSource::vmrLab:
        return QStringLiteral("CLab");
    case TVmrDataSource::vmrAdverseDrugReactions:
        return QStringLiteral("ADR");
    case TVmrDataSource::vmrCalculated:
        return QStringLiteral("Calc");
    case TVmrDataSource::vmrReminders:
        return QStringLiteral("NB");
    case TVmrDataSource::vmrNLP:
        return QStringLiteral("NLP");
    case TVmrDataSource::vmrAbstraction:
        return QStringLiteral("Abs");
    case TVmrDataSource::vmrMessages:
        return QStringLiteral("Msg");
    case TVmrDataSource::vmrTemp:
        return QStringLiteral("Temp");
    }
    return QString();
}

bool VmrSameValue(double A, double B)
{
    if (std::isnan(A) || std::isnan(B))
        return std::isnan(A) && std::isnan(B);
    if (A == B)
        return true; // also equal infinities
    constexpr double Resolution = 1E-12;
    const double epsilon = std::max(std::min(std::fabs(A), std::fabs(B)) * Resolution, Resolution);
    return std::fabs(A - B) <= epsilon;
}

// TVmrCustomFragment

TVmrCustomFragment::TVmrCustomFragment(TDateTime ATimeStamp, TVmrDataSource ASource)
    : TVmrCustomFragment(TEpjFragmentType::epjFragmentLabdata, ATimeStamp, ASource)
{
}

TVmrCustomFragment::TVmrCustomFragment(TEpjFragmentType AFragmentType, TDateTime ATimeStamp,
                                       TVmrDataSource ASource)
    : FFragmentType(AFragmentType), FTimeStamp(ATimeStamp), FSource(ASource)
{
}

TVmrCustomFragment::~TVmrCustomFragment() = default;

QUuid TVmrCustomFragment::GUID() const
{
    if (FGUID.isNull()) {
        // A random (version 4) UUID from the seeded generator: it names a
        // row of the record, it guards nothing, and the system source
        // behind QUuid::createUuid() is slow per call.
        quint32 words[4];
        QRandomGenerator::global()->fillRange(words);
        QByteArray bytes(reinterpret_cast<const char*>(words), sizeof words);
        bytes[6] = char((bytes[6] & 0x0F) | 0x40);
        bytes[8] = char((bytes[8] & 0x3F) | 0x80);
        FGUID = QUuid::fromRfc4122(bytes);
    }
    return FGUID;
}

QString TVmrCustomFragment::GUIDString() const
{
    return GUID().toString(QUuid::WithBraces).toUpper();
}

QString TVmrCustomFragment::AsString()
{
    return FormatDateTime(QStringLiteral("yyyymmdd"), FTimeStamp) + QLatin1Char('\t') +
           VmrDataSourceCaption(FSource) + QLatin1Char('\t');
}

QString TVmrCustomFragment::MatchText()
{
    return AsString().mid(8);
}

bool TVmrCustomFragment::Match(const QString& ARegEx)
{
    FMatchedBy.clear();
    TVyrRegEx& matcher = FragmentMatcher();
    matcher.SetRegEx(ARegEx);
    matcher.SetSubject(MatchText());
    const bool found = matcher.Match();
    if (found)
        FMatchedBy = matcher.GetMatchedExpression();
    return found;
}

bool TVmrCustomFragment::MatchAgain()
{
    return FragmentMatcher().MatchAgain();
}

bool TVmrCustomFragment::LongAgo(double ATimeSpan) const
{
    return (Now() - FTimeStamp) >= ATimeSpan;
}

bool TVmrCustomFragment::Recent(double ATimeSpan) const
{
    return (Now() - FTimeStamp) <= ATimeSpan;
}

QString TVmrCustomFragment::DateCellsHtml() const
{
    return Format(
        QStringLiteral("<td class=\"TVmrDate\">%s</td><td class=\"TVmrSource\">%s</td>"),
        {FormatDateTime(FormatSettings().ShortDateFormat, FTimeStamp), VmrDataSourceCaption(FSource)});
}

// TVmrRowFragment

QString TVmrRowFragment::AsHtml()
{
    return DateCellsHtml();
}

QString TVmrRowFragment::AsHtmlRow()
{
    return Format(QStringLiteral("<tr id=\"%s\" class=\"TVmrRowEntry\">"), {GUIDString()}) + AsHtml() +
           QStringLiteral("</tr>");
}

void TVmrRowFragment::TriggerChange()
{
    if (FOnChange)
        FOnChange(this);
}

// TVmrStoredFragment

TVmrStoredFragment::TVmrStoredFragment(TEpjFragmentType AFragmentType, TDateTime ATimeStamp,
                                       TVmrDataSource ASource)
    : TVmrRowFragment(AFragmentType, ATimeStamp, ASource)
{
}

bool TVmrStoredFragment::SameAs(TVmrStoredFragment* AEntry)
{
    return AEntry && typeid(*AEntry) == typeid(*this) &&
           VmrSameValue(AEntry->TimeStamp().Value, TimeStamp().Value) && AEntry->Source() == Source();
}

void TVmrStoredFragment::Assign(TVmrStoredFragment* ASource)
{
    if (!ASource || ASource == this)
        return;
    FEventId = ASource->FEventId;
    FMarked = ASource->FMarked;
    SetMatchedBy(ASource->MatchedBy());
    TVmrCustomFragment::SetShowDate(ASource->TVmrCustomFragment::ShowDate());
    FSignedBy = ASource->FSignedBy;
    SetSortOrder(ASource->SortOrder());
    SetSource(ASource->Source());
    SetTag(ASource->Tag());
    UpdateTimeStamp(ASource->TimeStamp());
    FVisible = ASource->FVisible;
}

double TVmrStoredFragment::TimeAgo(TDateTime ADate) const
{
    if (ADate.Value == NoDate)
        return Now() - TimeStamp();
    return ADate - TimeStamp();
}

void TVmrStoredFragment::SetSignatures(TSignatureList* ASignatures)
{
    GSignatures = ASignatures;
}

TSignatureList* TVmrStoredFragment::Signatures()
{
    return GSignatures;
}

namespace {

// One text of the user from the signature list: "" for user 0, "U<id>"
// without a list, "" for a user the list does not know.
QString UserText(int AUserId, const QString& (TSystemUser::*AText)() const)
{
    if (AUserId == 0)
        return QString();
    if (!GSignatures)
        return Format(QStringLiteral("U%d"), {AUserId});
    TSystemUser* user = nullptr;
    return GSignatures->TryGetValue(AUserId, user) ? (user->*AText)() : QString();
}

} // namespace

QString TVmrStoredFragment::UserSignature(int AUserId)
{
    return UserText(AUserId, &TSystemUser::Signature);
}

QString TVmrStoredFragment::UserFullName(int AUserId)
{
    return UserText(AUserId, &TSystemUser::FullName);
}

QString TVmrStoredFragment::SignedByHtml() const
{
    return Format(QStringLiteral("<span class=\"Signature\">%s</span>"), {HtmlEscape(SignedByName())});
}

QString TVmrStoredFragment::CreatedByHtml() const
{
    return Format(QStringLiteral("<span class=\"Creator\">%s</span>"), {HtmlEscape(CreatedByName())});
}

namespace {

// The named column of the current row; null without a dataset, at its end
// or without such a column.
TField* CurrentField(TDataSet* ADataset, const QString& AFieldName)
{
    if (!ADataset || ADataset->Eof())
        return nullptr;
    return ADataset->FindField(AFieldName);
}

} // namespace

double DataSetFieldAsFloat(TDataSet* ADataset, const QString& AFieldName)
{
    TField* field = CurrentField(ADataset, AFieldName);
    if (!field)
        return -1;
    try {
        return field->AsFloat();
    } catch (const EConvertError&) {
        return -1;
    }
}

int DataSetFieldAsInteger(TDataSet* ADataset, const QString& AFieldName)
{
    TField* field = CurrentField(ADataset, AFieldName);
    if (!field)
        return -1;
    try {
        return field->AsInteger();
    } catch (const EConvertError&) {
        return -1;
    }
}

QString DataSetFieldAsString(TDataSet* ADataset, const QString& AFieldName)
{
    TField* field = CurrentField(ADataset, AFieldName);
    return field ? field->AsString() : QString();
}

double TVmrStoredFragment::FieldAsFloat(const QString& FieldName) const
{
    return DataSetFieldAsFloat(FDataset, FieldName);
}

int TVmrStoredFragment::FieldAsInteger(const QString& FieldName) const
{
    return DataSetFieldAsInteger(FDataset, FieldName);
}

QString TVmrStoredFragment::FieldAsString(const QString& FieldName) const
{
    return DataSetFieldAsString(FDataset, FieldName);
}

// TVmrCustomNumericFragment

TLabTest TVmrCustomNumericFragment::LabTest() const
{
    return FLabClass ? FLabClass->GetLabTest() : TLabTest::ltUnclassified;
}

QString TVmrCustomNumericFragment::LoincCode() const
{
    return FLabClass ? FLabClass->GetLoinc() : QString();
}

QString TVmrCustomNumericFragment::VarName() const
{
    return FLabClass ? FLabClass->GetVarName() : QString();
}

QString TVmrCustomNumericFragment::FriendlyName() const
{
    return FLabClass ? FLabClass->GetFriendlyName() : FCaption;
}

QString TVmrCustomNumericFragment::AsPasteData() const
{
    return Format(QStringLiteral("%s: %g "), {VarName(), FValue});
}

int TVmrCustomNumericFragment::AsInteger() const
{
    const double rounded = std::nearbyint(FValue); // the default rounding: halves to even
    if (std::isnan(rounded) || rounded < double(std::numeric_limits<int>::min()) ||
        rounded > double(std::numeric_limits<int>::max()))
        throw EConvertError(Format(QStringLiteral("%s.AsInteger: the value %g has no 32-bit integer form"),
                                   {ClassName(this), FValue}));
    return int(rounded);
}

QString TVmrCustomNumericFragment::AsHtml()
{
    return DateCellsHtml() + QStringLiteral("<td>(not implemented)</td>");
}

bool TVmrCustomNumericFragment::SameAs(TVmrStoredFragment* AEntry)
{
    if (!TVmrStoredFragment::SameAs(AEntry))
        return false;
    auto* other = static_cast<TVmrCustomNumericFragment*>(AEntry); // the same class, checked above
    return other->LabTest() == LabTest() && VmrSameValue(other->FValue, FValue) &&
           other->FCaption.compare(FCaption, Qt::CaseInsensitive) == 0;
}

void TVmrCustomNumericFragment::Assign(TVmrStoredFragment* ASource)
{
    TVmrStoredFragment::Assign(ASource);
    auto* numeric = dynamic_cast<TVmrCustomNumericFragment*>(ASource);
    if (!numeric || numeric == this)
        return;
    FArithmeticComp = numeric->FArithmeticComp;
    FValue = numeric->FValue;
    FCaption = numeric->FCaption;
    FLabClass = numeric->FLabClass;
}
