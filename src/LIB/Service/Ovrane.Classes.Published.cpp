#include "LIB/Service/Ovrane.Classes.Published.h"

#include "LIB/Service/Ovrane.Database.ConnectionString.h"

#include <QMetaClassInfo>
#include <QMetaEnum>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

bool NamedInClassInfo(const QMetaObject* AMeta, const char* AKey, const QString& AName)
{
    for (int i = 0; i < AMeta->classInfoCount(); ++i) {
        const QMetaClassInfo info = AMeta->classInfo(i);
        if (qstrcmp(info.name(), AKey) == 0 &&
            QString::fromLatin1(info.value()).compare(AName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Index of the published property of that name, or -1.
int FindPublished(const QMetaObject* AMeta, const QString& AName)
{
    for (int i = QObject::staticMetaObject.propertyCount(); i < AMeta->propertyCount(); ++i)
        if (QString::fromLatin1(AMeta->property(i).name()).compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString EnumText(const QMetaProperty& AProperty, const QVariant& AValue)
{
    const QMetaEnum meta = AProperty.enumerator();
    bool ok = false;
    const int value = AValue.toInt(&ok);
    if (!ok)
        return AValue.toString();
    if (meta.isFlag())
        return QString::fromLatin1(meta.valueToKeys(value)).replace(QLatin1Char('|'), QLatin1Char(','));
    return QString::fromLatin1(meta.valueToKey(value));
}

} // namespace

bool IsSecretProperty(const QMetaObject* AMeta, const QString& AName)
{
    return AName.contains(QLatin1String("password"), Qt::CaseInsensitive) ||
           (AMeta && NamedInClassInfo(AMeta, "SecretProperty", AName));
}

bool IsMaskedProperty(const QMetaObject* AMeta, const QString& AName)
{
    return AName.contains(QLatin1String("ConnectionString"), Qt::CaseInsensitive) ||
           (AMeta && NamedInClassInfo(AMeta, "MaskedProperty", AName));
}

QStringList PublishedPropertyNames(const QObject* AObject)
{
    QStringList result;
    if (!AObject)
        return result;
    const QMetaObject* meta = AObject->metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (property.isReadable() && !IsSecretProperty(meta, name))
            result.append(name);
    }
    return result;
}

bool HasPublishedProperty(const QObject* AObject, const QString& AName)
{
    if (!AObject)
        return false;
    const QMetaObject* meta = AObject->metaObject();
    const int index = FindPublished(meta, AName);
    return index >= 0 && meta->property(index).isReadable() &&
           !IsSecretProperty(meta, QString::fromLatin1(meta->property(index).name()));
}

bool TryGetPublishedValue(const QObject* AObject, const QString& AName, QVariant& AValue)
{
    if (!HasPublishedProperty(AObject, AName))
        return false;
    const QMetaObject* meta = AObject->metaObject();
    const QMetaProperty property = meta->property(FindPublished(meta, AName));
    const QVariant value = property.read(AObject);
    if (property.isEnumType())
        AValue = EnumText(property, value);
    else if (IsMaskedProperty(meta, QString::fromLatin1(property.name())))
        AValue = MaskConnectionStringPassword(value.toString());
    else
        AValue = value;
    return true;
}

bool SetPublishedValue(QObject* AObject, const QString& AName, const QVariant& AValue)
{
    if (!AObject)
        return false;
    const QMetaObject* meta = AObject->metaObject();
    const int index = FindPublished(meta, AName);
    if (index < 0)
        return false;
    const QMetaProperty property = meta->property(index);
    if (!property.isWritable() || IsSecretProperty(meta, QString::fromLatin1(property.name())))
        return false;
    return property.write(AObject, AValue);
}

QString MaskConnectionStringPassword(const QString& AConnectionString)
{
    // host=... password=secret dbname=... (libpq key=value text, whose keys
    // are lower case: "password", "sslpassword").
    static const QRegularExpression keyValue(
        QStringLiteral(R"(((?:^|\s)[a-z]*password\s*=\s*)('(?:[^'\\]|\\.)*'|\S*))"));
    // scheme://user:secret@host/...; the user information ends at the
    // first "/", as libpq reads it.
    static const QRegularExpression userInfo(
        QStringLiteral(R"((\b[a-z][a-z0-9+.-]*://[^:/@\s]*:)([^@/\s]*)(@))"),
        QRegularExpression::CaseInsensitiveOption);
    // scheme://host/path?user=u&password=secret
    static const QRegularExpression query(QStringLiteral(R"(([?&](?:[^&#;=\s]*password|pwd)=)([^&#;\s]*))"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression address(QStringLiteral(R"(^\s*[a-z][a-z0-9+.-]*://)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString mask = PasswordMask();
    QString result = AConnectionString;
    if (!address.match(result).hasMatch()) {
        // Provider=...;Password=secret;User ID=... or libpq text. A text
        // with ";" is read as pairs first, one without as libpq text first;
        // the other reading serves when the first finds no password.
        const QList<TConnStringPair> pairs = SplitConnString(result);
        const bool pairsHold = std::any_of(pairs.begin(), pairs.end(), [](const TConnStringPair& APair) {
            return APair.HasValue && IsPasswordKey(APair.Key);
        });
        const bool keyValueHolds = keyValue.match(result).hasMatch();
        if (pairsHold && (result.contains(QLatin1Char(';')) || !keyValueHolds))
            result = MaskConnStringPasswords(result, mask);
        else
            result.replace(keyValue, QStringLiteral("\\1") + mask);
    }
    result.replace(userInfo, QStringLiteral("\\1") + mask + QStringLiteral("\\3"));
    result.replace(query, QStringLiteral("\\1") + mask);
    return result;
}
