#pragma once
// TfrmPrescriptions ("Reseptmodul"): the open patient's prescription queue
// ("Utskriftskø"). The drug list hands it a treatment (IDrugTreatments);
// the details dialog asks for pack, refills, form and usage, and the new
// prescription is saved, queued and ticked for printing. Ticked white or
// blue prescriptions are printed through the report engine ("WhiteRx",
// "BlueRxFEST" or "BlueRx"), and marked printed when the engine reports a
// completed print job of that report: only those that were ticked when the
// report was filled and still are, so a preview closed without printing,
// a tick given after the preview was made, another patient's queue or
// another report printed later marks nothing.
//
// The frame listens to the queue list and rebuilds its rows whenever the
// list changes; it never owns the list or the dialog.

#include "EPR/Drug/GUI/EPR.Drug.GUI.Interfaces.h"
#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"
#include "VMR/VMR.Drug.Interfaces.h"

#include <QFrame>
#include <QSet>
#include <memory>

class IActiveStudyCase;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QToolBar;
class TCustomListControlPainter;
class TDrugPrescription;
class TDrugPrescriptionList;
class TFrameObjects;
class TfrmRxDetails;

class TfrmPrescriptions : public QFrame,
                          public IEprPatientFrame,
                          public IDrugTreatments,
                          public IAfterPersonChange,
                          public ILoginObserver,
                          public IListener
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Drug.GUI.Frame.PrescriptionList")

public:
    // Registers itself in the module catalog as cvPrescribe and listens
    // to the queue list.
    TfrmPrescriptions(QWidget* AOwner, IActiveStudyCase* AStudyCase, TfrmRxDetails* ARxEditor,
                      TDrugPrescriptionList* APresList, ISQL* ASQL, ILog* ALog);
    ~TfrmPrescriptions() override;

    // IDrugTreatments: the dialog for the treatment; on OK the prescription
    // is saved, queued, selected and ticked.
    void AddPrescription(IDrugTreatment* ADrugTreatment) override;
    // IAfterPersonChange: another person's queue is read.
    void AfterPersonOpen(IPersonId* APatient) override;

    // IEprPatientFrame
    void UpdateStyle(IGuiStyle* AStyle) override;
    bool Usable() override;
    QWidget* Control() override { return this; }
    QString FriendlyName() override;
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    // Reads the open person's queue inside an edit bracket of the case.
    void ReloadData() override;
    void FocusHere() override;

    // ILoginObserver: the dialog's refill options, then the form names.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override { return QStringLiteral("TfrmPrescriptions"); }
    QString GetDisplayName() const override { return QStringLiteral("Reseptmodul"); }
    // IListener: the queue list changed.
    void AfterUpdate(QObject* ASender) override;

    // Rebuilds the rows from the queue list.
    void RefreshView();
    void actAddExecute();
    void actEditExecute();
    void actDeleteExecute();
    // Prints the ticked prescriptions of the form (white or blue).
    void actPrintExecute(TRxType ARxType);
    void lbQueueClick();
    // The tick of the row changed.
    void lbQueueClickCheck(QListWidgetItem* AItem);
    // The engine's after-print event.
    void AfterPrint(QObject* Sender);

    // The prescription of a row; null for none.
    TDrugPrescription* PrescriptionAt(int ARow) const;
    TDrugPrescriptionList* PrintQueue() const { return FPrintQueue; }
    TRxType PrintRxType() const { return FPrintRxType; }
    TFrameObjects* FrameObjects() const { return FFrameObjects.get(); }

    QWidget* panTitle = nullptr;
    QLabel* hdrBlue = nullptr;
    QLabel* lblInfo = nullptr;
    QToolBar* tbrQueue = nullptr;
    QAction* actAdd = nullptr;
    QAction* actPrintWhite = nullptr;
    QAction* actPrintBlue = nullptr;
    QAction* actEdit = nullptr;
    QAction* actDelete = nullptr;
    QWidget* panChecks = nullptr;
    QCheckBox* cbShowAll = nullptr;
    QCheckBox* cbSimple = nullptr;
    QWidget* panSearch = nullptr;
    QLabel* lblFilter = nullptr;
    QLineEdit* edtFilter = nullptr;
    QListWidget* lbQueue = nullptr;
    QMenu* mnuPrescriptions = nullptr;
    QLabel* lblInfoBottom = nullptr;

protected:
    // Nothing is dropped on the queue.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // Saves the prescription and queues it ticked; frees it when the save
    // failed (the failure goes on).
    void Queue(std::unique_ptr<TDrugPrescription> APrescription);
    // Remembers what the report lists and shows it; the after-print event
    // comes back to this frame.
    void ShowPrintReport(IReportEngine* AEngine, TRxType ARxType);
    int RowOf(const TDrugPrescription* APrescription) const;
    QListWidgetItem* AppendRow(TDrugPrescription* APrescription, bool ASimple);
    void SetChecked(QListWidgetItem* AItem, bool AChecked);
    bool IsChecked(int ARow) const;
    void UpdateActions();

    std::unique_ptr<TFrameObjects> FFrameObjects;
    TfrmRxDetails* FRxEditor;
    TDrugPrescriptionList* FPrintQueue;
    IActiveStudyCase* FStudyCase;
    ISQL* FSQL;
    ILog* FLog;
    int FClientId = 0;
    TRxType FPrintRxType = TRxType::rxtUndefined;
    // The report shown for printing and the prescriptions it lists.
    QString FPrintReport;
    QSet<int> FPrintJob;
    TCustomListControlPainter* fListBoxController = nullptr;
};
