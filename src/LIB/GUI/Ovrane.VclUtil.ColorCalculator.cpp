#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>

int RoundHalfEvenDiv(long long ANumerator, long long ADenominator)
{
    long long q = ANumerator / ADenominator;
    long long r = ANumerator % ADenominator;
    if (r < 0) {
        r += ADenominator;
        --q;
    }
    // ANumerator = q * ADenominator + r with 0 <= r < ADenominator.
    const long long twice = 2 * r;
    if (twice > ADenominator || (twice == ADenominator && (q & 1) != 0))
        ++q;
    return int(q);
}

namespace {

// The processor's default rounding: to nearest, halves to even.
int RoundEven(double AValue)
{
    return int(std::nearbyint(AValue));
}

int ClampChannel(int AValue)
{
    return AValue < 0 ? 0 : (AValue > 255 ? 255 : AValue);
}

} // namespace

TColor TColorCalculator::BlendColors(TColor AStartAt, TColor AStopAt, int APercent)
{
    if (!IsRgbColor(AStartAt))
        return clGray;
    auto channel = [APercent](int AStart, int AStop) {
        const long long delta = (long long)(AStop - AStart) * APercent;
        return (AStart + RoundHalfEvenDiv(delta, 100)) & 0xFF;
    };
    return RGB(channel(GetRValue(AStartAt), GetRValue(AStopAt)),
               channel(GetGValue(AStartAt), GetGValue(AStopAt)),
               channel(GetBValue(AStartAt), GetBValue(AStopAt)));
}

QString TColorCalculator::HtmlColor(TColor AColor)
{
    const QString digits = QString::number(quint32(AColor), 16).toUpper().rightJustified(6, QLatin1Char('0'));
    return QLatin1Char('#') + digits.mid(4, 2) + digits.mid(2, 2) + digits.mid(0, 2);
}

void TColorCalculator::RGBtoHSL(TColor AColor, double& H, double& S, double& L)
{
    const double r = GetRValue(AColor) / 255.0;
    const double g = GetGValue(AColor) / 255.0;
    const double b = GetBValue(AColor) / 255.0;
    const double mx = std::max(r, std::max(g, b));
    const double mn = std::min(r, std::min(g, b));
    L = (mx + mn) / 2;
    if (mx == mn) {
        H = 0;
        S = 0;
        return;
    }
    const double d = mx - mn;
    S = L >= 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    if (mx == r)
        H = (g - b) / d;
    else if (mx != g)
        H = (r - g) / d + 4;
    else
        H = (b - r) / d + 2;
    H = H / 6;
    if (H < 0)
        H = H + 1;
}

TColor TColorCalculator::HSLtoRGB(double H, double S, double L)
{
    if (S == 0) {
        const int grey = ClampChannel(RoundEven(L * 255));
        return RGB(grey, grey, grey);
    }
    const double q = L > 0.5 ? S + L - S * L : L * (1 + S);
    const double p = 2 * L - q;
    auto channel = [p, q](double t) {
        if (t < 0)
            t = t + 1;
        else if (t > 1)
            t = t - 1;
        double v;
        if (6 * t < 1)
            v = p + (q - p) * 6 * t;
        else if (2 * t < 1)
            v = q;
        else if (3 * t < 2)
            v = p + (q - p) * (2.0 / 3.0 - t) * 6;
        else
            v = p;
        return ClampChannel(RoundEven(v * 255));
    };
    return RGB(channel(H + 1.0 / 3.0), channel(H), channel(H - 1.0 / 3.0));
}

void TColorCalculator::RGBtoHSLRange(TColor AColor, int& H, int& S, int& L)
{
    double h, s, l;
    RGBtoHSL(AColor, h, s, l);
    H = RoundEven(h * 239);
    S = RoundEven(s * 240);
    L = RoundEven(l * 240);
}

TColor TColorCalculator::HSLRangeToRGB(int H, int S, int L)
{
    return HSLtoRGB(H / 239.0, S / 240.0, L / 240.0);
}

TColor TColorCalculator::Complement(TColor AColor)
{
    double h, s, l;
    RGBtoHSL(AColor, h, s, l);
    h = h + 0.5;
    if (h > 1)
        h = h - 1;
    return HSLtoRGB(h, s, l);
}

TColor TColorCalculator::SelectFontColor(TColor AColor)
{
    switch (AColor) {
    case clBlack:
    case clRed:
    case clTeal:
    case clBlue:
        return clWhite;
    case clWhite:
        return clBlack;
    case clWindow:
        return clWindowText;
    case clHighlight:
        return clHighlightText;
    case clBtnFace:
        return clBtnText;
    case clInfoBk:
        return clInfoText;
    default:
        break;
    }
    int h, s, l;
    RGBtoHSLRange(AColor, h, s, l);
    l = l < 128 ? 240 : 0;
    return HSLRangeToRGB(h, s, l);
}

QColor SysColorToQColor(TColor AColor)
{
    if (AColor == clNone || AColor == clDefault)
        return QColor();
    if (IsRgbColor(AColor))
        return QColor(GetRValue(AColor), GetGValue(AColor), GetBValue(AColor));
    if ((unsigned(AColor) >> 24) != 0xFF)
        return QColor();
    const QPalette pal = QGuiApplication::palette();
    switch (AColor) {
    case clWindow:
    case clMenu:
        return pal.color(QPalette::Base);
    case clWindowText:
    case clMenuText:
    case clCaptionText:
    case clInactiveCaptionText:
        return pal.color(QPalette::WindowText);
    case clHighlight:
    case clActiveCaption:
        return pal.color(QPalette::Highlight);
    case clHighlightText:
        return pal.color(QPalette::HighlightedText);
    case clBtnFace:
    case clScrollBar:
    case clActiveBorder:
    case clInactiveBorder:
    case clInactiveCaption:
    case clAppWorkSpace:
    case clBackground:
        return pal.color(QPalette::Button);
    case clBtnText:
        return pal.color(QPalette::ButtonText);
    case clBtnShadow:
        return pal.color(QPalette::Mid);
    case clBtnHighlight:
        return pal.color(QPalette::Light);
    case cl3DDkShadow:
    case clWindowFrame:
        return pal.color(QPalette::Shadow);
    case cl3DLight:
        return pal.color(QPalette::Midlight);
    case clGrayText:
        return pal.color(QPalette::Disabled, QPalette::Text);
    case clInfoText:
        return pal.color(QPalette::ToolTipText);
    case clInfoBk:
        return pal.color(QPalette::ToolTipBase);
    default:
        return pal.color(QPalette::Window);
    }
}
