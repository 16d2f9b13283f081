#include "CRF/CRF.Person.Match.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

namespace {
// Equal when only the letters a to z differ in case.
bool SameTextAsciiCase(const QString& A, const QString& B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        char16_t a = A.at(i).unicode();
        char16_t b = B.at(i).unicode();
        if (a >= u'A' && a <= u'Z')
            a = char16_t(a + (u'a' - u'A'));
        if (b >= u'A' && b <= u'Z')
            b = char16_t(b + (u'a' - u'A'));
        if (a != b)
            return false;
    }
    return true;
}

bool SameTextAnyCase(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}
} // namespace

TPersonMatcher::TPersonMatcher(ILog* ALog) : fLog(ALog ? ALog : GlobalLog()) {}

bool TPersonMatcher::SamePerson(const IPersonReadOnly* APerson1, const IPersonReadOnly* APerson2) const
{
    if (!APerson1 || !APerson2)
        return false;
    const QString id1 = APerson1->NationalId();
    const QString id2 = APerson2->NationalId();
    if (id1.size() >= 10 && id1 == id2)
        return true;
    return APerson1->DOB() == APerson2->DOB() &&
           SameTextAnyCase(APerson1->LastName(), APerson2->LastName()) &&
           APerson1->GenderId() == APerson2->GenderId() &&
           SameTextAnyCase(APerson1->FirstName(), APerson2->FirstName()) && (id1.isEmpty() || id2.isEmpty());
}

bool TPersonMatcher::ProbablySamePerson(const IPersonReadOnly* APerson1,
                                        const IPersonReadOnly* APerson2) const
{
    if (!APerson1 || !APerson2)
        return false;
    const bool sameDOB = APerson1->DOB() == APerson2->DOB();
    const auto sameFirst = [&] { return SameTextAsciiCase(APerson1->FirstName(), APerson2->FirstName()); };
    const auto sameLast = [&] { return SameTextAsciiCase(APerson1->LastName(), APerson2->LastName()); };
    return (sameDOB && sameFirst()) || (sameDOB && sameLast()) || (sameFirst() && sameLast());
}

bool TPersonMatcher::UserConfirmedSamePerson(const IPersonReadOnly* APerson1,
                                             const IPersonReadOnly* APerson2) const
{
    if (!ProbablySamePerson(APerson1, APerson2))
        return false;
    return fLog->AskYesNo(
        Format(QStringLiteral("Er disse to den samme personen?\\n\\n%s\\n%s\\n\\nHvis du svarer Nei "
                              "opprettes det en ny person."),
               {APerson1->VisualId(), APerson2->VisualId()}),
        TLogLevel::ltWarning);
}
