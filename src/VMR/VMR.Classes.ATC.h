#pragma once
// TATC: an ATC code with the name of its active substance, the base of the
// drug catalogue's entries.
//
// Two ways to set a code:
//   SetATC        refuses a code that holds anything but digits, the
//                 letters A-Z and blanks (EConvertError
//                 "Invalid character in ATC: <value>"); blanks are dropped.
//   NormalisedATC the lenient form used when a code is copied between
//                 entries: lower-case letters are raised, anything else
//                 that is not a digit or A-Z is dropped.
// Codes loaded from the database are kept as they come.

#include <QString>

class TDataSet;

// An object that names an ATC code.
class IATCCode
{
public:
    virtual ~IATCCode() = default;
    virtual QString GetATC() const = 0;
};

// An ATC code with the name of its active substance.
class IATCSubstance : public IATCCode
{
public:
    virtual QString GetSubstanceName() const = 0;
};

// The lenient form of an ATC code: "n02 be-01" -> "N02BE01".
QString NormalisedATC(const QString& AValue);

class TATC : public IATCSubstance
{
public:
    TATC() = default;
    ~TATC() override = default;
    TATC(const TATC&) = delete;
    TATC& operator=(const TATC&) = delete;

    // "ATC" (required, EDatabaseError when missing) as it is; "SubstanceName"
    // trimmed when the row has that column, else empty.
    virtual void Load(TDataSet* ADataset);
    void CopyData(const TATC& ASource);
    virtual void Clear();

    const QString& ATC() const { return FATC; }
    // The old code stays when the new one is refused.
    void SetATC(const QString& AValue);
    const QString& SubstanceName() const { return FSubstanceName; }
    void SetSubstanceName(const QString& AValue);

    // IATCSubstance
    QString GetATC() const override { return FATC; }
    QString GetSubstanceName() const override { return FSubstanceName; }

private:
    QString FATC;
    QString FSubstanceName;
};
