#include "CRF/CRF.Output.TextElement.h"

TPageHeader* TTextElementList::Page(int APageNumber)
{
    auto found = FPages.find(APageNumber);
    if (found == FPages.end())
        found = FPages.insert(APageNumber, std::make_shared<TPageHeader>(APageNumber, QString()));
    return found.value().get();
}

void TTextElementList::AddElement(int APageNumber, const QString& AText)
{
    TPageHeader* page = Page(APageNumber);
    if (AText.trimmed().isEmpty())
        return;
    FElements.push_back(std::make_unique<TTextElement>(APageNumber, AText));
    page->CountItem();
}

void TTextElementList::AddPage(int APageNumber, const QString& AText)
{
    if (!FPages.contains(APageNumber))
        FPages.insert(APageNumber, std::make_shared<TPageHeader>(APageNumber, AText));
}

QString TTextElementList::Text() const
{
    QString result;
    bool first = true;
    int lastPage = 0;
    for (const auto& element : FElements) {
        const int page = element->PageNumber();
        if (first || page != lastPage) {
            const auto heading = FPages.value(page);
            if (heading && !heading->Text().isEmpty()) {
                if (!first)
                    result += FBetweenPages;
                result += heading->Text();
            }
        }
        result += element->Text().trimmed() + QLatin1Char(' ');
        first = false;
        lastPage = page;
    }
    return result.trimmed();
}
