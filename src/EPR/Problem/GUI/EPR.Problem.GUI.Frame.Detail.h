#pragma once
// TfrmProblemDetail: the editor of one problem's type, debut and summary,
// slid over the problem list by the problem panel. The debut is a year
// (from the patient's year of birth to this year, or "?") and, once a year
// is chosen, a month or "Uspesifisert måned". The three drop-downs show
// code and text.

#include "EPR/Problem/EPR.Problem.Interfaces.h"
#include "EPR/Problem/EPR.Problem.MetaProblemType.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Interfaces.PrepareData.h"

#include <QWidget>
#include <memory>
#include <vector>

class ILog;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TCodePainter;
class TCodedComboItem;

class TfrmProblemDetail : public QWidget, public IGuiStyleObserver, public IClinProblemDetails, public IDataDetails
{
    Q_OBJECT
    Q_PROPERTY(QStringList StatusCodes READ StatusCodes)

public:
    TfrmProblemDetail(QWidget* AOwner, ILog* ALog);
    ~TfrmProblemDetail() override;

    // The year list for a patient born on ADOB: "?" and, for a birth in
    // 1890 or later, every year from the year of birth to this year.
    void PrepareForPerson(TDateTime ADOB);
    // Fills the status list with the problem types.
    void SetStatusItems(const TObjectStrings& AItems);
    QStringList StatusCodes() const;

    // IDataDetails
    bool CanEdit(QObject* ADataObject) override;
    bool Modified() override { return FModified; }
    bool Valid() override { return FValid; }
    void PrepareData(QObject* ADataObject) override;
    void ClearData() override;

    // IClinProblemDetails
    TDateTime GetProbDebut() override;
    int GetDebutYear() override;
    int GetDebutMonth() override;
    QString GetProbSummary() override;
    QChar GetProbType() override;

    // Any change of the memo or the drop-downs.
    void SetModified();

    void UpdateStyle(IGuiStyle* AStyle) override;

    // The components.
    QWidget* panDebut = nullptr;
    QLabel* lblProbName = nullptr;
    QLabel* lblProbCode = nullptr;
    QLabel* lblProblemStatus = nullptr;
    QComboBox* cbStatusList = nullptr;
    QWidget* panDetails = nullptr;
    QLabel* lblTimeHeader = nullptr;
    QComboBox* cbYearList = nullptr;
    QComboBox* cbMonthList = nullptr;
    QLabel* lblDescriptionHeader = nullptr;
    QPlainTextEdit* memProbSummary = nullptr;
    QLabel* lblComment = nullptr;
    QWidget* panButtons = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void LoadProblem(IClinProblem* AProblem);
    void UpdateValid();

    IClinProblem* FCurrProblem = nullptr;
    std::vector<std::unique_ptr<TCodedComboItem>> FYearList;
    std::vector<std::unique_ptr<TCodedComboItem>> FMonthList;
    bool FModified = false;
    bool FValid = false;
    bool FLoading = false;
    ILog* FLog;
    TCodePainter* fCodePainter = nullptr;
};
