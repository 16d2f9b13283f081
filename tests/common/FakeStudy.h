#pragma once
// Stand-ins for the study session and the pick-list dialog, for tests of
// the objects that live in a study: a study context whose id and name the
// test sets, and a pick list that records each question and answers from a
// queue.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QStringList>
#include <functional>

class TFakeStudyContext : public IStudyContext
{
public:
    int FStudyId = 0;
    QString FStudyName;
    int FId = 0;

    int StudyId() const override { return FStudyId; }
    QString StudyName() const override { return FStudyName; }
    int Id() const override { return FId; }
    void SetStudyId(int AValue) override { FStudyId = AValue; }
    void IncrementUpdates() override {}
    void IncrementInserts() override {}
    void SetStudyName(const QString& AStudyName) override { FStudyName = AStudyName; }
};

class TFakePickList : public IDatabasePickList
{
public:
    struct TQuestion
    {
        QString Query;
        QVariantList Params;
        QString Header;
        QString Text;
        QString EmptyMsg;
        bool AutoSelectSingle = false;
        TLogLevel MissingLevel = TLogLevel::ltInfo;
    };
    QList<TQuestion> Questions;
    // The answers, first in first out; 0 (nothing chosen) when empty.
    QList<int> Answers;
    // Called when a question is asked (e.g. to record the order with log
    // lines).
    std::function<void(const TQuestion&)> OnAsk;

    QString GetValue() const override { return QString(); }
    int SelectInteger(const QString& AQuery, const QVariantList& AParams, const QString& AHeader,
                      const QString& AText, const QString& AEmptyMsg, bool AutoSelectSingle,
                      TLogLevel AMissingLevel) override
    {
        Questions.append({AQuery, AParams, AHeader, AText, AEmptyMsg, AutoSelectSingle, AMissingLevel});
        if (OnAsk)
            OnAsk(Questions.last());
        return Answers.isEmpty() ? 0 : Answers.takeFirst();
    }
    int SelectInteger(const QString& AQuery, const QVariantList& AParams, const QString& AHeader,
                      const QString& AText) override
    {
        return SelectInteger(AQuery, AParams, AHeader, AText, QString(), false, TLogLevel::ltInfo);
    }
    QString SelectString(const QString& AQuery, const QVariantList& AParams, const QString& AHeader,
                         const QString& AText, const QString& AEmptyMsg, bool AutoSelectSingle,
                         TLogLevel AMissingLevel) override
    {
        return QString::number(
            SelectInteger(AQuery, AParams, AHeader, AText, AEmptyMsg, AutoSelectSingle, AMissingLevel));
    }
    bool TrySelectObject(const QString&, const QString&, const QList<QObject*>&, QObject*&) override
    {
        return false;
    }
};

// Makes APickList the process-wide pick list for the lifetime of a scope.
class TGlobalPickListScope
{
public:
    explicit TGlobalPickListScope(IDatabasePickList* APickList) { SetGlobalPickList(APickList); }
    ~TGlobalPickListScope() { SetGlobalPickList(nullptr); }
    TGlobalPickListScope(const TGlobalPickListScope&) = delete;
    TGlobalPickListScope& operator=(const TGlobalPickListScope&) = delete;
};
