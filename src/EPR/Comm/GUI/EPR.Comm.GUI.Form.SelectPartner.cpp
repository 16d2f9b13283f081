#include "EPR/Comm/GUI/EPR.Comm.GUI.Form.SelectPartner.h"

#include "EPR/Comm/EPR.Comm.Recipient.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

TfrmMsgRecipient::TfrmMsgRecipient(QWidget* AOwner, ISQL* ADatabase, IPersonId* APatient, ILog* ALog)
    : QDialog(AOwner, Qt::Tool), FDatabase(ADatabase), FPatient(APatient), FLog(ALog)
{
    setObjectName(QStringLiteral("frmMsgRecipient"));
    setWindowTitle(QStringLiteral("Meldingsmottaker"));
    resize(480, 420);
    auto* layout = new QVBoxLayout(this);
    lblHeader = new QLabel(QStringLiteral("Meldingsmottaker"), this);
    QFont header = lblHeader->font();
    header.setBold(true);
    header.setPointSize(header.pointSize() + 2);
    lblHeader->setFont(header);
    layout->addWidget(lblHeader);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Filter"), this));
    edtFilter = new QLineEdit(this);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    filterRow->addWidget(edtFilter, 1);
    layout->addLayout(filterRow);
    lbMsgRecipients = new QListWidget(this);
    lbMsgRecipients->setObjectName(QStringLiteral("lbMsgRecipients"));
    layout->addWidget(lbMsgRecipients, 1);
    tbsSource = new QTabBar(this);
    tbsSource->setShape(QTabBar::RoundedSouth);
    tbsSource->addTab(QStringLiteral("Alle partnere"));
    tbsSource->addTab(QStringLiteral("Brukt tidligere"));
    layout->addWidget(tbsSource);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("Avbryt"), this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(edtFilter, &QLineEdit::textChanged, this, [this] { RepopulateList(); });
    connect(tbsSource, &QTabBar::currentChanged, this, [this] { SafeReload(); });
    connect(lbMsgRecipients, &QListWidget::itemSelectionChanged, this,
            [this] { btnOK->setEnabled(GetRecipient() != nullptr); });
    connect(lbMsgRecipients, &QListWidget::itemDoubleClicked, this, [this] {
        if (GetRecipient())
            accept();
    });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmMsgRecipient::~TfrmMsgRecipient() = default;

void TfrmMsgRecipient::showEvent(QShowEvent* AEvent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, SysColorToQColor(GuiStyle()->GetLightColor()));
    setPalette(pal);
    QDialog::showEvent(AEvent);
    SafeReload();
}

void TfrmMsgRecipient::SafeReload()
{
    try {
        ReloadData();
    } catch (const std::exception& e) {
        // The list stays empty; the user learns why.
        if (FLog)
            FLog->Add(ExceptionMessage(e), TLogLevel::ltError);
    }
}

void TfrmMsgRecipient::ReloadData()
{
    lbMsgRecipients->clear();
    FRecipients.clear();
    if (FDatabase) {
        TDataSet* ds = nullptr;
        switch (tbsSource->currentIndex()) {
        case 0:
            ds = FDatabase->FastQuery(QStringLiteral("EXEC Comm.GetAllPartners"));
            break;
        case 1:
            if (!FPatient || FPatient->PersonId() <= 0)
                break;
            ds = FDatabase->FastQuery(QStringLiteral("EXEC Comm.GetPersonPartners :PersonId"),
                                      {FPatient->PersonId()});
            break;
        default:
            throw Exception(QStringLiteral("Unknown TabIndex"));
        }
        if (ds) {
            TCloseOnExit closer(ds);
            for (; !ds->Eof(); ds->Next()) {
                auto recipient = std::make_unique<TRecipient>();
                recipient->Load(ds);
                FRecipients.push_back(std::move(recipient));
            }
        }
    }
    RepopulateList();
}

void TfrmMsgRecipient::RepopulateList()
{
    lbMsgRecipients->clear();
    const QString filter = edtFilter->text().trimmed();
    for (const auto& recipient : FRecipients) {
        QStringList fields = recipient->AsListbox().split(QLatin1Char('\t'));
        fields.removeFirst();
        fields.removeAll(QString());
        const QString text = fields.join(QStringLiteral(" | "));
        if (!filter.isEmpty() && !text.contains(filter, Qt::CaseInsensitive))
            continue;
        auto* item = new QListWidgetItem(text, lbMsgRecipients);
        item->setData(Qt::UserRole, recipient->PartnerId());
    }
    btnOK->setEnabled(GetRecipient() != nullptr);
}

TRecipient* TfrmMsgRecipient::GetRecipient() const
{
    const QListWidgetItem* item = lbMsgRecipients->currentItem();
    if (!item || !item->isSelected())
        return nullptr;
    const int id = item->data(Qt::UserRole).toInt();
    for (const auto& recipient : FRecipients)
        if (recipient->PartnerId() == id)
            return recipient.get();
    return nullptr;
}

TRecipient* TfrmMsgRecipient::SelectRecipient()
{
    if (exec() != QDialog::Accepted)
        return nullptr;
    return GetRecipient();
}
