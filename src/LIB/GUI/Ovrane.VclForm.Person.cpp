#include "LIB/GUI/Ovrane.VclForm.Person.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.Application.h"
#include "LIB/Service/Ovrane.Dates.Utils.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Person.NationalIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
QPointer<TfrmEditPerson> gEditPerson;

void FreeEditPerson()
{
    delete gEditPerson.data();
}

const QString msgDOBInvalid = QStringLiteral("Fødselsdato er ugyldig. ");
const QString msgSexMissing = QStringLiteral("Kjønn mangler. ");
const QString msgNameIncomplete = QStringLiteral("Navnet er ufullstendig. ");
const QString msgNationalIdInvalid = QStringLiteral("Fødselsnummeret er ugyldig. ");
const QString msgPersonValid = QStringLiteral("Personalia er gyldige, godkjent for lagring.");

// The header pictures: a person in the colour of the sex (or of the user's
// own data) with a plus for a new person or a pen stroke for an edit.
// Index: 0 male new, 1 male edit, 2 female new, 3 female edit, 4 own new,
// 5 own edit.
QPixmap PersonPicture(const QColor& AColor, bool AEdit)
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AColor);
    p.drawEllipse(QRectF(11, 3, 14, 14));
    QPainterPath body;
    body.addRoundedRect(QRectF(5, 19, 26, 18), 9, 9);
    p.drawPath(body);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 3));
    if (AEdit) {
        p.drawLine(QPointF(27, 37), QPointF(38, 24));
    } else {
        p.drawLine(QPointF(33, 25), QPointF(33, 37));
        p.drawLine(QPointF(27, 31), QPointF(39, 31));
    }
    return pixmap;
}

QLabel* Caption(const QString& AText, QWidget* AParent)
{
    auto* label = new QLabel(AText, AParent);
    label->setMinimumWidth(90);
    return label;
}
} // namespace

TfrmEditPerson::TfrmEditPerson(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmEditPerson"));
    setWindowTitle(QStringLiteral("Personalia"));
    setModal(true);
    setMinimumWidth(420);

    const QColor male(0x3A, 0x6E, 0xA5), female(0xC0, 0x50, 0x50), own(0x4A, 0x90, 0x4A);
    FImages = {PersonPicture(male, false),  PersonPicture(male, true), PersonPicture(female, false),
               PersonPicture(female, true), PersonPicture(own, false), PersonPicture(own, true)};

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    panHeader = new QWidget(this);
    panHeader->setObjectName(QStringLiteral("panHeader"));
    panHeader->setAutoFillBackground(true);
    QPalette white = panHeader->palette();
    white.setColor(QPalette::Window, Qt::white);
    panHeader->setPalette(white);
    auto* header = new QHBoxLayout(panHeader);
    header->setContentsMargins(12, 8, 12, 8);
    lblHeader = new QLabel(panHeader);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont headerFont = lblHeader->font();
    headerFont.setBold(true);
    headerFont.setPointSize(headerFont.pointSize() + 4);
    lblHeader->setFont(headerFont);
    header->addWidget(lblHeader, 1);
    imgPerson = new QLabel(panHeader);
    imgPerson->setObjectName(QStringLiteral("imgPerson"));
    imgPerson->setPixmap(FImages.at(0));
    header->addWidget(imgPerson);
    main->addWidget(panHeader);

    auto* fields = new QGridLayout();
    fields->setContentsMargins(12, 10, 12, 6);
    fields->setHorizontalSpacing(8);
    edtDOB = new QLineEdit(this);
    edtDOB->setObjectName(QStringLiteral("edtDOB"));
    edtDOB->setMaxLength(10);
    cbSex = new QComboBox(this);
    cbSex->setObjectName(QStringLiteral("cbSex"));
    cbSex->addItems({QStringLiteral("Mann"), QStringLiteral("Kvinne")});
    cbSex->setCurrentIndex(-1);
    edtFirstName = new QLineEdit(this);
    edtFirstName->setObjectName(QStringLiteral("edtFirstName"));
    edtLastName = new QLineEdit(this);
    edtLastName->setObjectName(QStringLiteral("edtLastName"));
    edtPersonNumber = new QLineEdit(this);
    edtPersonNumber->setObjectName(QStringLiteral("edtPersonNumber"));
    edtPersonNumber->setMaxLength(5);
    fields->addWidget(Caption(QStringLiteral("Fødselsdato"), this), 0, 0);
    fields->addWidget(edtDOB, 0, 1);
    fields->addWidget(Caption(QStringLiteral("Kjønn"), this), 1, 0);
    fields->addWidget(cbSex, 1, 1);
    fields->addWidget(Caption(QStringLiteral("Fornavn"), this), 2, 0);
    fields->addWidget(edtFirstName, 2, 1);
    fields->addWidget(Caption(QStringLiteral("Etternavn"), this), 3, 0);
    fields->addWidget(edtLastName, 3, 1);
    fields->addWidget(Caption(QStringLiteral("Personnummer"), this), 4, 0);
    fields->addWidget(edtPersonNumber, 4, 1);
    main->addLayout(fields);

    panNationalId = new QWidget(this);
    panNationalId->setObjectName(QStringLiteral("panNationalId"));
    panNationalId->setAutoFillBackground(true);
    QPalette info = panNationalId->palette();
    info.setColor(QPalette::Window, SysColorToQColor(clInfoBk));
    panNationalId->setPalette(info);
    auto* national = new QHBoxLayout(panNationalId);
    national->setContentsMargins(12, 6, 12, 6);
    national->addWidget(new QLabel(QStringLiteral("Fødselsnummer"), panNationalId));
    chkDNumber = new QCheckBox(QStringLiteral("D-Nummer"), panNationalId);
    chkDNumber->setObjectName(QStringLiteral("chkDNumber"));
    national->addWidget(chkDNumber);
    lblNationalId = new QLabel(QStringLiteral("00000 00000"), panNationalId);
    lblNationalId->setObjectName(QStringLiteral("lblNationalId"));
    QFont bold = lblNationalId->font();
    bold.setBold(true);
    lblNationalId->setFont(bold);
    lblNationalId->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    national->addWidget(lblNationalId, 1);
    auto* nationalRow = new QHBoxLayout();
    nationalRow->setContentsMargins(12, 0, 12, 0);
    nationalRow->addWidget(panNationalId);
    main->addLayout(nationalRow);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    auto* statusRow = new QHBoxLayout();
    statusRow->setContentsMargins(12, 6, 12, 0);
    statusRow->addWidget(lblStatus);
    main->addLayout(statusRow);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(12, 8, 12, 12);
    buttons->addStretch(1);
    AddOkCancelButtons(this, buttons, btnOK, btnCancel, false);
    main->addLayout(buttons);

    for (QLineEdit* edit : {edtDOB, edtFirstName, edtLastName, edtPersonNumber}) {
        connect(edit, &QLineEdit::textChanged, this, [this] { ProcessInput(); });
        edit->installEventFilter(this);
    }
    cbSex->installEventFilter(this);
    connect(cbSex, &QComboBox::currentIndexChanged, this, [this] { ProcessInput(); });
    connect(chkDNumber, &QCheckBox::toggled, this, [this] { ProcessInput(); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // Never closes with OK while a status message stands.
        if (StatusText().isEmpty())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ProcessInput();
}

TfrmEditPerson::~TfrmEditPerson() = default;

TSex TfrmEditPerson::Sex() const
{
    return GenderIdToSex(GenderId());
}

int TfrmEditPerson::GenderId() const
{
    return cbSex->currentIndex() + 1;
}

QString TfrmEditPerson::NationalId() const
{
    QString id = FormatDateTime(QStringLiteral("ddmmyy"), DOB()) + edtPersonNumber->text().trimmed();
    if (chkDNumber->isChecked() && !id.isEmpty() && id.at(0) >= QLatin1Char('0') &&
        id.at(0) <= QLatin1Char('3'))
        id[0] = QChar(id.at(0).unicode() + 4);
    return id.length() == 11 ? id : QString();
}

TDateTime TfrmEditPerson::DOB() const
{
    return ParseDateText(edtDOB->text());
}

QString TfrmEditPerson::FirstName() const
{
    return edtFirstName->text().trimmed();
}

QString TfrmEditPerson::LastName() const
{
    return edtLastName->text().trimmed();
}

QString TfrmEditPerson::FullName() const
{
    return (FirstName() + QLatin1Char(' ') + LastName()).trimmed();
}

QString TfrmEditPerson::VisualId() const
{
    const QString id = NationalId();
    if (!id.isEmpty())
        return id + QStringLiteral(" - ") + FullName();
    return DateToStr(DOB()) + QStringLiteral(" - ") + FullName();
}

QString TfrmEditPerson::ShortId() const
{
    return QString::number(FPersonId);
}

bool TfrmEditPerson::NationalIdPasses() const
{
    const QString number = edtPersonNumber->text().trimmed();
    if (FRequireNationalId)
        return !number.isEmpty() && TNorwegianNationalId::Valid(NationalId());
    return number.isEmpty() || TNorwegianNationalId::Valid(NationalId());
}

bool TfrmEditPerson::Valid() const
{
    const TDateTime dob = DOB();
    return !dob.IsZero() && dob < Now() && FirstName().length() >= 2 && LastName().length() >= 2 &&
           cbSex->currentIndex() >= 0 && NationalIdPasses();
}

QString TfrmEditPerson::StatusText() const
{
    QString status;
    if (DOB().IsZero())
        status += msgDOBInvalid;
    if (cbSex->currentIndex() < 0)
        status += msgSexMissing;
    if (FirstName().isEmpty() || LastName().isEmpty())
        status += msgNameIncomplete;
    if ((FRequireNationalId || !edtPersonNumber->text().trimmed().isEmpty()) && !NationalIdPasses())
        status += msgNationalIdInvalid;
    return status;
}

void TfrmEditPerson::ProcessInput()
{
    // 1. The third digit of the personal number tells the sex.
    const QString number = edtPersonNumber->text().trimmed();
    cbSex->setEnabled(number.length() < 3);
    if (number.length() >= 3 && number.at(2).isDigit()) {
        const QSignalBlocker block(cbSex);
        cbSex->setCurrentIndex(number.at(2).digitValue() % 2 == 1 ? 0 : 1);
    }

    // 2. The national id panel and the header picture.
    if (NationalIdPasses()) {
        const QString id = NationalId();
        lblNationalId->setText(id.left(6) + QLatin1Char(' ') + id.mid(6, 5));
    } else {
        lblNationalId->setText(QStringLiteral("Ugyldig"));
    }
    const bool edit = FEditMode == TPersonEditMode::emEditPerson;
    if (FMyself)
        FImageIndex = edit ? 5 : 4;
    else if (cbSex->currentIndex() == 1)
        FImageIndex = edit ? 3 : 2;
    else
        FImageIndex = edit ? 1 : 0;
    imgPerson->setPixmap(FImages.at(FImageIndex));

    // 3. and 4. The status line and OK.
    const QString status = StatusText();
    btnOK->setEnabled(status.isEmpty());
    lblStatus->setText(status.isEmpty() ? msgPersonValid : status.trimmed());
    lblStatus->setToolTip(lblStatus->text());
}

QString TfrmEditPerson::DateFormatForDOB() const
{
    return FDOBDateFormat.isEmpty() ? FormatSettings().ShortDateFormat : FDOBDateFormat;
}

bool TfrmEditPerson::Add(bool AMySelf, bool ARequireNationalId)
{
    FPersonId = 0;
    FMyself = AMySelf;
    FRequireNationalId = ARequireNationalId;
    FEditMode = TPersonEditMode::emAddPerson;
    {
        const QSignalBlocker blockDOB(edtDOB), blockSex(cbSex), blockFirst(edtFirstName),
            blockLast(edtLastName), blockNumber(edtPersonNumber), blockD(chkDNumber);
        edtDOB->clear();
        cbSex->setCurrentIndex(-1);
        edtFirstName->clear();
        edtLastName->clear();
        edtPersonNumber->clear();
        chkDNumber->setChecked(false);
    }
    lblHeader->setText(AMySelf ? QStringLiteral("Egne personalia") : QStringLiteral("Ny person"));
    btnOK->setText(QStringLiteral("Legg til"));
    const QString shortFormat = FormatSettings().ShortDateFormat;
    FDOBDateFormat = shortFormat.contains(QStringLiteral("yyyy"), Qt::CaseInsensitive)
                         ? shortFormat
                         : QString(shortFormat)
                               .replace(QRegularExpression(QStringLiteral("(?i)yy")), QStringLiteral("yyyy"));
    // The empty date field shows the format to type.
    edtDOB->setPlaceholderText(FDOBDateFormat);
    ProcessInput();
    return exec() == QDialog::Accepted;
}

bool TfrmEditPerson::Edit(IPersonReadOnly* APerson, bool AMySelf, bool ARequireNationalId)
{
    CheckInterfaceAssigned(QStringLiteral("IPersonReadOnly"), APerson);
    FPersonId = APerson->PersonId();
    FMyself = AMySelf;
    FRequireNationalId = ARequireNationalId;
    FEditMode = TPersonEditMode::emEditPerson;
    {
        const QSignalBlocker blockDOB(edtDOB), blockSex(cbSex), blockFirst(edtFirstName),
            blockLast(edtLastName), blockNumber(edtPersonNumber), blockD(chkDNumber);
        const TDateTime dob = APerson->DOB();
        // A person without a birth date shows an empty field, not day 0.
        edtDOB->setText(dob.IsZero() ? QString() : DateToStr(dob));
        edtFirstName->setText(APerson->FirstName().trimmed());
        edtLastName->setText(APerson->LastName());
        const QString nationalId = APerson->NationalId();
        chkDNumber->setChecked(TNorwegianNationalId::PossibleDNumber(nationalId));
        edtPersonNumber->setText(nationalId.mid(6, 5));
        int sexIndex = -1;
        try {
            const int genderId = APerson->GenderId();
            if (genderId == 1 || genderId == 2)
                sexIndex = genderId - 1;
        } catch (const std::exception&) {
            sexIndex = -1;
        }
        cbSex->setCurrentIndex(sexIndex);
    }
    lblHeader->setText(AMySelf ? QStringLiteral("Egne personalia") : QStringLiteral("Rediger personalia"));
    btnOK->setText(QStringLiteral("Lagre"));
    ProcessInput();
    return exec() == QDialog::Accepted;
}

void TfrmEditPerson::setVisible(bool AVisible)
{
    if (AVisible && !isVisible() && FEditMode == TPersonEditMode::emNone)
        throw Exception(
            Format(QStringLiteral("%s.FormShow: %s"),
                   {ClassName(this), QStringLiteral("Undefined context for EditPatient, use Add or "
                                                    "Edit public procedures.")}));
    QDialog::setVisible(AVisible);
}

void TfrmEditPerson::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    setWindowTitle(ApplicationTitle().isEmpty() ? QStringLiteral("Personalia") : ApplicationTitle());
    if (FEditMode == TPersonEditMode::emAddPerson)
        edtDOB->setFocus();
    else
        edtFirstName->setFocus();
}

void TfrmEditPerson::done(int AResult)
{
    FEditMode = TPersonEditMode::emNone;
    QDialog::done(AResult);
}

void TfrmEditPerson::RewriteDOB(QLineEdit* AEdit)
{
    const TDateTime dob = DOB();
    if (!dob.IsZero()) {
        const QSignalBlocker block(edtDOB);
        edtDOB->setText(FormatDateTime(DateFormatForDOB(), dob));
    }
    AEdit->setPalette(QPalette());
    ProcessInput();
}

bool TfrmEditPerson::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::FocusOut && (AWatched == edtDOB || AWatched == edtPersonNumber)) {
        RewriteDOB(static_cast<QLineEdit*>(AWatched));
    } else if (AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (AWatched == edtFirstName)
                edtLastName->setFocus();
            else if (AWatched == edtLastName) {
                if (btnOK->isEnabled())
                    btnOK->setFocus();
            } else if (AWatched == edtDOB || AWatched == edtPersonNumber)
                cbSex->setFocus();
            else if (AWatched == cbSex)
                edtFirstName->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TfrmEditPerson::keyPressEvent(QKeyEvent* AEvent)
{
    // Enter clicks the focused button and nothing else; Escape cancels.
    if (!ClickFocusedButtonOnEnter(this, AEvent))
        QDialog::keyPressEvent(AEvent);
}

void TfrmEditPerson::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleForm(this);
    AStyle->StyleTopPanel(panHeader);
    AStyle->StyleTopPanel(panNationalId);
    AStyle->StyleInfoLabel(lblStatus);
    // The status may need two lines.
    lblStatus->setMinimumHeight(0);
    lblStatus->setMaximumHeight(QWIDGETSIZE_MAX);
    lblStatus->setWordWrap(true);
}

TfrmEditPerson* EditPersonForm()
{
    if (!gEditPerson) {
        gEditPerson = new TfrmEditPerson();
        GuiStyle()->RegisterClient(gEditPerson.data());
        qAddPostRoutine(FreeEditPerson);
    }
    return gEditPerson.data();
}
