#pragma once
// The one base exception class of the code base and the checked assertion.
//
// Every exception class derives from Exception, which carries a QString
// message. OVRANE_ASSERT throws EAssertionFailed naming the source file and
// line in every build type (it is never compiled out).

#include <QString>
#include <QByteArray>
#include <exception>
#include <typeinfo>

class Exception : public std::exception
{
public:
    explicit Exception(const QString& AMessage);
    ~Exception() override = default;

    const QString& Message() const noexcept { return FMessage; }
    void SetMessage(const QString& AMessage);
    const char* what() const noexcept override { return FUtf8.constData(); }
    // The class name of the most derived exception ("EAssertionFailed").
    QString ClassName() const;

private:
    QString FMessage;
    QByteArray FUtf8;
};

#define OVRANE_DECLARE_EXCEPTION(EName, EBase)                                                          \
    class EName : public EBase                                                                         \
    {                                                                                                  \
    public:                                                                                            \
        using EBase::EBase;                                                                            \
    };

OVRANE_DECLARE_EXCEPTION(EAssertionFailed, Exception)
OVRANE_DECLARE_EXCEPTION(EArgumentException, Exception)
OVRANE_DECLARE_EXCEPTION(EArgumentNilException, EArgumentException)
OVRANE_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
OVRANE_DECLARE_EXCEPTION(EConvertError, Exception)
OVRANE_DECLARE_EXCEPTION(EInvalidOperation, Exception)
OVRANE_DECLARE_EXCEPTION(EListError, Exception)
OVRANE_DECLARE_EXCEPTION(EInOutError, Exception)
OVRANE_DECLARE_EXCEPTION(ENotSupportedException, Exception)
// A silent abort: callers catch it to stop an operation without an error dialog.
OVRANE_DECLARE_EXCEPTION(EAbort, Exception)
// Floating-point and integer arithmetic failures ("Floating point overflow",
// "Invalid floating point operation", "Division by zero").
OVRANE_DECLARE_EXCEPTION(EMathError, Exception)
OVRANE_DECLARE_EXCEPTION(EInvalidOp, EMathError)
OVRANE_DECLARE_EXCEPTION(EOverflow, EMathError)
OVRANE_DECLARE_EXCEPTION(EIntError, Exception)
OVRANE_DECLARE_EXCEPTION(EDivByZero, EIntError)

// Readable class name of any object or type (demangled RTTI name).
QString ClassNameOf(const std::type_info& AType);
template <typename T> QString ClassName(const T* AObject)
{
    return AObject ? ClassNameOf(typeid(*AObject)) : QStringLiteral("nil");
}
// Class name of a caught std::exception ("EAbort", "std::bad_alloc").
QString ExceptionClassName(const std::exception& E);
// Message of a caught std::exception: Exception::Message(), else what().
QString ExceptionMessage(const std::exception& E);

[[noreturn]] void OvraneAssertFailed(const char* AFile, int ALine, const QString& AMessage);

// Throws EAssertionFailed "<message> (<file>, line <n>)" when ACond is false.
#define OVRANE_ASSERT(ACond, AMessage)                                                                 \
    do {                                                                                               \
        if (!(ACond))                                                                                  \
            OvraneAssertFailed(__FILE__, __LINE__, (AMessage));                                        \
    } while (false)

// Assertion with the platform's default text "Assertion failure".
#define OVRANE_CHECK(ACond) OVRANE_ASSERT(ACond, QStringLiteral("Assertion failure"))
