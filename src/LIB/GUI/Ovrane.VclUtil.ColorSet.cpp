#include "LIB/GUI/Ovrane.VclUtil.ColorSet.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"

TColorSet::TColorSet(QObject* AParent)
    : QObject(AParent), fCodeColor(DefaultCodeColor), fTextColor(DefaultTextColor),
      fFocusedSelectionColor(DefaultFocusedSelectionColor),
      fUnfocusedSelectionColor(DefaultUnfocusedSelectionColor), fStatusTextColor(DefaultStatusTextColor),
      fFirstInfoColor(DefaultFirstInfoColor), fSecondInfoColor(DefaultSecondInfoColor)
{
}

TGuiColorSet::TGuiColorSet(QObject* AParent) : TColorSet(AParent) {}

void TGuiColorSet::SetBaseColor(TColor AColor)
{
    using C = TColorCalculator;
    FBase = AColor == clNone ? NoneBaseColor : AColor;
    FMedium = C::BlendColors(FBase, clWhite, 75);
    FLight = C::BlendColors(FMedium, clWhite, 50);
    FDarkColor = C::BlendColors(FBase, clBlack, 25);
    FVeryDarkColor = C::BlendColors(FDarkColor, clBlack, 50);
    FCurrRow = C::BlendColors(fFocusedSelectionColor, clWhite, 50);
    FCurrCell = clSkyBlue;
    FVeryLight = C::BlendColors(FLight, clWhite, 75);
}

TColor TGuiColorSet::GetPrettyDarkColor() const
{
    return TColorCalculator::BlendColors(FMedium, FDarkColor, 50);
}

QString TGuiColorSet::GetMediumHtml() const
{
    return TColorCalculator::HtmlColor(GetMediumColor());
}
QString TGuiColorSet::GetLightHtml() const
{
    return TColorCalculator::HtmlColor(GetLightColor());
}
QString TGuiColorSet::GetVeryLightHtml() const
{
    return TColorCalculator::HtmlColor(GetVeryLightColor());
}
QString TGuiColorSet::GetDarkHtml() const
{
    return TColorCalculator::HtmlColor(GetDarkColor());
}
QString TGuiColorSet::GetCodeHtml() const
{
    return TColorCalculator::HtmlColor(GetCodeColor());
}
QString TGuiColorSet::GetStatusTextHtml() const
{
    return TColorCalculator::HtmlColor(GetStatusTextColor());
}
