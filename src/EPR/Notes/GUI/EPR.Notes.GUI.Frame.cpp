#include "EPR/Notes/GUI/EPR.Notes.GUI.Frame.h"

#include "EPR/Notes/EPR.Notes.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.RTF.Reader.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString EmptyNoteText = QStringLiteral("Notatet som skal eksporteres kommer her.");
const QString Confirmation =
    QStringLiteral("Notatet er nå på utklippstavlen.\\nGå til Yarv og trykk Ctrl-V i et åpent notat!");
} // namespace

TfrmExport::TfrmExport(QWidget* AOwner, INoteClipboard* ANoteClipboard, ISettings* ASettings, ILog* ALog)
    : QFrame(AOwner), FLog(ALog), FNoteClipboard(ANoteClipboard), FSettings(ASettings)
{
    setObjectName(QStringLiteral("frmExport"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    hdrYarvExport = CreateHeaderPanel(this, QStringLiteral("panHeader"), QStringLiteral("hdrYarvExport"),
                                      QStringLiteral("Yarv Eksport"), panHeader);
    layout->addWidget(panHeader);

    actCopyToClipboard = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                     QStringLiteral("Kopier notat"), this);
    actCopyToClipboard->setObjectName(QStringLiteral("actCopyToClipboard"));
    actPrint = new QAction(QStringLiteral("Skriv ut"), this); // on no control
    actPrint->setObjectName(QStringLiteral("actPrint"));
    actRefresh = new QAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Oppdater"), this);
    actRefresh->setObjectName(QStringLiteral("actRefresh"));
    tbrRtfExport = new QToolBar(this);
    tbrRtfExport->setObjectName(QStringLiteral("tbrRtfExport"));
    tbrRtfExport->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbrRtfExport->addAction(actCopyToClipboard);
    tbrRtfExport->addAction(actRefresh);
    for (QAction* action : {actCopyToClipboard, actRefresh})
        if (auto* button = qobject_cast<QToolButton*>(tbrRtfExport->widgetForAction(action))) {
            button->setMinimumSize(66, 44);
            button->setObjectName(action == actCopyToClipboard ? QStringLiteral("btnCopyToClipboard")
                                                               : QStringLiteral("btnRefresh"));
        }
    layout->addWidget(tbrRtfExport);

    rtfExport = new QTextEdit(this);
    rtfExport->setObjectName(QStringLiteral("rtfExport"));
    rtfExport->setReadOnly(true);
    rtfExport->setFrameShape(QFrame::NoFrame);
    rtfExport->document()->setDocumentMargin(8);
    rtfExport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rtfExport->setPlainText(EmptyNoteText);
    layout->addWidget(rtfExport, 1);

    panBottom = new QWidget(this);
    panBottom->setObjectName(QStringLiteral("panBottom"));
    auto* bottom = new QHBoxLayout(panBottom);
    bottom->setContentsMargins(8, 4, 8, 4);
    lblInfoBottom = new QLabel(
        QStringLiteral("Klikk på \"Kopier notat\" for  å legge notatet på utklippstavlen."), panBottom);
    lblInfoBottom->setObjectName(QStringLiteral("lblInfoBottom"));
    lblInfoBottom->setWordWrap(true);
    bottom->addWidget(lblInfoBottom, 1);
    cbHideConfirmation = new QCheckBox(QStringLiteral("Skjul bekreftelse"), panBottom);
    cbHideConfirmation->setObjectName(QStringLiteral("cbHideConfirmation"));
    bottom->addWidget(cbHideConfirmation);
    layout->addWidget(panBottom);

    connect(actCopyToClipboard, &QAction::triggered, this, [this] { CopyToClipboard(true); });
    connect(actRefresh, &QAction::triggered, this, [this] { actRefreshExecute(); });
}

TfrmExport::~TfrmExport() = default;

void TfrmExport::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent)
        SetParentAligned(this, AParent, ALayout);
}

void TfrmExport::ShowNote(const QByteArray& ARichText)
{
    fDocument = ARichText;
    if (ARichText.isEmpty())
        rtfExport->clear();
    else
        TRtfReader::Read(ARichText, rtfExport->document()); // in the control's own font
}

void TfrmExport::CopyNote()
{
    CopyToClipboard(false);
}

void TfrmExport::CopyToClipboard(bool AClicked)
{
    if (!FNoteClipboard)
        return;
    if (!fPersonId || fPersonId->PersonId() <= 0 || fDocument.isEmpty()) {
        FNoteClipboard->ClearClipboardData();
        return;
    }
    FNoteClipboard->SetClipboardRtf(fPersonId, fDocument);
    const bool confirm = AClicked && !cbHideConfirmation->isChecked();
    FLog->Add(Confirmation, confirm ? TLogLevel::ltMessage : TLogLevel::ltInfo);
}

void TfrmExport::actRefreshExecute()
{
    if (OnRefreshRequested)
        OnRefreshRequested(this);
}

void TfrmExport::AfterEdit(IPersonId*)
{
    if (OnRefreshRequested)
        OnRefreshRequested(this);
}

void TfrmExport::AfterPersonOpen(IPersonId* APatient)
{
    fPersonId = dynamic_cast<IPersonIdentity*>(APatient);
    ShowNote(QByteArray());
    if (FNoteClipboard)
        FNoteClipboard->ClearClipboardData();
}

void TfrmExport::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleHeaderLabel(hdrYarvExport);
    AStyle->StyleFrame(this);
    AStyle->StyleToolBar(tbrRtfExport);
    AStyle->StyleInfoLabel(lblInfoBottom);
    QFont checkFont = cbHideConfirmation->font();
    checkFont.setFamily(AStyle->GetFontName());
    checkFont.setPointSize(8);
    cbHideConfirmation->setFont(checkFont);
    QFont noteFont = rtfExport->font();
    if (FSettings) {
        noteFont.setFamily(FSettings->ReadString(TSettingsScope::ssInstall, QStringLiteral("Yarv"),
                                                 QStringLiteral("FontName"), noteFont.family()));
        const int size = FSettings->ReadInteger(TSettingsScope::ssInstall, QStringLiteral("Yarv"),
                                                QStringLiteral("FontSize"), noteFont.pointSize());
        if (size > 0)
            noteFont.setPointSize(size);
    }
    rtfExport->setFont(noteFont);
    rtfExport->document()->setDefaultFont(noteFont);
}
