#include "Comp.FormControl/CRF.GUI.TextEditor.h"

#include "CRF/CRF.Input.Interfaces.h"
#include "Comp.FormControl/CRF.Graphics.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TEditorForm::TEditorForm(ICRFItem* AItem, QWidget* AParent) : QDialog(AParent), fItem(AItem)
{
    setWindowTitle(QStringLiteral("NAR item editor"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont design(QStringLiteral("Tahoma"));
    design.setPixelSize(11);
    setFont(design);
    resize(500, 462);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panWhiteTop = new QFrame(this);
    panWhiteTop->setObjectName(QStringLiteral("panWhiteTop"));
    panWhiteTop->setAutoFillBackground(true);
    QPalette white = panWhiteTop->palette();
    white.setColor(QPalette::Window, Qt::white);
    panWhiteTop->setPalette(white);
    panWhiteTop->setFrameShape(QFrame::NoFrame);
    auto* top = new QVBoxLayout(panWhiteTop);
    top->setContentsMargins(16, 8, 8, 8);
    top->setSpacing(0);
    lblHeader = new QLabel(panWhiteTop);
    lblQuestion = new QLabel(panWhiteTop);
    lblQuestion->setWordWrap(true);
    lblItemHelp = new QLabel(panWhiteTop);
    lblItemHelp->setWordWrap(true);
    top->addWidget(lblHeader);
    top->addWidget(lblQuestion);
    top->addWidget(lblItemHelp);
    layout->addWidget(panWhiteTop);
    auto* topLine = new QFrame(this);
    topLine->setFrameShape(QFrame::HLine);
    topLine->setFrameShadow(QFrame::Sunken);
    layout->addWidget(topLine);

    panMemo = new QFrame(this);
    auto* memoLayout = new QVBoxLayout(panMemo);
    memoLayout->setContentsMargins(16, 16, 16, 16);
    memItemText = new QPlainTextEdit(panMemo);
    memoLayout->addWidget(memItemText);
    layout->addWidget(panMemo, 1);

    auto* bottomLine = new QFrame(this);
    bottomLine->setFrameShape(QFrame::HLine);
    bottomLine->setFrameShadow(QFrame::Sunken);
    layout->addWidget(bottomLine);
    panButtons = new QFrame(this);
    panButtons->setFixedHeight(50);
    auto* buttons = new QHBoxLayout(panButtons);
    buttons->setContentsMargins(8, 8, 16, 8);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    btnCancel = new QPushButton(QStringLiteral("Avbryt"), panButtons);
    btnOK = new QPushButton(QStringLiteral("OK"), panButtons);
    for (QPushButton* button : {btnCancel, btnOK})
        button->setFixedSize(100, 32);
    btnOK->setDefault(true);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOK);
    layout->addWidget(panButtons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    timRealign = new QTimer(this);
    timRealign->setInterval(20);
    connect(timRealign, &QTimer::timeout, this, &TEditorForm::panWhiteTopResize);
    panWhiteTop->installEventFilter(this);

    if (fItem) {
        lblHeader->setText(fItem->Header().trimmed());
        lblQuestion->setText(fItem->ItemText().trimmed());
        lblItemHelp->setText(fItem->ItemHelp().trimmed());
        setWindowTitle(QString::number(fItem->ItemId()) + QStringLiteral(": ") + fItem->HeaderOrQuestion());
        memItemText->setPlainText(fItem->AsString());
    }
}

void TEditorForm::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    FormShow();
}

void TEditorForm::FormShow()
{
    for (QWidget* widget :
         std::initializer_list<QWidget*>{memItemText, lblHeader, lblQuestion, lblItemHelp, btnOK, btnCancel})
        widget->setFont(font());
    QFont bold = font();
    bold.setBold(true);
    lblHeader->setFont(bold);
    if (lblHeader->text().isEmpty())
        lblQuestion->setFont(bold);
    QFont help = font();
    if (help.pointSizeF() > 0)
        help.setPointSizeF(help.pointSizeF() - 1);
    else
        help.setPixelSize(help.pixelSize() - 1);
    lblItemHelp->setFont(help);
    QPalette navy = lblItemHelp->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    lblItemHelp->setPalette(navy);
    timRealign->start();
}

void TEditorForm::panWhiteTopResize()
{
    timRealign->stop();
    int total = 0;
    for (QLabel* label : {lblHeader, lblQuestion, lblItemHelp}) {
        const int width = qMax(1, label->contentsRect().width());
        const QSize size = label->wordWrap() ? MeasureWrappedWidth(label->font(), width, label->text())
                                             : MeasureTextAtWidth(label->font(), width, label->text(),
                                                                  TCRFMeasureMode::mmSingleLine);
        const int height = label->text().isEmpty() ? 1 : qMax(1, size.height());
        label->setFixedHeight(height);
        total += height;
    }
    panWhiteTop->setFixedHeight(2 * 8 + total);
}

bool TEditorForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == panWhiteTop && AEvent->type() == QEvent::Resize)
        panWhiteTopResize();
    return QDialog::eventFilter(AWatched, AEvent);
}
