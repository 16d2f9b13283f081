#include "EPR/Admin/GUI/EPR.VclForm.FindPerson.h"

#include "CRF/CRF.Person.StudyCase.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"
#include "LIB/Service/Ovrane.Application.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kClassName = QStringLiteral("TfrmFindPerson");
}

TfrmFindPerson::TfrmFindPerson(QWidget* AOwner, IActiveStudyCase* AStudyCase, ISQL* ADatabase, ILog* ALog)
    : QDialog(AOwner), FLog(ALog ? ALog : GlobalLog()), FDatabase(ADatabase), FStudyCase(AStudyCase)
{
    setObjectName(QStringLiteral("frmFindPerson"));
    setWindowTitle(QStringLiteral("Søk etter person"));
    setModal(true);
    resize(460, 420);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    panTop = CreateTopPanel(this, QStringLiteral("panTop"));
    auto* top = new QVBoxLayout(panTop);
    top->setContentsMargins(10, 8, 10, 8);
    lblHeader = CreateHeaderLabel(panTop, QStringLiteral("Søk etter person"), QStringLiteral("lblHeader"));
    top->addWidget(lblHeader);
    lblTip =
        new QLabel(QStringLiteral("Fødselsdato, personnummer eller første bokstaver i etternavn."), panTop);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    top->addWidget(lblTip);
    auto* searchRow = new QHBoxLayout();
    edtSearch = new QLineEdit(panTop);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    searchRow->addWidget(edtSearch, 1);
    btnSearch = new QPushButton(QStringLiteral("Søk"), panTop);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoDefault(false);
    searchRow->addWidget(btnSearch);
    top->addLayout(searchRow);
    main->addWidget(panTop);

    lbPatients = new QListWidget(this);
    lbPatients->setObjectName(QStringLiteral("lbPatients"));
    lbPatients->setSelectionMode(QAbstractItemView::SingleSelection);
    main->addWidget(lbPatients, 1);
    // Until a search finds lines the list is hidden: the empty room goes
    // below the search, not into the top panel around the header.
    main->addStretch(0);

    panBottom = new QWidget(this);
    panBottom->setObjectName(QStringLiteral("panBottom"));
    panBottom->setAutoFillBackground(true);
    auto* bottom = new QHBoxLayout(panBottom);
    bottom->setContentsMargins(10, 6, 10, 6);
    lblHits = new QLabel(QStringLiteral("0 hits"), panBottom);
    lblHits->setObjectName(QStringLiteral("lblHits"));
    bottom->addWidget(lblHits, 1);
    btnAdd = new QPushButton(QStringLiteral("Ny"), panBottom);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setAutoDefault(false);
    bottom->addWidget(btnAdd);
    btnOK = new QPushButton(QStringLiteral("OK"), panBottom);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    bottom->addWidget(btnOK);
    main->addWidget(panBottom);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    Timer1->setSingleShot(true);

    fListBoxController = new TCustomListControlPainter(this);
    fListBoxController->Attach(lbPatients, true, true);

    edtSearch->installEventFilter(this);
    lbPatients->installEventFilter(this);
    connect(edtSearch, &QLineEdit::textChanged, this, [this] { UpdateSearchCaption(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(lbPatients, &QListWidget::itemDoubleClicked, this, [this] {
        if (HasLines())
            btnOK->click();
    });
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        FStudyCase->Select(FSelectId);
    });
    lbPatients->setVisible(false);
    UpdateSearchCaption();
}

TfrmFindPerson::~TfrmFindPerson()
{
    fListBoxController->Detach(lbPatients);
    lbPatients->clear();
}

void TfrmFindPerson::AttachProvider(IPersonList* AProvider)
{
    if (AProvider && !FProviders.contains(AProvider))
        FProviders.append(AProvider);
}

void TfrmFindPerson::DetachProvider(IPersonList* AProvider)
{
    FProviders.removeAll(AProvider);
}

void TfrmFindPerson::Find(QObject* Sender)
{
    FLog->AddFmt(QStringLiteral("%s.Find(%s)"), {kClassName, ClassName(Sender)}, TLogLevel::ltInfo);
    exec();
}

QString TfrmFindPerson::GetInfo() const
{
    return lblHits->text();
}

void TfrmFindPerson::SetInfo(const QString& AValue)
{
    lblHits->setText(AValue);
    lblHits->repaint();
}

void TfrmFindPerson::Done()
{
    SetInfo(Format(QStringLiteral("Fant %d personer"), {lbPatients->count()}));
}

void TfrmFindPerson::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleForm(this);
    AStyle->StyleTopPanel(panTop);
    AStyle->StyleInfoLabel(lblHits);
    AStyle->StyleInfoLabel(lblTip);
    AStyle->StyleButtonPanel(panBottom);
    for (QPushButton* button : {btnAdd, btnOK, btnSearch}) {
        QFont font = button->font();
        font.setPointSize(std::max(1, font.pointSize() - 1));
        button->setFont(font);
    }
}

QString TfrmFindPerson::HitLine(IPersonReadOnly* APerson)
{
    return DateToStr(APerson->DOB()) + QLatin1Char('\t') + APerson->LastName() + QStringLiteral(", ") +
           APerson->FirstName() + QStringLiteral("\t\t") + APerson->NationalId();
}

bool TfrmFindPerson::HasLines() const
{
    return lbPatients->count() > 0;
}

void TfrmFindPerson::UpdateSearchCaption()
{
    btnSearch->setText(edtSearch->text().isEmpty() ? QStringLiteral("Dagens") : QStringLiteral("Søk nå"));
}

void TfrmFindPerson::btnSearchClick()
{
    SetInfo(QStringLiteral("Søker..."));
    lbPatients->setUpdatesEnabled(false);
    lbPatients->clear();
    for (IPersonList* provider : FProviders) {
        try {
            const int hits = provider->Search(edtSearch->text());
            for (int i = 0; i < hits; ++i) {
                IPersonReadOnly* person = provider->Get_Person(i);
                if (!person || !person->Valid())
                    continue;
                const QString line = HitLine(person);
                if (!lbPatients->findItems(line, Qt::MatchExactly).isEmpty()) {
                    FLog->SilentWarningFmt(QStringLiteral("%s.Add: Duplicate ignored (%s)"),
                                           {kClassName, line});
                    continue;
                }
                auto* item = new QListWidgetItem(line, lbPatients);
                item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(person)));
            }
        } catch (const std::exception& e) {
            FLog->SilentWarningFmt(QStringLiteral("%s.btnSearchClick: Provider %s failed (%s)"),
                                   {kClassName, provider->StudyName(), ExceptionMessage(e)});
        }
    }
    lbPatients->setUpdatesEnabled(true);
    lbPatients->setVisible(HasLines());
    if (lbPatients->count() == 1)
        lbPatients->setCurrentRow(0);
    Done();
}

void TfrmFindPerson::btnOkClick()
{
    QListWidgetItem* item = lbPatients->currentItem();
    if (!item || !item->isSelected())
        return;
    FLog->EnterMethod(kClassName, QStringLiteral("btnOkClick()"));
    const auto leave = qScopeGuard([this] { FLog->LeaveMethod(kClassName, QStringLiteral("btnOkClick()")); });
    auto* person = static_cast<IPersonReadOnly*>(item->data(Qt::UserRole).value<void*>());
    FSelectId = person->PersonId();
    if (FSelectId < 1) {
        // A person of an outside provider: the local person with that
        // national id, when it has one (an empty one would match any local
        // person who lacks one).
        const QString nationalId = person->NationalId().trimmed();
        if (!nationalId.isEmpty()) {
            TDataSet* data = FDatabase->FastQuery(
                QStringLiteral("SELECT PersonId FROM dbo.Person WHERE NationalId=:NationalId"), {nationalId});
            TCloseOnExit closer(data);
            if (data && !data->Eof())
                FSelectId = data->Fields(0).AsInteger();
        }
    }
    if (FSelectId < 1 &&
        FLog->AskYesNo(
            QStringLiteral("Personen finnes ikke i databasen fra før.\nVil du importere denne personen?"),
            TLogLevel::ltMessage))
        FSelectId = FStudyCase->AddPerson(person->DOB(), person->GenderId(), person->FirstName(),
                                          person->LastName(), person->NationalId());
    StartClosing();
}

void TfrmFindPerson::btnAddClick()
{
    if (!OnAddPatient)
        throw EArgumentException(
            Format(QStringLiteral("%s.btnAddClick: OnAddPatient property not set."), {kClassName}));
    FSelectId = -1;
    StartClosing();
}

void TfrmFindPerson::StartClosing()
{
    FLog->EnterMethod(kClassName, QStringLiteral("StartClosing"));
    accept();
    if (FSelectId == -1)
        OnAddPatient(this);
    else if (FSelectId > 0)
        Timer1->start();
    FLog->LeaveMethod(kClassName, QStringLiteral("StartClosing"));
}

void TfrmFindPerson::showEvent(QShowEvent* AEvent)
{
    FLog->EnterMethod(kClassName, QStringLiteral("FormShow"));
    QDialog::showEvent(AEvent);
    setWindowTitle(ApplicationTitle());
    FSelectId = 0;
    edtSearch->clear();
    edtSearch->setFocus();
    FLog->LeaveMethod(kClassName, QStringLiteral("FormShow"));
}

bool TfrmFindPerson::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == edtSearch && AEvent->type() == QEvent::FocusIn)
        UpdateSearchCaption();
    if (AEvent->type() != QEvent::KeyPress)
        return QDialog::eventFilter(AWatched, AEvent);
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if (AWatched == edtSearch) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            btnSearchClick();
            if (HasLines())
                lbPatients->setFocus();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Down:
            if (HasLines())
                lbPatients->setFocus();
            return true;
        default:
            break;
        }
    } else if (AWatched == lbPatients && HasLines()) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (lbPatients->currentItem() && lbPatients->currentItem()->isSelected())
                btnOK->click();
            return true;
        case Qt::Key_Up:
            if (lbPatients->currentRow() <= 0) {
                edtSearch->setFocus();
                return true;
            }
            break;
        case Qt::Key_F3:
            edtSearch->setFocus();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}
