#include "skin/SkinInfo.h"

#include "skin/Skin.h"

SkinInfo::~SkinInfo()
{
  CSkin::DeleteVariableMap(variables);
}
