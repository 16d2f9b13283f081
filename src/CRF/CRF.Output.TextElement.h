#pragma once
// The sentences of a narrated form grouped under page headings. A page's
// heading appears only when the page has a sentence, before its first one,
// with the text between pages before every heading but the first text.
//
//   TTextElementList list(QStringLiteral("\r\n"));
//   list.AddPage(1, "P1: ");
//   list.AddElement(1, "Vekt 72 kg.");
//   list.Text();   // "P1: Vekt 72 kg."

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class TTextElement
{
public:
    TTextElement(int APageNumber, const QString& AText) : FPageNumber(APageNumber), FText(AText) {}
    virtual ~TTextElement() = default;
    int PageNumber() const { return FPageNumber; }
    QString Text() const { return FText; }

private:
    int FPageNumber;
    QString FText;
};

// A page's heading and the number of sentences of its page.
class TPageHeader : public TTextElement
{
public:
    using TTextElement::TTextElement;
    int TextItems() const { return FTextItems; }
    void CountItem() { ++FTextItems; }

private:
    int FTextItems = 0;
};

class TTextElementList
{
public:
    explicit TTextElementList(const QString& ABetweenPages) : FBetweenPages(ABetweenPages) {}

    // A text that is blank after trimming is left out; the page's heading
    // is made (empty) when the page has none.
    void AddElement(int APageNumber, const QString& AText);
    // Only the first heading of a page counts.
    void AddPage(int APageNumber, const QString& AText);
    QString Text() const;

    QString BetweenPages() const { return FBetweenPages; }
    int Count() const { return int(FElements.size()); }

private:
    TPageHeader* Page(int APageNumber);

    std::vector<std::unique_ptr<TTextElement>> FElements;
    QHash<int, std::shared_ptr<TPageHeader>> FPages;
    QString FBetweenPages;
};
