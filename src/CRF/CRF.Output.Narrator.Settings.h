#pragma once
// TCRFNarratorSettings: the templates of one text format, the options read
// from macro parameters and the list of items already narrated. Shared
// (std::shared_ptr) by the narrators and other holders; it lives as long as
// the last of them.
//
//   auto settings = std::make_shared<TCRFNarratorSettings>(TNarratorTextFormat::nfRTF);
//   TCRFFormNarrator narrator(settings, log);

#include "CRF/CRF.Output.Interfaces.h"

#include <QObject>
#include <QString>
#include <set>

class TCRFNarratorSettings : public QObject, public ICRFFormNarratorSettings
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Output.Narrator.Settings")
    Q_PROPERTY(QString BoldStart READ GetBoldStart WRITE SetBoldStart)
    Q_PROPERTY(QString BoldEnd READ GetBoldEnd WRITE SetBoldEnd)
    Q_PROPERTY(QString BetweenPages READ GetBetweenPages WRITE SetBetweenPages)
    Q_PROPERTY(QString FormCommentTemplate READ GetFormCommentTemplate WRITE SetFormCommentTemplate)
    Q_PROPERTY(QString PageHeaderTemplate READ GetPageHeaderTemplate WRITE SetPageHeaderTemplate)
    Q_PROPERTY(QString TextFormat READ TextFormatName WRITE SetTextFormatName)

public:
    // Installs the template set of the format.
    explicit TCRFNarratorSettings(TNarratorTextFormat AFormat);

    // ICRFItemNarratorSettings, ICRFFormNarratorSettings
    TNarratorTextFormat GetTextFormat() const override { return FTextFormat; }
    // Replaces every template by the format's own, also those options set.
    void SetTextFormat(TNarratorTextFormat AValue) override;
    QString GetBetweenPages() const override { return FBetweenPages; }
    QString GetBoldStart() const override { return FBoldStart; }
    QString GetBoldEnd() const override { return FBoldEnd; }
    QString GetPageHeaderTemplate() const override { return FPageHeaderTemplate; }
    QString GetFormCommentTemplate() const override { return FFormCommentTemplate; }
    QString GetFormHeaderTemplate() const override;
    QString GetLineBreak(int ACount) const override;
    bool SkipListContains(const QString& AVarName) const override;
    void Load(const IParameters* AParameters) override;
    void SetBreaksOnPage(int ACount) override;
    // Names are kept once, compared without regard to letter case.
    void SkipListAdd(const QString& AVarName) override;
    void SkipListClear() override;

    void RemoveFromSkiplist(const QString& AVarName);
    // The names of the skip list, sorted without regard to letter case.
    QStringList SkipList() const;

    void SetBoldStart(const QString& AValue) { FBoldStart = AValue; }
    void SetBoldEnd(const QString& AValue) { FBoldEnd = AValue; }
    void SetBetweenPages(const QString& AValue) { FBetweenPages = AValue; }
    void SetFormCommentTemplate(const QString& AValue) { FFormCommentTemplate = AValue; }
    void SetPageHeaderTemplate(const QString& AValue) { FPageHeaderTemplate = AValue; }
    QString TextFormatName() const { return NarratorTextFormatName(FTextFormat); }
    void SetTextFormatName(const QString& AValue) { SetTextFormat(NarratorTextFormatFromName(AValue)); }

private:
    struct TNoCaseLess
    {
        bool operator()(const QString& A, const QString& B) const
        {
            return A.compare(B, Qt::CaseInsensitive) < 0;
        }
    };

    QString FFormHeaderTemplate;
    TNarratorTextFormat FTextFormat = TNarratorTextFormat::nfPlain;
    QString FPageHeaderTemplate;
    QString FLineBreak;
    QString FBoldStart;
    QString FBoldEnd;
    QString FBetweenPages;
    QString FFormCommentTemplate;
    bool FAddBreakTag = false;
    std::set<QString, TNoCaseLess> FItemSkipList;
};
