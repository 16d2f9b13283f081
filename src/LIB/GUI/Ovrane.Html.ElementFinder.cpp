#include "LIB/GUI/Ovrane.Html.ElementFinder.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

TElementFinder::TElementFinder(ILog* ALog) : FLogger(ALog ? ALog : GlobalLog()) {}

QString TElementFinder::ScriptString(const QString& AText)
{
    const QByteArray array = QJsonDocument(QJsonArray{AText}).toJson(QJsonDocument::Compact);
    // ["..."] without the brackets; the line separators that JSON allows in
    // strings but scripts do not are escaped as well.
    QString literal = QString::fromUtf8(array.mid(1, array.size() - 2));
    literal.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    literal.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return literal;
}

QVariant TElementFinder::RunScript(QWebEnginePage* APage, const QString& AScript, int ATimeoutMs)
{
    if (!APage)
        return {};
    QVariant result;
    bool done = false;
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    APage->runJavaScript(AScript, QWebEngineScript::ApplicationWorld,
                         [&result, &done, guard](const QVariant& AValue) {
                             if (!guard)
                                 return;
                             result = AValue;
                             done = true;
                             guard->quit();
                         });
    if (!done) {
        QTimer::singleShot(ATimeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return done ? result : QVariant();
}

THtmlElement TElementFinder::getElementById(const QString& AId)
{
    if (!FDocument)
        return {};
    const QVariant tag = RunScript(
        FDocument,
        QStringLiteral(
            "(function(id){var e=document.getElementById(id);return e?e.tagName.toUpperCase():'';})(%1)")
            .arg(ScriptString(AId)));
    const QString tagName = tag.toString();
    if (tagName.isEmpty())
        return {};
    THtmlElement element(FDocument, AId, tagName);
    return element;
}

THtmlElement TElementFinder::getTextArea(const QString& AId)
{
    const THtmlElement element = getElementById(AId);
    if (!element.Exists())
        throw EHtmlTagNotFound(Format(QStringLiteral("%s.getTextArea(\"%s\"): Not found"),
                                      {QStringLiteral("TElementFinder"), AId}));
    OVRANE_ASSERT(element.TagName() == QLatin1String("TEXTAREA"),
                  QStringLiteral("Element \"%1\" is no text area").arg(AId));
    return element;
}

THtmlElement TElementFinder::getInput(const QString& AId)
{
    const THtmlElement element = getElementById(AId);
    if (!element.Exists())
        throw EHtmlTagNotFound(Format(QStringLiteral("%s.getInput(\"%s\"): Not found"),
                                      {QStringLiteral("TElementFinder"), AId}));
    OVRANE_ASSERT(element.TagName() == QLatin1String("INPUT"),
                  QStringLiteral("Element \"%1\" is no input").arg(AId));
    return element;
}

QVariant TElementFinder::RunOnElement(const THtmlElement& AElement, const QString& ABody)
{
    if (!AElement.Exists())
        return {};
    return RunScript(
        AElement.Page(),
        QStringLiteral("(function(id){var e=document.getElementById(id);if(!e)return null;%1})(%2)")
            .arg(ABody, ScriptString(AElement.Id())));
}

bool TElementFinder::elementIsVisible(const THtmlElement& AElement)
{
    const QVariant visible = RunOnElement(
        AElement,
        QStringLiteral(
            "while(e){if(e.style&&e.style.display==='none')return false;e=e.parentElement;}return true;"));
    if (visible.typeId() == QMetaType::Bool)
        return visible.toBool();
    if (FExceptionOnMissingTags)
        throw EHtmlTagNotFound(
            Format(QStringLiteral("%s.elementIsVisible: No element"), {QStringLiteral("TElementFinder")}));
    return false;
}

QString TElementFinder::GetClassName(const THtmlElement& AElement)
{
    return RunOnElement(AElement, QStringLiteral("return e.className;")).toString();
}

bool TElementFinder::SetClassName(const THtmlElement& AElement, const QString& AClassName)
{
    return RunOnElement(AElement, QStringLiteral("e.className=%1;return true;").arg(ScriptString(AClassName)))
        .toBool();
}

QString TElementFinder::GetValue(const THtmlElement& AElement)
{
    return RunOnElement(AElement, QStringLiteral("return ('value' in e)?String(e.value):null;")).toString();
}

bool TElementFinder::SetValue(const THtmlElement& AElement, const QString& AValue)
{
    return RunOnElement(AElement, QStringLiteral("if(!('value' in e))return false;e.value=%1;return true;")
                                      .arg(ScriptString(AValue)))
        .toBool();
}

QString TElementFinder::Color(int value) const
{
    const int red = value & 0xFF;
    const int green = (value >> 8) & 0xFF;
    const int blue = (value >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}
