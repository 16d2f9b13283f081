#include "CRF/CRF.Input.Interfaces.h"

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
