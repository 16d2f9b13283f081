#pragma once
// TfrmLabDetail: the lab result selected in the lab grid. The page
// "Detaljer" lists its properties (time, ids, name, comparator, value, unit,
// range, text, class) with its comment below; the page "Prosentil" holds
// the percentile chart, which the lab page places there (AddPercentile).
// The frame does not own the entry: the owner drops it (ForgetEntry) before
// the entries are freed.
//
// LabValueText and DevIndText are the texts a grid cell shows for a result.

#include "LIB/GUI/Ovrane.VclUtil.Module.Interfaces.h"

#include <QFrame>
#include <functional>

class ILabEntry;
class QLabel;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;
class TLabDataContainer;

// The value of a result with numeric data ("%g"), after its comparison sign
// and a blank when the comparison is beyond "="; else its text result.
QString LabValueText(const ILabEntry* AEntry);
// The deviation letter of a result with numeric data ("H", "L", "*"; empty
// within range); empty for a text result.
QString DevIndText(const ILabEntry* AEntry);

class TfrmLabDetail : public QFrame, public IGuiStyleObserver
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    // The keys of the property list, in the order shown.
    static inline const QStringList DetailKeys = {
        QStringLiteral("Tidspunkt"),      QStringLiteral("Lokal Id"),        QStringLiteral("Prøvenavn"),
        QStringLiteral("Komparator"),     QStringLiteral("Numerisk verdi"),  QStringLiteral("Enhet"),
        QStringLiteral("Referanseområde"), QStringLiteral("Tekstverdi"),     QStringLiteral("Variabelnavn"),
        QStringLiteral("LOINC®"),         QStringLiteral("NLK"),             QStringLiteral("Tolket som"),
        QStringLiteral("Fürst Id")};

    // The property list is read-only; "Detaljer" is the active page.
    TfrmLabDetail(QWidget* AOwner, TLabDataContainer* ALabData);
    ~TfrmLabDetail() override;

    void Prepare(QWidget* AParent, TAlign ALayout);
    // Shows the entry when the object is a lab entry (its comment, its test
    // name and its properties); without one the property list is hidden and
    // the comment and test name stay as they were.
    void ShowEntry(int ALabCodeId, QObject* ALabEntry);
    // Drops the shown entry (the property list is hidden), for when the
    // entries are about to be freed.
    void ForgetEntry();
    // The text below the percentile chart.
    void ShowInfo(const QString& AText);
    // Puts a control on the percentile page, filling the room between the
    // test name and the info texts.
    void AddPercentile(QWidget* AWinControl);
    // IGuiStyleObserver
    void UpdateStyle(IGuiStyle* AStyle) override;

    ILabEntry* CurrEntry() const { return FCurrEntry; }
    // The percentile page is the active page.
    bool PercentileVisible() const;
    void SetPercentileVisible(bool AValue);
    TNotifyEvent OnShowPercentile;

    // The value of a key of the property list; empty when the key is absent.
    QString DetailValue(const QString& AKey) const;
    bool HasDetail(const QString& AKey) const;
    // The keys shown, in order.
    QStringList DetailKeysShown() const;

    QTabWidget* pgDetailViews = nullptr;
    QWidget* tbsDetails = nullptr;
    QWidget* tbsPercentile = nullptr;
    QTableWidget* labDetailList = nullptr;
    QWidget* panelComment = nullptr;
    QLabel* lblLabComment = nullptr;
    QPlainTextEdit* memLabComment = nullptr;
    QWidget* panTestName = nullptr;
    QLabel* lblTestName = nullptr;
    QWidget* panPercentileHost = nullptr;
    QLabel* lblInfoPercentile = nullptr;
    QLabel* lblInfoBottom = nullptr;

private:
    void pgDetailViewsChange(int AIndex);
    void SetDetail(const QString& AKey, const QString& AValue);
    void FitDetailList();

    TLabDataContainer* fLabData;
    ILabEntry* FCurrEntry = nullptr;
};
