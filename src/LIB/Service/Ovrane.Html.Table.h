#pragma once
// THtmlTableProducer: turns a tag of an HTML template into table rows from a
// query. The tag's parameters: SQL (the statement), Fields (the column
// names in order, comma-separated) and Classes (a CSS class per column,
// comma-separated, in the same order).
//
// Only one statement beginning with EXEC or SELECT is run, and it runs in a
// read-only transaction that is always rolled back, so a template can never
// change data. Every cell value is HTML-escaped. Failures never raise: they
// become a row with an "error" cell.
//
// With OnGetParameter assigned, the statement's ":Name" markers are bound
// as parameters whose values the event gives (the name without ":"); a
// marker it does not know gives the error row UnknownParameterMessage.
// Without it the statement is sent as written.
//
//   TOwned<THtmlTableProducer> producer = MakeOwned<THtmlTableProducer>(log, sql);
//   html = producer->GetReplacement("Visits", {"SQL=SELECT ...", "Fields=a,b", "Classes=x"});

#include "LIB/Service/Ovrane.Classes.Business.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class ISQL;

class IHtmlTagReplacer
{
public:
    virtual ~IHtmlTagReplacer() = default;
    // ATagName: the tag; AParams: its name=value lines.
    virtual QString GetReplacement(const QString& ATagName, const QStringList& AParams) = 0;
};

class THtmlTableProducer : public TBusiness, public IHtmlTagReplacer
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Html.Table")
public:
    static inline const QString RefusedMessage = QStringLiteral("Kan bare hente data med EXEC og SELECT");
    static inline const QString NotOpenMessage = QStringLiteral("Datasettet er ikke åpent");
    static inline const QString UnknownParameterMessage = QStringLiteral("Ukjent parameter: %s");

    // True with the value of a parameter marker's name.
    std::function<bool(const QString& AName, QVariant& AValue)> OnGetParameter;

    THtmlTableProducer(ILog* ALog, ISQL* ASQL);
    ~THtmlTableProducer() override;

    // The rows, one text with a CR LF after every line; empty for an empty
    // SQL parameter.
    QString GetReplacement(const QString& ATagName, const QStringList& AParams) override;

    // The value of the name=value line of that name (letter case ignored).
    static QString ParamValue(const QStringList& AParams, const QString& AName);
    // True for one statement (a closing ";" allowed) whose first word is
    // EXEC or SELECT.
    static bool IsAllowedStatement(const QString& ASQL);

protected:
    void CheckDependencies() override;

private:
    void Produce(const QString& ASQL, const QStringList& AFields, const QStringList& AClasses);
    void ErrorRow(const QString& AMessage);

    ISQL* FSQL;
    QStringList FHtml;
};
