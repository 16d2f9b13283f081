#include "LIB/Service/Ovrane.Exceptions.h"

#include <QFileInfo>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

Exception::Exception(const QString& AMessage) : FMessage(AMessage), FUtf8(AMessage.toUtf8())
{
}

void Exception::SetMessage(const QString& AMessage)
{
    FMessage = AMessage;
    FUtf8 = AMessage.toUtf8();
}

QString Exception::ClassName() const
{
    return ClassNameOf(typeid(*this));
}

namespace {
QString DemangledClassName(const std::type_info& AType)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(AType.name(), nullptr, nullptr, &status), std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : AType.name());
    // Drop namespaces and template arguments so log lines read "TClass.Method".
    const int lt = name.indexOf(QLatin1Char('<'));
    const QString head = lt >= 0 ? name.left(lt) : name;
    const int colons = head.lastIndexOf(QLatin1String("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}
} // namespace

QString ClassNameOf(const std::type_info& AType)
{
    // Log lines name classes all the time: each type is demangled once.
    // Never freed: objects destroyed at exit still ask for their names.
    static std::mutex guard;
    static auto* const names = new std::unordered_map<std::type_index, QString>;
    const std::lock_guard<std::mutex> lock(guard);
    auto it = names->find(std::type_index(AType));
    if (it == names->end())
        it = names->emplace(std::type_index(AType), DemangledClassName(AType)).first;
    return it->second;
}

QString ExceptionClassName(const std::exception& E)
{
    return ClassNameOf(typeid(E));
}

QString ExceptionMessage(const std::exception& E)
{
    if (const auto* own = dynamic_cast<const Exception*>(&E))
        return own->Message();
    return QString::fromUtf8(E.what());
}

void OvraneAssertFailed(const char* AFile, int ALine, const QString& AMessage)
{
    throw EAssertionFailed(QStringLiteral("%1 (%2, line %3)")
                               .arg(AMessage, QFileInfo(QString::fromUtf8(AFile)).fileName())
                               .arg(ALine));
}
