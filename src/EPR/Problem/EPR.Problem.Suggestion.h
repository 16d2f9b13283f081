#pragma once
// Diagnosis suggestions of the open patient, derived from other data (a
// code from the patient's treatments, say) and offered on the problem
// panel's second tab.
//
//   TSuggestedProblem  a code of a code list with the reason it is
//                      suggested; the list-box line is code with a dot,
//                      name, reason and code system name
//   TSuggestionList    the observable, owning list of suggestions; Add and
//                      Clear tell the listeners once each

#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Interfaces.List.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "VMR/VMR.Problem.Interfaces.h"

#include <QObject>
#include <memory>
#include <vector>

class TMetaProblem;

class TSuggestedProblem : public QObject, public IListBoxItem
{
    Q_OBJECT
    Q_PROPERTY(QString ProbCode READ ProbCode)
    Q_PROPERTY(QString ProbName READ ProbName)
    Q_PROPERTY(QString VisualId READ VisualId)

public:
    TSuggestedProblem(TDxSystem ADxSystem, const QString& ADxCode, const QString& ADxName, int AListId);
    ~TSuggestedProblem() override;

    // The reason the code is suggested; rebuilds the line.
    void AddReason(const QString& ABackgroundInfo);

    TDateTime TimeStamp() const { return FTimeStamp; }
    void SetTimeStamp(TDateTime AValue) { FTimeStamp = AValue; }
    int ListId() const { return FListId; }
    QString ProbCode() const;
    QString ProbName() const;
    TDxSystem DxSystem() const;
    QString Reason() const;
    // Code, " - ", name.
    QString VisualId() const;

    // IListBoxItem: the line; always current; code with a dot; name; code
    // system name; reason; whether the upper-cased line holds the
    // upper-cased text.
    QString AsListbox(bool ASimple) override;
    bool IsCurrent() override { return true; }
    QString GetCode() override;
    QString GetHeader() override;
    QString GetStatus() override;
    QString GetDescription() override;
    bool Match(const QString& AFilter) override;

private:
    void RebuildSearchText();

    TDateTime FTimeStamp;
    int FListId;
    TOwned<TMetaProblem> FMetaProblem;
    QString FSearchText;
};

class TSuggestionList : public TObservable, public IObjectList
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Problem.Suggestion")

public:
    // Made with MakeOwned<TSuggestionList>(log).
    explicit TSuggestionList(ILog* ALog);
    ~TSuggestionList() override;

    void BeforeDestruction() override;

    // Takes the suggestion, inside an update batch.
    void Add(std::unique_ptr<TSuggestedProblem> ASuggestedProblem);
    void Add(TSuggestedProblem* ASuggestedProblem) { Add(std::unique_ptr<TSuggestedProblem>(ASuggestedProblem)); }
    // Frees every suggestion, inside an update batch.
    void Clear() override;

    int Count() const { return int(fSuggestions.size()); }
    TSuggestedProblem* Item(int AIndex) const;

    // IObjectList
    int GetCount() override { return Count(); }
    QObject* GetItem(int AIndex) override { return Item(AIndex); }

private:
    std::vector<std::unique_ptr<TSuggestedProblem>> fSuggestions;
};
