#include "LIB/Service/Ovrane.Database.DataSet.h"

#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Variants.h"

#include <cmath>

// ---------------------------------------------------------------- TField

TField::TField(TDataSet* ADataSet, int AIndex, const QString& AFieldName, TFieldType ADataType)
    : FDataSet(ADataSet), FIndex(AIndex), FFieldName(AFieldName), FDataType(ADataType)
{
}

bool TField::IsNull() const
{
    return FDataSet->FieldIsNull(FIndex);
}

QVariant TField::AsVariant() const
{
    return FDataSet->FieldValue(FIndex);
}

QString TField::AsString() const
{
    QString quick;
    if (FDataSet->FieldString(FIndex, quick))
        return quick;
    const QVariant v = AsVariant();
    if (VarIsClear(v))
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(v.toDouble());
    case QMetaType::QDate:
        return DateToStr(TDateTime::FromQDate(v.toDate()));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return DateTimeToStr(TDateTime::FromQDateTime(v.toDateTime()));
    default:
        return v.toString();
    }
}

qint64 TField::AsLargeInt() const
{
    qint64 quick = 0;
    if (FDataSet->FieldInteger(FIndex, quick))
        return quick;
    const QVariant v = AsVariant();
    if (VarIsClear(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return qint64(std::llround(v.toDouble()));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        bool ok = false;
        const qint64 result = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return result;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return qint64(AsDateTime().Value);
    default:
        return v.toLongLong();
    }
}

int TField::AsInteger() const
{
    return int(AsLargeInt());
}

double TField::AsFloat() const
{
    double quick = 0;
    if (FDataSet->FieldFloat(FIndex, quick))
        return quick;
    const QVariant v = AsVariant();
    if (VarIsClear(v))
        return 0.0;
    switch (v.typeId()) {
    case QMetaType::QString: {
        double result = 0;
        if (!TryStrToFloat(v.toString().trimmed(), result)) {
            bool ok = false;
            result = v.toString().trimmed().toDouble(&ok); // the server's own form: 1.5
            if (!ok)
                throw EConvertError(
                    QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        }
        return result;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return AsDateTime().Value;
    case QMetaType::Bool:
        return v.toBool() ? 1.0 : 0.0;
    default:
        return v.toDouble();
    }
}

TDateTime TField::AsDateTime() const
{
    TDateTime quick;
    if (FDataSet->FieldDateTime(FIndex, quick))
        return quick;
    const QVariant v = AsVariant();
    if (VarIsClear(v))
        return TDateTime();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return TDateTime::FromQDateTime(v.toDateTime());
    case QMetaType::QDate:
        return TDateTime::FromQDate(v.toDate());
    case QMetaType::QTime:
        return TDateTime::FromQTime(v.toTime());
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return TDateTime(v.toDouble());
    case QMetaType::QString: {
        TDateTime result;
        if (TryStrToDateTime(v.toString(), result))
            return result;
        const QDateTime iso = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        if (iso.isValid())
            return TDateTime::FromQDateTime(iso);
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(v.toString()));
    }
    default:
        throw EConvertError(QStringLiteral("%1: not a date and time").arg(FFieldName));
    }
}

bool TField::AsBoolean() const
{
    const QVariant v = AsVariant();
    if (VarIsClear(v))
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("f") || s == QLatin1String("0") || s.isEmpty())
            return false;
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(v.toString()));
    }
    if (v.typeId() == QMetaType::Double)
        return v.toDouble() != 0.0;
    return v.toLongLong() != 0 || v.toBool();
}

// ---------------------------------------------------------------- TDataSet

TDataSet::~TDataSet() = default;

void TDataSet::Next()
{
    if (!Eof())
        ++FRow;
}

void TDataSet::Close()
{
    if (FActive)
        DoClose();
    FActive = false;
    FRow = 0;
    FRowCount = 0;
    FFields.clear();
    FFoldedNames.clear();
    FExactNames.clear();
    FAskedNames.clear();
}

TField& TDataSet::Fields(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FieldCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return *FFields[size_t(AIndex)];
}

TField* TDataSet::FindField(const QString& AFieldName) const
{
    const auto asked = FAskedNames.constFind(AFieldName);
    int index = -1;
    if (asked != FAskedNames.constEnd()) {
        index = asked.value();
    } else {
        const auto exact = FExactNames.constFind(AFieldName);
        if (exact != FExactNames.constEnd()) {
            index = exact.value();
        } else {
            const auto folded = FFoldedNames.constFind(AFieldName.toCaseFolded());
            if (folded != FFoldedNames.constEnd())
                index = folded.value();
        }
        // Names made up at run time must not grow the answers without end.
        if (FAskedNames.size() < 1024)
            FAskedNames.insert(AFieldName, index);
    }
    return index < 0 ? nullptr : FFields[size_t(index)].get();
}

TField& TDataSet::FieldByName(const QString& AFieldName) const
{
    if (TField* field = FindField(AFieldName))
        return *field;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(AFieldName));
}

QStringList TDataSet::FieldNames() const
{
    QStringList result;
    for (const auto& f : FFields)
        result.append(f->FieldName());
    return result;
}

void TDataSet::OpenWith(const QList<QPair<QString, TFieldType>>& AColumns, int ARowCount)
{
    FFields.clear();
    FFoldedNames.clear();
    FExactNames.clear();
    FAskedNames.clear();
    FFields.reserve(size_t(AColumns.size()));
    for (int i = 0; i < AColumns.size(); ++i) {
        FFields.push_back(std::make_unique<TField>(this, i, AColumns[i].first, AColumns[i].second));
    }
    // Folded names, built once per result; of two equal names the first wins.
    for (int i = AColumns.size() - 1; i >= 0; --i) {
        FFoldedNames.insert(AColumns[i].first.toCaseFolded(), i);
        FExactNames.insert(AColumns[i].first, i);
    }
    // An exact spelling must not hide an earlier column that differs only
    // in letter case.
    for (auto it = FExactNames.begin(); it != FExactNames.end();) {
        if (FFoldedNames.value(it.key().toCaseFolded()) != it.value())
            it = FExactNames.erase(it);
        else
            ++it;
    }
    FRow = 0;
    FRowCount = ARowCount;
    FActive = true;
}

bool TDataSet::FieldIsNull(int AColumn) const
{
    return Eof() || GetIsNull(FRow, AColumn);
}

bool TDataSet::FieldDateTime(int AColumn, TDateTime& AValue) const
{
    if (Eof() || GetIsNull(FRow, AColumn))
        return false;
    return TryGetDateTime(FRow, AColumn, AValue);
}

bool TDataSet::TryGetDateTime(int, int, TDateTime&) const
{
    return false;
}

bool TDataSet::FieldInteger(int AColumn, qint64& AValue) const
{
    return !Eof() && !GetIsNull(FRow, AColumn) && TryGetInteger(FRow, AColumn, AValue);
}

bool TDataSet::FieldFloat(int AColumn, double& AValue) const
{
    return !Eof() && !GetIsNull(FRow, AColumn) && TryGetFloat(FRow, AColumn, AValue);
}

bool TDataSet::FieldString(int AColumn, QString& AValue) const
{
    return !Eof() && !GetIsNull(FRow, AColumn) && TryGetString(FRow, AColumn, AValue);
}

bool TDataSet::TryGetInteger(int, int, qint64&) const
{
    return false;
}

bool TDataSet::TryGetFloat(int, int, double&) const
{
    return false;
}

bool TDataSet::TryGetString(int, int, QString&) const
{
    return false;
}

QVariant TDataSet::FieldValue(int AColumn) const
{
    return Eof() ? NullVariant() : GetValue(FRow, AColumn);
}

// ---------------------------------------------------------------- TMemoryDataSet

TMemoryDataSet::~TMemoryDataSet() = default;

void TMemoryDataSet::Define(const QList<QPair<QString, TFieldType>>& AColumns)
{
    Close();
    FColumns = AColumns;
    FRows.clear();
    OpenWith(AColumns, 0);
}

void TMemoryDataSet::AppendRow(const QVariantList& AValues)
{
    FRows.append(AValues);
    SetRowCount(int(FRows.size()));
}

bool TMemoryDataSet::GetIsNull(int ARow, int AColumn) const
{
    return VarIsClear(GetValue(ARow, AColumn));
}

QVariant TMemoryDataSet::GetValue(int ARow, int AColumn) const
{
    const QVariantList& row = FRows.at(ARow);
    if (AColumn >= row.size() || VarIsClear(row.at(AColumn)))
        return NullVariant();
    return row.at(AColumn);
}

void TMemoryDataSet::DoClose()
{
    FRows.clear();
}
