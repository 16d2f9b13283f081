#pragma once
// The partner record systems the program recognises by their window
// captions, the parser of the identity shown in a caption, and the source
// of window captions.

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QString>
#include <QStringList>

// Ordinals are stored: keep the order.
enum class TSupportedEPR
{
    seNone,
    sePlenario,
    seYarv
};

// "None", "Plenario", "Yarv".
QString EPRName(TSupportedEPR AEPR);

class IIdentityParser
{
public:
    virtual ~IIdentityParser() = default;
    // The national id of the last parse.
    virtual QString GetNationalId() const = 0;
    // Reads the identity out of the text a caption pattern matched; false
    // (and the outputs empty) when it holds no valid birth date and number.
    virtual bool ParsePersonNo(const QString& AWindowCaption, TSupportedEPR AEPR, QString& ANationalId,
                               TSex& ASex, int& AFiveDigitNumber, TDateTime& ADOB) = 0;
};

// The captions of the desktop's top-level windows. Partner systems are seen
// only as X11 clients.
class IWindowCaptions
{
public:
    virtual ~IWindowCaptions() = default;
    // The caption of the window that has the focus; empty when none.
    virtual QString ForegroundCaption() = 0;
    // The captions of all managed top-level windows, in stacking order.
    virtual QStringList AllCaptions() = 0;
};
