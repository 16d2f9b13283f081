#pragma once
// Forms made in memory with the form runtime's own classes, for the tests
// of the form input control and its benchmark: pages with and without a
// shown title, items of every type, answer lists, hidden and calculated
// items, stored data points for the history style.

#include "CRF/CRF.ClinData.Interfaces.h"
#include "CRF/CRF.Meta.Item.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPair>
#include <QVariantMap>
#include <memory>
#include <vector>

class ICRFItem;
class ICRFMetaPage;
class ILog;
class TCRFEnum;
class TCRFForm;
class TCRFItem;
class TExpressionParser;
class TRecordingLog;

// The font the control's tests set: pixel figures depend on it.
QFont FormControlTestFont();

class TControlFormBuilder
{
public:
    TControlFormBuilder();
    ~TControlFormBuilder();
    TControlFormBuilder(const TControlFormBuilder&) = delete;
    TControlFormBuilder& operator=(const TControlFormBuilder&) = delete;

    // Later items go on this page. A title that is empty or ends with "*"
    // is not shown.
    ICRFMetaPage* Page(int APageNumber, const QString& ATitle, const QString& AIntroduction = QString());
    // An item on the current page named "V<id>" (or "VarName"), its definition from the
    // columns given ("ItemText", "ItemHeader", "ItemHelp", "Optional",
    // "ReadOnly", "MultiLine", "Expression", "Decimals", "UnitStr",
    // "MinExpression", "MaxExpression", "Visibility"); the question is
    // "Spørsmål <id>" unless given.
    TCRFItem* Item(int AItemId, TCRFItemType AType, const QVariantMap& ADefinition = {});
    // An ordinal item with its answer list (value, text).
    TCRFItem* Ordinal(int AItemId, const QList<QPair<int, QString>>& AOptions,
                      const QVariantMap& ADefinition = {});
    // An item whose Visible is false.
    TCRFItem* Hidden(int AItemId, TCRFItemType AType, const QVariantMap& ADefinition = {});
    // Counts ACount stored data points for the item (the history style
    // shows only items that have some).
    static void StoredData(TCRFItem* AItem, int ACount = 1);

    TCRFForm* Form() const;
    TRecordingLog& Log() const { return *FLog; }

private:
    std::unique_ptr<TRecordingLog> FLog;
    std::unique_ptr<TExpressionParser> FParser;
    TOwned<TCRFForm> FForm;
    std::vector<std::unique_ptr<TCRFEnum>> FAnswers;
    int FPageNumber = 1;
};

// An item added to the form on that page as the form loader adds one:
// named "V<id>" (or "VarName"), its definition from the columns given (see
// TControlFormBuilder::Item), the question "Spørsmål <id>" unless given.
TCRFItem* AddFormItem(TCRFForm* AForm, int APageNumber, int AItemId, TCRFItemType AType,
                      const QVariantMap& ADefinition = {});

// The form's item with that id; nullptr when it has none.
ICRFItem* ItemOf(TCRFForm* AForm, int AItemId);

// Every item type on a shown page, on an untitled page and on a page whose
// title ends with "*", with an answer list, hidden, calculated, read-only,
// multi-line and message items; ARepeat copies of it in one form (item ids
// from 100 on, 100 apart per copy).
void BuildMixedForm(TControlFormBuilder& ABuilder, int ARepeat = 1);

// The demo study's annual check ("Årskontroll diabetes") built in memory with
// the demo's item ids and variable names: weight, height and the computed
// body mass index on "Målinger", smoking, cigarettes, diabetes type, next
// check and remarks on "Livsstil og sykdom".
void BuildAnnualCheckForm(TControlFormBuilder& ABuilder);

// Stored datapoints by variable name and event number, as the control's
// history reads them; counts the look-ups.
class TFakeClinHistory : public IClinDataHistory
{
public:
    void Store(const QString& AVarName, int AEventNo, const QVariant& AValue);
    bool TryGetDatapoint(const QString& AVarName, int AEventNo) override;
    void LoadCurrent(ICRFItem* AItem) override;

    int Lookups = 0;
    int Loads = 0;

private:
    QHash<QString, QVariant> FValues; // "VARNAME@event"
    QVariant FCurrent;
    int FCurrentEvent = 0;
};
