#include "EPR/Problem/EPR.Problem.ClinProblem.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <QDate>

namespace {

QChar TypeOfStatus(TProbStatus AStatus)
{
    switch (AStatus) {
    case TProbStatus::psTentative:
        return QLatin1Char('?');
    case TProbStatus::psNegated:
        return QLatin1Char('N');
    case TProbStatus::psActive:
        return QLatin1Char('A');
    case TProbStatus::psPrevious:
        return QLatin1Char('X');
    case TProbStatus::psUndefined:
        break;
    }
    return QLatin1Char(' ');
}

// The code-system identifier of the KITH information item.
QString KithCodeSystem(TDxSystem ADxSystem)
{
    switch (ADxSystem) {
    case TDxSystem::dxcICPC:
        return QStringLiteral("2.16.578.1.12.4.1.1.7160");
    case TDxSystem::dxcICD9:
        return QStringLiteral("2.16.578.1.12.4.1.1.7120");
    case TDxSystem::dxcICD10:
        return QStringLiteral("2.16.578.1.12.4.1.1.7110");
    default:
        return QStringLiteral("2.16.578.1.12.4.1.1.0");
    }
}

} // namespace

TClinProblem::TClinProblem(TDateTime ATimeStamp)
    : TDxEntry(TEpjFragmentType::epjFragmentProblem, ATimeStamp, TVmrDataSource::vmrProblem)
{
}

TClinProblem::TClinProblem(TDateTime ATimeStamp, const QString& ADxCode, const QString& ADxName,
                           TDxSystem ADxSystem, TProbStatus AStatus)
    : TClinProblem(ATimeStamp)
{
    SetDxCode(ADxCode);
    SetDxName(ADxName);
    SetDxSystem(ADxSystem);
    SetProbType(TypeOfStatus(AStatus));
}

void TClinProblem::SetProbType(QChar AValue)
{
    FProbType = AValue;
    SetTentative(AValue == QLatin1Char('?'));
}

bool TClinProblem::OnGoing() const
{
    return !QStringLiteral("DNPX").contains(FProbType);
}

bool TClinProblem::Past() const
{
    return QStringLiteral("NPX").contains(FProbType);
}

bool TClinProblem::Matches(TProbSelect ASelection) const
{
    switch (ASelection) {
    case TProbSelect::psCurrent:
        return OnGoing();
    case TProbSelect::psPast:
        return Past();
    case TProbSelect::psAll:
        return true;
    }
    return false;
}

void TClinProblem::Load(TDataSet* ADataset)
{
    SetDataset(ADataset);
    FProbId = ADataset->Fields(0).AsInteger();
    SetDxCode(ADataset->Fields(1).AsString());
    SetDxName(ADataset->Fields(2).AsString());
    UpdateTimeStamp(ADataset->FieldByName(QStringLiteral("CreatedAt")).AsDateTime());
    FProbSummary = ADataset->FieldByName(QStringLiteral("ProbSummary")).AsString();
    SetDxSystem(DxSystemOf(ADataset->FieldByName(QStringLiteral("DxSystem")).AsInteger()));
    FProbDebut = ADataset->FieldByName(QStringLiteral("ProbDebut")).AsDateTime();
    FPriority = ADataset->FieldByName(QStringLiteral("Priority")).AsInteger();
    const QString type = ADataset->FieldByName(QStringLiteral("ProbType")).AsString();
    SetProbType(type.isEmpty() ? QLatin1Char(' ') : type.at(0));
    FFamilyProblem = ParseFamilyStatus(ADataset->FieldByName(QStringLiteral("FamilyStatus")).AsString());
    if (TField* creator = ADataset->FindField(QStringLiteral("CreatedBy")))
        SetCreatedBy(creator->AsInteger());
    else
        SetCreatedBy(0);
}

QString TClinProblem::AsHtmlReport(TProbFormat AProbFormat) const
{
    switch (AProbFormat) {
    case TProbFormat::ftLetter: {
        QString result = Format(QStringLiteral("<span class=\"dxcode\">%s</span> <span class=\"dxname\">%s</span>"),
                                {HtmlEscape(DxCode()), HtmlEscape(DxName())});
        if (!FProbSummary.isEmpty())
            result += QStringLiteral(": ") + HtmlEscape(FProbSummary);
        return result;
    }
    case TProbFormat::ftFastReport: {
        QString result = QStringLiteral("<b>") + HtmlEscape(DxCode()) + QStringLiteral("</b> ") + HtmlEscape(DxName());
        if (!FProbSummary.isEmpty())
            result += QStringLiteral(": <i>") + HtmlEscape(FProbSummary) + QStringLiteral("</i>");
        return result;
    }
    }
    throw Exception(QStringLiteral("Unknown problem format"));
}

QString TClinProblem::AsXML() const
{
    return Format(QStringLiteral("<InfItem><Observation><CodedDescr><Concept DN=\"%s\" V=\"%s\" S=\"%s\"/>"
                                 "</CodedDescr></Observation><Type V=\"%s\"/></InfItem>"),
                  {XmlEscape(DxName()), XmlEscape(DxCode()), KithCodeSystem(DxSystem()),
                   FPriority > 0 ? QStringLiteral("H") : QStringLiteral("B")});
}

TFamilyProblem TClinProblem::ParseFamilyStatus(const QString& AText)
{
    const QChar first = AText.isEmpty() ? QLatin1Char(' ') : AText.at(0).toUpper();
    switch (first.unicode()) {
    case '1':
        return TFamilyProblem::fpFirstGrade;
    case '2':
        return TFamilyProblem::fpSecondGrade;
    case '3':
        return TFamilyProblem::fpThirdGrade;
    case '9':
        return TFamilyProblem::fpOther;
    case '?':
        return TFamilyProblem::fpNotSure;
    case 'N':
        return TFamilyProblem::fpNo;
    case 'T':
        return TFamilyProblem::fpIdenticalTwin;
    default:
        return TFamilyProblem::fpUndefined;
    }
}

TProbStatus TClinProblem::GetProbStatus() const
{
    switch (FProbType.unicode()) {
    case '?':
        return TProbStatus::psTentative;
    case 'A':
    case 'C':
    case 'P':
    case 'R':
        return TProbStatus::psActive;
    case 'N':
        return TProbStatus::psNegated;
    case 'X':
        return TProbStatus::psPrevious;
    default:
        return TProbStatus::psUndefined;
    }
}

int TClinProblem::GetProbDebutYear() const
{
    return FProbDebut.ToQDate().year();
}

int TClinProblem::GetProbDebutMonth() const
{
    return FProbDebut.ToQDate().month();
}

int TClinProblem::GetDebutPrecision() const
{
    if (!(FProbDebut.Value > 0))
        return 0;
    const QDate debut = FProbDebut.ToQDate();
    return debut.month() == 6 && debut.day() == 30 ? 1 : 2;
}

QString TClinProblem::GetProbDebutText() const
{
    switch (GetDebutPrecision()) {
    case 0:
        return QStringLiteral("?");
    case 1:
        return QString::number(GetProbDebutYear());
    default:
        return FormatDateTime(QStringLiteral("mmmm yyyy"), FProbDebut);
    }
}

QString TClinProblem::ProbEntity() const
{
    return DxCode() + QLatin1Char(' ') + DxName();
}

bool TClinProblem::IsFamilyProblem() const
{
    switch (FFamilyProblem) {
    case TFamilyProblem::fpIdenticalTwin:
    case TFamilyProblem::fpFirstGrade:
    case TFamilyProblem::fpSecondGrade:
    case TFamilyProblem::fpThirdGrade:
    case TFamilyProblem::fpOther:
        return true;
    default:
        return false;
    }
}

QString TClinProblem::AsListbox(bool ASimple)
{
    FSimpleView = ASimple;
    QStringList fields{DxCode(), DxName(), ASimple ? QString() : FProbSummary, FProbDesc};
    if (!ASimple)
        fields << GetDetailLine1() << GetDetailLine2();
    return fields.join(QLatin1Char('\t'));
}

QString TClinProblem::GetDetailLine1()
{
    return Format(QStringLiteral("%s: %s"), {QStringLiteral("Registrert"), DateTimeToStr(TimeStamp())});
}

QString TClinProblem::GetDetailLine2()
{
    return Format(QStringLiteral("%s: %s"), {QStringLiteral("Siden"), GetProbDebutText()});
}

void TClinProblem::Assign(TVmrStoredFragment* ASource)
{
    TDxEntry::Assign(ASource);
    if (const auto* source = dynamic_cast<TClinProblem*>(ASource)) {
        FProbId = source->FProbId;
        FProbSummary = source->FProbSummary;
        FProbType = source->FProbType;
        FProbDebut = source->FProbDebut;
        FPriority = source->FPriority;
        FProbDesc = source->FProbDesc;
        FFamilyProblem = source->FFamilyProblem;
    }
}
