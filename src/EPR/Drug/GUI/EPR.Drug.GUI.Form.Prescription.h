#pragma once
// TfrmRxDetails ("Reseptdetaljer"): the modal dialog of a new prescription
// of one treatment: the pack, the number of packs, the refills, white or
// blue with its reimbursement code, and the usage text. One instance for
// the whole run; the refill options are read at each login (and once more
// on first use when no login reached it).
//
// Edit fills the dialog from the treatment and shows it; a treatment for
// which the register has no pack is not shown at all (mrCancel). OK is
// enabled only while the input is valid; the first problem is shown in
// the error panel.

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "VMR/VMR.Drug.Interfaces.h"

#include <QDialog>
#include <memory>
#include <vector>

class IDrugTreatment;
class IListBoxBase;
class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TCodedText;
class TCustomListControlPainter;
class TDrugPack;

class TfrmRxDetails : public QDialog, public ILoginObserver, public IEprEditor, public IGuiStyleObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Drug.GUI.Form.Prescription")

public:
    TfrmRxDetails(QWidget* AOwner, ISQL* ADatabase, ILog* ALog);
    ~TfrmRxDetails() override;

    // Fills the dialog for the treatment and shows it modally: mrOk or
    // mrCancel; mrCancel without showing when no pack was found.
    int Edit(IDrugTreatment* ADrugTreatment);
    // What Edit does before showing: the refill options when never read,
    // the header, the usage text, the packs (a single one selected) and the
    // reimbursement codes; blue unticked.
    void Fill(IDrugTreatment* ADrugTreatment);

    // The results after OK.
    int PackCount() const;
    // The chosen pack; null when none. Valid until the next Fill.
    TDrugPack* PackageInfo() const;
    QString RxText() const;
    // The chosen refill option's code; 0 when none.
    int RefillCount() const;
    TRxType RxType() const;
    // The chosen reimbursement code's id and code text; 0 and empty when none.
    int PayerCode() const;
    QString ProblemCode() const;
    int TreatId() const { return FTreatId; }
    bool MetadataLoaded() const { return FMetadataLoaded; }

    // ILoginObserver: the refill options read again.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override { return QStringLiteral("TfrmRxDetails"); }
    QString GetDisplayName() const override { return QStringLiteral("Reseptforskrivning"); }
    // IEprEditor: shows or hides the first problem; true when valid.
    bool ValidateInput() override;
    // IGuiStyleObserver
    void UpdateStyle(IGuiStyle* AStyle) override;

    // The codes only while "Blå resept" is ticked; OK only while valid.
    void RefreshGui();
    // Offers the usage texts used before for the drug.
    void lblRxInfoDblClick();

    QWidget* panHeader = nullptr;
    QWidget* panWhite = nullptr;
    QLabel* lblHeader = nullptr;
    QLabel* lblDetails = nullptr;
    QWidget* panPackSize = nullptr;
    QLabel* lblPackSize = nullptr;
    QListWidget* lbPacks = nullptr;
    QWidget* panUsage = nullptr;
    QLabel* lblRxInfo = nullptr;
    QLabel* lbTexSuggest = nullptr;
    QPlainTextEdit* memInstructions = nullptr;
    QWidget* panReitCount = nullptr;
    QLabel* lblReitCount = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* panQuantity = nullptr;
    QLabel* lblPackCount = nullptr;
    QSpinBox* edtPackCount = nullptr;
    QListWidget* lbReitCount = nullptr;
    QWidget* panBlueRx = nullptr;
    QCheckBox* cbBlueRx = nullptr;
    QLabel* lblNavInfo = nullptr;
    QListWidget* lbPayerData = nullptr;
    QWidget* panBottom = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QWidget* panError = nullptr;
    QLabel* lblError = nullptr;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void ReadRefillOptions();
    void ReadPacks(IDrugTreatment* ADrugTreatment);
    void ReadReimbursementCodes(const QString& AATC);
    // Lists the rows of the query as objects of T; answers how many.
    template <typename T> int ListRows(QListWidget* AList, const QString& ASQL, const QVariantList& AParams);
    // The object behind the selected row of a list; null when none.
    IListBoxBase* SelectedObject(QListWidget* AList) const;

    int FTreatId = 0;
    ISQL* FSQL;
    ILog* FLog;
    // Every pack and code listed, kept while its row is.
    std::vector<std::unique_ptr<IListBoxBase>> FObjectList;
    std::vector<std::unique_ptr<TCodedText>> FRefillOptions;
    TCustomListControlPainter* fListBoxController = nullptr;
    bool FMetadataLoaded = false;
};
