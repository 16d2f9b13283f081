#include "LIB/GUI/Ovrane.VclUtil.CodePainter.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class TCodePainterDelegate : public QStyledItemDelegate
{
public:
    TCodePainterDelegate(TCodePainter* APainter, QWidget* AControl)
        : QStyledItemDelegate(APainter), FPainter(APainter), FControl(AControl)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        // One line across the whole width of the list.
        int width = QStyledItemDelegate::sizeHint(AOption, AIndex).width();
        if (auto* view = qobject_cast<const QAbstractItemView*>(AOption.widget))
            width = view->viewport()->width();
        return QSize(width, QFontMetrics(FControl->font()).height() + 2 * TCodePainter::FVertPad + 2);
    }
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override
    {
        APainter->save();
        FPainter->DrawItem(FControl, AIndex.row(), APainter, AOption.rect,
                           AOption.state.testFlag(QStyle::State_Selected),
                           AOption.widget && AOption.widget->hasFocus());
        APainter->restore();
    }

private:
    TCodePainter* FPainter;
    QWidget* FControl;
};

QString ItemText(QWidget* AControl, int AIndex)
{
    if (auto* list = qobject_cast<QListWidget*>(AControl))
        return list->item(AIndex) ? list->item(AIndex)->text() : QString();
    if (auto* combo = qobject_cast<QComboBox*>(AControl))
        return combo->itemText(AIndex);
    return QString();
}

QObject* ItemObject(QWidget* AControl, int AIndex)
{
    if (auto* list = qobject_cast<QListWidget*>(AControl))
        return list->item(AIndex) ? list->item(AIndex)->data(Qt::UserRole).value<QObject*>() : nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(AControl))
        return combo->itemData(AIndex, Qt::UserRole).value<QObject*>();
    return nullptr;
}

} // namespace

void TCodeStub::Parse(const QString& ATabString)
{
    FItems = ATabString.split(QChar(9));
}
QString TCodeStub::GetCode()
{
    return FItems.isEmpty() ? QString() : FItems[0];
}
QString TCodeStub::GetText()
{
    return FItems.size() < 2 ? QString() : FItems[1];
}
QString TCodeStub::GetValue()
{
    return FItems.size() < 4 ? QString() : FItems[3];
}

TPaintInfo::TPaintInfo(QWidget* AControl)
    : FCodeWidth(QFontMetrics(AControl->font()).horizontalAdvance(QLatin1Char('W')))
{
}

void TPaintInfo::SetCodeWidth(int AValue)
{
    if (AValue > FCodeWidth)
        FCodeWidth = AValue;
}

TCodePainter::TCodePainter(QObject* AParent) : QObject(AParent) {}
TCodePainter::~TCodePainter() = default;

TPaintInfo* TCodePainter::PaintInfo(QWidget* AControl) const
{
    auto it = FControls.find(AControl);
    return it == FControls.end() ? nullptr : it->second.get();
}

void TCodePainter::RegisterControl(QWidget* AControl)
{
    OVRANE_ASSERT(AControl, QStringLiteral("Ovrane.VclUtil.CodePainter: control not assigned"));
    FControls[AControl] = std::make_unique<TPaintInfo>(AControl);
    connect(AControl, &QObject::destroyed, this, [this, AControl]() { FControls.erase(AControl); });
    auto* delegate = new TCodePainterDelegate(this, AControl);
    if (auto* list = qobject_cast<QListWidget*>(AControl)) {
        list->setItemDelegate(delegate);
        list->setResizeMode(QListView::Adjust);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else if (auto* combo = qobject_cast<QComboBox*>(AControl))
        combo->view()->setItemDelegate(delegate);
}

void TCodePainter::DrawItem(QWidget* AControl, int AIndex, QPainter* APainter, QRect ARect, bool ASelected,
                            bool AFocused)
{
    TPaintInfo* info = PaintInfo(AControl);
    if (!info)
        return;
    TGuiStyle* style = GuiStyle();
    const QPen pen = APainter->pen();
    QObject* object = ItemObject(AControl, AIndex);

    QColor background;
    if (ASelected)
        background = SysColorToQColor(AFocused ? style->GetFocusedSelectionColor() : style->GetLightColor());
    else if (auto* colored = dynamic_cast<IListBoxItemBackgroundColor*>(object))
        background = SysColorToQColor(colored->GetBackgroundColor());
    if (!background.isValid())
        background = AControl->palette().color(QPalette::Base);
    APainter->fillRect(ARect, background);

    // A separator above every item but the first and the topmost visible row.
    auto* view = qobject_cast<QAbstractItemView*>(AControl);
    if (!view)
        if (auto* combo = qobject_cast<QComboBox*>(AControl))
            view = combo->view();
    const int itemHeight = ARect.height();
    if (AIndex > 0 && !(view && ARect.top() < itemHeight)) {
        APainter->setPen(SysColorToQColor(clBtnFace));
        APainter->drawLine(ARect.left(), ARect.top(), ARect.right(), ARect.top());
    }

    QRect r = ARect.adjusted(FHorzPad, FVertPad, -FHorzPad, -FVertPad);
    ICodedValue* values = dynamic_cast<ICodedValue*>(object);
    if (!values) {
        fCodeStub.Parse(ItemText(AControl, AIndex));
        values = &fCodeStub;
    }
    QFont font = AControl->font();
    QFont bold = font;
    bold.setBold(true);
    const QString code = values->GetCode();
    APainter->setFont(bold);
    APainter->setPen(SysColorToQColor(style->GetCodeColor()));
    info->SetCodeWidth(QFontMetrics(bold).horizontalAdvance(code));
    APainter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, code);

    APainter->setFont(font);
    APainter->setPen(SysColorToQColor(style->GetDarkColor()));
    QRect textRect = r;
    textRect.setLeft(r.left() + info->CodeWidth() + FCodePad);
    APainter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, values->GetText());

    QFont small = font;
    small.setPointSize(std::max(1, font.pointSize() - 1));
    APainter->setFont(small);
    try {
        const QString value = values->GetValue();
        APainter->setPen(SysColorToQColor(style->GetStatusTextColor()));
        APainter->drawText(r, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, value);
    } catch (const std::exception& e) {
        APainter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ExceptionMessage(e));
    }
    APainter->setFont(font);
    APainter->setPen(pen);
}
