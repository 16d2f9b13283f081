#include "CRF/CRF.Output.FastReports.h"

#include "CRF/CRF.ClinForm.Interfaces.h"
#include "CRF/CRF.Input.Interfaces.h"
#include "CRF/CRF.Meta.Enum.Interfaces.h"
#include "CRF/CRF.Meta.FormItem.h"
#include "CRF/CRF.Meta.Interfaces.h"
#include "CRF/CRF.Output.Report.Interfaces.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Reporting.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "LIB/Service/Ovrane.Variants.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {
const QString HeadingComment = QStringLiteral("Kommentar/fritekst");
const QString Unsigned = QStringLiteral("(usignert)");
const QString SampleHeading = QStringLiteral("Overskrift");
const QString SampleInstructions = QStringLiteral("Instruksjoner kommer her");
const QString SampleQuestion = QStringLiteral("Dette er et spørsmål");
const QString LineBreak = QStringLiteral("\r\n");

const TColor SteelBlue = RGB(70, 130, 180);
const TColor LightYellow = RGB(255, 255, 224);
const TColor LightRed = RGB(255, 228, 225);

QString Bold(const QString& AText)
{
    return QStringLiteral("<b>") + AText + QStringLiteral("</b>");
}

// A bold first line and, when there is one, a second line below it.
QString BoldAndBelow(const QString& ABold, const QString& ABelow)
{
    QString text = Bold(ABold.trimmed());
    const QString below = ABelow.trimmed();
    if (!below.isEmpty())
        text += LineBreak + below;
    return text;
}
} // namespace

const QString TCRFFormPrinter::TemplateName = QStringLiteral("FormTemplate");
const QString TCRFFormPrinter::TemplateFolder = QStringLiteral("Reports");

TCRFFormPrinter::TCRFFormPrinter(const QString& ARootFolder, IVariantDictionary* ADataSource,
                                 IReportObject* AReport, IPersonReadOnly* APerson, ILog* ALog)
    : TBusiness(ALog), FVariantDictionary(ADataSource), FRootRolder(ARootFolder), FPerson(APerson),
      FReport(AReport)
{
}

void TCRFFormPrinter::CheckDependencies()
{
    TBusiness::CheckDependencies();
    CheckAssigned(FReport, QStringLiteral("Report"));
}

void TCRFFormPrinter::AfterConstruction()
{
    TBusiness::AfterConstruction();
    FReport->SetOnGetValue(
        [this](const QString& AName, QVariant& AValue) { return GetReportValue(AName, AValue); });
    InstallBuild(false);
}

void TCRFFormPrinter::BeforeDestruction()
{
    if (FReport) {
        FReport->SetOnGetValue(nullptr);
        FReport->SetOnManualBuild(nullptr);
    }
    TBusiness::BeforeDestruction();
}

void TCRFFormPrinter::InstallBuild(bool AFormBuild)
{
    if (AFormBuild)
        FReport->SetOnManualBuild([this](IReportObject*) { BuildForm(); });
    else
        FReport->SetOnManualBuild([this](IReportObject*) { BuildSample(); });
}

QString TCRFFormPrinter::TemplateFileName() const
{
    const QString name = TemplateFolder + QLatin1Char('/') + TemplateName + ReportFileExtension;
    const QString found = FindFileIgnoringCase(FRootRolder, name);
    return found.isEmpty() ? QDir(FRootRolder).filePath(name) : found;
}

void TCRFFormPrinter::ShowForm(ICRFForm* ACRF, bool AShowInvisible)
{
    EnterMethod(QStringLiteral("ShowForm"));
    struct TLeave
    {
        const TCRFFormPrinter* Self;
        ~TLeave() { Self->LeaveMethod(QStringLiteral("ShowForm")); }
    } leave{this};
    FCRF = ACRF;
    const QString fileName = TemplateFileName();
    if (!QFileInfo(fileName).isFile())
        throw EInOutError(Format(QStringLiteral("Finner ikke skjemamalen %s"), {fileName}));
    FReport->LoadFromFile(fileName);
    FShowInvisible = AShowInvisible;
    FindBands();
    FFormBuild = true;
    InstallBuild(true);
    FReport->ShowReport();
}

void TCRFFormPrinter::ShowReport()
{
    FindBands();
    InstallBuild(FFormBuild);
    FReport->ShowReport();
}

void TCRFFormPrinter::LoadFromFile(const QString& AFileName)
{
    if (QFileInfo(AFileName).isFile())
        FReport->LoadFromFile(AFileName);
}

void TCRFFormPrinter::FindBands()
{
    FPageHeader = FReport->FindBand(QStringLiteral("PageHeader"));
    FBandData = FReport->FindBand(QStringLiteral("DataBand"));
    FBandHeader = FReport->FindBand(QStringLiteral("HeaderBand"));
    FBandComment = FReport->FindBand(QStringLiteral("CommentBand"));
    FBandMessage = FReport->FindBand(QStringLiteral("MessageBand"));
    FMemoItemId = FReport->FindMemo(QStringLiteral("ItemId"));
    FMemoQuestion = FReport->FindMemo(QStringLiteral("Question"));
    FMemoNumData = FReport->FindMemo(QStringLiteral("NumData"));
    FMemoTextData = FReport->FindMemo(QStringLiteral("TextData"));
    FMemoSymbols = FReport->FindMemo(QStringLiteral("Symbols"));
    FMemoHeader = FReport->FindMemo(QStringLiteral("Header"));
    FMemoComment = FReport->FindMemo(QStringLiteral("Comment"));
    FMemoMessage = FReport->FindMemo(QStringLiteral("Message"));
    FIcon = FReport->FindMemo(QStringLiteral("Icon"));
    if (FMemoItemId)
        FMemoItemId->SetAlignment(TReportAlignment::raRight);
    // A font the computer lacks falls back to a similar one (fontconfig).
    SetFonts(QStringLiteral("Segoe UI"), 9);
}

void TCRFFormPrinter::SetFonts(const QString& AFontName, int ASize)
{
    for (const QString& name : FReport->MemoNames())
        if (IReportMemo* memo = FReport->FindMemo(name))
            memo->SetFontName(AFontName);
    for (IReportMemo* memo :
         {FMemoHeader, FMemoQuestion, FMemoComment, FMemoNumData, FMemoTextData, FMemoMessage})
        if (memo)
            memo->SetFontSize(ASize);
    if (FMemoItemId)
        FMemoItemId->SetFontSize(ASize - 1);
}

void TCRFFormPrinter::BuildForm()
{
    if (!FCRF)
        return;
    int previousPage = -1;
    for (int i = 0; i < FCRF->Count(); ++i) {
        ICRFItem* item = FCRF->Get_Item(i);
        if (!item || (!item->Visible() && !FShowInvisible))
            continue;
        if (item->PageNumber() != previousPage) {
            AddPageHeading(item);
            previousPage = item->PageNumber();
        }
        switch (item->ItemType()) {
        case TCRFItemType::lsQN:
        case TCRFItemType::lsORD:
        case TCRFItemType::lsNAR:
        case TCRFItemType::itDATE:
            AddDataRow(item);
            break;
        case TCRFItemType::itH1:
            AddHeadingRow(item);
            break;
        case TCRFItemType::itMSG:
            AddMessageRow(item);
            break;
        default: // lsNOM and itCHECKLIST print nothing
            break;
        }
    }
    if (FCRF->HasComment())
        AddCommentRows();
}

void TCRFFormPrinter::ShowHeading(const QString& ABold, const QString& ABelow, int ASpace)
{
    if (!FBandHeader || !FMemoHeader)
        return;
    FMemoHeader->SetText(BoldAndBelow(ABold, ABelow));
    FBandHeader->Show();
    FReport->AddSpace(ASpace);
}

void TCRFFormPrinter::AddPageHeading(ICRFItem* AItem)
{
    ICRFMetaPage* page = AItem->Page();
    if (page && page->Shown())
        ShowHeading(page->PageTitle(), page->PageIntroduction(), FSpaceAfterHeader);
}

void TCRFFormPrinter::AddHeadingRow(ICRFItem* AItem)
{
    ShowHeading(AItem->Header(), AItem->ItemText(), FSpaceAfterHeader);
}

void TCRFFormPrinter::AddMessageRow(ICRFItem* AItem)
{
    if (!FBandMessage || !FMemoMessage)
        return;
    FMemoMessage->SetFontColor(FMessageFontColor);
    FMemoMessage->SetBackgroundColor(FMessageBackgroundColor);
    if (FIcon)
        FIcon->SetBackgroundColor(FMessageBackgroundColor);
    FMemoMessage->SetText(BoldAndBelow(AItem->Header(), AItem->ItemText()));
    FBandMessage->Show();
}

void TCRFFormPrinter::AddDataRow(ICRFItem* AItem)
{
    if (!FBandData)
        return;
    const bool visible = AItem->Visible();
    const bool valid = AItem->IsValid();
    const TCRFItemType type = AItem->ItemType();
    const TColor background = visible ? clWhite : LightYellow;
    if (FMemoItemId) {
        FMemoItemId->SetText(QString::number(AItem->ItemId()));
        FMemoItemId->SetFontColor(visible ? clGray : clBlack);
    }
    if (FMemoQuestion) {
        FMemoQuestion->SetText(AItem->HeaderOrQuestion());
        FMemoQuestion->SetBackgroundColor(background);
        FMemoQuestion->SetFontColor(visible && AItem->ReadOnly() ? SteelBlue : clBlack);
    }
    int numberSize = 9;
    if (FMemoNumData) {
        FMemoNumData->SetText(AItem->Str(TStrType::stNUM));
        FMemoNumData->SetBackgroundColor(valid || AItem->Optional() ? background : LightRed);
        FMemoNumData->SetBold(type == TCRFItemType::lsQN || type == TCRFItemType::lsORD ||
                              type == TCRFItemType::itDATE);
        TColor color = clBlack;
        if (visible && type == TCRFItemType::lsNAR)
            color = clSilver;
        else if (visible && AItem->ReadOnly())
            color = SteelBlue;
        FMemoNumData->SetFontColor(color);
        numberSize = FMemoNumData->FontSize();
    }
    if (FMemoTextData) {
        FMemoTextData->SetBackgroundColor(background);
        FMemoTextData->SetFontSize(valid ? numberSize : numberSize - 1);
        TColor color = clBlack;
        if (visible) {
            if (!valid)
                color = clGray;
            else if (AItem->ReadOnly())
                color = SteelBlue;
            else if (type == TCRFItemType::lsORD)
                color = clBlue;
        }
        FMemoTextData->SetFontColor(color);
        QString text;
        if (valid)
            text = AItem->Str(TStrType::stTXT);
        else if (type == TCRFItemType::lsORD)
            text = AItem->Enum() ? AItem->Enum()->AsText(false) : QString();
        else if (type == TCRFItemType::lsQN)
            text = AItem->UnitStr();
        else
            text = AItem->Str(TStrType::stTXT);
        // Bold only for a free text that is there; a hint is never bold.
        FMemoTextData->SetBold(valid && type == TCRFItemType::lsNAR);
        FMemoTextData->SetText(text);
    }
    if (FMemoSymbols)
        FMemoSymbols->SetText(FlagSymbolsAsUnicode(AItem->GetSymbols()));
    FBandData->Show();
}

void TCRFFormPrinter::AddCommentRows()
{
    if (FMemoHeader)
        FMemoHeader->SetText(Bold(HeadingComment));
    if (FMemoComment)
        FMemoComment->SetText(FCRF->Comment());
    if (FBandHeader) {
        FBandHeader->Show();
        FReport->AddSpace(FSpaceAfterHeader);
    }
    if (FBandComment)
        FBandComment->Show();
}

void TCRFFormPrinter::BuildSample()
{
    const TDateTime today = Now();
    for (int i = 1; i <= 10; ++i) {
        if (i % 5 == 1)
            ShowHeading(SampleHeading, SampleInstructions, 1);
        if (FMemoItemId)
            FMemoItemId->SetText(QString::number(i));
        if (FMemoQuestion)
            FMemoQuestion->SetText(i % 5 == 2 ? Bold(SampleHeading) + LineBreak + SampleQuestion
                                              : SampleQuestion);
        if (FMemoNumData) {
            FMemoNumData->SetText(DateToStr(TDateTime(std::floor(today.Value) - i)));
            FMemoNumData->SetBold(true);
        }
        if (FBandData)
            FBandData->Show();
    }
    ShowHeading(HeadingComment, QString(), 1);
    if (FBandComment)
        FBandComment->Show();
}

bool TCRFFormPrinter::GetReportValue(const QString& AVarName, QVariant& AValue)
{
    AValue = QVariant();
    if (FCRF) {
        if (AVarName.compare(QLatin1String("EventTime"), Qt::CaseInsensitive) == 0)
            AValue = DateTimeToStr(FCRF->EventTime());
        else if (AVarName.compare(QLatin1String("FormTitle"), Qt::CaseInsensitive) == 0)
            AValue = FCRF->Title();
        else if (ICRFClinForm* stored = FCRF->GetClinForm()) {
            if (AVarName.compare(QLatin1String("CreatedAt"), Qt::CaseInsensitive) == 0)
                AValue = DateTimeToStr(stored->CreatedAt());
            else if (AVarName.compare(QLatin1String("SignedAt"), Qt::CaseInsensitive) == 0)
                AValue = stored->SignedAt().Value > 0 ? DateTimeToStr(stored->SignedAt()) : Unsigned;
            else if (AVarName.compare(QLatin1String("SignedBySign"), Qt::CaseInsensitive) == 0)
                AValue = stored->SignedBySign();
        }
    }
    if (VarIsBlank(AValue) && FVariantDictionary) {
        // The name in upper case; the parameters after it stay as written
        // (a "Format" text keeps its "%s").
        const qsizetype blank = AVarName.indexOf(QLatin1Char(' '));
        const QString request =
            blank < 0 ? AVarName.toUpper() : AVarName.left(blank).toUpper() + AVarName.mid(blank);
        QVariant value;
        if (FVariantDictionary->TryGetValue(request, value))
            AValue = value;
    }
    if (VarIsBlank(AValue))
        AValue = NullVariant();
    return true;
}
