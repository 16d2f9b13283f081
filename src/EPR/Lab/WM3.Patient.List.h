#pragma once
// TWinmed3Pasienter ("Winmed3-pasienter"): the GP record system's patients
// as a person list for the find-person dialog. A search with an empty text
// lists the patients with a contact in the last twelve hours; a text of
// more than five characters that reads as a date, those born that day;
// any other text, those whose last name begins with it. Each list is
// ordered by last and first name. A failing search is shown at error level
// and lists nothing.

#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <memory>
#include <vector>

class IContextParameters;
class ILog;
class TWinmed3Pasient;
class TWinmed3Query;

class TWinmed3Pasienter : public IPersonList
{
public:
    TWinmed3Pasienter(IContextParameters* ASettings, ILog* ALog);
    ~TWinmed3Pasienter() override;

    // IPersonList
    int Count() const override;
    QString StudyName() const override { return Name(); }
    IPersonReadOnly* Get_Person(int AIndex) override;
    int Search(const QString& ASearchText) override;

    QString Name() const { return QStringLiteral("Winmed3-pasienter"); }
    bool Usable() const;

private:
    ILog* fLog;  // not owned
    std::unique_ptr<TWinmed3Query> fQuery;
    std::vector<std::unique_ptr<TWinmed3Pasient>> fPatients;
};
