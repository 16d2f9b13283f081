#pragma once
// A population: a named case-list query kept by the study in the database.

#include <QString>

class IPopulation
{
public:
    virtual ~IPopulation() = default;
    virtual int PopulationId() = 0;
    virtual QString Title() = 0;
};
