#pragma once
// TQuenlarLabCollector ("LabReader"): every stored lab result of a person
// in the own database (also what the import readers copied in), each row
// one lab entry, classed through the lab mapper by its lab code, handed to
// the destination. One statement per read: "EXEC dbo.GetLabData :PersonId".
//
// A text result (NumResult NULL, or exactly -1) keeps its text; its value
// is the text read as a number when it is one ("1,5"), else NaN. Every
// entry's text result ends in the deviation letter (a blank for none).

#include "EPR/Lab/EPR.Lab.Interfaces.h"

#include <QObject>
#include <QString>

class ILabMapper;
class ILog;
class ISQL;
class TDataSet;
class TField;

class TQuenlarLabCollector : public QObject, public IEPRLabReader
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Collect.Quenlar")

public:
    // The mapper may be null: entries are then left without a class.
    TQuenlarLabCollector(ISQL* ADatabase, ILabMapper* AClassifier, ILog* ALog);

    // IEPRLabReader: usable while the database is connected.
    bool GetUsable() const override;
    // False (logged) when not connected, without a destination or when the
    // read failed; a result set without a required column reads no rows and
    // answers true. A failing detail of a row keeps the row; an entry the
    // destination refuses is dropped.
    bool ReadLabs(int APersonId, IEPRLabDestination* ADestination) override;

    // The text of a text result made ready for a number: trimmed, without a
    // final "*"; its value in the user's number format (the first "." and
    // the first "," read as the decimal separator), NaN when it is none.
    static double TextToNumber(QString& AText);

private:
    void BindFields(TDataSet* ADataSet);

    ISQL* fSQL;              // not owned
    ILog* fLog;              // not owned
    ILabMapper* fLabMapper;  // not owned; may be null
    // The columns of the current result set; null when absent.
    TField* fLabDateField = nullptr;
    TField* fLabNameField = nullptr;
    TField* fNumResultField = nullptr;
    TField* fTxtResultField = nullptr;
    TField* fLabCodeIdField = nullptr;
    TField* fDevResultField = nullptr;
    TField* fUnitStrField = nullptr;
    TField* fCommentField = nullptr;
    TField* fResultIdField = nullptr;
    TField* fArithmeticCompField = nullptr;
    TField* fRefIntervalField = nullptr;
};
