#include "LIB/GUI/Ovrane.VclForm.ListSelect.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"

#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

TfrmSelect::TfrmSelect(QWidget* AOwner, ISQL* ASQL, ILog* ALog)
    : QDialog(AOwner), FSQL(ASQL), FLog(ALog ? ALog : GlobalLog())
{
    setObjectName(QStringLiteral("frmSelect"));
    setWindowTitle(QStringLiteral("Make a selection"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(362, 403);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    panTop = CreateTopPanel(this, QStringLiteral("panTop"));
    auto* top = new QVBoxLayout(panTop);
    top->setContentsMargins(10, 8, 10, 12);
    top->setSpacing(4);
    lblHeading = CreateHeaderLabel(panTop, QString(), QStringLiteral("lblHeading"));
    lblHeading->setWordWrap(true);
    top->addWidget(lblHeading);
    lblDetail = new QLabel(panTop);
    lblDetail->setObjectName(QStringLiteral("lblDetail"));
    lblDetail->setMinimumWidth(1);
    top->addWidget(lblDetail);
    main->addWidget(panTop);

    lbItems = new QListWidget(this);
    lbItems->setObjectName(QStringLiteral("lbItems"));
    lbItems->setSelectionMode(QAbstractItemView::SingleSelection);
    lbItems->setFrameShape(QFrame::Box);
    auto* list = new QVBoxLayout();
    list->setContentsMargins(0, 0, 0, 0);
    list->addWidget(lbItems);
    main->addLayout(list, 1);
    fListBoxController = new TCustomListControlPainter(this);
    fListBoxController->Attach(lbItems, true, true);

    panBottom = new QWidget(this);
    panBottom->setObjectName(QStringLiteral("panBottom"));
    panBottom->setAutoFillBackground(true);
    auto* bottom = new QHBoxLayout(panBottom);
    bottom->setContentsMargins(10, 6, 10, 6);
    lblHint = new QLabel(QStringLiteral("Dobbeltklikk = OK"), panBottom);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    bottom->addWidget(lblHint, 1);
    AddOkCancelButtons(panBottom, bottom, btnOK, btnCancel, false);
    main->addWidget(panBottom);

    lbItems->installEventFilter(this);
    connect(lbItems, &QListWidget::itemSelectionChanged, this, [this] { UpdateOkButton(); });
    connect(lbItems, &QListWidget::itemDoubleClicked, this, [this] { btnOK->click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (!lbItems->selectedItems().isEmpty())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateOkButton();
    GuiStyle()->RegisterClient(this);
}

TfrmSelect::~TfrmSelect() = default;

QString TfrmSelect::GetValue() const
{
    const QList<QListWidgetItem*> selected = lbItems->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

QString TfrmSelect::FirstField(const QString& ALine)
{
    return ALine.trimmed().section(QLatin1Char('\t'), 0, 0).trimmed();
}

QString TfrmSelect::SelectString(const QString& AQuery, const QVariantList& AParams, const QString& AHeader,
                                 const QString& AText, const QString& AEmptyMsg, bool AutoSelectSingle,
                                 TLogLevel AMissingLevel)
{
    Q_UNUSED(AutoSelectSingle);
    CheckInterfaceAssigned(QStringLiteral("ISQL"), FSQL);
    QStringList lines;
    {
        TDataSet* data = FSQL->FastQuery(AQuery, AParams);
        TCloseOnExit closer(data);
        while (data && !data->Eof()) {
            QString line;
            for (int i = 0; i < data->FieldCount(); ++i)
                line += data->Fields(i).AsString() + QLatin1Char('\t');
            lines << line.trimmed();
            data->Next();
        }
    }
    if (lines.isEmpty()) {
        FLog->Add(AEmptyMsg, AMissingLevel);
        return QString();
    }
    return FirstField(SelectString(AHeader, AText, lines));
}

int TfrmSelect::SelectInteger(const QString& AQuery, const QVariantList& AParams, const QString& AHeader,
                              const QString& AText, const QString& AEmptyMsg, bool AutoSelectSingle,
                              TLogLevel AMissingLevel)
{
    const QString value =
        SelectString(AQuery, AParams, AHeader, AText, AEmptyMsg, AutoSelectSingle, AMissingLevel);
    int result = -1;
    return TryStrToInt(value, result) ? result : -1;
}

int TfrmSelect::SelectInteger(const QString& AQuery, const QVariantList& AParams, const QString& AHeader,
                              const QString& AText)
{
    return SelectInteger(AQuery, AParams, AHeader, AText, QString(), false, TLogLevel::ltError);
}

QString TfrmSelect::SelectString(const QString& AHeading, const QString& ADetail, const QStringList& AItems)
{
    SetItems(AItems);
    return ShowLines(AHeading, ADetail) ? GetValue() : QString();
}

int TfrmSelect::SelectInteger(const QString& AHeading, const QString& ADetail, const QStringList& AItems)
{
    const QString line = SelectString(AHeading, ADetail, AItems);
    int result = -1;
    return !line.isEmpty() && TryStrToInt(FirstField(line), result) ? result : -1;
}

bool TfrmSelect::TrySelectObject(const QString& AHeader, const QString& AText, const QList<QObject*>& AItems,
                                 QObject*& ASelectedObject)
{
    ASelectedObject = nullptr;
    lbItems->clear();
    fListBoxController->ClearHeights(lbItems);
    for (int i = 0; i < AItems.size(); ++i) {
        QObject* object = AItems.at(i);
        QString line;
        if (auto* item = dynamic_cast<IListBoxBase*>(object))
            line = item->AsListbox(true);
        else
            line = Format(QStringLiteral("%d\t%s"),
                          {i, object ? QString::fromLatin1(object->metaObject()->className()) : QString()});
        auto* entry = new QListWidgetItem(line, lbItems);
        entry->setData(Qt::UserRole, QVariant::fromValue(object));
    }
    if (ShowLines(AHeader, AText)) {
        const QList<QListWidgetItem*> selected = lbItems->selectedItems();
        if (!selected.isEmpty())
            ASelectedObject = selected.first()->data(Qt::UserRole).value<QObject*>();
    }
    lbItems->clear();
    return ASelectedObject != nullptr;
}

bool TfrmSelect::ShowLines(const QString& AHeading, const QString& ADetail)
{
    // Centred on the main window.
    QWidget* main = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    QRect area;
    if (main && main != this && main->isVisible())
        area = main->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid()) {
        QRect frame = geometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    SetHeading(AHeading);
    SetDetail(ADetail);
    UpdateOkButton();
    return exec() == QDialog::Accepted;
}

QString TfrmSelect::Heading() const
{
    return lblHeading->text();
}

void TfrmSelect::SetHeading(const QString& AValue)
{
    lblHeading->setText(AValue);
    setWindowTitle(AValue);
}

void TfrmSelect::SetDetail(const QString& AValue)
{
    FDetail = AValue;
    lblDetail->setToolTip(AValue);
    UpdateDetail();
}

void TfrmSelect::UpdateDetail()
{
    // One line, cut with an ellipsis at the end.
    const int width = std::max(20, panTop->width() - 20);
    lblDetail->setText(lblDetail->fontMetrics().elidedText(FDetail.simplified(), Qt::ElideRight, width));
}

QStringList TfrmSelect::Items() const
{
    QStringList items;
    for (int i = 0; i < lbItems->count(); ++i)
        items << lbItems->item(i)->text();
    return items;
}

void TfrmSelect::SetItems(const QStringList& AValue)
{
    lbItems->clear();
    fListBoxController->ClearHeights(lbItems);
    lbItems->addItems(AValue);
    UpdateOkButton();
}

void TfrmSelect::UpdateOkButton()
{
    btnOK->setEnabled(!lbItems->selectedItems().isEmpty());
}

void TfrmSelect::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleForm(this);
    AStyle->StyleTopPanel(panTop);
    AStyle->StyleButtonPanel(panBottom);
}

void TfrmSelect::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    UpdateDetail();
    lbItems->setFocus();
}

void TfrmSelect::resizeEvent(QResizeEvent* AEvent)
{
    QDialog::resizeEvent(AEvent);
    UpdateDetail();
}

bool TfrmSelect::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == lbItems && AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (btnOK->isEnabled())
                btnOK->click();
            return true;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}
