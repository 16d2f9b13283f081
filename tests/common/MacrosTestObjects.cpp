#include "common/MacrosTestObjects.h"
