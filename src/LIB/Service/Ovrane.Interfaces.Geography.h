#pragma once
// Postal addresses and named sites, so that persons, sites and the address
// editor are handled alike.

#include <QString>

class IGeoAddress
{
public:
    virtual ~IGeoAddress() = default;
    virtual QString GetCity() const = 0;
    virtual QString GetPostCode() const = 0;
    // Street name and house number.
    virtual QString GetStreetAddress() const = 0;
};

class IGeoNamedSite : public IGeoAddress
{
public:
    virtual QString GetName() const = 0;
};
