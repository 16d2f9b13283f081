#pragma once
// The lab readers and where they deliver their entries.
//
// A direct reader (own database, clinical forms) makes lab entries and
// hands each to a destination; an import reader copies an outside source
// into the own database and hands nothing on: its results arrive when the
// own-database reader runs after it.

#include "LIB/Service/Ovrane.DateTime.h"

#include <QString>
#include <functional>
#include <memory>

class TVmrLabDataFragment;

class IEPRLabDestination
{
public:
    virtual ~IEPRLabDestination() = default;
    // Takes the entry when it keeps it: ALabEntry is moved from once the
    // destination holds it. A refusal raises; ALabEntry then still holds the
    // entry, and the reader drops it. A failure after the destination took
    // the entry also raises, with ALabEntry empty.
    virtual void AddLabData(std::unique_ptr<TVmrLabDataFragment>& ALabEntry) = 0;
};

class IEPRLabReader
{
public:
    virtual ~IEPRLabReader() = default;
    // Whether the reader can run now.
    virtual bool GetUsable() const = 0;
    // Reads the person's results into the destination; true when the reader
    // did its work.
    virtual bool ReadLabs(int APersonId, IEPRLabDestination* ADestination) = 0;
};

// The source-specific step of an import run: reads the source for the
// person of that national id from the last update on and stores what it
// finds; true when the run was clean.
using TOnRead = std::function<bool(const QString& ANationalId, TDateTime ALastUpdate)>;
