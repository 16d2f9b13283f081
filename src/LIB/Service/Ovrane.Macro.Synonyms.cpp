#include "LIB/Service/Ovrane.Macro.Synonyms.h"

void TMacroSynonyms::AddSynonym(const QString& AVarAlias, const QString& AMapsTo)
{
    FSynonyms.insert(AVarAlias.toUpper(), AMapsTo.toUpper());
}

QString TMacroSynonyms::GetSynonym(const QString& ASynonym)
{
    const QString key = ASynonym.toUpper();
    return FSynonyms.value(key, key);
}
