#include "Comp.FormControl/CRF.GUI.FormControl.New.h"

#include "CRF/CRF.ClinData.Interfaces.h"
#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "Comp.FormControl/CRF.Graphics.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

QList<QImage> ItemTypeImages()
{
    QList<QImage> result;
    for (const char* name : {"ITEM_QN", "ITEM_ORD", "ITEM_DATE", "ITEM_NAR"})
        result << ResourceBitmap(QString::fromLatin1(name));
    return result;
}

TCRFInputControl::TCRFInputControl(QWidget* AOwner, IClinDataHistory* ADataset, ILog* ALog)
    : TCRFInputControl2(AOwner), FDataset(ADataset), FLog(ALog)
{
    FCellPadding = QMargins(2, 3, 2, 3);
    FPageHeaderPadding.setTop(3);
    FPageHeaderPadding.setBottom(3);
    FHistoryCellPadding.setTop(0);
    FHistoryCellPadding.setBottom(0);
    FDropDownCount = 16;
    FNarItemNumFormat = QStringLiteral("»");
    OnGetEventItem = [this](QObject* ASender, int AItemId, int AEventNo, ICRFItem*& AItem) {
        GetHistoricItem(ASender, AItemId, AEventNo, AItem);
    };
}

TCRFInputControl::~TCRFInputControl()
{
    OnGetEventItem = nullptr;
    SetDataSource(nullptr);
    fCachedHistoricItems.clear();
}

void TCRFInputControl::SetShowHistory(bool AValue)
{
    if (AValue != HistoryMode())
        SetStyle(AValue ? TCRFInputStyle::isHistory : TCRFInputStyle::isStandard);
}

void TCRFInputControl::Prepare(QWidget* AParent, TAlign ALayout)
{
    SetParentAligned(this, AParent, ALayout);
    ApplyFonts();
    RealignColumns(this);
}

void TCRFInputControl::SetForm(QObject* AValue)
{
    // The cached items answer for the old form's items: they go first.
    FHotEventItem = nullptr;
    auto form = dynamic_cast<ICRFForm*>(AValue);
    FCRF = form ? dynamic_cast<TCRFForm*>(AValue) : nullptr;
    SetDataSource(form);
    fCachedHistoricItems.clear();
}

void TCRFInputControl::GetHistoricItem(QObject*, int AItemId, int AEventNo, ICRFItem*& AItem)
{
    AItem = nullptr;
    ICRFItem* formItem = nullptr;
    if (!FCRF || !FCRF->TryGetItem(AItemId, formItem) || !formItem)
        return;
    auto found = fCachedHistoricItems.find(AItemId);
    if (found == fCachedHistoricItems.end()) {
        auto item = std::make_unique<TCRFItem>(nullptr, formItem->ItemId(), formItem->VarName(),
                                               formItem->ItemType(), FLog);
        item->SetEnum(formItem->Enum());
        item->SetDecimals(formItem->Decimals());
        item->SetUnitStr(formItem->UnitStr());
        item->SetIgnoreRange(true);
        found = fCachedHistoricItems.emplace(AItemId, std::move(item)).first;
    }
    TCRFItem* historic = found->second.get();
    if (FDataset && FDataset->TryGetDatapoint(historic->VarName(), AEventNo)) {
        FDataset->LoadCurrent(historic);
        AItem = historic;
    }
}

void TCRFInputControl::UpdateStyle(IGuiStyle* ASender)
{
    if (!ASender)
        return;
    ClearMeasureCache();
    QFont control = font();
    control.setFamily(ASender->GetFontName());
    control.setPointSize(ASender->GetFontSize());
    setFont(control);
    SetGridColor(ASender->GetMediumColor());
    ApplyFonts();
    ApplyStyleColors(ASender);
    RealignColumns(this);
}

void TCRFInputControl::ApplyFonts()
{
    const QFont control = font();
    TCRFFont id{control, FFontColor};
    id.Font.setPointSize(qMax(control.pointSize() - 2, 7));
    id.Color = FIdFont.Color;
    SetIdFont(id);
    TCRFFont hint{control, FHintFont.Color};
    hint.Font.setPointSize(control.pointSize() - 2);
    SetHintFont(hint);
    TCRFFont header{control, FPageHeaderFont.Color};
    header.Font.setBold(true);
    SetPageHeaderFont(header);
    TCRFFont introduction{control, FPageHeaderIntroductionFont.Color};
    introduction.Font.setPointSize(control.pointSize() - 1);
    SetPageHeaderIntroductionFont(introduction);
    TCRFFont history{control, FHistoryHeaderFont.Color};
    history.Font.setBold(false);
    history.Font.setItalic(false);
    history.Font.setUnderline(false);
    SetHistoryHeaderFont(history);
}

void TCRFInputControl::ApplyStyleColors(IGuiStyle* AStyle)
{
    SetPageHeaderColor(AStyle->GetLightColor());
    TCRFFont header = FPageHeaderFont;
    header.Color = AStyle->GetDarkColor();
    SetPageHeaderFont(header);
    TCRFFont introduction = FPageHeaderIntroductionFont;
    introduction.Color = AStyle->GetDarkColor();
    SetPageHeaderIntroductionFont(introduction);
    TCRFFont history = FHistoryHeaderFont;
    history.Color = AStyle->GetLightColor();
    SetHistoryHeaderFont(history);
    SetHistoryHeaderColor(AStyle->GetDarkColor());
    TCRFFont id = FIdFont;
    id.Color = clGray;
    SetIdFont(id);
    TCRFFont hint = FHintFont;
    hint.Color = clGray;
    SetHintFont(hint);
}

void TCRFInputControl::RealignColumns(QObject*)
{
    const QString sample = QStringLiteral("10000");
    const QSize idText = MeasureText(FIdFont.Font, QRect(), sample, TCRFMeasureMode::mmSingleLine);
    Get_Columns(1)->SetWidth(idText.width() + FCellPadding.left() + FCellPadding.right());
    const QSize headerText =
        MeasureText(FPageHeaderFont.Font, QRect(), sample, TCRFMeasureMode::mmSingleLine);
    SetHistoryHeaderHeight(2 * headerText.height() + FPageHeaderPadding.top() + FPageHeaderPadding.bottom());
    SetMinItemHeight(TextLineHeight(font()));
    PropertyChanged();
}

void TCRFInputControl::HandleEventError(const char* AWhere, const std::exception*)
{
    // Exception texts may quote typed values, which are patient data.
    if (FLog)
        FLog->SilentWarning(QStringLiteral("CRF.GUI.FormControl.New: %1 stopped by an exception")
                                .arg(QString::fromLatin1(AWhere)));
    else
        TCRFInputControl2::HandleEventError(AWhere, nullptr);
}
