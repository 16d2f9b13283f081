#include "EPR/Problem/EPR.Problem.Suggestion.h"

#include "EPR/Problem/EPR.Problem.MetaProblem.h"

TSuggestedProblem::TSuggestedProblem(TDxSystem ADxSystem, const QString& ADxCode, const QString& ADxName,
                                     int AListId)
    : FListId(AListId), FMetaProblem(MakeOwned<TMetaProblem>(ADxSystem, ADxCode, ADxName))
{
    RebuildSearchText();
}

TSuggestedProblem::~TSuggestedProblem() = default;

void TSuggestedProblem::AddReason(const QString& ABackgroundInfo)
{
    FMetaProblem->SetInfoText(ABackgroundInfo);
    RebuildSearchText();
}

QString TSuggestedProblem::ProbCode() const
{
    return FMetaProblem->ProbCode();
}

QString TSuggestedProblem::ProbName() const
{
    return FMetaProblem->ProbName();
}

TDxSystem TSuggestedProblem::DxSystem() const
{
    return FMetaProblem->DxSystem();
}

QString TSuggestedProblem::Reason() const
{
    return FMetaProblem->InfoText();
}

QString TSuggestedProblem::VisualId() const
{
    return ProbCode() + QStringLiteral(" - ") + ProbName();
}

void TSuggestedProblem::RebuildSearchText()
{
    FSearchText = CodeWithDot(ProbCode()) + QLatin1Char('\t') + ProbName() + QLatin1Char('\t') + Reason() +
                  QLatin1Char('\t') + DxSystemName(DxSystem());
}

QString TSuggestedProblem::AsListbox(bool ASimple)
{
    Q_UNUSED(ASimple)
    return FSearchText;
}

QString TSuggestedProblem::GetCode()
{
    return CodeWithDot(ProbCode());
}

QString TSuggestedProblem::GetHeader()
{
    return ProbName();
}

QString TSuggestedProblem::GetStatus()
{
    return DxSystemName(DxSystem());
}

QString TSuggestedProblem::GetDescription()
{
    return Reason();
}

bool TSuggestedProblem::Match(const QString& AFilter)
{
    return FSearchText.toUpper().contains(AFilter.toUpper());
}

TSuggestionList::TSuggestionList(ILog* ALog) : TObservable(ALog) {}

TSuggestionList::~TSuggestionList() = default;

void TSuggestionList::BeforeDestruction()
{
    fSuggestions.clear();
    TObservable::BeforeDestruction();
}

void TSuggestionList::Add(std::unique_ptr<TSuggestedProblem> ASuggestedProblem)
{
    BeginUpdate();
    try {
        if (ASuggestedProblem)
            fSuggestions.push_back(std::move(ASuggestedProblem));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TSuggestionList::Clear()
{
    BeginUpdate();
    try {
        TObservable::Clear();
        fSuggestions.clear();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TSuggestedProblem* TSuggestionList::Item(int AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? fSuggestions[size_t(AIndex)].get() : nullptr;
}
