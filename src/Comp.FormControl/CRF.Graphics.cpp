#include "Comp.FormControl/CRF.Graphics.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>
#include <QtMath>
#include <memory>
#include <qdrawutil.h>

static void LoadFormControlResources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(formcontrol);
        return true;
    }();
    Q_UNUSED(loaded);
}

namespace {
// The one layout that measuring and drawing share.
struct TTextBlock
{
    QTextLayout Layout;
    qreal Width = 0;
    qreal Height = 0;
};

void LayOut(TTextBlock& ABlock, const QFont& AFont, QString AText, int AWidth, TCRFMeasureMode AMode)
{
    AText.remove(QLatin1Char('\r'));
    if (AMode == TCRFMeasureMode::mmSingleLine)
        AText.replace(QLatin1Char('\n'), QLatin1Char(' '));
    else
        AText.replace(QLatin1Char('\n'), QChar::LineSeparator);
    ABlock.Layout.setFont(AFont);
    ABlock.Layout.setText(AText);
    QTextOption option;
    option.setWrapMode(AMode == TCRFMeasureMode::mmWordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    ABlock.Layout.setTextOption(option);
    ABlock.Layout.setCacheEnabled(true);
    ABlock.Layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = ABlock.Layout.createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        if (AMode == TCRFMeasureMode::mmWordWrap)
            line.setLineWidth(qMax(AWidth, 0));
        else
            line.setLineWidth(1e6);
        line.setPosition(QPointF(0, y));
        y += line.height();
        ABlock.Width = qMax(ABlock.Width, line.naturalTextWidth());
    }
    ABlock.Layout.endLayout();
    ABlock.Height = y;
}
} // namespace

int TextLineHeight(const QFont& AFont)
{
    return MeasureText(AFont, QRect(), QString(), TCRFMeasureMode::mmSingleLine).height();
}

namespace {
// Measured sizes by font, wrapping width (none unless word-wrapped), mode
// and text: the grid measures every row on every paint and hit test.
struct TMeasureKey
{
    QFont Font;
    int Width;
    TCRFMeasureMode Mode;
    QString Text;
    bool operator==(const TMeasureKey& A) const
    {
        return Width == A.Width && Mode == A.Mode && Text == A.Text && Font == A.Font;
    }
};

size_t qHash(const TMeasureKey& AKey, size_t ASeed = 0)
{
    return qHashMulti(ASeed, AKey.Font, AKey.Width, int(AKey.Mode), AKey.Text);
}

QHash<TMeasureKey, QSize>& MeasureCache()
{
    static QHash<TMeasureKey, QSize> cache;
    return cache;
}

// Texts as laid out for drawing, by font, width (none for one line), mode
// and the text before eliding: a repaint draws the same texts again, and
// laying them out (eliding, shaping, breaking lines) is most of its cost.
// Two generations: a text drawn lately is kept, the rest goes when the
// newer generation is full.
class TDrawCache
{
public:
    using TBlock = std::shared_ptr<const TTextBlock>;
    TBlock Find(const TMeasureKey& AKey)
    {
        if (const auto found = FCurrent.constFind(AKey); found != FCurrent.constEnd())
            return *found;
        const auto found = FPrevious.constFind(AKey);
        if (found == FPrevious.constEnd())
            return nullptr;
        TBlock result = *found;
        Insert(AKey, result);
        return result;
    }
    void Insert(const TMeasureKey& AKey, const TBlock& ABlock)
    {
        if (FCurrent.size() >= GenerationSize) {
            FPrevious = std::move(FCurrent);
            FCurrent = {};
        }
        FCurrent.insert(AKey, ABlock);
    }
    void Clear()
    {
        FCurrent.clear();
        FPrevious.clear();
    }

private:
    static constexpr qsizetype GenerationSize = 2000;
    QHash<TMeasureKey, TBlock> FCurrent;
    QHash<TMeasureKey, TBlock> FPrevious;
};

TDrawCache& DrawCache()
{
    static TDrawCache cache;
    return cache;
}
} // namespace

void ClearMeasureCache()
{
    MeasureCache().clear();
    DrawCache().Clear();
}

QSize MeasureText(const QFont& AFont, const QRect& ARect, const QString& AText, TCRFMeasureMode AMode)
{
    const int width = AMode == TCRFMeasureMode::mmWordWrap ? ARect.width() : -1;
    TMeasureKey key{AFont, width, AMode, AText};
    QHash<TMeasureKey, QSize>& cache = MeasureCache();
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    TTextBlock block;
    LayOut(block, AFont, AText, ARect.width(), AMode);
    const QSize result(qCeil(block.Width), qCeil(block.Height));
    if (cache.size() >= 20000)
        cache.clear();
    cache.insert(std::move(key), result);
    return result;
}

QSize MeasureWrappedText(const QFont& AFont, const QRect& ARect, const QString& AText)
{
    return MeasureText(AFont, ARect, AText, TCRFMeasureMode::mmWordWrap);
}

QSize MeasureWrappedTextInSize(const QFont& AFont, const QSize& ASize, const QString& AText)
{
    return MeasureWrappedText(AFont, QRect(QPoint(0, 0), ASize), AText);
}

QSize MeasureWrappedWidth(const QFont& AFont, int AWidth, const QString& AText)
{
    return MeasureText(AFont, QRect(0, 0, AWidth, 0), AText, TCRFMeasureMode::mmWordWrap);
}

QSize MeasureTextAtWidth(const QFont& AFont, int AWidth, const QString& AText, TCRFMeasureMode AMode)
{
    return MeasureText(AFont, QRect(0, 0, AWidth, 0), AText, AMode);
}

QSize MeasureTextInRect(const QFont& AFont, const QRect& ARect, const QString& AText)
{
    return MeasureText(AFont, ARect, AText, TCRFMeasureMode::mmWordWrap);
}

void DrawTextInRect(QPainter* ACanvas, const QRect& ARect, TCRFHAlign AHAlign, TCRFVAlign AVAlign,
                    const QString& AText, TCRFTextMode ATextMode)
{
    if (!ACanvas || AText.isEmpty())
        return;
    const QFont font = ACanvas->font();
    const TCRFMeasureMode mode =
        ATextMode == TCRFTextMode::tmWordWrap ? TCRFMeasureMode::mmWordWrap : TCRFMeasureMode::mmSingleLine;
    // The key's mode tells the three text modes apart.
    const TCRFMeasureMode keyMode = ATextMode == TCRFTextMode::tmEllipsis ? TCRFMeasureMode::mmPlain : mode;
    TMeasureKey key{font, ATextMode == TCRFTextMode::tmSingleLine ? -1 : ARect.width(), keyMode, AText};
    TDrawCache::TBlock cached = DrawCache().Find(key);
    if (!cached) {
        QString text = AText;
        if (ATextMode == TCRFTextMode::tmEllipsis) {
            text.remove(QLatin1Char('\r'));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            text = QFontMetrics(font).elidedText(text, Qt::ElideRight, qMax(ARect.width(), 0));
        }
        auto laidOut = std::make_shared<TTextBlock>();
        LayOut(*laidOut, font, text, ARect.width(), mode);
        cached = laidOut;
        DrawCache().Insert(key, cached);
    }
    const TTextBlock& block = *cached;
    const int height = qCeil(block.Height);
    int top = ARect.top();
    if (AVAlign == TCRFVAlign::vaCenter) {
        top += mode == TCRFMeasureMode::mmWordWrap ? qFloor(ARect.height() / 2.0 - height / 2.0)
                                                   : (ARect.height() - height) / 2;
    } else if (AVAlign == TCRFVAlign::vaBottom && mode != TCRFMeasureMode::mmWordWrap) {
        top = ARect.top() + ARect.height() - height;
    }
    ACanvas->save();
    ACanvas->setClipRect(ARect, Qt::IntersectClip);
    for (int i = 0; i < block.Layout.lineCount(); ++i) {
        QTextLine line = block.Layout.lineAt(i);
        qreal x = ARect.left();
        if (AHAlign == TCRFHAlign::haRight)
            x += ARect.width() - line.naturalTextWidth();
        else if (AHAlign == TCRFHAlign::haCenter)
            x += (ARect.width() - line.naturalTextWidth()) / 2;
        line.draw(ACanvas, QPointF(x, top));
    }
    ACanvas->restore();
}

void DrawTextVCentred(QPainter* ACanvas, const QRect& ARect, TCRFHAlign AHAlign, TCRFTextMode ATextMode,
                      const QString& AText)
{
    DrawTextInRect(ACanvas, ARect, AHAlign, TCRFVAlign::vaCenter, AText, ATextMode);
}

void SetCanvasClipRect(QPainter* ACanvas, const QRect& ARect)
{
    if (ACanvas)
        ACanvas->setClipRect(ARect, Qt::ReplaceClip);
}

bool RectsOverlap(const QRect& A, const QRect& B)
{
    const int aRight = A.left() + A.width(), aBottom = A.top() + A.height();
    const int bRight = B.left() + B.width(), bBottom = B.top() + B.height();
    return !(aRight < B.left() || bRight < A.left() || aBottom < B.top() || bBottom < A.top());
}

TColor MixColors(TColor A, TColor B, int AAlpha)
{
    OVRANE_ASSERT(AAlpha < 256, QStringLiteral("CRF.Graphics.MixColors: Alpha must be below 256"));
    const QColor a = SysColorToQColor(A), b = SysColorToQColor(B);
    auto channel = [AAlpha](int x, int y) { return (x * AAlpha + y * (255 - AAlpha)) / 256; };
    return RGB(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

void DrawButtonFace(QPainter* ACanvas, const QRect& ARect, TCRFButtonState AState)
{
    if (!ACanvas || !AState.testFlag(TCRFButtonStateFlag::bsHot))
        return;
    const QPalette palette = QApplication::palette();
    const QBrush face(SysColorToQColor(clBtnFace));
    qDrawShadePanel(ACanvas, ARect, palette, AState.testFlag(TCRFButtonStateFlag::bsPressed), 1, &face);
}

QImage ResourceBitmap(const QString& AResName)
{
    static QHash<QString, QImage> cache;
    auto found = cache.constFind(AResName);
    if (found != cache.constEnd())
        return *found;
    LoadFormControlResources();
    QImage image(QStringLiteral(":/formcontrol/%1.png").arg(AResName));
    if (!image.isNull()) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = image.pixel(0, image.height() - 1);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == key)
                    image.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    cache.insert(AResName, image);
    return image;
}

void DrawResourceBitmap(QPainter* ACanvas, const QRect& ARect, const QString& AResName)
{
    const QImage image = ResourceBitmap(AResName);
    if (ACanvas && !image.isNull())
        ACanvas->drawImage(ARect.topLeft(), image);
}
