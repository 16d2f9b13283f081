#include "LIB/Service/Ovrane.Database.Postgres.h"

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Variants.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <libpq-fe.h>
#include <limits>

// ---------------------------------------------------------------- TPgResult

TPgResult::TPgResult(pg_result* AResult) : FResult(AResult) {}

TPgResult::~TPgResult()
{
    Clear();
}

TPgResult::TPgResult(TPgResult&& AOther) noexcept : FResult(AOther.FResult)
{
    AOther.FResult = nullptr;
}

TPgResult& TPgResult::operator=(TPgResult&& AOther) noexcept
{
    if (this != &AOther) {
        Clear();
        FResult = AOther.FResult;
        AOther.FResult = nullptr;
    }
    return *this;
}

void TPgResult::Clear()
{
    if (FResult)
        PQclear(FResult);
    FResult = nullptr;
}

bool TPgResult::Succeeded() const
{
    if (!FResult)
        return false;
    const ExecStatusType st = PQresultStatus(FResult);
    return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
}

bool TPgResult::HasRows() const
{
    return FResult && PQresultStatus(FResult) == PGRES_TUPLES_OK;
}

namespace {
QString Field(const PGresult* AResult, int ACode)
{
    const char* s = PQresultErrorField(AResult, ACode);
    return s ? QString::fromUtf8(s) : QString();
}

TPgMessage MessageOf(const PGresult* AResult)
{
    TPgMessage m;
    m.Severity = Field(AResult, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (m.Severity.isEmpty())
        m.Severity = Field(AResult, PG_DIAG_SEVERITY);
    m.SqlState = Field(AResult, PG_DIAG_SQLSTATE);
    m.Message = Field(AResult, PG_DIAG_MESSAGE_PRIMARY);
    m.Detail = Field(AResult, PG_DIAG_MESSAGE_DETAIL);
    m.Hint = Field(AResult, PG_DIAG_MESSAGE_HINT);
    if (m.Message.isEmpty())
        m.Message = QString::fromUtf8(PQresultErrorMessage(AResult)).trimmed();
    return m;
}
} // namespace

TPgMessage TPgResult::Error() const
{
    if (!FResult) {
        TPgMessage m;
        m.Severity = QStringLiteral("FATAL");
        m.Message = QStringLiteral("No result from the server");
        return m;
    }
    return MessageOf(FResult);
}

int TPgResult::RowCount() const
{
    return FResult ? PQntuples(FResult) : 0;
}
int TPgResult::ColumnCount() const
{
    return FResult ? PQnfields(FResult) : 0;
}
QString TPgResult::ColumnName(int AColumn) const
{
    return QString::fromUtf8(PQfname(FResult, AColumn));
}
unsigned TPgResult::ColumnType(int AColumn) const
{
    return PQftype(FResult, AColumn);
}
bool TPgResult::IsNullAt(int ARow, int AColumn) const
{
    return PQgetisnull(FResult, ARow, AColumn) != 0;
}
const char* TPgResult::RawValue(int ARow, int AColumn) const
{
    return PQgetvalue(FResult, ARow, AColumn);
}
int TPgResult::RawLength(int ARow, int AColumn) const
{
    return PQgetlength(FResult, ARow, AColumn);
}

// ---------------------------------------------------------------- TPgConnection

TPgConnection::TPgConnection() = default;

TPgConnection::~TPgConnection()
{
    Close();
}

void TPgConnection::Open(const TPgConnectParams& AParams)
{
    Close();
    std::vector<const char*> keys, values;
    for (const auto& p : AParams) {
        keys.push_back(p.first.constData());
        values.push_back(p.second.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!conn)
        throw EDatabaseError(QStringLiteral("Out of memory while connecting"));
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw EDatabaseError(message, QStringLiteral("08001"));
    }
    FConn = conn;
    PQsetNoticeReceiver(FConn, &TPgConnection::NoticeReceiver, this);
}

void TPgConnection::Close()
{
    if (FConn)
        PQfinish(FConn);
    FConn = nullptr;
}

bool TPgConnection::IsOpen() const
{
    return FConn && PQstatus(FConn) == CONNECTION_OK;
}

TPgResult TPgConnection::Exec(const QString& ASql, const QList<QByteArray>& AParams)
{
    if (!FConn)
        throw EDatabaseError(QStringLiteral("Not connected"));
    const QByteArray sql = ASql.toUtf8();
    std::vector<const char*> values;
    values.reserve(size_t(AParams.size()));
    for (const QByteArray& p : AParams)
        values.push_back(p.isNull() ? nullptr : p.constData());
    return TPgResult(PQexecParams(FConn, sql.constData(), int(values.size()), nullptr,
                                  values.empty() ? nullptr : values.data(), nullptr, nullptr, 0));
}

void TPgConnection::NoticeReceiver(void* AArg, const pg_result* AResult)
{
    auto* self = static_cast<TPgConnection*>(AArg);
    if (self->FNoticeHandler)
        self->FNoticeHandler(MessageOf(AResult));
}

QString TPgConnection::EncryptPassword(const QString& AUserName, const QString& APassword)
{
    if (!FConn)
        throw EDatabaseError(QStringLiteral("Not connected"));
    const QByteArray password = APassword.toUtf8(), user = AUserName.toUtf8();
    char* verifier = PQencryptPasswordConn(FConn, password.constData(), user.constData(), "scram-sha-256");
    if (!verifier)
        throw EDatabaseError(QString::fromUtf8(PQerrorMessage(FConn)).trimmed());
    const QString result = QString::fromUtf8(verifier);
    PQfreemem(verifier);
    return result;
}

QString TPgConnection::LastError() const
{
    return FConn ? QString::fromUtf8(PQerrorMessage(FConn)).trimmed() : QString();
}

QString PgLibraryVersion()
{
    const int v = PQlibVersion();
    return QStringLiteral("%1.%2").arg(v / 10000).arg(v % 10000);
}

// ---------------------------------------------------------------- parameters

namespace {
// An array literal: every element double-quoted with '\' and '"' escaped,
// so that no element text can end the element or the array; NULL for a null
// element. Arrays of arrays are not sent.
QByteArray PgArrayText(const QVariantList& AValues)
{
    QByteArray result("{");
    for (qsizetype i = 0; i < AValues.size(); ++i) {
        const QVariant& value = AValues[i];
        if (i > 0)
            result.append(',');
        const int type = value.typeId();
        if (type == QMetaType::QVariantList || type == QMetaType::QStringList)
            throw EConvertError(QStringLiteral("An array parameter holds an array"));
        const QByteArray text = PgParamText(value);
        if (text.isNull()) {
            result.append("NULL");
            continue;
        }
        result.append('"');
        for (char c : text) {
            if (c == '"' || c == '\\')
                result.append('\\');
            result.append(c);
        }
        result.append('"');
    }
    result.append('}');
    return result;
}
} // namespace

QByteArray PgParamText(const QVariant& AValue)
{
    if (VarIsClear(AValue))
        return QByteArray();
    const int type = AValue.typeId();
    if (type == QMetaType::QVariantList)
        return PgArrayText(AValue.toList());
    if (type == QMetaType::QStringList) {
        QVariantList values;
        for (const QString& s : AValue.toStringList())
            values.append(s);
        return PgArrayText(values);
    }
    if (type == QMetaType::fromType<TDateTime>().id()) {
        const QDateTime dt = AValue.value<TDateTime>().ToQDateTime();
        if (!dt.isValid())
            throw EConvertError(QStringLiteral("Invalid date and time parameter"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    }
    switch (type) {
    case QMetaType::Bool:
        return AValue.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QByteArray::number(AValue.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QByteArray::number(AValue.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = AValue.toDouble();
        if (std::isnan(d))
            return QByteArrayLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        return QByteArray::number(d, 'g', 17);
    }
    case QMetaType::QString: {
        const QString s = AValue.toString();
        if (s.contains(QChar(0)))
            throw EConvertError(QStringLiteral("A text parameter holds a NUL character"));
        QByteArray result = s.toUtf8();
        if (result.isNull())
            result = QByteArray("");
        return result;
    }
    case QMetaType::QChar:
        return QString(AValue.toChar()).toUtf8();
    case QMetaType::QDate: {
        const QDate d = AValue.toDate();
        if (!d.isValid())
            throw EConvertError(QStringLiteral("Invalid date parameter"));
        return d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    }
    case QMetaType::QTime: {
        const QTime t = AValue.toTime();
        if (!t.isValid())
            throw EConvertError(QStringLiteral("Invalid time parameter"));
        return t.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = AValue.toDateTime();
        if (!dt.isValid())
            throw EConvertError(QStringLiteral("Invalid date and time parameter"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    }
    case QMetaType::QByteArray:
        return QByteArrayLiteral("\\x") + AValue.toByteArray().toHex();
    default:
        throw EConvertError(
            QStringLiteral("Unsupported parameter type %1").arg(QString::fromLatin1(AValue.typeName())));
    }
}

// ---------------------------------------------------------------- TPgDataSet

namespace {
// Type oids of the built-in types.
enum : unsigned
{
    oidBool = 16,
    oidBytea = 17,
    oidInt8 = 20,
    oidInt2 = 21,
    oidInt4 = 23,
    oidOid = 26,
    oidFloat4 = 700,
    oidFloat8 = 701,
    oidDate = 1082,
    oidTime = 1083,
    oidTimestamp = 1114,
    oidTimestamptz = 1184,
    oidNumeric = 1700,
    oidUuid = 2950,
};

TFieldType FieldTypeOf(unsigned AOid)
{
    switch (AOid) {
    case oidBool:
        return TFieldType::ftBoolean;
    case oidBytea:
        return TFieldType::ftBlob;
    case oidInt8:
        return TFieldType::ftLargeint;
    case oidInt2:
        return TFieldType::ftSmallint;
    case oidInt4:
    case oidOid:
        return TFieldType::ftInteger;
    case oidFloat4:
    case oidFloat8:
        return TFieldType::ftFloat;
    case oidNumeric:
        return TFieldType::ftBCD;
    case oidDate:
        return TFieldType::ftDate;
    case oidTime:
        return TFieldType::ftTime;
    case oidTimestamp:
    case oidTimestamptz:
        return TFieldType::ftDateTime;
    case oidUuid:
        return TFieldType::ftGuid;
    default:
        return TFieldType::ftString;
    }
}

// Digits at a fixed place; -1 when they are not digits.
int Digits(const char* AText, int ACount)
{
    int v = 0;
    for (int i = 0; i < ACount; ++i) {
        const char c = AText[i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "HH:MM:SS[.ffffff]" at AText (length ALen).
QTime ParseTime(const char* AText, int ALen)
{
    if (ALen < 8 || AText[2] != ':' || AText[5] != ':')
        return QTime();
    const int h = Digits(AText, 2), m = Digits(AText + 3, 2), s = Digits(AText + 6, 2);
    int ms = 0;
    if (ALen > 9 && AText[8] == '.') {
        int scale = 100;
        for (int i = 9; i < ALen && i < 12 && AText[i] >= '0' && AText[i] <= '9'; ++i, scale /= 10)
            ms += (AText[i] - '0') * scale;
        // round by the fourth digit
        if (ALen > 12 && AText[12] >= '5' && AText[12] <= '9' && ms < 999)
            ++ms;
    }
    if (h == 24 && m == 0 && s == 0)
        return QTime(23, 59, 59, 999);
    return QTime(h, m, s, ms);
}

// "YYYY-MM-DD" (years of four digits; other forms give an invalid date).
QDate ParseDate(const char* AText, int ALen)
{
    if (ALen < 10 || AText[4] != '-' || AText[7] != '-')
        return QDate();
    if (ALen > 10 && std::strstr(AText, " BC"))
        return QDate();
    return QDate(Digits(AText, 4), Digits(AText + 5, 2), Digits(AText + 8, 2));
}

QVariant DoubleOf(const char* AText, int ALen)
{
    double d = 0;
    const auto [ptr, ec] = std::from_chars(AText, AText + ALen, d);
    if (ec == std::errc() && ptr == AText + ALen)
        return d;
    if (std::strcmp(AText, "NaN") == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (std::strcmp(AText, "Infinity") == 0)
        return std::numeric_limits<double>::infinity();
    if (std::strcmp(AText, "-Infinity") == 0)
        return -std::numeric_limits<double>::infinity();
    return QString::fromUtf8(AText, ALen);
}
} // namespace

TPgDataSet::~TPgDataSet() = default;

void TPgDataSet::Open(TPgResult&& AResult)
{
    Close();
    FResult = std::move(AResult);
    const int columns = FResult.ColumnCount();
    QList<QPair<QString, TFieldType>> defs;
    defs.reserve(columns);
    FTypes.clear();
    FOids.clear();
    for (int c = 0; c < columns; ++c) {
        const unsigned oid = FResult.ColumnType(c);
        FOids.push_back(oid);
        FTypes.push_back(FieldTypeOf(oid));
        defs.append({FResult.ColumnName(c), FTypes.back()});
    }
    FLastDateTimes.assign(size_t(columns), TLastDateTime());
    FTexts.assign(size_t(columns), TColumnTexts());
    OpenWith(defs, FResult.RowCount());
}

bool TPgDataSet::GetIsNull(int ARow, int AColumn) const
{
    return FResult.IsNullAt(ARow, AColumn);
}

QVariant TPgDataSet::GetValue(int ARow, int AColumn) const
{
    if (FResult.IsNullAt(ARow, AColumn))
        return NullVariant();
    const char* raw = FResult.RawValue(ARow, AColumn);
    const int len = FResult.RawLength(ARow, AColumn);
    switch (FTypes[size_t(AColumn)]) {
    case TFieldType::ftBoolean:
        return raw[0] == 't';
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger: {
        qint64 v = 0;
        const auto [ptr, ec] = std::from_chars(raw, raw + len, v);
        if (ec != std::errc())
            return QString::fromUtf8(raw, len);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
        return v;
    }
    case TFieldType::ftLargeint: {
        qint64 v = 0;
        const auto [ptr, ec] = std::from_chars(raw, raw + len, v);
        if (ec != std::errc())
            return QString::fromUtf8(raw, len);
        return v;
    }
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
        return DoubleOf(raw, len);
    case TFieldType::ftDate: {
        const QDate d = ParseDate(raw, len);
        return d.isValid() ? QVariant(d) : NullVariant();
    }
    case TFieldType::ftTime: {
        const QTime t = ParseTime(raw, len);
        return t.isValid() ? QVariant(t) : NullVariant();
    }
    case TFieldType::ftDateTime: {
        const QDate d = ParseDate(raw, len);
        if (!d.isValid())
            return NullVariant(); // infinity and dates outside the calendar
        const QTime t = len > 11 ? ParseTime(raw + 11, len - 11) : QTime(0, 0);
        return QDateTime(d, t.isValid() ? t : QTime(0, 0));
    }
    case TFieldType::ftBlob:
        if (len >= 2 && raw[0] == '\\' && raw[1] == 'x')
            return QByteArray::fromHex(QByteArray::fromRawData(raw + 2, len - 2));
        return QByteArray(raw, len);
    default:
        return QString::fromUtf8(raw, len);
    }
}

namespace {
// A date or a date and time in the server's ISO form; false for the forms
// GetValue has to handle (BC, infinity, times it cannot read).
bool ParseDateTimeText(const char* AText, int ALen, bool AWithTime, TDateTime& AValue)
{
    if (ALen < 10 || AText[4] != '-' || AText[7] != '-' || (ALen > 10 && std::strstr(AText, " BC")))
        return false;
    TDateTime date;
    if (!TryEncodeDate(Digits(AText, 4), Digits(AText + 5, 2), Digits(AText + 8, 2), date))
        return false;
    double time = 0;
    if (AWithTime && ALen > 11) {
        const QTime t = ParseTime(AText + 11, ALen - 11);
        if (!t.isValid())
            return false;
        time = t.msecsSinceStartOfDay() / MSecsPerDay;
    }
    // Before 1899-12-30 the time still counts forward from the day's start.
    AValue = TDateTime(date.Value < 0 ? date.Value - time : date.Value + time);
    return true;
}

bool IsIntegerType(TFieldType AType)
{
    return AType == TFieldType::ftSmallint || AType == TFieldType::ftInteger || AType == TFieldType::ftLargeint;
}
} // namespace

bool TPgDataSet::TryGetDateTime(int ARow, int AColumn, TDateTime& AValue) const
{
    const TFieldType type = FTypes[size_t(AColumn)];
    if (type != TFieldType::ftDateTime && type != TFieldType::ftDate)
        return false;
    const char* raw = FResult.RawValue(ARow, AColumn);
    const int len = FResult.RawLength(ARow, AColumn);
    TLastDateTime& last = FLastDateTimes[size_t(AColumn)];
    if (len == last.Length && std::memcmp(raw, last.Text, size_t(len)) == 0) {
        if (last.Valid)
            AValue = last.Value;
        return last.Valid;
    }
    TDateTime value;
    const bool valid = ParseDateTimeText(raw, len, type == TFieldType::ftDateTime, value);
    if (len >= 0 && size_t(len) <= sizeof(last.Text)) {
        std::memcpy(last.Text, raw, size_t(len));
        last.Length = len;
        last.Valid = valid;
        last.Value = value;
    }
    if (valid)
        AValue = value;
    return valid;
}

bool TPgDataSet::TryGetInteger(int ARow, int AColumn, qint64& AValue) const
{
    if (!IsIntegerType(FTypes[size_t(AColumn)]))
        return false;
    const char* raw = FResult.RawValue(ARow, AColumn);
    const int len = FResult.RawLength(ARow, AColumn);
    qint64 v = 0;
    if (std::from_chars(raw, raw + len, v).ec != std::errc())
        return false;
    AValue = v;
    return true;
}

bool TPgDataSet::TryGetFloat(int ARow, int AColumn, double& AValue) const
{
    const TFieldType type = FTypes[size_t(AColumn)];
    if (IsIntegerType(type)) {
        qint64 v = 0;
        if (!TPgDataSet::TryGetInteger(ARow, AColumn, v))
            return false;
        AValue = double(v);
        return true;
    }
    if (type != TFieldType::ftFloat && type != TFieldType::ftBCD)
        return false;
    const char* raw = FResult.RawValue(ARow, AColumn);
    const int len = FResult.RawLength(ARow, AColumn);
    double d = 0;
    const auto [ptr, ec] = std::from_chars(raw, raw + len, d);
    if (ec != std::errc() || ptr != raw + len)
        return false;
    AValue = d;
    return true;
}

bool TPgDataSet::TryGetString(int ARow, int AColumn, QString& AValue) const
{
    const TFieldType type = FTypes[size_t(AColumn)];
    if (type != TFieldType::ftString && type != TFieldType::ftGuid)
        return false;
    const char* raw = FResult.RawValue(ARow, AColumn);
    const int len = FResult.RawLength(ARow, AColumn);
    if (len <= 0)
        return false;
    // Short texts only: long ones are seldom the same twice.
    constexpr int kLongest = 64, kSample = 256, kMostTexts = 4096;
    TColumnTexts& texts = FTexts[size_t(AColumn)];
    if (texts.Off || len > kLongest) {
        AValue = QString::fromUtf8(raw, len);
        return true;
    }
    const QByteArrayView key(raw, len);
    const auto seen = texts.Seen.constFind(key);
    ++texts.Lookups;
    if (seen != texts.Seen.constEnd()) {
        ++texts.Hits;
        AValue = seen.value();
        return true;
    }
    AValue = QString::fromUtf8(raw, len);
    if (texts.Seen.size() < kMostTexts)
        texts.Seen.insert(key, AValue);
    // After a first sample, a column whose texts are mostly new is read
    // without looking them up.
    if (texts.Lookups == kSample && texts.Hits * 2 < kSample) {
        texts.Off = true;
        texts.Seen = {};
    }
    return true;
}

void TPgDataSet::DoClose()
{
    FTexts.clear();
    FLastDateTimes.clear();
    FResult.Clear();
    FTypes.clear();
    FOids.clear();
}
