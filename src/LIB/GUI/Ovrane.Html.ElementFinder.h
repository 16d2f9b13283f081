#pragma once
// TElementFinder: finds elements of the page shown in a browser by id and
// reads or changes them, through scripts run in the page (in a world of
// their own, so the page's scripts cannot change what they do). Each call
// waits for the page's answer.
//
//   TElementFinder Finder(log);
//   Finder.SetDocument(viewer->Document());
//   THtmlElement e = Finder.getElementById(guid);
//   if (e.Exists()) Finder.SetClassName(e, "TVmrRowEntryChanged");

#include "LIB/Service/Ovrane.Exceptions.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class ILog;
class QWebEnginePage;

OVRANE_DECLARE_EXCEPTION(EHtmlTagNotFound, Exception)

// An element of a page, known by its id. Empty when there was no page or no
// such element.
class THtmlElement
{
public:
    THtmlElement() = default;
    THtmlElement(QWebEnginePage* APage, const QString& AId, const QString& ATagName)
        : FPage(APage), FId(AId), FTagName(ATagName)
    {
    }
    bool Exists() const { return !FPage.isNull() && !FTagName.isEmpty(); }
    QWebEnginePage* Page() const { return FPage; }
    QString Id() const { return FId; }
    // Upper case ("TEXTAREA", "INPUT", "DIV"...).
    QString TagName() const { return FTagName; }

private:
    QPointer<QWebEnginePage> FPage;
    QString FId;
    QString FTagName;
};

class IColorConverter
{
public:
    virtual ~IColorConverter() = default;
    // "#RRGGBB" of a colour value with red in the low byte.
    virtual QString Color(int value) const = 0;
};

class IElementFinder
{
public:
    virtual ~IElementFinder() = default;
    virtual QWebEnginePage* GetDocument() const = 0;
    virtual THtmlElement getElementById(const QString& AId) = 0;
};

class TElementFinder : public IElementFinder, public IColorConverter
{
public:
    explicit TElementFinder(ILog* ALog);

    // Null clears the document.
    void SetDocument(QWebEnginePage* ADocument) { FDocument = ADocument; }
    QWebEnginePage* GetDocument() const override { return FDocument; }
    bool ExceptionOnMissingTags() const { return FExceptionOnMissingTags; }
    void SetExceptionOnMissingTags(bool AValue) { FExceptionOnMissingTags = AValue; }
    // Not used by the finder itself.
    std::function<void(const THtmlElement&)> OnElement;

    // Empty without a document or element.
    THtmlElement getElementById(const QString& AId) override;
    // The element, which must exist (EHtmlTagNotFound) and be a text area or
    // an input element (EAssertionFailed).
    THtmlElement getTextArea(const QString& AId);
    THtmlElement getInput(const QString& AId);
    // Visible when neither the element's own inline style nor that of any
    // parent says display none. A missing element answers false, or raises
    // EHtmlTagNotFound when ExceptionOnMissingTags is set.
    bool elementIsVisible(const THtmlElement& AElement);

    QString GetClassName(const THtmlElement& AElement);
    // False when the element is no longer there.
    bool SetClassName(const THtmlElement& AElement, const QString& AClassName);
    // The value of a text area or input element.
    QString GetValue(const THtmlElement& AElement);
    bool SetValue(const THtmlElement& AElement, const QString& AValue);

    QString Color(int value) const override;

    // Runs AScript in the page's application world and waits (at most
    // ATimeoutMs) for its result; an invalid QVariant on time-out.
    static QVariant RunScript(QWebEnginePage* APage, const QString& AScript, int ATimeoutMs = 10000);
    // AText as a script string literal.
    static QString ScriptString(const QString& AText);

private:
    QVariant RunOnElement(const THtmlElement& AElement, const QString& ABody);

    ILog* FLogger;
    QPointer<QWebEnginePage> FDocument;
    bool FExceptionOnMissingTags = false;
};
