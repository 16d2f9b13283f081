#pragma once
// The result records of a KITH lab result message (the national XML format
// for laboratory answers) and the sink that stores them.
//
//   TResultItem item;
//   item.Parse(resultItemElement);        // raises on a wrong element name
//   if (!item.IsEmpty()) save->SaveResultItem(personId, item, date);
//
// Each record reads itself from one element: Parse clears it first, and a
// null element leaves it cleared. Missing child elements give empty values.

#include "LIB/Service/Ovrane.DateTime.h"

#include <QList>
#include <QString>
#include <memory>

class TXMLNode;
using TKithNode = std::shared_ptr<TXMLNode>;

// A coded value: attributes S, V, DN and OT.
struct TCV
{
    QString FS;  // the code system
    QString FV;  // the code
    QString FDN; // the display name
    QString FOT; // the text as the laboratory wrote it

    void Clear();
    void Parse(const TKithNode& ANode);
    QString AsString() const;
};

// A simple code: attributes V and DN.
struct TCS
{
    QString FV;
    QString FDN;

    void Clear();
    void Parse(const TKithNode& ANode);
    QString AsString() const;
    bool IsEmpty() const { return FV.isEmpty(); }
};

// A physical quantity: attributes V (a number; NaN when cleared) and U.
struct TPQ
{
    double FV;
    QString FU;

    TPQ();
    void Clear();
    // V is read with a decimal point, else with the user's decimal comma;
    // a value that is neither raises EConvertError.
    void Parse(const TKithNode& ANode);
};

struct TTextResult
{
    TCS FHeading;
    QString FTextResultValue;
    QList<TCV> FTextCode; // not in the message; emptied by Clear
    QString FUnit;

    void Clear();
    // Raises EAssertionFailed unless the element is a TextResult.
    void Parse(const TKithNode& ANode);
    bool IsEmpty() const { return FTextResultValue.isEmpty(); }
    QString AsString() const;
};

struct TNumericResult
{
    TCS FArithmeticComp; // the comparison as the laboratory codes it
    TPQ FNumResult;

    void Clear();
    // Raises EAssertionFailed unless the element is a NumResult.
    void Parse(const TKithNode& ANode);
    bool IsEmpty() const;
    QString AsString() const;      // "< 5 mmol/L"
    QString AsShortString() const; // "<5"
};

struct TResultItem
{
    TCV FId; // the investigation; its display name is the test name
    QString FIdResultItem;
    QString FRefIntervalDescr;
    QString FRefIdResultItem;
    QString FRefAnalysedSubject; // the analysed subject the result belongs to
    TCS FServType;
    TCS FDevResultInd;
    QString FComment;
    bool FAccredited = false;
    TNumericResult FNumericResult;
    QString FStatus;
    TTextResult FTextResult;
    TDateTime FCollectedDate; // the date the result is stored under
    TDateTime FInvDate;

    void Clear();
    // Raises EAssertionFailed unless the element is a ResultItem.
    void Parse(const TKithNode& ANode);
    // Neither a text nor a numeric result.
    bool IsEmpty() const;
    // The test's display name, else the laboratory's text, else
    // "(uten navn)": a result is never stored without a name.
    QString LabName() const;
    QString AsString() const;
    QString AsDebugString() const;
};

// Stores parsed result items (the import readers' base does).
class ISaveResultItem
{
public:
    virtual ~ISaveResultItem() = default;
    virtual void SaveResultItem(int APersonId, const TResultItem& AResultItem, TDateTime ADate) = 0;
};

// An XML Schema date-time (or date) text as local wall-clock time: a text
// with a zone offset ("Z", "+01:00") is moved to this computer's zone, one
// without stays as written. "" is the zero date; anything else that is no
// date raises EConvertError.
TDateTime KithDateTime(const QString& AText);
