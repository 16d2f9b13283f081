#include "CRF/CRF.Meta.Item.Interfaces.h"

QString CRFItemTypeText(TCRFItemType AItemType)
{
    switch (AItemType) {
    case TCRFItemType::itUNDEF:
        return QStringLiteral("UNDEF");
    case TCRFItemType::lsQN:
        return QStringLiteral("QN");
    case TCRFItemType::lsORD:
        return QStringLiteral("ORD");
    case TCRFItemType::lsNOM:
        return QStringLiteral("NOM");
    case TCRFItemType::lsNAR:
        return QStringLiteral("NAR");
    case TCRFItemType::itDATE:
        return QStringLiteral("DATE");
    case TCRFItemType::itH1:
        return QStringLiteral("H1");
    case TCRFItemType::itCHECKLIST:
        return QStringLiteral("CHECKLIST");
    case TCRFItemType::itMSG:
        return QStringLiteral("MSG");
    }
    return QString::number(int(AItemType));
}

QString ItemTypeName(TCRFItemType AItemType)
{
    const QString text = CRFItemTypeText(AItemType);
    const bool listType = AItemType == TCRFItemType::lsQN || AItemType == TCRFItemType::lsORD ||
                          AItemType == TCRFItemType::lsNOM || AItemType == TCRFItemType::lsNAR;
    return listType || text.front().isDigit() ? text : QStringLiteral("it") + text;
}

bool TryIntToItemType(int AValue, TCRFItemType& AItemType)
{
    if (AValue < int(TCRFItemType::itUNDEF) || AValue > int(TCRFItemType::itMSG))
        return false;
    AItemType = TCRFItemType(AValue);
    return true;
}

QString UpperCaseAZ(const QString& AText)
{
    QString result = AText;
    for (QChar& c : result)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - ('a' - 'A'));
    return result;
}

bool SameTextAZ(const QString& A, const QString& B)
{
    return A.size() == B.size() && UpperCaseAZ(A) == UpperCaseAZ(B);
}
