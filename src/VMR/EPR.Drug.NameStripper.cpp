#include "VMR/EPR.Drug.NameStripper.h"

#include <algorithm>

namespace {

const char* const kStopWords = "HEXAL,Alpharma,NM,Sandoz,Arrow,Ratiopharm,Actavis,Dobfar,ACS,Teva,Generics,KRKA,"
                               "Mayne,Ranbaxy,Nycomed,Merck,Copypharm,Winthrop";

} // namespace

TNameStripper::TNameStripper()
{
    for (const QString& word : QString::fromLatin1(kStopWords).split(QLatin1Char(',')))
        FStopWords.append(word.toUpper());
    std::sort(FStopWords.begin(), FStopWords.end());
}

bool TNameStripper::IsStopWord(const QString& AWord) const
{
    return std::binary_search(FStopWords.cbegin(), FStopWords.cend(), AWord.toUpper());
}

QString TNameStripper::StripCompany(const QString& ADrugName)
{
    QString name = ADrugName;
    name.remove(QLatin1Char('"'));
    FTokenizer.Prepare(name, QLatin1Char(' '));
    QStringList words = FTokenizer.Items();
    for (int i = int(words.size()) - 1; i >= 1; --i) {
        if (IsStopWord(words.at(i).trimmed()))
            words.removeAt(i);
    }
    return words.join(QLatin1Char(' ')).trimmed();
}

TNameStripper& NameStripper()
{
    static TNameStripper instance;
    return instance;
}
