#pragma once
// The open patient's important information as the frame and the templates
// see it: four short documents, each under a numeric id and a tab name.

#include <QString>
#include <QStringList>

class IImportantInfo
{
public:
    virtual ~IImportantInfo() = default;
    // A document was changed since it was loaded or saved.
    virtual bool Modified() = 0;
    // A document holds more than blanks.
    virtual bool HasData() = 0;
    // The document's text and help text; both empty for an unknown id.
    virtual QString GetText(int ADocId, QString& AInfoText) = 0;
    // The first document whose tab is ATabName (ASCII case ignored); id 0
    // and empty texts when none is.
    virtual QString GetText(const QString& ATabName, int& ADocId, QString& AInfoText, QString& ACaption) = 0;
    // Raises for an unknown id.
    virtual void SetText(int ADocId, const QString& AText) = 0;
    // Appends the tab names in sort order.
    virtual void GetTabs(QStringList& ATabs) = 0;
    // Stores the changed documents of the current person.
    virtual void Save() = 0;
    // Reads the texts again, dropping the changes.
    virtual void Cancel() = 0;
};
