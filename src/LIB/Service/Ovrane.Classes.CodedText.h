#pragma once
// A code with its text: the base of coded list entries (answer-list options,
// lab groups and tests).

#include <QObject>
#include <QString>

class TCodedText : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Classes.CodedText")
    Q_PROPERTY(int Code READ Code)
    Q_PROPERTY(QString Text READ Text)

public:
    TCodedText(int ACode, const QString& AText);

    int Code() const { return FCode; }
    QString Text() const { return FText; }

    // The code as decimal text.
    QString V() const;
    // The text.
    QString DN() const;
    // "<code>\t<text>", whatever ASimple says.
    QString AsListBox(bool ASimple) const;
    // "<code> <text>".
    virtual QString AsString() const;
    // Copies code and text.
    void Assign(const TCodedText& ASource);

private:
    int FCode;
    QString FText;
};
