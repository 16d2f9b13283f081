#pragma once
// The object tree describing itself: every registered object with its
// published properties and their values, as one HTML table (the macro
// "OBJECTS.AsHtml" shows it in a template). Secret properties never appear.

#include "LIB/Service/Ovrane.Classes.MacroHandler.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TObjectTree;

enum class TOutputFormat
{
    ofText,
    ofXml,
    ofHtml
};

class TObjectTreeDescriber : public QObject, public IMacroRequestFulfiller
{
    Q_OBJECT
    Q_PROPERTY(QString AsHtml READ AsHtml)

public:
    explicit TObjectTreeDescriber(QObject* AParent = nullptr);

    TObjectTree* Tree() const { return fTree; }
    void SetTree(TObjectTree* AValue) { fTree = AValue; }
    TOutputFormat OutputFormat() const { return fOutputFormat; }
    // Chooses the object and property line formats.
    void SetOutputFormat(TOutputFormat AValue);

    // The description of the tree as one HTML table. Raises
    // EAssertionFailed "Tree must be assigned" without a tree.
    QString AsHtml();

    // The name of a property type's kind ("tkUString", "tkInteger"...), the
    // empty text for kinds that are not described.
    static QString TypeKindName(const QMetaProperty& AProperty);

    // Macro requests for "AsHtml": the table, which is HTML on purpose.
    bool TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue) override;

private:
    void AddLine(const QString& AFormat, const QStringList& AValues);
    void DescribeObject(const QString& AName, QObject* AObject);

    TObjectTree* fTree = nullptr;
    TOutputFormat fOutputFormat = TOutputFormat::ofHtml;
    QString fObjectDescriptionTemplate;
    QString fPropertyDescriptionTemplate;
    QStringList fDescriptionOutput;
    QStringList fObjectNames;
};
