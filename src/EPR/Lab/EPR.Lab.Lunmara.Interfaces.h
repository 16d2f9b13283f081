#pragma once
// The regional lab-result web service as the lab reader uses it: log on,
// ask for a person's KITH lab result message of a number of days back (0:
// all), log off.

#include <QString>

class ILunmaraLabService
{
public:
    virtual ~ILunmaraLabService() = default;
    // The message for the national id, "" when there is nothing.
    virtual QString GetLabResultsXml(const QString& APersonId, int APeriod) = 0;
    virtual bool LogonWS(const QString& AUsername, const QString& APassword) = 0;
    virtual bool LogoutWS() = 0;
    virtual void SetUrl(const QString& AURL) = 0;
};
