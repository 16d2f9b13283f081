#pragma once
// TPersonMatcher: whether two person records describe the same person:
// strictly (SamePerson), loosely (ProbablySamePerson), or after asking the
// user. It has no state; it is reference counted, so hold it by
// std::shared_ptr.

#include <QString>

class ILog;
class IPersonReadOnly;

class IPersonMatcher
{
public:
    virtual ~IPersonMatcher() = default;
    virtual bool SamePerson(const IPersonReadOnly* APerson1, const IPersonReadOnly* APerson2) const = 0;
    virtual bool ProbablySamePerson(const IPersonReadOnly* APerson1,
                                    const IPersonReadOnly* APerson2) const = 0;
    virtual bool UserConfirmedSamePerson(const IPersonReadOnly* APerson1,
                                         const IPersonReadOnly* APerson2) const = 0;
};

class TPersonMatcher final : public IPersonMatcher
{
public:
    explicit TPersonMatcher(ILog* ALog);

    // Equal national ids of 10 characters or more; otherwise equal birth
    // dates, gender ids and names (letter case of every letter ignored) with
    // at least one national id empty. A missing person matches nothing.
    bool SamePerson(const IPersonReadOnly* APerson1, const IPersonReadOnly* APerson2) const override;
    // Two of birth date, first name and last name agree; names ignore the
    // case of the letters a to z only.
    bool ProbablySamePerson(const IPersonReadOnly* APerson1, const IPersonReadOnly* APerson2) const override;
    // Asks the user (yes or no) about two probably equal persons; false
    // without asking otherwise.
    bool UserConfirmedSamePerson(const IPersonReadOnly* APerson1,
                                 const IPersonReadOnly* APerson2) const override;

private:
    ILog* fLog;
};
