#pragma once
// Published properties: what macros, the object tree and pages read of an
// object by name.
//
// The published properties of a QObject are its Q_PROPERTY declarations
// below QObject itself (objectName is not one of them). Names are compared
// without regard to case. Enumerations and flag sets read as their names
// ("Male"; "A,B" for a set).
//
// Secrets are never published:
//   - a property whose name contains "Password" (any case), or that the class
//     names in Q_CLASSINFO("SecretProperty", "<name>"), is left out of the
//     list and can be neither read nor written by name;
//   - a property whose name contains "ConnectionString", or that the class
//     names in Q_CLASSINFO("MaskedProperty", "<name>"), reads with the
//     password inside the text masked.
// A class may repeat either Q_CLASSINFO key for several properties.

#include <QString>
#include <QStringList>
#include <QVariant>

class QObject;
struct QMetaObject;

// The mask that stands in for a password.
inline QString PasswordMask()
{
    return QStringLiteral("*****");
}

bool IsSecretProperty(const QMetaObject* AMeta, const QString& AName);
bool IsMaskedProperty(const QMetaObject* AMeta, const QString& AName);

// Names of the readable published properties, secrets left out, in
// declaration order (base class first).
QStringList PublishedPropertyNames(const QObject* AObject);
bool HasPublishedProperty(const QObject* AObject, const QString& AName);
// True with the value when the object has a readable published property of
// that name; false for unknown names and for secrets.
bool TryGetPublishedValue(const QObject* AObject, const QString& AName, QVariant& AValue);
// Writes a published property by name (an enumeration also from its name);
// false for unknown, read-only or secret properties and for values that do
// not convert.
bool SetPublishedValue(QObject* AObject, const QString& AName, const QVariant& AValue);

// The connection text with every password value replaced by PasswordMask():
// every pair of a semicolon-separated connection string whose key names a
// password (IsPasswordKey: "Password", "Pwd", "Jet OLEDB:Database
// Password", each occurrence of a repeated key), "password=" of a libpq
// key=value text, and in an address (scheme://...) the password of the user
// information and a "?password=" or "&password=" query item.
QString MaskConnectionStringPassword(const QString& AConnectionString);
