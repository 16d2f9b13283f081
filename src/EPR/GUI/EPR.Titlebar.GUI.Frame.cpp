#include "EPR/GUI/EPR.Titlebar.GUI.Frame.h"

#include "CRF/CRF.Person.StudyCase.Interfaces.h"
#include "CRF/CRF.User.Interfaces.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString& IconFolderValue()
{
    static QString Value;
    return Value;
}

QLabel* LinkLabel(const char* AName, const QString& AHint)
{
    auto* Label = new QLabel;
    Label->setObjectName(QString::fromLatin1(AName));
    Label->setToolTip(AHint);
    Label->setCursor(Qt::PointingHandCursor);
    Label->setMinimumWidth(20);
    Label->setTextFormat(Qt::PlainText);
    return Label;
}

QLabel* Image(const char* AName)
{
    auto* Label = new QLabel;
    Label->setObjectName(QString::fromLatin1(AName));
    return Label;
}

void SetUnderline(QLabel* ALabel, bool AOn)
{
    QFont F = ALabel->font();
    F.setUnderline(AOn);
    ALabel->setFont(F);
}

void SetTextColor(QLabel* ALabel, const QColor& AColor)
{
    QPalette P = ALabel->palette();
    P.setColor(QPalette::WindowText, AColor);
    ALabel->setPalette(P);
}

} // namespace

void TfrmTeskHeader::SetIconFolder(const QString& AFolder)
{
    IconFolderValue() = AFolder;
}

QString TfrmTeskHeader::IconFolder()
{
    if (!IconFolderValue().isEmpty())
        return IconFolderValue();
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

int TfrmTeskHeader::WholeYears(TDateTime ABirth, TDateTime AToday)
{
    int BY, BM, BD, TY, TM, TD;
    DecodeDate(ABirth, BY, BM, BD);
    DecodeDate(AToday, TY, TM, TD);
    int Years = TY - BY;
    if (TM < BM || (TM == BM && TD < BD))
        --Years;
    return Years;
}

bool TfrmTeskHeader::LoadIcon(QLabel* AImage, const QString& AName, const QString& AFolder)
{
    const auto TryFile = [&](const QString& ABase) {
        const QString File = AFolder + QStringLiteral("0000/") + ABase + QStringLiteral(".ico");
        if (!QFileInfo(File).isFile())
            return false;
        const QPixmap Picture(File);
        if (Picture.isNull())
            return false;
        AImage->setPixmap(Picture);
        AImage->setFixedSize(Picture.size());
        return true;
    };
    if (TryFile(AName))
        return true;
    const QString First = AName.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    if (!First.isEmpty() && First != AName && TryFile(First))
        return true;
    AImage->setPixmap(QPixmap());
    AImage->setFixedWidth(0);
    return false;
}

QString TfrmTeskHeader::SexName(TSex ASex)
{
    switch (ASex) {
    case TSex::sexMale:
        return QStringLiteral("Mann");
    case TSex::sexFemale:
        return QStringLiteral("Kvinne");
    default:
        return QStringLiteral("Ukjent");
    }
}

TfrmTeskHeader::TfrmTeskHeader(QWidget* AOwner, ILog* ALog, ICRFActiveUser* AMyUser,
                               ICRFStudyCase* AStudyCase)
    : QWidget(AOwner), FLog(ALog ? ALog : GlobalLog()), FActiveUser(AMyUser), FActiveCase(AStudyCase)
{
    setObjectName(QStringLiteral("frmTeskHeader"));
    auto* Outer = new QHBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    panHeader = new QWidget;
    panHeader->setObjectName(QStringLiteral("panHeader"));
    panHeader->setAutoFillBackground(true);
    Outer->addWidget(panHeader);
    auto* Row = new QHBoxLayout(panHeader);
    Row->setContentsMargins(6, 4, 6, 4);

    imgApp = Image("imgApp");
    imgApp->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    imgBirthday = Image("imgBirthday");
    imgBirthday->setText(QStringLiteral("🎂"));
    // A colour emoji font's line is far taller than its glyph: the cake keeps
    // the program icon's size so the bar does not grow on a birthday.
    QFont Cake = imgBirthday->font();
    Cake.setPixelSize(32);
    imgBirthday->setFont(Cake);
    imgBirthday->setAlignment(Qt::AlignCenter);
    imgBirthday->setFixedSize(48, 48);
    panButtons = new QWidget;
    panButtons->setObjectName(QStringLiteral("panButtons"));
    btnPrevious = new QToolButton;
    btnPrevious->setObjectName(QStringLiteral("btnPrevious"));
    btnPrevious->setArrowType(Qt::UpArrow);
    btnNext = new QToolButton;
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setArrowType(Qt::DownArrow);
    auto* Buttons = new QVBoxLayout(panButtons);
    Buttons->setContentsMargins(0, 0, 0, 0);
    Buttons->addWidget(btnPrevious);
    Buttons->addWidget(btnNext);

    panName = new QWidget;
    panName->setObjectName(QStringLiteral("panName"));
    lblHeader = new QLabel;
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lblHeader->setTextFormat(Qt::PlainText);
    lblInfo = new QLabel;
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setTextFormat(Qt::PlainText);
    auto* Name = new QVBoxLayout(panName);
    Name->setContentsMargins(0, 0, 0, 0);
    Name->addWidget(lblHeader);
    Name->addWidget(lblInfo);

    panGroupStatus = new QWidget;
    panGroupStatus->setObjectName(QStringLiteral("panGroupStatus"));
    imgPatient = Image("imgPatient");
    lblStatus = LinkLabel("lblStatus", QStringLiteral("Endre status for pasienten ..."));
    lblGroup = LinkLabel("lblGroup", QStringLiteral("Endre gruppe for pasienten ..."));
    lblRole = LinkLabel("lblRole", QStringLiteral("Endre rolle i forhold til pasienten ..."));
    auto* GroupStatus = new QHBoxLayout(panGroupStatus);
    GroupStatus->setContentsMargins(0, 0, 0, 0);
    GroupStatus->addWidget(imgPatient);
    auto* GroupLabels = new QVBoxLayout;
    GroupLabels->addWidget(lblStatus);
    GroupLabels->addWidget(lblGroup);
    GroupLabels->addWidget(lblRole);
    GroupStatus->addLayout(GroupLabels);

    panUser = new QWidget;
    panUser->setObjectName(QStringLiteral("panUser"));
    imgIcon = Image("imgIcon");
    lblUsername = LinkLabel("lblUsername", QStringLiteral("Endre bruker ..."));
    lblCenter = LinkLabel("lblCenter", QStringLiteral("Endre arbeidssted ..."));
    lblProfession = LinkLabel("lblProfession", QStringLiteral("Endre yrke ..."));
    auto* User = new QHBoxLayout(panUser);
    User->setContentsMargins(0, 0, 0, 0);
    User->addWidget(imgIcon);
    auto* UserLabels = new QVBoxLayout;
    UserLabels->addWidget(lblUsername);
    UserLabels->addWidget(lblCenter);
    UserLabels->addWidget(lblProfession);
    User->addLayout(UserLabels);

    Row->addWidget(imgApp);
    Row->addWidget(imgBirthday);
    Row->addWidget(panButtons);
    Row->addWidget(panName, 1);
    Row->addWidget(panGroupStatus);
    Row->addSpacing(16);
    Row->addWidget(panUser);

    for (QLabel* Label : {lblHeader, lblStatus, lblGroup, lblRole, lblUsername, lblCenter, lblProfession})
        Label->installEventFilter(this);
    connect(btnNext, &QToolButton::clicked, this, [this] {
        if (OnNext)
            OnNext();
    });
    connect(btnPrevious, &QToolButton::clicked, this, [this] {
        if (OnPrevious)
            OnPrevious();
    });

    panButtons->setVisible(false);
    // After construction: no case shown, the program's title.
    panGroupStatus->setVisible(false);
    lblHeader->setText(QApplication::applicationDisplayName());
}

TfrmTeskHeader::~TfrmTeskHeader() = default;

bool TfrmTeskHeader::ShowButtons() const
{
    return !panButtons->isHidden();
}

void TfrmTeskHeader::SetShowButtons(bool AValue)
{
    panButtons->setVisible(AValue);
}

void TfrmTeskHeader::Prepare(QWidget* AParent, TAlign ALayout)
{
    SetParentAligned(this, AParent, ALayout);
    imgBirthday->setVisible(false);
    lblInfo->setVisible(false);
    lblHeader->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TfrmTeskHeader::UpdateStyle(IGuiStyle* AStyle)
{
    if (!AStyle)
        return;
    FStyle = AStyle;
    QPalette P = palette();
    P.setColor(QPalette::Window, ColorToQColor(AStyle->GetVeryLightColor()));
    setPalette(P);
    setAutoFillBackground(true);
    panHeader->setPalette(P);
    QFont F = lblHeader->font();
    F.setFamily(AStyle->GetFontName());
    lblHeader->setFont(F);
    panHeader->setFont(QFont(AStyle->GetFontName(), panHeader->font().pointSize()));
}

void TfrmTeskHeader::AfterPersonOpen(IPersonId* Sender)
{
    FActiveCase = dynamic_cast<ICRFStudyCase*>(Sender);
    ShowCase();
}

void TfrmTeskHeader::AfterUpdate(QObject* Sender)
{
    if (auto* User = dynamic_cast<ICRFActiveUser*>(Sender)) {
        FActiveUser = User;
        if (FStyle) {
            SetTextColor(lblHeader, ColorToQColor(FStyle->GetDarkColor()));
            QPalette P = panHeader->palette();
            P.setColor(QPalette::Window, ColorToQColor(FStyle->GetVeryLightColor()));
            panHeader->setPalette(P);
        }
        ShowUser();
    } else if (auto* Case = dynamic_cast<ICRFStudyCase*>(Sender)) {
        FActiveCase = Case;
        ShowCase();
    }
}

void TfrmTeskHeader::ShowUser()
{
    if (!FActiveUser)
        return;
    lblUsername->setText(QStringLiteral("Bruker: %1").arg(FActiveUser->FullName()));
    lblCenter->setText(QStringLiteral("Sted: %1").arg(FActiveUser->CenterName()));
    lblProfession->setText(QStringLiteral("Yrke: %1").arg(FActiveUser->Profession()));
    LoadIcon(imgIcon, FActiveUser->Profession() + QLatin1Char(' ') + SexName(FActiveUser->Sex()),
             IconFolder());
}

void TfrmTeskHeader::ShowCase()
{
    const bool Valid = FActiveCase && FActiveCase->PersonId() > 0 && FActiveCase->Valid();
    panGroupStatus->setVisible(Valid);
    if (Valid) {
        lblHeader->setText(QStringLiteral("%1 (%2)")
                               .arg(FActiveCase->VisualId())
                               .arg(WholeYears(FActiveCase->DOB(), Date())));
        lblHeader->setCursor(Qt::PointingHandCursor);
        FHeaderLink = true;
        lblGroup->setText(FActiveCase->GroupName().isEmpty()
                              ? QStringLiteral("(ingen gruppe)")
                              : QStringLiteral("Gruppe: %1").arg(FActiveCase->GroupName()));
        lblStatus->setText(FActiveCase->StatusText().isEmpty()
                               ? QStringLiteral("Sett status!")
                               : QStringLiteral("Status: %1").arg(FActiveCase->StatusText()));
        lblRole->setText(QStringLiteral("Min rolle: %1").arg(FActiveCase->RelName()));
    } else {
        lblHeader->setText(QApplication::applicationDisplayName());
        lblHeader->setCursor(Qt::ArrowCursor);
        FHeaderLink = false;
        SetUnderline(lblHeader, false);
    }
    LoadIcon(imgPatient, SexName(FActiveCase ? FActiveCase->Sex() : TSex::sexUnknown), IconFolder());
    UpdateInfoLine(Valid);
    // Painted with the rest of the window once the open is through: a
    // synchronous repaint here painted every page the open had marked dirty.
    lblHeader->update();
}

void TfrmTeskHeader::UpdateInfoLine(bool AValid)
{
    bool Birthday = false;
    bool NoNationalId = false;
    if (AValid) {
        const TDateTime Today = Date();
        Birthday = FActiveCase->DOB().Value > 0 && MonthOf(Today) == MonthOf(FActiveCase->DOB()) &&
                   DayOf(Today) == DayOf(FActiveCase->DOB());
        NoNationalId = FActiveCase->NationalId().trimmed().isEmpty();
    }
    imgBirthday->setVisible(Birthday);
    imgApp->setVisible(!Birthday);
    lblInfo->setVisible(Birthday || NoNationalId);
    QFont F = lblHeader->font();
    F.setPointSize(lblInfo->isVisibleTo(this) ? 14 : 16);
    lblHeader->setFont(F);
    lblHeader->setAlignment(Qt::AlignLeft |
                            (lblInfo->isVisibleTo(this) ? Qt::AlignBottom : Qt::AlignVCenter));
    if (Birthday) {
        const int Years = WholeYears(FActiveCase->DOB(), Date() + 1);
        lblInfo->setText(QStringLiteral("Gratulerer med dagen! %1 fyller %2 år i dag!")
                             .arg(FActiveCase->FirstName())
                             .arg(Years));
        SetTextColor(lblInfo, QColor(0, 0, 128));
    } else if (NoNationalId) {
        lblInfo->setText(
            QStringLiteral("Fullt personnummer mangler.  Klikk på navnet over for å registrere dette!"));
        SetTextColor(lblInfo, Qt::red);
    } else {
        lblInfo->setText(QStringLiteral("Ingen kommentar"));
    }
}

void TfrmTeskHeader::LabelClick(QLabel* ALabel)
{
    if (ALabel == lblProfession) {
        if (FActiveUser)
            FActiveUser->SelectProfession();
        return;
    }
    if (ALabel == lblCenter) {
        if (FActiveUser)
            FActiveUser->SelectCenter();
        return;
    }
    if (ALabel == lblRole) {
        // Only the open case can add the user's relation to its patient.
        if (auto* OpenCase = dynamic_cast<IActiveStudyCase*>(FActiveCase))
            OpenCase->UpdateRelation();
        return;
    }
    IEprPatientList* List = nullptr;
    if (!GlobalModuleCatalog().Get(TEprViewerClass::cvCaseList, List))
        return;
    const bool Valid = FActiveCase && FActiveCase->PersonId() > 0 && FActiveCase->Valid();
    if (ALabel == lblGroup && FActiveCase)
        List->SetGroup(FActiveCase);
    else if (ALabel == lblStatus && FActiveCase)
        List->SetStatus(FActiveCase);
    else if (ALabel == lblHeader) {
        if (Valid)
            List->EditPerson(FActiveCase);
        else
            FLog->Add(QStringLiteral("User clicked title of program, could select project?"),
                      TLogLevel::ltInfo);
    }
    List->ReloadData();
}

bool TfrmTeskHeader::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    auto* Label = qobject_cast<QLabel*>(AWatched);
    if (Label) {
        const bool Link = Label != lblHeader || FHeaderLink;
        if (AEvent->type() == QEvent::Enter && Link)
            SetUnderline(Label, true);
        else if (AEvent->type() == QEvent::Leave)
            SetUnderline(Label, false);
        else if (AEvent->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton)
            LabelClick(Label);
    }
    return QWidget::eventFilter(AWatched, AEvent);
}
