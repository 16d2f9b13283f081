#include "LIB/Service/Ovrane.Database.Interfaces.h"

namespace {
IDatabasePickList* GPickList = nullptr;
}

IDatabasePickList* GlobalPickList()
{
    return GPickList;
}

void SetGlobalPickList(IDatabasePickList* APickList)
{
    GPickList = APickList;
}
