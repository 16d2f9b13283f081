#pragma once
// TfrmFindPerson ("Søk etter person"): searches the attached person
// providers (the study's own persons, and an outside record system's
// patients where one is attached) with one text, lists the hits once each,
// and opens the chosen person in the open case. A person found only
// outside is looked up by national id, and otherwise imported when the
// user agrees. "Ny" hands over to OnAddPatient. The patient opens from a
// short timer, after the modal dialog has gone.

#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"

#include <QDialog>
#include <QList>
#include <functional>

class IActiveStudyCase;
class ILog;
class ISQL;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class TCustomListControlPainter;

class TfrmFindPerson : public QDialog, public IGuiStyleObserver, public IStatus, public IPersonFinder
{
    Q_OBJECT
public:
    TfrmFindPerson(QWidget* AOwner, IActiveStudyCase* AStudyCase, ISQL* ADatabase, ILog* ALog);
    ~TfrmFindPerson() override;

    // Providers are searched in attach order; they are not owned.
    void AttachProvider(IPersonList* AProvider);
    void DetachProvider(IPersonList* AProvider);

    // IPersonFinder: logs the call and shows the dialog modally.
    void Find(QObject* Sender) override;
    // IStatus: the hit label.
    QString GetInfo() const override;
    void SetInfo(const QString& AValue) override;
    void Done() override;
    void UpdateStyle(IGuiStyle* AStyle) override;

    // Runs with the dialog when the user asks for a new person.
    std::function<void(QObject* Sender)> OnAddPatient;

    // The outcome of the last OK or "Ny": the person to open (above 0), -1
    // for a new person, 0 or less for nobody.
    int SelectId() const { return FSelectId; }

    // "dd.mm.yyyy<TAB>Last, First<TAB><TAB>national id"
    static QString HitLine(IPersonReadOnly* APerson);

    void btnSearchClick();
    void btnOkClick();
    void btnAddClick();

    QWidget* panTop = nullptr;
    QLabel* lblHeader = nullptr;
    QLabel* lblTip = nullptr;
    QLineEdit* edtSearch = nullptr;
    QPushButton* btnSearch = nullptr;
    QListWidget* lbPatients = nullptr;
    QWidget* panBottom = nullptr;
    QLabel* lblHits = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnOK = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void StartClosing();
    void UpdateSearchCaption();
    bool HasLines() const;

    ILog* FLog;
    ISQL* FDatabase;
    IActiveStudyCase* FStudyCase;
    QList<IPersonList*> FProviders;
    int FSelectId = 0;
    TCustomListControlPainter* fListBoxController = nullptr;
};
