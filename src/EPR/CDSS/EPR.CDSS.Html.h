#pragma once
// TAlertHtml: one reminder as a table row of the reminder page: its level
// icon, the header, the message, the snooze links ("Vis igjen: 1d - 7d - ...
// - Dato - Aldri", levels 1 to 3 only) and, on request, the technical
// details. The row's class tells its state (AlertBomb, AlertDebug,
// AlertFiltered, AlertHidden, AlertLow, AlertVisible).
//
// Header, class, facet and the details enter the page escaped: a manual
// header is user text in a page whose links run commands. The message is
// HTML (rule messages carry links); the text processor, when given,
// expands its macros, and should escape the values it puts in.

#include <QString>

class ITextProcessor;
class TAlert;

class IAlertToHtml
{
public:
    virtual ~IAlertToHtml() = default;
    virtual void Prepare(TAlert* Alert, QString& AHtml) = 0;
};

// The days a snooze link delays its reminder: "Dato" asks for a date,
// "Aldri" is about 115 years.
constexpr int SnoozeAskForDate = -1;
constexpr int SnoozeNever = 41975;

class TAlertHtml : public IAlertToHtml
{
public:
    explicit TAlertHtml(ITextProcessor* ATextProcessor);

    void Prepare(TAlert* Alert, QString& AHtml) override;

    // The folder of the level icons, with its trailing "/"; default: the
    // program's folder and "0000/".
    QString StaticFolder() const { return FStaticFolder; }
    void SetStaticFolder(const QString& AValue) { FStaticFolder = AValue; }
    int Cutoff() const { return FCutoff; }
    void SetCutoff(int AValue) { FCutoff = AValue; }
    bool ShowDetails() const { return FShowDetails; }
    void SetShowDetails(bool AValue) { FShowDetails = AValue; }

    // The row class of the reminder (first rule that applies).
    QString RowClass(const TAlert* AAlert) const;
    // The snooze block; empty for levels 0 and 4 and above.
    static QString SnoozeBlock(const TAlert* AAlert);

private:
    TAlert* FAlert = nullptr;
    QString FStaticFolder;
    ITextProcessor* FTextProcessor;
    int FCutoff = 2;
    bool FShowDetails = false;
};
