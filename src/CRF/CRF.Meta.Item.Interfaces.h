#pragma once
// The enumerations shared by the form metadata, the two exceptions of the
// metadata layer and the interfaces of an item definition.
//
// TCRFItemType is stored as its ordinal in the column ItemType: never
// reorder it.

#include "LIB/Service/Ovrane.Exceptions.h"

#include <QString>
#include <QtGlobal>

class ICRFMetaPage;

enum class TCRFItemType
{
    itUNDEF,     // 0 undefined
    lsQN,        // 1 quantity (number)
    lsORD,       // 2 ordinal answer from an answer list
    lsNOM,       // 3 nominal value
    lsNAR,       // 4 narrative free text
    itDATE,      // 5 date
    itH1,        // 6 header line
    itCHECKLIST, // 7 checklist, no longer supported
    itMSG        // 8 message line
};

// When the form runtime clears the value of an item that an action hid.
enum class TCRFItemClearStrategy
{
    clrAfterHide,
    clrBeforeSave,
    clrNever
};

// Whether stored data rows of an item are plain or belong to a thread.
enum class TCRFRowType
{
    rtStandard,
    rtThreaded
};

// The stored visibility, -1..3: -1 always hidden, 0 hidden, 1 and 2 shown,
// 3 hidden for good.
using TVisibility = qint8;

// A definition that contradicts itself (constructor and setters).
OVRANE_DECLARE_EXCEPTION(ECRFInvalidMetadata, Exception)
// Metadata that cannot be loaded or linked.
OVRANE_DECLARE_EXCEPTION(ECRFInvalid, Exception)

// The type names of messages: "UNDEF", "QN", "ORD", "NOM", "NAR", "DATE",
// "H1", "CHECKLIST", "MSG".
QString CRFItemTypeText(TCRFItemType AItemType);
// The same names as the enumeration writes them: "QN", "ORD", "NOM" and
// "NAR" as they are, "it" before the others ("itDATE", "itUNDEF").
QString ItemTypeName(TCRFItemType AItemType);
// The type of a stored ordinal; false for a number outside the enumeration.
bool TryIntToItemType(int AValue, TCRFItemType& AItemType);

// What a user can click in a form: an item or a page.
class ICRFClickable
{
public:
    virtual ~ICRFClickable() = default;
};

class ICRFMinMaxOrder
{
public:
    virtual ~ICRFMinMaxOrder() = default;
    virtual int MinOrder() const = 0;
    virtual int MaxOrder() const = 0;
};

class ICRFMetaItem : public virtual ICRFClickable
{
public:
    virtual int ItemId() const = 0;
    virtual TCRFItemType ItemType() const = 0;
    virtual int ThreadTypeId() const = 0;
    // The range of the answer list (0 and 0 for an item without one).
    virtual int MinOrder() const = 0;
    virtual int MaxOrder() const = 0;
    virtual QString UnitStr() const = 0;
    virtual QString VarName() const = 0;
    // True for lsORD.
    virtual bool CanHaveDetails() const = 0;
    // Always gives MinNormal and MaxNormal; true when MinNormal < MaxNormal.
    virtual bool HasNormalRange(double& AMin, double& AMax) const = 0;
    // ThreadTypeId above 0.
    virtual bool Threaded() const = 0;
};

class ICRFMetaFormItem : public virtual ICRFMetaItem
{
public:
    virtual bool AlwaysHidden() const = 0;
    virtual bool CarryForward() const = 0;
    virtual int Decimals() const = 0;
    virtual bool ExcludeFromText() const = 0;
    virtual QString Expression() const = 0;
    virtual QString FormatStr() const = 0;
    virtual QString Header() const = 0;
    virtual int Highlight() const = 0;
    virtual QString ItemHelp() const = 0;
    virtual QString MaxExpression() const = 0;
    virtual QString MinExpression() const = 0;
    virtual bool Multiline() const = 0;
    virtual bool Optional() const = 0;
    virtual int PageNumber() const = 0;
    // The question.
    virtual QString ItemText() const = 0;

    virtual void SetExpression(const QString& AValue) = 0;
    virtual void SetHeader(const QString& AValue) = 0;
    virtual void SetItemHelp(const QString& AValue) = 0;
    virtual void SetDecimals(int AValue) = 0;
    virtual void SetMaxExpression(const QString& AValue) = 0;
    virtual void SetMinExpression(const QString& AValue) = 0;
    virtual void SetOptional(bool AValue) = 0;
    virtual void SetPageNumber(int AValue) = 0;
    virtual void SetQuestion(const QString& AValue) = 0;

    // Expression is not empty.
    virtual bool HasExpression() const = 0;
};

// The letters a to z upper-cased, every other character as it is: the
// comparison the metadata uses for names and option texts.
QString UpperCaseAZ(const QString& AText);
bool SameTextAZ(const QString& A, const QString& B);
