#include "LIB/GUI/Ovrane.VclForm.FontDialog.h"

#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString cSample = QStringLiteral("AaBbÆæØøÅå 0123");

QLabel* Caption(const QString& AText, QWidget* AParent)
{
    auto* label = new QLabel(AText, AParent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}
} // namespace

TfrmFontDialog::TfrmFontDialog(QWidget* AParent, const QString& AFontName, int ASize) : QDialog(AParent)
{
    setObjectName(QStringLiteral("FontDialog1"));
    setWindowTitle(QStringLiteral("Skrift"));
    setModal(true);
    auto* main = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    auto* families = new QVBoxLayout;
    families->addWidget(Caption(QStringLiteral("Skrift"), this));
    lbFamilies = new QListWidget(this);
    lbFamilies->setObjectName(QStringLiteral("lbFamilies"));
    families->addWidget(lbFamilies, 1);
    lists->addLayout(families, 3);
    auto* sizes = new QVBoxLayout;
    sizes->addWidget(Caption(QStringLiteral("Størrelse"), this));
    lbSizes = new QListWidget(this);
    lbSizes->setObjectName(QStringLiteral("lbSizes"));
    sizes->addWidget(lbSizes, 1);
    lists->addLayout(sizes, 1);
    main->addLayout(lists, 1);
    main->addWidget(Caption(QStringLiteral("Eksempel"), this));
    lblSample = new QLabel(cSample, this);
    lblSample->setObjectName(QStringLiteral("lblSample"));
    lblSample->setFrameShape(QFrame::StyledPanel);
    lblSample->setAlignment(Qt::AlignCenter);
    lblSample->setMinimumHeight(48);
    main->addWidget(lblSample);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddOkCancelButtons(this, buttons, btnOK, btnCancel, true);
    btnApply = new QPushButton(QStringLiteral("Bruk"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnApply->setAutoDefault(false);
    buttons->addWidget(btnApply);
    main->addLayout(buttons);

    // Scalable families only: a bitmap font has a few fixed sizes.
    QStringList names;
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family) && QFontDatabase::isScalable(family))
            names << family;
    if (!AFontName.isEmpty() && !names.contains(AFontName, Qt::CaseInsensitive))
        names.prepend(AFontName);
    lbFamilies->addItems(names);
    for (int size = MinFontSize; size <= MaxFontSize; ++size)
        lbSizes->addItem(QString::number(size));
    const QList<QListWidgetItem*> current = lbFamilies->findItems(AFontName, Qt::MatchFixedString);
    if (!current.isEmpty())
        lbFamilies->setCurrentItem(current.first());
    else if (lbFamilies->count() > 0)
        lbFamilies->setCurrentRow(0);
    lbSizes->setCurrentRow(qBound(MinFontSize, ASize, MaxFontSize) - MinFontSize);
    if (QListWidgetItem* item = lbFamilies->currentItem())
        lbFamilies->scrollToItem(item, QAbstractItemView::PositionAtCenter);

    connect(lbFamilies, &QListWidget::currentRowChanged, this, [this] { UpdateSample(); });
    connect(lbSizes, &QListWidget::currentRowChanged, this, [this] { UpdateSample(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnApply, &QPushButton::clicked, this, [this] {
        if (OnApply)
            OnApply(FontName(), FontSize());
    });
    UpdateSample();
    resize(440, 360);
}

QString TfrmFontDialog::FontName() const
{
    const QListWidgetItem* item = lbFamilies->currentItem();
    return item ? item->text() : QString();
}

int TfrmFontDialog::FontSize() const
{
    return MinFontSize + qMax(0, lbSizes->currentRow());
}

void TfrmFontDialog::UpdateSample()
{
    QFont sample(FontName());
    sample.setPointSize(FontSize());
    lblSample->setFont(sample);
}

bool ChooseFont(QWidget* AParent, const QString& AFontName, int ASize,
                const std::function<void(const QString& AFontName, int ASize)>& AApply)
{
    TfrmFontDialog dialog(AParent, AFontName, ASize);
    QString appliedName = AFontName;
    int appliedSize = ASize;
    const auto apply = [&](const QString& AName, int ASizeChosen) {
        if (AName == appliedName && ASizeChosen == appliedSize)
            return;
        AApply(AName, ASizeChosen);
        appliedName = AName;
        appliedSize = ASizeChosen;
    };
    dialog.OnApply = apply;
    if (dialog.exec() == QDialog::Accepted) {
        apply(dialog.FontName(), dialog.FontSize());
        return true;
    }
    apply(AFontName, ASize);
    return false;
}
