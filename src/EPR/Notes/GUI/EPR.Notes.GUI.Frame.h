#pragma once
// TfrmExport ("Eksportmodul"): shows the last note written as rich text and
// copies it to the patient-bound note clipboard for pasting into the
// partner record system ("Kopier notat"), or asks for it again
// ("Oppdater"). It is the note target of the RTF note writer: it keeps the
// document the writer gave it and hands exactly those bytes to the
// clipboard. The note is emptied at every patient open.

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"
#include "LIB/Service/Ovrane.RTF.Interfaces.h"
#include "VMR/VMR.Patient.Interfaces.h"

#include <QByteArray>
#include <QFrame>
#include <functional>

class ILog;
class INoteClipboard;
class ISettings;
class QAction;
class QCheckBox;
class QLabel;
class QTextEdit;
class QToolBar;

class TfrmExport : public QFrame,
                   public INoteTarget,
                   public IPatientEditObserver,
                   public IAfterPersonChange,
                   public IGuiModule,
                   public IEprViewer
{
    Q_OBJECT

public:
    TfrmExport(QWidget* AOwner, INoteClipboard* ANoteClipboard, ISettings* ASettings, ILog* ALog);
    ~TfrmExport() override;

    // INoteTarget: an empty document clears the view.
    void ShowNote(const QByteArray& ARichText) override;
    // The copy without the confirmation dialog.
    void CopyNote() override;
    // IPatientEditObserver: asks for the note again.
    void AfterEdit(IPersonId* Sender) override;
    // IAfterPersonChange: the new patient; the note and our clipboard text go.
    void AfterPersonOpen(IPersonId* APatient) override;
    // IGuiModule
    void UpdateStyle(IGuiStyle* AStyle) override;
    bool Usable() override { return true; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("Eksportmodul"); }
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    // IEprViewer
    TEprViewerClass ViewerClass() override { return TEprViewerClass::cvExport; }

    std::function<void(QObject* Sender)> OnRefreshRequested;
    QTextEdit* RTF() const { return rtfExport; }
    const QByteArray& Document() const { return fDocument; }

    QWidget* panHeader = nullptr;
    QLabel* hdrYarvExport = nullptr;
    QToolBar* tbrRtfExport = nullptr;
    QTextEdit* rtfExport = nullptr;
    QWidget* panBottom = nullptr;
    QLabel* lblInfoBottom = nullptr;
    QCheckBox* cbHideConfirmation = nullptr;
    QAction* actCopyToClipboard = nullptr;
    QAction* actPrint = nullptr;
    QAction* actRefresh = nullptr;

private:
    // AClicked: the user's own click, which is confirmed unless hidden.
    void CopyToClipboard(bool AClicked);
    void actRefreshExecute();

    ILog* FLog;
    INoteClipboard* FNoteClipboard;
    ISettings* FSettings;
    IPersonIdentity* fPersonId = nullptr;
    QByteArray fDocument;
};
