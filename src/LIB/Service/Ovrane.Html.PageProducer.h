#pragma once
// TPageProducer: fills an HTML template by replacing its custom tags.
//
// A tag is "<#Name ...>": the name runs to the first blank or ">", then
// come parameters separated by blanks (TAB and line breaks count as blanks):
// name=value, name="quoted value", name='quoted value', or a bare word. A
// quote opens only at the start of a parameter or right after its first
// "="; inside it the other quote character and ">" are plain text, and the
// quote character written twice stands for one. Quotes are removed, so the
// handler gets lines such as "Format=%.1f kg" and ".FullName".
//
// Tags named LINK, IMAGE, TABLE, IMAGEMAP, OBJECT and EMBED (letter case
// ignored) are removed. Every other tag goes to OnHTMLTag, whose answer
// takes its place; without a handler it is removed as well. A "<#" without
// a name, or a tag that is never closed, stays as text. Replacements are
// not scanned again.
//
//   TPageProducer producer;
//   producer.OnHTMLTag = [](QObject*, TTag, const QString& ATag, const QStringList& AParams,
//                           QString& AReplaceText) { AReplaceText = ...; };
//   producer.LoadFromFile(template);
//   html = producer.Content();

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

enum class TTag
{
    tgCustom,
    tgLink,
    tgImage,
    tgTable,
    tgImageMap,
    tgObject,
    tgEmbed
};

// Sender: the producer; ATag: the kind; ATagString: the name as written;
// ATagParams: the parameter lines; AReplaceText: empty on entry.
using THTMLTagEvent = std::function<void(QObject* Sender, TTag ATag, const QString& ATagString,
                                         const QStringList& ATagParams, QString& AReplaceText)>;

class TPageProducer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Html.PageProducer")

public:
    explicit TPageProducer(QObject* AOwner = nullptr);

    // The template.
    QString HTMLDoc() const { return FHTMLDoc; }
    void SetHTMLDoc(const QString& AValue) { FHTMLDoc = AValue; }
    // The template read from a file (EInOutError when it cannot be read).
    void LoadFromFile(const QString& AFileName);

    // The template with its tags replaced.
    QString Content();
    QString ContentFromString(const QString& AText);

    // The kind of a tag name.
    static TTag TagKind(const QString& ATagString);

    THTMLTagEvent OnHTMLTag;

private:
    QString FHTMLDoc;
};
