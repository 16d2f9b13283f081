#pragma once
// Short names for macro requests: an alias ("Age") stands for a dotted name
// ("MainForm.AgeOnForm"). Both are kept in capitals, so with synonyms in
// use every name reaches the object tree in capitals.

#include <QHash>
#include <QString>

class IMacroSynonyms
{
public:
    virtual ~IMacroSynonyms() = default;
    // Stores the alias for the name (an earlier alias of that name is replaced).
    virtual void AddSynonym(const QString& AVarAlias, const QString& AMapsTo) = 0;
    // The name an alias stands for (ignoring case), or the text itself in
    // capitals when it is no alias.
    virtual QString GetSynonym(const QString& ASynonym) = 0;
};

class TMacroSynonyms : public IMacroSynonyms
{
public:
    void AddSynonym(const QString& AVarAlias, const QString& AMapsTo) override;
    QString GetSynonym(const QString& ASynonym) override;

    int Count() const { return int(FSynonyms.size()); }

private:
    QHash<QString, QString> FSynonyms; // alias -> name, both in capitals
};
