#pragma once
// TParamList: a list of parameter tokens parsed from a parameter text (a
// macro call, a page producer's arguments) or from the command line.
//
// A token is a name=value pair (the name runs to the first "="), an option
// "-name", a switch "/name" or a plain flag. Tokens are kept in order,
// duplicates included; lookups ignore letter case and find the first.
// Numbers and dates follow the fixed Norwegian format settings.

#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QStringList>

class TParamList : public IParameters
{
public:
    TParamList() = default;
    // Empty, then Parse(AParamStr).
    explicit TParamList(const QString& AParamStr);
    // Empty, then ParseCommandLine().
    static TParamList CreateFromCommandLine();

    // Blanks, TAB, CR and LF outside double quotes end a token; a double
    // quote toggles quoting and is dropped; tokens are trimmed and empty ones
    // skipped. Title="A B" gives the one token Title=A B.
    void Parse(const QString& AParamStr);
    // Empty, then the tokens as they are, each trimmed, empty ones skipped:
    // lines already split (a template tag's parameters) keep their blanks.
    void SetTokens(const QStringList& ATokens);
    // The program path and the process's arguments, as the platform split
    // them (quotes removed), joined with CR LF and parsed.
    void ParseCommandLine();
    void ParseCommandLine(const QStringList& AArguments);
    void Clear() { FData.clear(); }
    int Count() const { return int(FData.size()); }
    // Token AIndex counted from 0; EListError when out of range.
    QString Get_Item(int AIndex) const;
    // All tokens, each followed by CR LF.
    QString Text() const;
    // True when the token "-" + AOption / "/" + ASwitch exists.
    bool Option(const QString& AOption) const;
    bool Switch(const QString& ASwitch) const;
    // Set AKey=value (the first such token, else a new one at the end).
    void WriteFloat(const QString& AKey, double AValue);
    void WriteBool(const QString& AKey, bool AValue); // "True" / "False"

    // IParameters
    bool Flag(const QString& AFlag) const override;
    bool Exists(const QString& AKey) const override;
    bool ReadBool(const QString& AKey, bool ADefault) const override;
    int ReadInteger(const QString& AKey, int ADefault) const override;
    double ReadFloat(const QString& AKey, double ADefault) const override;
    QString ReadString(const QString& AKey, const QString& ADefault) const override;
    TDateTime ReadDate(const QString& AKey, TDateTime ADefault) const override;

private:
    int IndexOf(const QString& AToken) const;
    int IndexOfName(const QString& AName) const;
    QString Value(int AIndex) const;
    void SetValue(const QString& AKey, const QString& AValue);

    QStringList FData;
};
