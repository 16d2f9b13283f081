#pragma once
// THtmlTagger: marks the matches of a search expression in HTML text
// without touching its markup. Only text outside tags and character
// entities is searched; tags, attributes and entities are copied as they
// are. An entity is an ampersand with a name of letters, digits and "#";
// an ampersand that no such name follows is text. Each match is wrapped in a
// span with a red underline on pink. The tagger puts no text of its own into
// the page: the matches are copied from it as they stand.

#include "LIB/Service/Ovrane.Classes.RegEx.h"

#include <QString>

class ITextTagger
{
public:
    virtual ~ITextTagger() = default;
    virtual bool GetEnabled() const = 0;
    virtual QString GetSearchExpression() const = 0;
    virtual void SetEnabled(bool AValue) = 0;
    virtual void SetSearchExpression(const QString& AValue) = 0;
    virtual QString TagText(const QString& AText) = 0;
};

class THtmlTagger : public TVyrRegEx, public ITextTagger
{
public:
    static inline const QString HighlightStart =
        QStringLiteral("<span style=\"border-bottom: 2px solid red; background-color: pink;\">");
    static inline const QString HighlightStop = QStringLiteral("</span>");

    bool GetEnabled() const override { return FEnabled; }
    void SetEnabled(bool AValue) override { FEnabled = AValue; }
    // The regular expression of the base class (matched ignoring case).
    QString GetSearchExpression() const override { return RegEx(); }
    void SetSearchExpression(const QString& AValue) override { SetRegEx(AValue); }
    // The text unchanged when not enabled; never raises.
    QString TagText(const QString& AText) override;

private:
    QString Highlight(const QString& ARun);

    bool FEnabled = false;
};
